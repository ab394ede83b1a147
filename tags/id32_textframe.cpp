#include "tags/id32_textframe.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "tags/DateClass.h"
#include "tags/LibraryHelpers.h"
#include "tags/genre_class.h"
#include "tags/id32_error.h"
#include "tags/id32_functions.h"
#include "tags/id32_textencoding.h"

using namespace id32;

// ---- TTextFrame

void TTextFrame::ResetContent() {
  TextEncoding = EncLatin1;
  Spare.Keep(Text);
}

void TTextFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  if (At < Body.size()) {
    TextEncoding = ReadByte(Body, At);
    Text = ReadEncodedToEnd(Body, At, TextEncoding, Spare.Take());
  }
  if (Text.isEmpty()) Present = false;
}

void TTextFrame::PrepareHeader(bool WriteV24) {
  if (Text.isEmpty()) Present = false;
  TID32BaseFrame::PrepareHeader(WriteV24);
}

QByteArray TTextFrame::EncodeBody(bool WriteV24) const {
  QString Written = TextToWrite();
  // Several values are separated by NUL in ID3v2.4; ID3v2.3 has only the "/" that its
  // readers split on. The role-and-name lists (and ID3v2.3's involved-people list) keep their NULs: they pair texts, and a "/"
  // would merge each pair into one text.
  if (!WriteV24 && FrameID != QLatin1String("TIPL") && FrameID != QLatin1String("TMCL") &&
      FrameID != QLatin1String("IPLS"))
    Written.replace(QChar(0), QLatin1Char('/'));
  const quint8 Encoding = WriteEncoding(TextEncoding, {Written}, WriteV24);
  return QByteArray(1, char(Encoding)) + EncodeText(Written, Encoding);
}

// ---- TDateFrame

TDateFrame::TDateFrame(const QString& FrameID) : TTextFrame(FrameID) {
  DisplayPattern = TDateClass::System().DisplayPattern();
}

void TDateFrame::ResetContent() {
  TTextFrame::ResetContent();
  // As a new frame has them: a decode that fails keeps nothing an earlier one or an edit set.
  HasTime = true;
  if (const QString& Pattern = TDateClass::System().DisplayPattern(); !DisplayPattern.isSharedWith(Pattern))
    DisplayPattern = Pattern;
  Year.clear();
  Month.clear();
  Day.clear();
  Hour.clear();
  Minute.clear();
  Second.clear();
  HasMonthDay = false;
  StampSpare.Keep(StoredStamp);  // the text read, when the text shown is another
}

bool TDateFrame::UnchangedSinceRead() const {
  if (StoredStamp.isEmpty()) return false;
  // The parts read are split again from the stored stamp when asked (when a tag is
  // written), rather than kept from every read.
  std::array<QString, 6> Read;
  SplitFirstStamp(StoredStamp, {Read[0], Read[1], Read[2], Read[3], Read[4], Read[5]});
  return Year == Read[0] && Month == Read[1] && Day == Read[2] && Hour == Read[3] && Minute == Read[4] &&
         Second == Read[5];
}

void TDateFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  if (!DecodeStamp(Body, At)) Text = GetDisplayText();
  HasTime = true;
}

namespace {

// The shared text of a year alone, stored in a one-byte encoding or in UTF-16 behind its
// mark (as ID3v2.3 writers store every text), closing NULs aside; null for any other body.
// The year reads so exactly as the general decode and split would read it.
const QString* storedYear(QByteArrayView Body, qint64 At) {
  if (At >= Body.size()) return nullptr;
  const quint8 Encoding = quint8(Body[At]);
  QByteArrayView Bytes = Body.sliced(At + 1);
  if (Encoding == EncLatin1 || Encoding == EncUtf8) {
    while (!Bytes.isEmpty() && Bytes.back() == 0) Bytes.chop(1);
    return TDateClass::SharedYear(Bytes);
  }
  if (Encoding != EncUtf16) return nullptr;
  Bytes.truncate(Bytes.size() & ~qsizetype(1));  // an odd last byte is no unit
  while (Bytes.size() >= 2 && Bytes[Bytes.size() - 1] == 0 && Bytes[Bytes.size() - 2] == 0) Bytes.chop(2);
  if (Bytes.size() != 10) return nullptr;  // the mark and four units
  const bool LittleEndian = Bytes[0] == '\xFF' && Bytes[1] == '\xFE';
  if (!LittleEndian && !(Bytes[0] == '\xFE' && Bytes[1] == '\xFF')) return nullptr;
  char Digits[4];
  for (qsizetype i = 0; i < 4; ++i) {
    const qsizetype Unit = 2 + 2 * i;
    if (Bytes[Unit + (LittleEndian ? 1 : 0)] != 0) return nullptr;
    Digits[i] = Bytes[Unit + (LittleEndian ? 0 : 1)];
  }
  return TDateClass::SharedYear(QByteArrayView(Digits, 4));
}

}  // namespace

