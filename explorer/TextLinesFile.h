#pragma once
// The text of a multi-line edit kept in a plain text file of its own (lyrics, comments,
// biographies): lines are written as UTF-8 with CR LF after each; a file from another
// program is read line by line as UTF-8 where valid, else as Latin-1, so no byte is lost.

#include <QString>
#include <optional>

namespace platform {
struct SaveNotes;
}

// The file's lines joined by line feeds, as an edit shows them; nothing when the file
// cannot be read (Error then says why).
std::optional<QString> LoadTextLines(const QString& FileName, QString* Error = nullptr);
// Writes the lines of Text (split at CR, LF or CR LF) into FileName, replacing it only
// once the new contents are complete. False (Error says why) when it fails; Notes, when
// given, what the user must hear of a write that went through (platform::SaveNotes).
bool SaveTextLines(const QString& FileName, const QString& Text, QString* Error = nullptr,
                   platform::SaveNotes* Notes = nullptr);

// The same through the file choosers: asks for a text file (Caption names the chooser),
// reads or writes it and reports a failure with its reason, or what a write that went
// through could not keep of the file it replaced. Import gives nothing when the user
// cancelled or the file could not be read.
std::optional<QString> ImportTextLines(const QString& Caption);
void ExportTextLines(const QString& Caption, const QString& Text);
