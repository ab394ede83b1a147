#pragma once
// The rename-template file: the whole configuration of the rename wizard's configure step
// as a small XML file in the rename-template folder, one element per line, lines ending in
// CR LF, attribute values escaped as the program's other XML writers escape tag text.

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

#include "templates/ParseClassUnit.h"

struct TRenameTemplate {
  QString Name;
  std::vector<TRenameField> Fields;
  bool DeleteIllegal = false;
  bool Padding = false;
  bool ExcludeEmptyFields = false;
  bool UseFolderGen = false;
  QStringList Levels;  // display names, top level first
  QString EmptyText;
  QString DestinationDir;
  bool Copy = false;
  bool operator==(const TRenameTemplate&) const = default;
};

// A template file that does not load: "Error in template." or "Invalid ID".
class TRenameTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* RenameTemplateID = "#Vantor2_rename_template";

// The file's exact bytes.
QByteArray RenameTemplateBytes(const TRenameTemplate& Template);
// Writes the file safely (the old file stays whole on failure). False with Error when a
// value holds a character no XML file can carry, or the write fails.
bool SaveRenameTemplate(const QString& FileName, const TRenameTemplate& Template, QString* Error = nullptr);
// Reads a template file into Template. Fields and levels missing from the file are empty;
// options the file lacks keep the values Template had. Throws TRenameTemplateError.
void LoadRenameTemplate(const QString& FileName, TRenameTemplate& Template);
// The template's name when the file is a rename template; nullopt otherwise.
std::optional<QString> RenameTemplateName(const QString& FileName);
// A save-as name that stays a plain file name in the template folder: not empty, and
// without "/", "\" or "..".
bool IsValidTemplateName(const QString& Name);