bool TDateFrame::DecodeStamp(QByteArrayView Body, qint64 At) {
  // Every listed file passes here, and nearly every date frame holds a year alone: its
  // text, stored stamp and year are then one shared text, as a decode and split would give.
  // (The other parts are empty: ResetContent, before every read, cleared them.)
  if (const QString* Shared = storedYear(Body, At)) {
    TextEncoding = quint8(Body[At]);
    Text = *Shared;
    Year = *Shared;
    if (Present) StoredStamp = *Shared;
    return true;
  }
  TTextFrame::DecodeBody(Body, At);
  ReadStamps();
  return false;
}

QStringView TDateFrame::FirstStamp(const QString& Stamps) {
  const qsizetype End = Stamps.indexOf(QChar(0));
  return QStringView(Stamps).first(End < 0 ? Stamps.size() : End).trimmed();
}

void TDateFrame::SplitFirstStamp(const QString& Stamps, const TDateClass::PartRefs& Parts) {
  // The usual text is one stamp and nothing around it: split as it stands. A frame of
  // several timestamps (NUL-separated, or two frames met in one tag) is edited as its
  // first; the others stay in the stored text and are written back with it.
  if (TDateClass::SplitUsualTimestamp(Stamps, Parts)) return;
  const QStringView First = FirstStamp(Stamps);
  if (TDateClass::SplitUsualTimestamp(First, Parts)) return;
  // Any other text is read by its length, its parts as they are stored: a date no calendar
  // has is shown as it stands, not as another one. A text no date can be read from leaves
  // every part empty, and the frame shows the text itself.
  TDateClass::SplitStoredTimestamp(First, Parts);
}

void TDateFrame::ReadStamps() {
  // (The display pattern is the system's: ResetContent, before every read, set it.)
  SplitFirstStamp(Text, {Year, Month, Day, Hour, Minute, Second});
  HasMonthDay = !Month.isEmpty() && !Day.isEmpty();
  if (Present) StoredStamp = Text;  // even a text no part could be read from is kept
}

namespace {

bool allDigits(QStringView Text) {
  return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
}

// The marks of a date pattern in order, each a part of the date or one literal character.
class DatePatternSteps {
 public:
  explicit DatePatternSteps(const QString& Pattern) : Pattern(Pattern) {
    const QStringView View(Pattern);
    for (qsizetype i = 0; i < View.size();) {
      const QStringView Rest = View.sliced(i);
      if (Rest.startsWith(QLatin1String("YYYY"))) {
        Steps.push_back({-1, &TDateFrame::Year});
        i += 4;
      } else if (Rest.startsWith(QLatin1String("MM"))) {
        Steps.push_back({-1, &TDateFrame::Month});
        i += 2;
      } else if (Rest.startsWith(QLatin1String("DD"))) {
        Steps.push_back({-1, &TDateFrame::Day});
        i += 2;
      } else {
        Steps.push_back({i++, nullptr});
      }
    }
  }

  // The pattern with the frame's parts in its marks, written into Shown's memory when it
  // has room.
  QString Fill(const TDateFrame& Date, QString Shown) const {
    qsizetype Length = 0;
    for (const Step& S : Steps) Length += S.Field ? (Date.*S.Field).size() : 1;
    Shown.resize(Length);
    QChar* Out = Shown.data();
    for (const Step& S : Steps) {
      if (!S.Field) {
        *Out++ = Pattern[S.Literal];
      } else {
        // A part is a few digits: copied one by one, which costs less than a call to copy.
        const QString& Value = Date.*S.Field;
        for (qsizetype i = 0; i < Value.size(); ++i) *Out++ = Value[i];
      }
    }
    return Shown;
  }

