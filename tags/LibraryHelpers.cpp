/*
 * Turns numbers into display text and takes names and fields apart for tags and lists. Both
 * padding functions get their width from one helper, size texts go through the two-decimal
 * formatter, and the file-kind tests compare what the extension function returns. Each call works
 * from its arguments alone, apart from the default locale, which sets the decimal separator and
 * the upper-casing of yes/no texts.
 */
#include "tags/LibraryHelpers.h"

#include <QLocale>
#include <QStringList>

namespace {

constexpr int kDefaultPadWidth = 8;

int padWidth(int Len) {
  return Len == 0 ? kDefaultPadWidth : Len;
}

}  // namespace

QString SecondsToTimeText(int Seconds, bool WithHours) {
  // 3725 seconds give "01:02:05" here and "62:05" below.
  if (WithHours) return QString::asprintf("%.2d:%.2d:%.2d", Seconds / 3600, (Seconds % 3600) / 60, Seconds % 60);
  return QString::asprintf("%.2d:%.2d", Seconds / 60, Seconds % 60);
}

QString CountText(qint64 Count, const QString& Singular, const QString& Plural) {
  const QString Noun = Count == 1 ? Singular : Plural.isEmpty() ? Singular + u's' : Plural;
  return QStringLiteral("%1 %2").arg(Count).arg(Noun);
}

QString FixedTwoDecimalsText(double Value) {
  QString number = QString::number(Value, 'f', 2);
  // QString::number writes a point whatever the locale, so the separator is put in afterwards.
  number.replace(u'.', QLocale().decimalPoint());
  return number;
}

QString BytesToSizeText(quint64 Bytes) {
  const double megabytes = double(Bytes) / 1048576.0;
  // The unit is chosen before rounding, and a GB here is 1000 of these megabytes: 1,572,864,000
  // bytes are 1500 megabytes, "1.50 GB".
  if (megabytes >= 1000.0) return FixedTwoDecimalsText(megabytes / 1000.0) + QStringLiteral(" GB");
  return FixedTwoDecimalsText(megabytes) + QStringLiteral(" MB");
}

QString PadRight(const QString& Text, int Len) {
  return Text.leftJustified(padWidth(Len), u' ');
}

QString PadLeft(const QString& Text, int Len) {
  return Text.rightJustified(padWidth(Len), u' ');
}

QString Trim(const QString& Text) {
  qsizetype first = 0, last = Text.size();
  while (first < last && Text.at(first).unicode() <= 0x20) ++first;
  while (last > first && Text.at(last - 1).unicode() <= 0x20) --last;
  // In a text of blanks only, first has reached last, so the result is empty.
  return Text.mid(first, last - first);
}

int DecimalValue(QStringView Text, bool* Ok) {
  // No text is no number, as toInt says, without its call: the fields of a list that a file
  // lacks are read as empty texts.
  if (Text.isEmpty()) {
    if (Ok) *Ok = false;
    return 0;
  }
  // Nine digits reach at most 999,999,999, which fits an int; longer texts go to toInt, which
  // checks the range.
  if (Text.size() <= 9) {
    int Value = 0;
    bool Digits = true;
    for (const QChar C : Text) {
      // A character below '0' wraps to a huge unsigned value, so one comparison rejects both
      // sides.
      const unsigned Digit = unsigned(C.unicode()) - u'0';
      if (Digit > 9) {
        Digits = false;
        break;
      }
      Value = Value * 10 + int(Digit);
    }
    if (Digits) {
      if (Ok) *Ok = true;
      return Value;
    }
  }
  // Signed texts such as "-5" also end up here.
  return Text.toInt(Ok);
}

QString FolderWithSlash(const QString& Folder) {
  return Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

QString UpperExtension(const QString& FileName) {
  // The folder is cut off first, so "a.b/song" has no extension.
  const QString name = FileName.mid(FileName.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool IsAudioFile(const QString& FileName) {
  static const QStringList kinds{".MP3", ".MP2", ".MP+", ".MPC", ".OGG"};
  return kinds.contains(UpperExtension(FileName));
}

bool IsOggFile(const QString& FileName) {
  return UpperExtension(FileName) == QLatin1String(".OGG");
}

bool IsYes(const QString& Text) {
  return QLocale().toUpper(Text) == QLatin1String("YES");
}

QString BoolToYesNo(bool Value) {
  return Value ? QStringLiteral("Yes") : QStringLiteral("No");
}

int CompareInteger(qint64 A, qint64 B) {
  // Compared, not subtracted: a 64-bit difference could overflow or lose its sign as an int.
  return A > B ? 1 : (A < B ? -1 : 0);
}
