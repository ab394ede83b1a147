#include "tags/DateClass.h"

#include <QDate>
#include <algorithm>
#include <array>

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Value of a part, 0 when it is not a number.
int partValue(const QString& part) {
  // Most parts are a few plain digits: read at once, as toInt would read them.
  if (!part.isEmpty() && part.size() <= 4 && std::all_of(part.begin(), part.end(), isAsciiDigit)) {
    int value = 0;
    for (const QChar c : part) value = value * 10 + (c.unicode() - u'0');
    return value;
  }
  bool ok = false;
  const int value = part.toInt(&ok);
  return ok ? value : 0;
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `february29` when the year is a leap year, or unknown: without a year any February 29th
// may be right, so it is kept.
int lastDayOfMonth(int month, bool february29) {
  switch (month) {
    case 2:
      return february29 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

// The parts of dates are mostly two digits or a year of the last centuries: those texts
// are made once and shared (every date frame of every listed file is split into them).
const QString& twoDigitText(int value) {  // 0 .. 99
  static const auto Texts = [] {
    std::array<QString, 100> texts;
    for (int i = 0; i < 100; ++i) texts[size_t(i)] = QString::asprintf("%02d", i);
    return texts;
  }();
  return Texts[size_t(value)];
}

const QString* yearText(int year) {  // null for a year outside the table
  constexpr int FirstYear = 1800, Years = 300;
  if (year < FirstYear || year >= FirstYear + Years) return nullptr;
  static const auto Texts = [] {
    std::array<QString, Years> texts;
    for (int i = 0; i < Years; ++i) texts[size_t(i)] = QString::number(FirstYear + i);
    return texts;
  }();
  return &Texts[size_t(year - FirstYear)];
}

// The shared text of a part, or null.
const QString* sharedPartText(QStringView part) {
  const auto digit = [&part](qsizetype i) { return isAsciiDigit(part[i]) ? part[i].unicode() - u'0' : -1; };
  if (part.size() == 2 && digit(0) >= 0 && digit(1) >= 0) return &twoDigitText(digit(0) * 10 + digit(1));
  if (part.size() == 4 && digit(0) >= 0 && digit(1) >= 0 && digit(2) >= 0 && digit(3) >= 0)
    return yearText(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3));
  return nullptr;
}

// A part of a timestamp as a text of its own.
void setPart(QString& target, QStringView part) {
  if (const QString* shared = sharedPartText(part))
    target = *shared;
  else
    target = part.toString();
}

}  // namespace

QString PadTwoDigits(const QString& text) {
  return text.size() == 1 ? QLatin1Char('0') + text : text;
}

bool IsDigits(QStringView text, int count) {
  if (text.size() == count + 1 && text.back() == QLatin1Char('\n')) text.chop(1);
  if (text.size() != count) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

TDateClass::TDateClass(const QLocale& locale) {
  setUpFormat(locale.dateFormat(QLocale::ShortFormat));
}

TDateClass::TDateClass(const QString& shortDateFormat) {
  setUpFormat(shortDateFormat);
}

const TDateClass& TDateClass::System() {
  static const TDateClass system;
  return system;
}

void TDateClass::setUpFormat(const QString& shortDateFormat) {
  // Dates here are always written with digits, so a month or day given by name in the
  // format (MMM, ddd) still becomes two digits, and the year always four.
  m_dateOrder.clear();
  bool separatorFound = false;
  bool quoted = false;
  for (const QChar c : shortDateFormat.toUpper()) {
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == QLatin1Char('D') || c == QLatin1Char('M') || c == QLatin1Char('Y')) {
      if (!m_dateOrder.contains(c)) m_dateOrder.append(c);
    } else if (!separatorFound && !m_dateOrder.isEmpty() && !c.isLetter()) {
      m_separator = c;
      separatorFound = true;
    }
  }
  // A format that leaves a part out still gets all three, in day-month-year order.
  for (const char letter : {'D', 'M', 'Y'}) {
    if (!m_dateOrder.contains(QLatin1Char(letter))) m_dateOrder.append(QLatin1Char(letter));
  }

  QStringList runs;
  m_defaultDateText.clear();
  for (const QChar letter : m_dateOrder) {
    const bool year = letter == QLatin1Char('Y');
    runs.append(QString(year ? 4 : 2, letter));
    m_defaultDateText += year ? QStringLiteral("2001") : QStringLiteral("01");
  }
  m_displayPattern = runs.join(m_separator);

  QString mask = m_displayPattern;
  for (QChar& c : mask) {
    if (c == QLatin1Char('D') || c == QLatin1Char('M') || c == QLatin1Char('Y')) c = QLatin1Char('9');
  }
  m_editMask = QLatin1Char('!') + mask + QStringLiteral(";1;0");
}

namespace {

void clearParts(const TDateClass::PartRefs& parts) {
  for (QString* const part : {&parts.Year, &parts.Month, &parts.Day, &parts.Hour, &parts.Minute, &parts.Second})
    part->clear();
}

// The parts of a timestamp by its length, emptied first; false for a length at which no
// part is taken.
bool splitByLength(QStringView text, const TDateClass::PartRefs& parts) {
  clearParts(parts);
  // Positions as in "yyyy-MM-ddTHH:mm:ss", counted from 0.
  const auto part = [&text](QString& target, int from, int count) { setPart(target, text.mid(from, count)); };
  const int length = int(text.size());
  if (length == 4) {
    part(parts.Year, 0, 4);
  } else if (length == 5) {  // "MM-DD"
    part(parts.Month, 0, 2);
    part(parts.Day, 3, 2);
  } else if (length >= 7 && length <= 19) {
    part(parts.Year, 0, 4);
    part(parts.Month, 5, 2);
    if (length >= 10) part(parts.Day, 8, 2);
    if (length >= 13) part(parts.Hour, 11, 2);
    if (length >= 16) part(parts.Minute, 14, 2);
    if (length == 19) part(parts.Second, 17, 2);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void TDateClass::DecodeTimestamp(QStringView text) {
  splitByLength(text, {Year, Month, Day, Hour, Minute, Second});
  ClampYear();
  ClampMonth();
  ClampDay();
}

bool TDateClass::SplitStoredTimestamp(QStringView text, const PartRefs& parts) {
  // A part is read with the character before it, which must part it from the digits before
  // ("2004057" holds no month "57").
  const auto taken = [&text](const QString& part, int count, qsizetype separator) {
    return IsDigits(part, count) && (separator < 0 || !isAsciiDigit(text[separator]));
  };
  const bool monthFirst = text.size() == 5;  // "MM-DD"
  const auto datePart = [&taken](const QString& part, int count, qsizetype separator) {
    return part.isEmpty() || taken(part, count, separator);
  };
  if (!splitByLength(text, parts) || !datePart(parts.Year, 4, -1) || !datePart(parts.Month, 2, monthFirst ? -1 : 4) ||
      !datePart(parts.Day, 2, monthFirst ? 2 : 7)) {
    clearParts(parts);
    return false;
  }
  // A time ends before its first part that is not two digits: the date stays, and what is
  // written from it reads back the same.
  QString* const time[] = {&parts.Hour, &parts.Minute, &parts.Second};
  for (int i = 0; i < 3; ++i)
    if (!time[i]->isEmpty() && !taken(*time[i], 2, 10 + 3 * i))
      for (int j = i; j < 3; ++j) time[j]->clear();
  return true;
}

bool TDateClass::SplitUsualTimestamp(QStringView text, const PartRefs& parts) {
  // The stamp ends after one of its parts: four digits of the year, then two digits behind
  // each separator of "--T::".
  const qsizetype length = text.size();
  if (length != 4 && length != 7 && length != 10 && length != 13 && length != 16 && length != 19) return false;
  const char16_t* const c = text.utf16();
  const auto digit = [c](qsizetype at) { return unsigned(c[at]) - u'0'; };  // above 9 for no digit
  static constexpr char16_t Separators[] = u"--T::";
  if (digit(0) > 9 || digit(1) > 9 || digit(2) > 9 || digit(3) > 9) return false;
  for (qsizetype at = 4; at < length; at += 3)
    if (c[at] != Separators[(at - 4) / 3] || digit(at + 1) > 9 || digit(at + 2) > 9) return false;
  const auto twoDigits = [&digit](qsizetype at) { return int(digit(at) * 10 + digit(at + 1)); };
  const int year = twoDigits(0) * 100 + twoDigits(2);
  const int month = length >= 7 ? twoDigits(5) : 0;
  const int day = length >= 10 ? twoDigits(8) : 0;
  // A month or day out of range is brought into it by DecodeTimestamp.
  if (length >= 7 && (month < 1 || month > 12)) return false;
  if (length >= 10 && !IsCalendarDay(year, month, day)) return false;
  if (const QString* shared = yearText(year))
    parts.Year = *shared;
  else
    parts.Year = text.first(4).toString();
  // The other parts are two digits each, at 5, 8, 11, 14 and 17.
  QString* const TwoDigitParts[] = {&parts.Month, &parts.Day, &parts.Hour, &parts.Minute, &parts.Second};
  for (qsizetype i = 0, at = 5; i < 5; ++i, at += 3) {
    if (at < length)
      *TwoDigitParts[i] = twoDigitText(twoDigits(at));
    else
      TwoDigitParts[i]->clear();
  }
  return true;
}

const QString* TDateClass::SharedYear(QByteArrayView digits) {
  if (digits.size() != 4) return nullptr;
  int year = 0;
  for (const char c : digits) {
    const unsigned digit = unsigned(quint8(c)) - u'0';
    if (digit > 9) return nullptr;
    year = year * 10 + int(digit);
  }
  return yearText(year);
}

const QString& TDateClass::TwoDigitText(int value) { return twoDigitText(value); }

bool TDateClass::IsCalendarDay(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= lastDayOfMonth(month, isLeapYear(year));
}

void TDateClass::ClampYear() {
  if (Year.isEmpty()) return;
  const int value = partValue(Year);
  if (value > 9999) {
    Year = QStringLiteral("9999");
  } else if (value <= 0) {
    Year = QStringLiteral("0000");
  }
}

void TDateClass::ClampMonth() {
  if (Month.isEmpty()) return;
  const int value = partValue(Month);
  if (value > 12) {
    Month = QStringLiteral("12");
  } else if (value <= 0) {
    Month = QStringLiteral("01");
  }
}

void TDateClass::ClampDay() {
  if (Day.isEmpty()) return;
  const int last = lastDayOfMonth(partValue(Month), Year.isEmpty() || isLeapYear(partValue(Year)));
  const int value = qBound(1, partValue(Day), last);
  // Two digits of that value already are what the padding would give.
  if (Day.size() == 2 && isAsciiDigit(Day[0]) && isAsciiDigit(Day[1]) && partValue(Day) == value) return;
  Day = PadTwoDigits(QString::number(value));
}

QString TDateClass::GetDateOrder() const {
  QStringList letters;
  for (const QChar letter : m_dateOrder) letters.append(QString(letter));
  return letters.join(m_separator);
}

QString TDateClass::DateIntToText(int value) const {
  const QString digits = QString::number(value);
  if (value <= 0 || digits.size() != 8) return QString();
  QString text = m_displayPattern;
  text.replace(QStringLiteral("YYYY"), digits.mid(0, 4), Qt::CaseInsensitive);
  text.replace(QStringLiteral("MM"), digits.mid(4, 2), Qt::CaseInsensitive);
  text.replace(QStringLiteral("DD"), digits.mid(6, 2), Qt::CaseInsensitive);
  return text;
}

int TDateClass::GetTodayInt() {
  const QDate today = QDate::currentDate();
  return today.year() * 10000 + today.month() * 100 + today.day();
}