 private:
  struct Step {
    qsizetype Literal;  // the pattern's character at this place, or -1 for a mark
    const QString TDateFrame::*Field;
  };
  QString Pattern;
  std::vector<Step> Steps;
};

}  // namespace

QString TDateFrame::GetDisplayDate() const { return DisplayDate(QString(), false); }

QString TDateFrame::DisplayDate(QString Reusable, bool PartsAreDigits) const {
  if (Month.isEmpty() || Day.isEmpty() || Year.isEmpty()) {
    // A stored text no date could be read from is shown as it stands.
    if (Year.isEmpty() && Month.isEmpty() && Day.isEmpty()) return FirstStamp(StoredStamp).toString();
    // The parts the date holds joined by "-"; mostly the year alone, shown as it is.
    QString Shown;
    for (const QString* Part : {&Year, &Month, &Day}) {
      if (Part->isEmpty()) continue;
      if (Shown.isEmpty())
        Shown = *Part;
      else
        Shown += QLatin1Char('-') + *Part;
    }
    return Shown;
  }
  const QString& SystemPattern = TDateClass::System().DisplayPattern();
  if ((PartsAreDigits || (allDigits(Year) && allDigits(Month) && allDigits(Day))) &&
      (DisplayPattern.isSharedWith(SystemPattern) || DisplayPattern == SystemPattern)) {
    // Digits hold no mark, so one pass over the pattern gives what the replacements below
    // would: the marks are of different letters and cannot overlap. The pattern is nearly
    // always the system's, the same for every date: its marks are found once.
    static const DatePatternSteps SystemSteps(SystemPattern);
    return SystemSteps.Fill(*this, std::move(Reusable));
  }
  // A part holding letters could itself hold a later mark ("MM" in a year): replaced one
  // mark after the other, as it always was.
  QString Shown = DisplayPattern;
  Shown.replace(QLatin1String("YYYY"), Year);
  Shown.replace(QLatin1String("MM"), Month);
  Shown.replace(QLatin1String("DD"), Day);
  return Shown;
}

QString TDateFrame::GetDisplayText() const {
  const QString Shown = GetDisplayDate();
  if (Hour.isEmpty()) return Shown;
  // A time stored without its seconds, or its minutes, shows without them.
  QString Time = Hour;
  if (!Minute.isEmpty()) {
    Time += QLatin1Char(':') + Minute;
    if (!Second.isEmpty()) Time += QLatin1Char(':') + Second;
  }
  return Shown + QLatin1String(" - ") + Time;
}

QDate TDateFrame::GetDate() const {
  const auto number = [](const QString& Part, int Otherwise) {
    bool Ok = false;
    const int Value = Part.toInt(&Ok);
    return Ok ? Value : Otherwise;
  };
  const QDate Date(number(Year, 2001), number(Month, 1), number(Day, 1));
  if (!Date.isValid())
    throw EID32(QStringLiteral("%1-%2-%3 is not a valid date").arg(Year, Month, Day));
  return Date;
}

void TDateFrame::SetNow() {
  const QDateTime Now = QDateTime::currentDateTime();
  const auto two = [](int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); };
  Year = QStringLiteral("%1").arg(Now.date().year(), 4, 10, QLatin1Char('0'));
  Month = two(Now.date().month());
  Day = two(Now.date().day());
  Hour = two(Now.time().hour());
  Minute = two(Now.time().minute());
  Second = two(Now.time().second());
  Present = true;
}

void TDateFrame::PrepareHeader(bool WriteV24) {
  if (UnchangedSinceRead()) {
    Text = StoredStamp;
    TTextFrame::PrepareHeader(WriteV24);
    return;
  }
  QString Stamp = Year;
  if (Year.isEmpty() && !Month.isEmpty() && !Day.isEmpty()) {
    Stamp = Month + QLatin1Char('-') + Day;  // a date without year, as the reader takes it
  } else if (!Month.isEmpty()) {
    Stamp += QLatin1Char('-') + Month;
    if (!Day.isEmpty()) Stamp += QLatin1Char('-') + Day;
    if (HasTime && !Hour.isEmpty()) {
      Stamp += QLatin1Char('T') + Hour;
      if (!Minute.isEmpty()) {
        Stamp += QLatin1Char(':') + Minute;
        if (!Second.isEmpty()) Stamp += QLatin1Char(':') + Second;
      }
    }
  }
  Text = Stamp;
  TTextFrame::PrepareHeader(WriteV24);
}

