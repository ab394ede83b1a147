#pragma once
// The dynamic tag editor's template files: one small XML file per template in the template
// folder, naming the fields of the field list in order, each with "Yes" (checked) or "No".
//
//   <template id="#vt2dtetemplate" description="No Description">
//     <options>
//       <option name="Title">Yes</option>
//       ...
//
// Files are written as UTF-8 with a declaration; older files without one are read as UTF-8
// when they are valid UTF-8, else as Windows-1252. Reading goes through the untrusted XML
// reader (no network, no DTD, no entities).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {
struct SaveNotes;
}

inline constexpr const char* DTETemplateID = "#vt2dtetemplate";

struct TDTETemplateOption {
  QString Name;
  bool Checked = false;
  bool operator==(const TDTETemplateOption&) const = default;
};

struct TDTETemplate {
  QString Description = QStringLiteral("No Description");
  std::vector<TDTETemplateOption> Options;
  bool operator==(const TDTETemplate&) const = default;

  // Appends an option.
  void AddOption(const QString& Name, bool Checked) { Options.push_back({Name, Checked}); }
  // The options as "name=1" / "name=0" lines, in order (what the field list loads).
  QStringList Lines() const;
};

// The template a file holds; nullopt when the file cannot be read, is not well-formed XML
// or its id is not the template id. An option is checked when its text is "Yes" in any case.
std::optional<TDTETemplate> ReadDTETemplate(const QString& FileName);

// The file's exact bytes.
QByteArray DTETemplateBytes(const TDTETemplate& Template);
// Writes the file safely (an existing file stays whole on failure). False with Error when a
// text holds a character no XML file can carry, or the write fails. Notes, when given, gets
// what the new file could not keep of the one it replaced.
bool SaveDTETemplate(const QString& FileName, const TDTETemplate& Template, QString* Error = nullptr,
                     platform::SaveNotes* Notes = nullptr);

struct TDTETemplateEntry {
  QString FileName;  // without folder
  QString Description;
};
// The templates in Folder ("*.xml" in any letter case), by file name without regard to case.
// Files that are no template (unreadable, malformed, another id) are left out.
std::vector<TDTETemplateEntry> ListDTETemplates(const QString& Folder);
