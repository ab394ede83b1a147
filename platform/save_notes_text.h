#pragma once
// What the user hears of a file written through a new copy (safe_write.h) that went through,
// though not wholly as the file was (SaveNotes): the attributes the new file could not be
// given, the other names of the file that keep its old contents. A writer of a file the user
// chose (a playlist, an export, a text file) tells it as one warning, as the tag save does.

#include <QString>
#include <QStringList>

namespace platform {

struct SaveNotes;

// The attributes not kept, each "name (reason)", for a sentence: the first ten joined by
// commas, then how many more.
QString namedNotKept(const QStringList& notKept);

// What the user must hear of the save of `fileName`; empty for a clean one.
QString savedFileNotesText(const QString& fileName, const SaveNotes& notes);
// Shows it, when there is one, as one warning (through the dialogs seam).
void warnSavedFileNotes(const QString& fileName, const SaveNotes& notes);

}  // namespace platform