// ---- TDateFrameExt

TDateFrameExt::TDateFrameExt(const QString& FrameID) : TDateFrame(FrameID) { HasTime = false; }

void TDateFrameExt::ResetContent() {
  TDateFrame::ResetContent();
  HasTime = false;
}

void TDateFrameExt::DecodeBody(QByteArrayView Body, qint64 At) {
  if (DecodeStamp(Body, At))
    HasTime = false;
  else
    ShowStamps();
}

void TDateFrameExt::ShowStamps(bool PartsAreDigits) {
  // The text a reset let go of (the date shown for an earlier file) takes the date shown.
  Text = DisplayDate(Spare.Take(), PartsAreDigits);
  HasTime = !Hour.isEmpty();
}

void TDateFrameExt::TakeStamps(QString Stamps) {
  const quint8 Encoding = TextEncoding;
  Present = false;
  ResetContent();
  // As a read of the text would end it: without closing NULs.
  while (Stamps.endsWith(QChar(0))) Stamps.chop(1);
  if (Stamps.isEmpty()) return;
  TextEncoding = Encoding;
  Text = std::move(Stamps);
  Present = true;
  ReadStamps();
  ShowStamps();
  ResetHeader();
}

bool TDateFrameExt::TakeDayMonth(QStringView DayMonth, QStringView Time) {
  const auto pair = [](QStringView Digits, qsizetype At) {
    return (Digits[At].unicode() - u'0') * 10 + (Digits[At + 1].unicode() - u'0');
  };
  // A year of four digits alone was split into Year as the joined stamp would split it.
  if (!Present || StoredStamp.size() != 4 || !IsDigits(StoredStamp, 4)) return false;
  const int Y = pair(StoredStamp, 0) * 100 + pair(StoredStamp, 2);
  const int D = pair(DayMonth, 0), M = pair(DayMonth, 2);
  if (!TDateClass::IsCalendarDay(Y, M, D)) return false;
  // "yyyy-MM-dd", then "THH:mm" for a time: as TakeStamps would store the joined text.
  // (Written into the memory of the stamp an earlier file joined, when the reset kept it:
  // a folder of such files joins one in every file.)
  QString Stamp = StampSpare.Take();
  Stamp.resize(Time.isEmpty() ? 10 : 16);
  QChar* Out = std::copy(StoredStamp.cbegin(), StoredStamp.cend(), Stamp.data());
  for (const QChar C : {QChar(u'-'), DayMonth[2], DayMonth[3], QChar(u'-'), DayMonth[0], DayMonth[1]}) *Out++ = C;
  if (!Time.isEmpty())
    for (const QChar C : {QChar(u'T'), Time[0], Time[1], QChar(u':'), Time[2], Time[3]}) *Out++ = C;
  StoredStamp = std::move(Stamp);
  Month = TDateClass::TwoDigitText(M);
  Day = TDateClass::TwoDigitText(D);
  if (!Time.isEmpty()) {
    Hour = TDateClass::TwoDigitText(pair(Time, 0));
    Minute = TDateClass::TwoDigitText(pair(Time, 2));
  }
  HasMonthDay = true;
  ShowStamps(true);
  ResetHeader();
  return true;
}

// ---- TTextBPMFrame

namespace {
QString decimalSeparator() { return QLocale().decimalPoint(); }
}  // namespace

void TTextBPMFrame::ResetContent() {
  TTextFrame::ResetContent();
  StoredText.clear();
  ShownAsRead.clear();
}

void TTextBPMFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  TTextFrame::DecodeBody(Body, At);
  StoredText = ShownAsRead = Text;
  // Only a whole number of digits is laid out as a tempo; any other text ("12.5",
  // "fast") is shown as it stands, so it does not grow a separator on every save.
  static const QRegularExpression Digits(QStringLiteral("^\\d+$"));
  if (!Digits.match(Text).hasMatch()) return;
  const QString S = decimalSeparator();
  const QString T = Text.left(5);
  switch (T.size()) {
    case 1: Text = QLatin1String("00") + T + S + QLatin1String("00"); break;
    case 2: Text = QLatin1String("0") + T + S + QLatin1String("00"); break;
    case 3: Text = T + S + QLatin1String("00"); break;
    case 4: Text = T.left(3) + S + T.mid(3); break;
    case 5: Text = T.left(3) + S + T.mid(3); break;
    default: break;
  }
  ShownAsRead = Text;
}

