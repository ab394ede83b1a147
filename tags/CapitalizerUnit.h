#pragma once
// TCapitalizerObject brings the case of tag texts into one style and then replaces listed
// words (the exception words) by fixed spellings. One object is shared by all editors.
//
// The library knows nothing of the settings store: the caller hands the settings over as a
// TCapitalizerSettings (core/CapitalizerSettings.h reads them from TRegVantor).

#include <QString>
#include <QStringList>

struct TCapitalizerSettings {
  int Mode = 2;                           // 0 lower, 1 upper, 2 capital after separators, 3 first only
  QString Action = QStringLiteral("20");  // kept, not used
  QString CharList = QStringLiteral(" -):/.");
  bool Insensitive = false;
};

class TCapitalizerObject {
 public:
  // The internal case styles of ConvertCase.
  enum : int {
    StyleFirstOnly = 0,        // lower case, then the first character upper case
    StyleAfterSeparators = 1,  // lower case, then a capital first and after every separator
    StyleLower = 2,
    StyleUpper = 3,
    StyleFirstUpper = 4,  // the first character upper case, the rest as it is
  };

  TCapitalizerObject() = default;

  // Replaces both word lists by copies of the given ones and takes over the settings.
  void LoadSettings(const QStringList& NewWords, const QStringList& NewReplacements,
                    const TCapitalizerSettings& Settings);

  // Text unchanged without Enabled; otherwise the case step chosen by Mode followed by the
  // exception words. A Mode outside 0 to 3 leaves the case alone.
  QString Capitalize(const QString& Text, bool Enabled);
  // The case step alone, by Style.
  QString ConvertCase(const QString& Text) const;
  // The word step alone: words are split at blanks, so runs of blanks stay as they are
  // (only trailing blanks are dropped).
  QString ReplaceExceptionWords(const QString& Text) const;
  // One character upper-cased by the locale's rules.
  static QChar UpCaseChar(QChar Ch);

  QStringList Words;
  QStringList Replacements;  // parallel to Words by index
  QString Separators;
  int Mode = 2;
  QString Action;
  int Style = StyleFirstOnly;
  bool Insensitive = false;
};
