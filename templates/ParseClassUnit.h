#pragma once
// The placeholder language of the rename wizard: 46 placeholders such as "%Artist%", each
// bound to one value of a loaded audio file; the rule that turns an ordered list of fields
// (each with prefix, suffix and empty text) into a template; and the expansion of a
// template into one file-name component. Reads a loaded TMP3Object, never writes anything.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TMP3Object;

// One row of the configure step's field list.
struct TRenameField {
  QString Name;  // display name, or "[Undefined]"
  QString Prefix;
  QString Suffix;
  QString EmptyText;
  bool operator==(const TRenameField&) const = default;
};

class TParseObject {
 public:
  static constexpr int PlaceholderCount = 46;

  TParseObject();

  // The display names in table order, and the same sorted for the select-fields list.
  static const QStringList& DisplayNames();
  static QStringList SortedDisplayNames();
  // The folder generator's list: every display name but "Initial Key".
  static QStringList FolderDisplayNames();

  void ClearValues();
  // Fills the values from a loaded file ("Filename" and "Path" from its own name).
  void LoadValues(const TMP3Object& MP3Object);
  void PadNumbers();
  void SetEmptyText(const QString& DisplayName, const QString& Text);
  void FillEmptyValues(bool UseGeneralText);
  bool HasValue(const QString& Placeholder) const;
  static QString GetPlaceholder(const QString& DisplayName);
  QString BuildTemplate(const std::vector<TRenameField>& Fields);
  // Replaces every placeholder in one scan (a value is never expanded again), then the
  // characters no file name may hold.
  QString Expand(const QString& Template) const;

  // The current value of a placeholder (empty for other texts).
  QString Value(const QString& Placeholder) const;
  void SetValue(const QString& Placeholder, const QString& Value);

  QString GeneralEmptyText = QStringLiteral("Unknown");
  bool UseFieldEmptyTexts = false;
  bool DeleteIllegalChars = false;
  bool ExcludeEmptyFields = false;
  bool PadWithZeros = false;

 private:
  std::array<QString, PlaceholderCount> Values_;
  std::array<QString, PlaceholderCount> EmptyTexts_;
};

// Every illegal file-name character (\ / : * ? " < > |) replaced by Replacement.
QString ReplaceIllegalChars(const QString& Text, const QString& Replacement);