QString TTextBPMFrame::TextToWrite() const {
  // An unchanged tempo is written back as it was stored.
  if (!StoredText.isEmpty() && Text == ShownAsRead) return StoredText;
  QString Plain = Text.trimmed();
  Plain.replace(decimalSeparator(), QLatin1String("."));
  bool Ok = false;
  const double Tempo = Plain.toDouble(&Ok);
  if (!Ok || Tempo < 0) return Text;
  return QString::number(qRound64(Tempo));
}

// ---- TTextTrackFrame

void TTextTrackFrame::ResetContent() {
  TTextFrame::ResetContent();
  Number = Total = DecodedNumber = DecodedTotal = 0;
}

namespace {

// The usual track text, "n" or "n/total" in plain digits (one to nine each), read in one
// pass as the general reading below reads it: every listed file has one.
bool readPlainNumbers(QStringView Stored, int& Number, int& Total) {
  int Values[2] = {0, 0};
  int Part = 0, Digits = 0;
  for (const QChar C : Stored) {
    if (C == u'/' && Part == 0 && Digits > 0) {
      Part = 1;
      Digits = 0;
      continue;
    }
    const unsigned Digit = C.unicode() - u'0';
    if (Digit > 9 || ++Digits > 9) return false;
    Values[Part] = Values[Part] * 10 + int(Digit);
  }
  if (Digits == 0) return false;
  Number = Values[0];
  Total = Values[1];
  return true;
}

}  // namespace

void TTextTrackFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  TTextFrame::DecodeBody(Body, At);
  if (Text.isEmpty()) return;
  const QStringView Stored(Text);
  if (!readPlainNumbers(Stored, Number, Total)) {
    const auto value = [](QStringView Part) {
      bool Ok = false;
      const int Value = DecimalValue(Part.trimmed(), &Ok);
      return Ok ? Value : 0;
    };
    const qsizetype Slash = Stored.indexOf(QLatin1Char('/'));
    Number = value(Slash < 0 ? Stored : Stored.first(Slash));
    Total = Slash < 0 ? 0 : value(Stored.sliced(Slash + 1));
  }
  DecodedNumber = Number;
  DecodedTotal = Total;
}

void TTextTrackFrame::PrepareHeader(bool WriteV24) {
  const bool Unchanged = !Text.isEmpty() && Number == DecodedNumber && Total == DecodedTotal;
  if (!Unchanged)
    Text = Total <= 0 ? QString::number(Number) : QStringLiteral("%1/%2").arg(Number).arg(Total);
  TTextFrame::PrepareHeader(WriteV24);
}

// ---- TTextMediaFrame

void TTextMediaFrame::ResetContent() {
  TTextFrame::ResetContent();
  MediaIndex = -1;
  MediaCode.clear();
  MediaName.clear();
}

void TTextMediaFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  TTextFrame::DecodeBody(Body, At);
  if (Text.isEmpty()) return;
  const TMediaObject Media;
  MediaCode = Text;
  MediaName = Media.CodeToName(Text);
  const int Index = Media.IndexOfCode(Text);
  MediaIndex = Index < 0 ? 255 : Index & 0xFF;
}

void TTextMediaFrame::SetMediaName(const QString& Name) {
  if (Name.isEmpty()) {
    Present = false;
  } else {
    MediaName = Name;
    MediaCode = TMediaObject().NameToCode(Name);
    Present = true;
  }
  PrepareHeader(true);
}

void TTextMediaFrame::PrepareHeader(bool WriteV24) {
  Text = MediaCode;
  TTextFrame::PrepareHeader(WriteV24);
}

// ---- TTextGenreFrame

void TTextGenreFrame::ResetContent() {
  TTextFrame::ResetContent();
  // These mostly share the text read: the last to let go of it keeps it.
  Spare.Keep(GenreText);
  Spare.Keep(StoredText);
  Spare.Keep(GenreAsRead);
}

