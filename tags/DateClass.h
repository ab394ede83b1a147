#pragma once
// Timestamp texts: splits the timestamps of ID3v2.4 frames ("yyyy-MM-ddTHH:mm:ss" and its
// shorter forms) into their parts, normalises them, and writes date texts in the order of
// the user's short date format.

#include <QByteArrayView>
#include <QLocale>
#include <QString>

// "0" + text for a one-character text, else the text unchanged.
QString PadTwoDigits(const QString& text);

// True when text is `count` digits 0-9 and nothing else, as the pattern "^\d{count}$"
// matches: a single line feed after the digits is allowed, as the pattern's end allows it.
bool IsDigits(QStringView text, int count);

class TDateClass {
 public:
  // Takes the date order and separator from the locale's short date format as it is now.
  explicit TDateClass(const QLocale& locale = QLocale::system());
  // The same from a short date format in Qt's notation (d, M, y; quoted text is literal).
  explicit TDateClass(const QString& shortDateFormat);
  // The system's date format, read once: the ID3v2 date frames decode every timestamp
  // through a copy of it, and asking the locale each time costs more than the decode.
  static const TDateClass& System();

  // Splits `text` by its length into the six parts below and normalises year, month and
  // day. A part the text does not hold is left empty, so a stored "1999" stays "1999".
  void DecodeTimestamp(QStringView text);

  // Where a caller keeps the six parts of a timestamp.
  struct PartRefs {
    QString& Year;
    QString& Month;
    QString& Day;
    QString& Hour;
    QString& Minute;
    QString& Second;
  };
  // The usual timestamps split at once: "yyyy", "yyyy-MM", "yyyy-MM-dd", "yyyy-MM-ddTHH",
  // "yyyy-MM-ddTHH:mm" and "yyyy-MM-ddTHH:mm:ss", ASCII digits between those separators,
  // month and day within the calendar. Every date frame of every listed file is split, and
  // nearly all are such stamps: they need neither the clamping nor a text of their own for
  // each part. The parts are those DecodeTimestamp gives; a part the stamp does not hold
  // is empty. Any other text returns false and changes nothing.
  static bool SplitUsualTimestamp(QStringView text, const PartRefs& parts);
  // Splits `text` by its length as DecodeTimestamp does, every part as it is stored: nothing
  // is brought into range, so a stored "2011-02-30" keeps its 30th and shows as stored. A
  // date is made of digits: a year, month or day of other characters, or a length at which
  // no part is taken, is no date the text can be taken apart into, and gives false with
  // every part empty. A time part that is not two digits ends the time there.
  static bool SplitStoredTimestamp(QStringView text, const PartRefs& parts);
  // The year a split gives for four ASCII digits (as a one-byte encoding stores them) when
  // it is one of the shared year texts, else null: a year alone is what nearly every date
  // frame holds, and its frame can then keep that text without decoding one of its own.
  static const QString* SharedYear(QByteArrayView digits);
  // The shared text of a two-digit part, 0 .. 99 ("07"), as a split gives it.
  static const QString& TwoDigitText(int value);
  // True when the day is one of the month's in that year (1-12, 1-31, February by leap year):
  // such a date is split as it stands, any other is brought into range.
  static bool IsCalendarDay(int year, int month, int day);

  // The order letters joined by the date separator, e.g. "D/M/Y".
  QString GetDateOrder() const;
  // A date stored as the integer yyyymmdd, written in DisplayPattern; empty for a value
  // that is not such a date (0 stands for "no date" in the databases).
  QString DateIntToText(int value) const;
  // Today as yyyymmdd.
  static int GetTodayInt();

  // Normalisation steps of DecodeTimestamp; an empty part stays empty.
  void ClampYear();   // above 9999 -> "9999", 0 or less (or not a number) -> "0000"
  void ClampMonth();  // above 12 -> "12", 0 or less (or not a number) -> "01"
  void ClampDay();    // 1 .. last day of Month (February by Year's leap year), two digits

  const QString& DateOrder() const { return m_dateOrder; }            // e.g. "DMY"
  const QString& DisplayPattern() const { return m_displayPattern; }  // e.g. "DD/MM/YYYY"
  const QString& EditMask() const { return m_editMask; }              // e.g. "!99/99/9999;1;0"
  const QString& DefaultDateText() const { return m_defaultDateText; }  // e.g. "01012001"
  QChar DateSeparator() const { return m_separator; }

  // The parts of the last decoded timestamp (empty when the timestamp did not hold them).
  QString Year;
  QString Month;
  QString Day;
  QString Hour;
  QString Minute;
  QString Second;

 private:
  void setUpFormat(const QString& shortDateFormat);

  QString m_dateOrder;
  QString m_displayPattern;
  QString m_editMask;
  QString m_defaultDateText;
  QChar m_separator = QLatin1Char('/');
};
