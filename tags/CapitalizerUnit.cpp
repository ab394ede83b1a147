#include "tags/CapitalizerUnit.h"

#include <QLocale>

namespace {

QString upperFirst(QString text) {
  if (!text.isEmpty()) text[0] = TCapitalizerObject::UpCaseChar(text[0]);
  return text;
}

// Exception words compared without regard to case fold only the ASCII letters.
QString asciiUpper(QString text) {
  for (QChar& c : text)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
  return text;
}

void removeTrailingBlanks(QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  text.truncate(end);
}

}  // namespace

void TCapitalizerObject::LoadSettings(const QStringList& NewWords, const QStringList& NewReplacements,
                                      const TCapitalizerSettings& Settings) {
  Words = NewWords;
  Replacements = NewReplacements;
  Action = Settings.Action;
  Separators = Settings.CharList;
  Insensitive = Settings.Insensitive;
  Mode = Settings.Mode;
}

QString TCapitalizerObject::Capitalize(const QString& Text, bool Enabled) {
  if (!Enabled) return Text;
  bool changeCase = true;
  switch (Mode) {
    case 0: Style = StyleLower; break;
    case 1: Style = StyleUpper; break;
    case 2: Style = StyleAfterSeparators; break;
    case 3: Style = StyleFirstOnly; break;
    default: changeCase = false; break;
  }
  return ReplaceExceptionWords(changeCase ? ConvertCase(Text) : Text);
}

QString TCapitalizerObject::ConvertCase(const QString& Text) const {
  if (Text.isEmpty()) return Text;
  const QLocale locale;
  switch (Style) {
    case StyleFirstOnly:
      return upperFirst(locale.toLower(Text));
    case StyleAfterSeparators: {
      const QString separators = Separators.contains(u' ') ? Separators : Separators + u' ';
      QString result = upperFirst(locale.toLower(Text));
      for (qsizetype i = 1; i < result.size(); ++i)
        if (separators.contains(result[i - 1])) result[i] = UpCaseChar(result[i]);
      return result;
    }
    case StyleLower:
      return locale.toLower(Text);
    case StyleUpper:
      return locale.toUpper(Text);
    case StyleFirstUpper:
      return upperFirst(Text);
    default:
      return Text;
  }
}

QString TCapitalizerObject::ReplaceExceptionWords(const QString& Text) const {
  if (Text.isEmpty()) return Text;
  // An exception word without a replacement, or an empty one, never matches: it would
  // otherwise drop a word or fill the gap between two blanks.
  const qsizetype pairs = qMin(Words.size(), Replacements.size());
  QStringList words = Text.split(u' ');
  for (QString& word : words) {
    for (qsizetype i = 0; i < pairs; ++i) {
      const QString& exception = Words[i];
      if (exception.isEmpty()) continue;
      const bool same = Insensitive ? asciiUpper(word) == asciiUpper(exception) : word == exception;
      if (same) word = Replacements[i];
    }
  }
  QString result = words.join(u' ');
  removeTrailingBlanks(result);
  return result;
}

QChar TCapitalizerObject::UpCaseChar(QChar Ch) {
  // A character whose capital takes more than one character (such as the sharp s) keeps
  // its simple upper-case mapping, so that the text keeps its length.
  const QString upper = QLocale().toUpper(QString(Ch));
  return upper.size() == 1 ? upper[0] : Ch.toUpper();
}