namespace {

// One stored value: leading "(n)" references become genre names, "(text)" becomes
// text, and what follows the references is kept as it stands.
QStringList genreNamesOf(const QString& Value, const TGenreObject& Genres) {
  QStringList Names;
  QString Rest = Value;
  while (Rest.startsWith(QLatin1Char('('))) {
    const qsizetype Close = Rest.indexOf(QLatin1Char(')'));
    if (Close < 0) {
      Names << Rest.mid(1);
      Rest.clear();
      break;
    }
    const QString Inner = Rest.mid(1, Close - 1);
    bool IsNumber = false;
    const int Code = Inner.toInt(&IsNumber);
    Names << (IsNumber ? Genres.GetGenreName(Code & 0xFF) : Inner);
    Rest = Rest.mid(Close + 1);
  }
  // A refinement that repeats the referenced name ("(17)Rock") is that genre once.
  if (!Rest.isEmpty() && !(Names.size() == 1 && Names.first().compare(Rest, Qt::CaseInsensitive) == 0)) Names << Rest;
  return Names;
}

// ID3v2.4 refers to a genre of the list by its bare number ("35").
bool isGenreNumber(const QString& Value) {
  static const QRegularExpression Digits(QStringLiteral("^\\d{1,3}$"));
  return Digits.match(Value).hasMatch();
}

}  // namespace

QString TTextGenreFrame::GenreTextOf(const QString& Stored) {
  // Most genres are one plain name ("Post-Rock"): no reference, no number, no second
  // value, nothing to trim. Such a text shows as it stands.
  if (!Stored.isEmpty()) {
    const QChar First = Stored.front(), Last = Stored.back();
    if (First != u'(' && !First.isDigit() && First.unicode() > 0x20 && !First.isSpace() && Last.unicode() > 0x20 &&
        !Last.isSpace() && !Stored.contains(QChar(0)))
      return Stored;
  }
  // The files of an album, and often of a whole list, store the same genre text: the last
  // one read is remembered with what it shows (the genre list never changes).
  thread_local bool Known = false;
  thread_local QString LastStored, LastShown;
  if (Known && Stored == LastStored && Stored.isNull() == LastStored.isNull()) return LastShown;
  const TGenreObject Genres;
  QString Result;
  for (const QString& Value : Stored.split(QChar(0), Qt::SkipEmptyParts))
    for (const QString& Name : isGenreNumber(Value) && Value.toInt() <= 255
                                   ? QStringList{Genres.GetGenreName(Value.toInt())}
                                   : genreNamesOf(Value, Genres))
      Result += Name + QLatin1String(", ");
  Result = Result.trimmed();
  if (Result.endsWith(QLatin1Char(','))) Result.chop(1);
  LastStored = Stored;
  LastShown = Result;
  Known = true;
  return Result;
}

void TTextGenreFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  TTextFrame::DecodeBody(Body, At);
  if (Present) GenreText = GenreTextOf(Text);
  StoredText = Text;
  GenreAsRead = GenreText;
}

void TTextGenreFrame::PrepareHeader(bool WriteV24) {
  // An unchanged genre is written back as stored: references, numbers and several
  // values stay as the other program wrote them.
  Text = !GenreAsRead.isEmpty() && GenreText == GenreAsRead ? StoredText : GenreText;
  TTextFrame::PrepareHeader(WriteV24);
}

// ---- TTXXXWXXXFrame

void TTXXXWXXXFrame::ResetContent() {
  TextEncoding = EncLatin1;
  SpareDescription.Keep(Description);
  SpareValue.Keep(Value);
}

void TTXXXWXXXFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  TextEncoding = ReadByte(Body, At);
  Description = ReadZEncoded(Body, At, TextEncoding, SpareDescription.Take());
  Value = ReadEncodedToEnd(Body, At, IsURL() ? quint8(EncLatin1) : TextEncoding, SpareValue.Take());
}

QByteArray TTXXXWXXXFrame::EncodeBody(bool WriteV24) const {
  const quint8 Encoding =
      WriteEncoding(TextEncoding, IsURL() ? QStringList{Description} : QStringList{Description, Value}, WriteV24);
  return QByteArray(1, char(Encoding)) + EncodeZText(Description, Encoding) +
         EncodeText(Value, IsURL() ? quint8(EncLatin1) : Encoding);
}
