// Field accessors of the audio file object: plain frames, dates, numbers, repeated frames,
// pictures, the ID3v1 and Lyrics3 fields and the getters that combine all tags.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/dialogs.h"
#include "tags/LibraryHelpers.h"
#include "tags/MP3Object.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/genre_class.h"
#include "tags/id32_MCDI.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_error.h"
#include "tags/id32_private.h"
#include "tags/id32_textframe.h"
#include "tags/id32_unsynchronisedlyrics.h"
#include "tags/id32_webframe.h"
#include "tags/size_text.h"

namespace {

// These ids name the repeated frames. The same id has to go to List, ListItem, AddToList and
// ResizeList, since each id has its own list and its own item class.
const QString kTXXX = QStringLiteral("TXXX");
const QString kCOMM = QStringLiteral("COMM");
const QString kUSLT = QStringLiteral("USLT");
const QString kWXXX = QStringLiteral("WXXX");
const QString kPRIV = QStringLiteral("PRIV");
const QString kAPIC = QStringLiteral("APIC");

// Zero-padded text for the parts of a date frame: fourDigits(85) gives "0085" and twoDigits(5)
// gives "05". The precision counts digits without the sign, so -1 becomes "-0001", and a longer
// number is not cut.
QString fourDigits(int Value) { return QString::asprintf("%.4d", Value); }
QString twoDigits(int Value) { return QString::asprintf("%.2d", Value); }

// True when Unit is no blank: said at once for printable ASCII, which nearly every field's
// first and last character is.
inline bool isNoBlank(QChar Unit) {
  const char16_t U = Unit.unicode();
  // The space, the control characters and everything from 0x7F up go on to isSpace(), because
  // blanks such as the tab and U+00A0 lie there.
  return (U > u' ' && U < 0x7F) || !Unit.isSpace();
}

// True when Text has blanks at an end. A field's text seldom has, and every field of every
// listed file asks: such a text is handed on as it is, without a trimmed copy.
Q_ALWAYS_INLINE bool blankEnded(QStringView Text) { return !Text.isEmpty() && !(isNoBlank(Text.front()) && isNoBlank(Text.back())); }

// A text that is no number gives 0, the same as a stored "0", so callers treat 0 as no value.
int numberOr0(QStringView Text) {
  bool Ok = false;
  const int Value = DecimalValue(blankEnded(Text) ? Text.trimmed() : Text, &Ok);
  return Ok ? Value : 0;
}

// Text.trimmed(), without the call for a text that has no blanks at its ends.
QString trimmedText(const QString& Text) { return blankEnded(Text) ? Text.trimmed() : Text; }

// True when Text holds a NUL. The texts are short, but every field of every listed file
// asks, and a call to a general search costs more than this walk.
bool hasNul(QStringView Text) {
  // The view need not end in a NUL, so the walk is bounded by Size alone.
  const char16_t* const At = Text.utf16();
  const qsizetype Size = Text.size();
  qsizetype i = 0;
#ifdef __SSE2__
  // Size - 8 below must not go negative, so texts under eight units skip this block and take the
  // plain loop.
  if (Size >= 8) {
    // Eight units at a time, the last eight once more where the size is no multiple of eight.
    const auto eight = [At](qsizetype From) {
      // The unaligned load is needed because From, and the text itself, may start at an address
      // that is no multiple of 16.
      const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + From));
      return _mm_movemask_epi8(_mm_cmpeq_epi16(Units, _mm_setzero_si128())) != 0;
    };
    for (; i + 8 <= Size; i += 8)
      if (eight(i)) return true;
    // For 11 units the loop has looked at 0 to 7 and this looks at 3 to 10. The overlap costs
    // nothing and no unit past the end is read.
    return eight(Size - 8);
  }
#endif
  // Without SSE2 this loop covers the whole text; with it, only texts of up to seven units get
  // here.
  for (; i < Size; ++i)
    if (At[i] == u'\0') return true;
  return false;
}

// Several values of one text frame (ID3v2.4 separates them by NUL, and two frames of one
// id are read so) are shown as one text.
QString shownValues(const QString& Stored) {
  // "Rock", a NUL and "Pop" come out as "Rock; Pop". SetFrameText compares against this same form
  // to tell an unchanged field, so both must go through this function.
  if (hasNul(Stored)) return Stored.split(QChar(0)).join(QStringLiteral("; ")).trimmed();
  return blankEnded(Stored) ? Stored.trimmed() : Stored;  // one value, the usual case
}

// TwoDigitText's characters, written at At; the end of what was written. Track texts are
// made for every listed file, so they are written into one buffer rather than joined from
// texts made one by one.
char* twoDigitChars(char* At, int Number) {
  // 5 becomes "05", 12 stays "12" and -1 stays "-1", as a negative number gets no padding. The
  // caller provides at least 11 characters, the length of the smallest int, "-2147483648". No NUL
  // is written after the text.
  if (Number >= 0 && Number <= 9) *At++ = '0';
  return std::to_chars(At, At + 11, Number).ptr;
}

// printf's "%.2d" of Number, written at At: at least two digits, a minus before them.
char* atLeastTwoDigits(char* At, int Number) {
  // Here the padding applies behind the minus, so -5 becomes "-05", where twoDigitChars would give
  // "-5".
  if (Number < 0) *At++ = '-';
  // The negation is done in unsigned 64-bit arithmetic, because negating the smallest int as an
  // int would overflow. It yields 2147483648 for that value.
  const quint64 Magnitude = Number < 0 ? 0 - quint64(Number) : quint64(Number);
  if (Magnitude < 10) *At++ = '0';
  return std::to_chars(At, At + 20, Magnitude).ptr;
}

// The texts that stand for no disc or track.
bool isNoDisc(QStringView Text) {
  // Whole texts are compared, so "0/12", which has a total but no number, is not among them and
  // stays visible.
  return Text == u"0/0" || Text == u"/0" || Text == u"00/0" || Text == u"0" || Text == u"00" || Text == u"00/00" ||
         Text == u"-1" || Text == u"0-1";
}

// The texts that stand for no year.
bool isNoYear(QStringView Text) {
  // The four-digit "0001" is not in this list. That is why SetDateYear can be told to store "0000"
  // for a year of 1 or -1.
  return Text == u"0000" || Text == u"0" || Text == u"1" || Text == u"-1";
}

// The comments, by their slot: a list reads the first comment and the MusicMatch ones of
// every file.
const TID32FrameSlot& comments() { return FrameSlot<"COMM">(); }
// The slot of the TXXX list, used for the rating, which is asked of every listed file.
const TID32FrameSlot& userTexts() { return FrameSlot<"TXXX">(); }

// The item of a list at Index; nullptr past its ends. Every item of a list is made as its
// id's registered class, here T.
template <class T>
const T* itemOf(const TID32Object::FrameList& List, qsizetype Index) {
  // The size is compared as a signed number, so the -1 of a search without a hit gives nullptr
  // instead of turning into a huge index. The cast is unchecked: T has to be the class registered
  // for the list's id.
  return Index >= 0 && Index < qsizetype(List.size()) ? static_cast<const T*>(List[size_t(Index)].get()) : nullptr;
}

using platform::errorBox;

}  // namespace

// The comparison is exact and nothing is trimmed here, so callers pass a text without blanks at
// its ends.
QString EmptyIfNoYear(const QString& Text) { return isNoYear(Text) ? QString() : Text; }

// Used for disc and track texts alike. The result for such a text is the null QString, which
// isEmpty() reports like any other empty text.
QString EmptyIfNoDisc(const QString& Text) { return isNoDisc(Text) ? QString() : Text; }

QString TwoDigitText(int Number) {
  // Eleven characters are the most an int needs, so twelve are enough; the length is passed on and
  // no terminator is required.
  char Text[12];
  return QString::fromLatin1(Text, twoDigitChars(Text, Number) - Text);
}

// ---------------------------------------------------------------------------------------
// Plain frames

TTextFrame* TMP3Object::TextFrame(const QString& ID) { return ID3v2Tag->FrameAs<TTextFrame>(ID); }
// The accessors by id go through FrameAs and hand out a frame the setters may change. The const
// overloads by slot go through the Peek calls and are for reading.
TDateFrame* TMP3Object::DateFrame(const QString& ID) { return ID3v2Tag->FrameAs<TDateFrame>(ID); }
TTextTrackFrame* TMP3Object::TrackFrame(const QString& ID) { return ID3v2Tag->FrameAs<TTextTrackFrame>(ID); }

QString TMP3Object::GetFrameText(const TID32FrameSlot& Slot) const {
  // A text frame is settled here whether present or not. Only a slot that holds another kind of
  // frame goes on to the overload by id, which also knows web frames.
  if (const TTextFrame* Text = ID3v2Tag->PeekTextFrame(Slot)) return Text->Present ? shownValues(Text->Text) : QString();
  return GetFrameText(Slot.ID());
}

bool TMP3Object::HasFrame(const TID32FrameSlot& Slot) const {
  const TID32BaseFrame* F = ID3v2Tag->PeekFrame(Slot);
  // A frame object may exist without its field being in the tag: SetFrameText and RemoveFrame
  // clear Present and leave the object in place. Code that reads a frame therefore has to look at
  // Present as well as at the pointer.
  return F && F->Present;
}

const TDateFrame* TMP3Object::DateFrame(const TID32FrameSlotOf<TDateFrame>& Slot) const {
  return ID3v2Tag->PeekFrameAs(Slot);
}
const TTextTrackFrame* TMP3Object::TrackFrame(const TID32FrameSlotOf<TTextTrackFrame>& Slot) const {
  return ID3v2Tag->PeekFrameAs(Slot);
}

QString TMP3Object::GetFrameText(const QString& ID) const {
  // Text frames first: nearly every field asked for is one.
  if (const TTextFrame* Text = ID3v2Tag->PeekTextFrame(ID)) return Text->Present ? shownValues(Text->Text) : QString();
  const TID32BaseFrame* F = FrameOf(ID);
  if (!F || !F->Present) return {};
  // A link has no text frame, so its URL serves as the field's text. Present frames of other
  // classes give an empty text below.
  if (const auto* Web = dynamic_cast<const TWebFrame*>(F)) return Web->URL.trimmed();
  return {};
}

void TMP3Object::SetFrameText(const QString& ID, const QString& Value) {
  TID32BaseFrame* F = FrameOf(ID);
  if (!F) return;
  if (Value.isEmpty()) {
    // An empty value removes the field by clearing Present. The old text stays in the object, but
    // GetFrameText no longer returns it.
    F->Present = false;
    return;
  }
  // The web frame is tried first, then the text frame. A text equal to what is shown returns
  // early: a stored "Rock", NUL, "Pop" that comes back from an edit field as "Rock; Pop" keeps its
  // two values. That shortcut asks for Present too, since an absent frame must still be marked
  // present even if its old text matches.
  if (auto* Web = dynamic_cast<TWebFrame*>(F))
    Web->URL = Value;
  else if (auto* Text = dynamic_cast<TTextFrame*>(F); Text && F->Present && Value == shownValues(Text->Text))
    return;  // as shown: the values stay apart as stored
  else if (Text)
    Text->Text = Value;
  else
    return;
  // Reached only after a URL or text was stored. A frame of another class has returned above and
  // keeps its state.
  F->Present = true;
}

bool TMP3Object::HasFrame(const QString& ID) const {
  const TID32BaseFrame* F = FrameOf(ID);
  return F && F->Present;
}

void TMP3Object::RemoveFrame(const QString& ID) {
  // Clears the mark and leaves the contents, so a reader that ignores Present, such as DateYear
  // with EvenWhenAbsent, still sees them.
  if (TID32BaseFrame* F = FrameOf(ID)) F->Present = false;
}

// ---------------------------------------------------------------------------------------
// Stream information

int TMP3Object::GetEncodingType() const { return StreamReader && StreamReader->IsVBR() ? 1 : 0; }
QString TMP3Object::GetEncodingTypeText() const {
  // GetEncodingType is 1 for VBR and 0 otherwise. An object without a stream reader therefore
  // reads as "CBR".
  return GetEncodingType() ? QStringLiteral("VBR") : QStringLiteral("CBR");
}
QString TMP3Object::GetEncodingTypeInfo() const { return QStringLiteral("Encoding type: ") + GetEncodingTypeText(); }
// StreamReader may be null, so this getter and those like it answer 0 or an empty text in that
// case.
int TMP3Object::GetBitrate() const { return StreamReader ? StreamReader->GetBitRate() : 0; }
QString TMP3Object::GetBitrateInfo() const {
  // A file with a variable bitrate has no single rate, so the number is marked as an average.
  return QStringLiteral("Bitrate: %1 kBps").arg(GetBitrateText()) + (GetEncodingType() ? QStringLiteral(" (avg.)") : QString());
}
int TMP3Object::GetFrequency() const { return StreamReader ? StreamReader->GetSampleRate() : 0; }
QString TMP3Object::GetFrequencyInfo() const { return QStringLiteral("Frequency: %1 Hz").arg(GetFrequencyText()); }
int TMP3Object::GetChannelMode() const { return StreamReader ? StreamReader->GetChannelMode() : 0; }
QString TMP3Object::GetChannelModeText() const { return StreamReader ? StreamReader->GetChannelModeText() : QString(); }
QString TMP3Object::GetChannelModeInfo() const { return QStringLiteral("Channel Mode: ") + GetChannelModeText(); }
QString TMP3Object::GetEncoder() const { return StreamReader ? StreamReader->GetEncoder() : QString(); }
QString TMP3Object::GetFormat() const { return StreamReader ? StreamReader->GetFormatText() : QString(); }
// Converted to whole seconds here, so that the minutes and seconds below can be taken with integer
// division and remainder.
qint64 TMP3Object::GetSongLength() const { return StreamReader ? qint64(StreamReader->GetDuration()) : 0; }
QString TMP3Object::GetSongLengthMinutes() const { return QString::number(GetSongLength() / 60); }
QString TMP3Object::GetSongLengthSeconds() const { return QString::number(GetSongLength() % 60); }
QString TMP3Object::GetSongLengthText() const {
  // Minutes are not carried into hours: 245 seconds give "04:05" and 3700 give "61:40".
  return QString::asprintf("%.2lld:%.2lld", GetSongLength() / 60, GetSongLength() % 60);
}
QString TMP3Object::GetFileSizeText() const {
  // A negative size would wrap to a huge number when made unsigned, so it is raised to 0 for the
  // megabytes. The byte count in brackets is shown as it is.
  return QStringLiteral("%1 (%2 bytes)").arg(BytesToMegabytesText(quint64(qMax<qint64>(0, GetFileSize())))).arg(GetFileSize());
}
QString TMP3Object::GetFileSizeInfo() const { return QStringLiteral("Filesize: ") + GetFileSizeText(); }

// ---------------------------------------------------------------------------------------
// Dates

namespace {
// (Inlined, as the slot getters are: the list's recording year and track of every file.)
Q_ALWAYS_INLINE const TID32FrameSlotOf<TDateFrame>& recordingTime() { return FrameSlotOf<TDateFrame, "TDRC">(); }
// The slot carries its frame class in its type, so PeekFrameAs needs no class named at the call
// and a date slot cannot be passed where a track slot is expected.
const TID32FrameSlotOf<TDateFrame>& releaseTime() { return FrameSlotOf<TDateFrame, "TDRL">(); }
const TID32FrameSlotOf<TDateFrame>& originalReleaseTime() { return FrameSlotOf<TDateFrame, "TDOR">(); }
Q_ALWAYS_INLINE const TID32FrameSlotOf<TTextTrackFrame>& trackNumber() {
  return FrameSlotOf<TTextTrackFrame, "TRCK">();
}
const TID32FrameSlotOf<TTextTrackFrame>& discNumber() { return FrameSlotOf<TTextTrackFrame, "TPOS">(); }
}  // namespace

QString TMP3Object::DateYear(const TID32FrameSlotOf<TDateFrame>& Slot, bool EvenWhenAbsent) const {
  const TDateFrame* F = DateFrame(Slot);
  // EvenWhenAbsent makes the year readable although Present is off. The original release year is
  // read that way, the recording and release years are not.
  if (!F || (!F->Present && !EvenWhenAbsent)) return {};
  return trimmedText(F->Year);
}

// The number of DateYear's text, read from the year as stored: no text is made for it.
int TMP3Object::DateYearValue(const TID32FrameSlotOf<TDateFrame>& Slot, bool EvenWhenAbsent) const {
  // The same tests as in DateYear, so text and number agree on when there is a year. numberOr0
  // trims for itself where blanks are left.
  const TDateFrame* F = ID3v2Tag->PeekFrameAs(Slot);
  if (!F || (!F->Present && !EvenWhenAbsent)) return 0;
  return numberOr0(F->Year);
}

// What `Part` asks for: 0 the month, 1 the day, 2 month and day.
QString TMP3Object::DatePart(const TID32FrameSlotOf<TDateFrame>& Slot, int Part) const {
  const TDateFrame* F = DateFrame(Slot);
  // TDOR is read even when its frame is not marked present, matching the EvenWhenAbsent its year
  // getters pass. The other dates give an empty part then.
  if (!F || (!F->Present && Slot.ID() != QLatin1String("TDOR"))) return {};
  switch (Part) {
    case 0: return F->Month;
    case 1: return F->Day;
    default: return F->GetMonthDay();
  }
}

void TMP3Object::SetDateYear(const QString& ID, int Year, bool Present, bool OneAsZero) {
  TDateFrame* F = DateFrame(ID);
  if (!F) return;
  // With OneAsZero a year of 1 or -1 is stored as "0000", which isNoYear knows. fourDigits(1)
  // would give "0001", which it does not, and the getter would then show a year.
  const QString NewYear = (OneAsZero && (Year == 1 || Year == -1)) ? QStringLiteral("0000") : fourDigits(Year);
  // Setting the year a present frame already holds changes nothing, so a stored date
  // with its day and time is written back as it was.
  if (Present && F->Present && F->Year == NewYear) return;
  F->Present = Present;
  // Switching the date off leaves its parts and text untouched; only the mark changes.
  if (!Present) return;
  F->Year = NewYear;
  // Month, day and time belonged to the old year, so they go with it. Callers setting a full date
  // must therefore set the year first and call SetDateMonthDay afterwards, or the month and day
  // are lost.
  F->Month.clear();
  F->Day.clear();
  F->Hour.clear();
  F->Minute.clear();
  F->Second.clear();
  // Text is stored beside the parts and GetFrameText reads Text, so it has to be rebuilt whenever
  // a part changes.
  F->Text = F->GetDisplayText();
}

// Present here says whether there is a month and day, not whether the frame is in the tag.
// F->Present is left alone, as SetDateYear is what sets it.
void TMP3Object::SetDateMonthDay(const QString& ID, int Month, int Day, bool Present) {
  TDateFrame* F = DateFrame(ID);
  if (!F) return;
  if (Present) {
    // NoDay stores an empty day, which makes a date of year and month only.
    const QString NewDay = Day == NoDay ? QString() : twoDigits(Day);
    // An unchanged month and day return before the time is cleared, so saving a form without edits
    // keeps a stored hour, minute and second.
    if (F->Month == twoDigits(Month) && F->Day == NewDay) return;
    F->Month = twoDigits(Month);
    F->Day = NewDay;
    F->Hour.clear();
    F->Minute.clear();
    F->Second.clear();
  } else {
    F->Month.clear();
    F->Day.clear();
  }
  F->Text = F->GetDisplayText();
}

QString TMP3Object::GetRecordingYear() const { return EmptyIfNoYear(DateYear(recordingTime(), false)); }
int TMP3Object::GetRecordingYearValue() const { return DateYearValue(recordingTime(), false); }
QString TMP3Object::GetRecordingMonth() const { return DatePart(recordingTime(), 0); }
QString TMP3Object::GetRecordingDay() const { return DatePart(recordingTime(), 1); }
QString TMP3Object::GetRecordingMonthDay() const { return DatePart(recordingTime(), 2); }
// HasMonthDay is read without a look at Present. The frame is used without a null check, so the
// tag must have a TDRC object even when the field is absent.
bool TMP3Object::HasRecordingMonthDay() const { return DateFrame(recordingTime())->HasMonthDay; }
// The last argument leaves 1 and -1 as they are, so a recording year of 1 is stored as "0001". The
// release and original release years pass true and get "0000".
void TMP3Object::SetRecordingYear(int Year, bool Present) { SetDateYear(QStringLiteral("TDRC"), Year, Present, false); }
void TMP3Object::SetRecordingDate(int Month, int Day, bool Present) {
  SetDateMonthDay(QStringLiteral("TDRC"), Month, Day, Present);
}

QString TMP3Object::GetReleaseYear() const { return EmptyIfNoYear(DateYear(releaseTime(), false)); }
int TMP3Object::GetReleaseYearValue() const {
  const int Value = DateYearValue(releaseTime(), false);
  // 1 and -1 stand for no year, as they do in isNoYear, so the number is 0 exactly where such a
  // text would be shown as empty.
  return Value == 1 || Value == -1 ? 0 : Value;
}
QString TMP3Object::GetReleaseMonth() const { return DatePart(releaseTime(), 0); }
QString TMP3Object::GetReleaseDay() const { return DatePart(releaseTime(), 1); }
QString TMP3Object::GetReleaseMonthDay() const { return DatePart(releaseTime(), 2); }
bool TMP3Object::HasReleaseMonthDay() const { return DateFrame(releaseTime())->HasMonthDay; }
void TMP3Object::SetReleaseYear(int Year, bool Present) { SetDateYear(QStringLiteral("TDRL"), Year, Present, true); }
void TMP3Object::SetReleaseDate(int Month, int Day, bool Present) {
  SetDateMonthDay(QStringLiteral("TDRL"), Month, Day, Present);
}

// Passing true reads the year even if the frame is not marked present, unlike the recording and
// release years.
QString TMP3Object::GetOriginalReleaseYear() const { return EmptyIfNoYear(DateYear(originalReleaseTime(), true)); }
int TMP3Object::GetOriginalReleaseYearValue() const {
  const int Value = DateYearValue(originalReleaseTime(), true);
  return Value == 1 || Value == -1 ? 0 : Value;
}
QString TMP3Object::GetOriginalReleaseMonth() const { return DatePart(originalReleaseTime(), 0); }
QString TMP3Object::GetOriginalReleaseDay() const { return DatePart(originalReleaseTime(), 1); }
QString TMP3Object::GetOriginalReleaseMonthDay() const { return DatePart(originalReleaseTime(), 2); }
bool TMP3Object::HasOriginalReleaseMonthDay() const { return DateFrame(originalReleaseTime())->HasMonthDay; }
void TMP3Object::SetOriginalReleaseYear(int Year, bool Present) {
  SetDateYear(QStringLiteral("TDOR"), Year, Present, true);
}
void TMP3Object::SetOriginalReleaseDate(int Month, int Day, bool Present) {
  SetDateMonthDay(QStringLiteral("TDOR"), Month, Day, Present);
}

QString TMP3Object::GetEncodedDateText() const { return GetFrameText(FrameSlot<"TDEN">()); }

QString TMP3Object::GetPartialDateText(const QString& FrameID) const {
  // The cast gives nullptr both for an unknown id and for a frame that is no date, so either ends
  // in the empty text.
  const auto* F = dynamic_cast<const TDateFrame*>(FrameOf(FrameID));
  // Only an incomplete date is reported. A year 2004 with month 05 and no day gives its display
  // text, while the same date with day 17 gives an empty one. A missing year counts as incomplete
  // too.
  if (!F || !F->Present || (!F->Year.isEmpty() && !F->Month.isEmpty() && !F->Day.isEmpty())) return {};
  return F->GetDisplayDate();
}

// Gives the stored text when the encoding date says more, or other, than one calendar day: it has
// an hour, lacks a part, holds something that is no digit, or cannot be turned into a date. A
// plain day gives an empty text, as GetEncodedDate can express it fully.
QString TMP3Object::GetEncodedDateBeyondADay() const {
  const TDateFrame* F = DateFrame(FrameSlotOf<TDateFrame, "TDEN">());
  if (!F->Present) return {};
  const auto digits = [](const QString& Part) {
    // all_of is true for an empty range, so an empty part has to be ruled out separately.
    return !Part.isEmpty() && std::all_of(Part.begin(), Part.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
  };
  bool WholeDay = F->Hour.isEmpty() && digits(F->Year) && digits(F->Month) && digits(F->Day);
  if (WholeDay) {
    try {
      // Called only to see whether it throws; the date itself is dropped. Digits alone do not make
      // a date: a month of "13" passes the test above.
      F->GetDate();
    } catch (const EID32&) {
      WholeDay = false;
    }
  }
  return WholeDay ? QString() : GetEncodedDateText();
}

QDate TMP3Object::GetEncodedDate() const {
  const TDateFrame* F = DateFrame(FrameSlotOf<TDateFrame, "TDEN">());
  // There is no date to return for an absent frame, so callers need to check for the frame first
  // or catch EID32.
  if (!F->Present) throw EID32(QStringLiteral("The file has no encoding date"));
  return F->GetDate();
}

void TMP3Object::SetEncodingDate(bool Present, const QDate& Date) {
  TDateFrame* F = DateFrame(QStringLiteral("TDEN"));
  F->Present = Present;
  // Date is not looked at when the field is switched off, so any value may be passed with Present
  // false.
  if (!Present) return;
  F->Year = fourDigits(Date.year());
  F->Month = twoDigits(Date.month());
  F->Day = twoDigits(Date.day());
  // With the time gone the frame holds a bare day. GetEncodedDateBeyondADay would otherwise still
  // see the old hour and report the old kind of date.
  F->Hour.clear();
  F->Minute.clear();
  F->Second.clear();
  F->Text = F->GetDisplayText();
}

QString TMP3Object::GetTaggingTime() const { return GetFrameText(FrameSlot<"TDTG">()); }

void TMP3Object::SetTaggingTimeToNow() {
  TDateFrame* F = DateFrame(QStringLiteral("TDTG"));
  F->SetNow();
  // SetNow fills the parts; the text that GetTaggingTime reads is derived from them here.
  F->Text = F->GetDisplayText();
}

// ---------------------------------------------------------------------------------------
// Numbers, genre, tempo, media

int TMP3Object::GetCurrentTrack() const {
  const TTextTrackFrame* F = ID3v2Tag->PeekFrameAs(trackNumber());
  // 0 stands for no track. GetUnifiedTrackNumber relies on it to fall back to the ID3v1 track.
  return F->Present ? F->Number : 0;
}
int TMP3Object::GetTotalTracks() const {
  const TTextTrackFrame* F = TrackFrame(trackNumber());
  return F->Present ? F->Total : 0;
}
int TMP3Object::GetCurrentCD() const {
  const TTextTrackFrame* F = TrackFrame(discNumber());
  return F->Present ? F->Number : 0;
}
int TMP3Object::GetTotalCDs() const {
  const TTextTrackFrame* F = TrackFrame(discNumber());
  return F->Present ? F->Total : 0;
}
QString TMP3Object::GetCD() const {
  if (!HasCD()) return {};
  // "00/00", no disc, is the text of these two only.
  const int Number = GetCurrentCD(), Total = GetTotalCDs();
  // A frame that is present but holds neither number nor total is shown like an absent one. One of
  // the two is enough for a text: number 1 without a total gives "01/00".
  if (Number == 0 && Total == 0) return {};
  // Two ints of at most 11 characters and the slash take 23; the rest is headroom for the limits
  // atLeastTwoDigits hands to to_chars.
  char Text[48];
  char* End = atLeastTwoDigits(Text, Number);
  *End++ = '/';
  End = atLeastTwoDigits(End, Total);
  return QString::fromLatin1(Text, End - Text);
}
void TMP3Object::SetTrackNumber(int Value) {
  // Number and total live in one frame and are set apart. Setting one marks the frame present and
  // leaves the other as it was, so a stale total stays until SetTrackCount is called.
  TrackFrame(QStringLiteral("TRCK"))->Number = Value;
  TrackFrame(QStringLiteral("TRCK"))->Present = true;
}
void TMP3Object::SetTrackCount(int Value) {
  TrackFrame(QStringLiteral("TRCK"))->Total = Value;
  TrackFrame(QStringLiteral("TRCK"))->Present = true;
}
void TMP3Object::SetCDNumber(int Value) {
  // The disc works like the track: each of the two setters makes the TPOS frame present and leaves
  // the other half alone.
  TrackFrame(QStringLiteral("TPOS"))->Number = Value;
  TrackFrame(QStringLiteral("TPOS"))->Present = true;
}
void TMP3Object::SetCDCount(int Value) {
  TrackFrame(QStringLiteral("TPOS"))->Total = Value;
  TrackFrame(QStringLiteral("TPOS"))->Present = true;
}

QString TMP3Object::GetGenre() const {
  // The genre is taken from GenreText, not from Text as shownValues would give it.
  const auto* F = ID3v2Tag->PeekFrameAs(FrameSlotOf<TTextGenreFrame, "TCON">());
  return F->Present ? trimmedText(F->GenreText) : QString();
}

void TMP3Object::SetGenre(const QString& Text) {
  auto* F = ID3v2Tag->FrameAs<TTextGenreFrame>(QStringLiteral("TCON"));
  // Both fields must be set together: GetGenre reads GenreText, while the general text getters
  // read Text.
  F->GenreText = Text;
  F->Text = Text;
  F->Present = true;
}

QString TMP3Object::GetBPM() const {
  const TTextFrame* F = ID3v2Tag->PeekTextFrame(FrameSlot<"TBPM">());
  return F->Present ? F->Text : QString();
}

void TMP3Object::SetBPM(const QString& MaskedText) {
  TTextFrame* F = TextFrame(QStringLiteral("TBPM"));
  // The mask is built with the decimal point of the default locale, so the comparison and the
  // stored text use that same character.
  const QString Separator = QLocale().decimalPoint();
  // An untouched mask, "000.00" where the point is a full stop, means no tempo and removes the
  // field.
  if (MaskedText == QLatin1String("000") + Separator + QLatin1String("00")) {
    F->Present = false;
    return;
  }
  // Takes three digits, skips the character at position 3 and takes two more: "128.50" is put
  // together from "128" and "50". A text of another layout would be cut in the wrong places.
  F->Text = MaskedText.left(3) + Separator + MaskedText.mid(4, 2);
  F->Present = true;
}

QString TMP3Object::GetMediaType() const {
  const auto* F = ID3v2Tag->PeekFrameAs(FrameSlotOf<TTextMediaFrame, "TMED">());
  return F->Present ? F->MediaName : QString();
}

int TMP3Object::GetMediaTypeIndex() const {
  const auto* F = ID3v2Tag->PeekFrameAs(FrameSlotOf<TTextMediaFrame, "TMED">());
  // -1 means no media type, as 0 could be a real index.
  return F->Present ? F->MediaIndex : -1;
}

void TMP3Object::SetMediaType(const QString& Name) {
  ID3v2Tag->FrameAs<TTextMediaFrame>(QStringLiteral("TMED"))->SetMediaName(Name);
}

// ---------------------------------------------------------------------------------------
// Repeated frames

void TMP3Object::ResizeList(const QString& ID, int Count) {
  // The list is emptied first, so even an unchanged Count loses the old items. Callers read what
  // they want to keep beforehand, then fill each new item with the matching setter, which also
  // marks it present. A Count of 0 leaves an empty list.
  ID3v2Tag->ClearList(ID);
  for (int i = 0; i < Count; ++i) ID3v2Tag->AddToList(ID);
}

int TMP3Object::GetTXXXCount() const { return int(ID3v2Tag->List(kTXXX).size()); }
QString TMP3Object::GetTXXXDescription(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TTXXXWXXXFrame>(kTXXX, Index);
  return F ? F->Description : QString();
}
QString TMP3Object::GetTXXXValue(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TTXXXWXXXFrame>(kTXXX, Index);
  return F ? F->Value : QString();
}
void TMP3Object::AddTXXX(const QString& Description, const QString& Value) {
  // AddToList makes the item as the class registered for the id, so the static cast needs no test.
  auto& F = static_cast<TTXXXWXXXFrame&>(ID3v2Tag->AddToList(kTXXX));
  F.Description = Description;
  F.Value = Value;
  F.Present = true;
}
void TMP3Object::SetTXXXByDescription(const QString& Description, const QString& Value) {
  // Looks for the description first so that a second call replaces the value. AddTXXX does no such
  // search and would add a duplicate.
  const int Index = FindTXXXByDescription(Description);
  if (Index < 0)
    AddTXXX(Description, Value);
  else
    SetTXXX(Index, Description, Value);
}
void TMP3Object::SetTXXXCount(int Count) { ResizeList(kTXXX, Count); }
// The new item gets neither description nor value here; SetTXXX with the last index fills it and
// marks it present.
void TMP3Object::AddEmptyTXXX() { ID3v2Tag->AddToList(kTXXX); }
void TMP3Object::SetTXXX(int Index, const QString& Description, const QString& Value) {
  if (auto* F = ID3v2Tag->ListItem<TTXXXWXXXFrame>(kTXXX, Index)) {
    F->Description = Description;
    F->Value = Value;
    F->Present = true;
  }
}

int TMP3Object::GetCommentCount() const { return int(ID3v2Tag->List(comments()).size()); }
QString TMP3Object::GetCommentLanguage(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TCOMMFrame>(kCOMM, Index);
  if (!F) return {};
  const QString Name = Languages->CodeToName(F->Language);
  // A code the language table has no name for is shown as English, so a comment in the list never
  // has an empty language. GetLyricsLanguage makes no such replacement.
  return Name.isEmpty() ? QStringLiteral("English") : Name;
}
QString TMP3Object::GetCommentDescription(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TCOMMFrame>(kCOMM, Index);
  if (!F) return {};
  // The replacement is for display. Passed back through SetComment it would be stored as a real
  // description.
  return F->Description.isEmpty() ? QStringLiteral("No description") : F->Description;
}
QString TMP3Object::GetCommentText(int Index) const {
  const auto* F = itemOf<TCOMMFrame>(ID3v2Tag->List(comments()), Index);
  // MusicMatch comments give an empty text here but still count in GetCommentCount, so indexes
  // match the list. MusicMatchText reads their contents.
  return F && !F->IsMusicMatch ? F->Text : QString();
}
QString TMP3Object::GetCommentByDescription(const QString& Description) const {
  const auto* F = ID3v2Tag->ListItem<TCOMMFrame>(kCOMM, ID3v2Tag->FindCOMM(Description));
  return F ? F->Text : QString();
}
void TMP3Object::SetCommentCount(int Count) { ResizeList(kCOMM, Count); }
void TMP3Object::SetComment(int Index, const QString& Language, const QString& Description, const QString& Text) {
  if (auto* F = ID3v2Tag->ListItem<TCOMMFrame>(kCOMM, Index)) {
    // Language is the three-letter code that CodeToName takes, not the name GetCommentLanguage
    // returns; anything beyond three characters is cut.
    F->Language = Language.left(3);
    F->Description = Description;
    // The flag follows from the description, so it is set anew with it. "MusicMatch_Mood" hides
    // the text from GetCommentText and lets MusicMatchIndex find it. The match is case-sensitive.
    F->IsMusicMatch = Description.contains(QLatin1String("MusicMatch_"));
    F->Text = Text;
    F->Present = true;
  }
}
void TMP3Object::SetCommentByDescription(const QString& Language, const QString& Description, const QString& Text) {
  int Index = ID3v2Tag->FindCOMM(Description);
  if (Index < 0) {
    ID3v2Tag->AddToList(kCOMM);
    // AddToList appends, so the new comment is the last one.
    Index = GetCommentCount() - 1;
  }
  SetComment(Index, Language, Description, Text);
}

int TMP3Object::MusicMatchIndex(const QString& Description) const {
  const auto& L = ID3v2Tag->List(comments());
  for (size_t i = 0; i < L.size(); ++i) {
    const auto& F = static_cast<const TCOMMFrame&>(*L[i]);
    // The flag is tested first and spares the string comparison for ordinary comments. The first
    // of several equal descriptions wins.
    if (F.IsMusicMatch && F.Description == Description) return int(i);
  }
  return -1;
}

QString TMP3Object::MusicMatchText(const QString& Description) const {
  // One walk over the comments (the index's): a list asks several of these of every file.
  const auto* F = itemOf<TCOMMFrame>(ID3v2Tag->List(comments()), MusicMatchIndex(Description));
  // An index of -1, when nothing matches, has become nullptr in itemOf and gives an empty text.
  return F ? F->Text : QString();
}

int TMP3Object::GetLyricsCount() const { return int(ID3v2Tag->List(kUSLT).size()); }
QString TMP3Object::GetLyricsLanguage(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TUSLTFrame>(kUSLT, Index);
  // A code without a name stays empty, and a missing item gives an empty text too.
  return F ? Languages->CodeToName(F->Language) : QString();
}
QString TMP3Object::GetLyricsDescription(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TUSLTFrame>(kUSLT, Index);
  return F ? F->Description : QString();
}
QString TMP3Object::GetLyricsText(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TUSLTFrame>(kUSLT, Index);
  return F ? F->Lyrics : QString();
}
void TMP3Object::SetLyricsCount(int Count) { ResizeList(kUSLT, Count); }
void TMP3Object::SetLyrics(int Index, const QString& Language, const QString& Description, const QString& Text) {
  // An index without an item is ignored without notice, so SetLyricsCount has to make the items
  // first. The other setters by index work the same way.
  if (auto* F = ID3v2Tag->ListItem<TUSLTFrame>(kUSLT, Index)) {
    F->Language = Language.left(3);
    F->Description = Description;
    F->Lyrics = Text;
    F->Present = true;
  }
}

int TMP3Object::GetWXXXCount() const { return int(ID3v2Tag->List(kWXXX).size()); }
QString TMP3Object::GetWXXXDescription(int Index) const {
  // WXXX items share their class with TXXX; Value holds the URL here.
  const auto* F = ID3v2Tag->ListItem<TTXXXWXXXFrame>(kWXXX, Index);
  if (!F) return {};
  return F->Description.isEmpty() ? QStringLiteral("No Description") : F->Description;
}
QString TMP3Object::GetWXXXURL(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TTXXXWXXXFrame>(kWXXX, Index);
  return F ? F->Value : QString();
}
void TMP3Object::SetWXXXCount(int Count) { ResizeList(kWXXX, Count); }
void TMP3Object::SetWXXX(int Index, const QString& Description, const QString& URL) {
  if (auto* F = ID3v2Tag->ListItem<TTXXXWXXXFrame>(kWXXX, Index)) {
    F->Description = Description;
    F->Value = URL;
    F->Present = true;
  }
}

int TMP3Object::GetPRIVCount() const { return int(ID3v2Tag->List(kPRIV).size()); }
QString TMP3Object::GetPRIVOwner(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TPRIVFrame>(kPRIV, Index);
  return F ? F->Owner : QString();
}
QString TMP3Object::GetPRIVData(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TPRIVFrame>(kPRIV, Index);
  return F ? F->GetDataAsText() : QString();
}
void TMP3Object::SetPRIVCount(int Count) { ResizeList(kPRIV, Count); }
void TMP3Object::SetPRIV(int Index, const QString& Owner, const QString& Data) {
  if (auto* F = ID3v2Tag->ListItem<TPRIVFrame>(kPRIV, Index)) {
    F->Owner = Owner;
    // Data is in the text form that GetPRIVData returns, not raw bytes.
    F->SetDataFromText(Data);
    F->Present = true;
  }
}
void TMP3Object::SetTaggingTool(const QString& Data) {
  auto& List = ID3v2Tag->List(kPRIV);
  int Own = -1;
  // Leaves a single frame with this owner, the first in the list. Going from the back, each hit
  // erases the later one found before it. With hits at 1 and 4, Own is 4 first, then item 4 is
  // erased and Own becomes 1. The erased item lies behind i, so the indexes still to visit do not
  // move.
  for (int i = GetPRIVCount() - 1; i >= 0; --i) {
    if (GetPRIVOwner(i) != TPRIVFrame::TaggingToolOwner) continue;
    if (Own >= 0) List.erase(List.begin() + Own);
    Own = i;
  }
  // Without such a frame one is appended; otherwise the kept one is overwritten in its place.
  if (Own < 0) {
    ID3v2Tag->AddToList(kPRIV);
    Own = GetPRIVCount() - 1;
  }
  SetPRIV(Own, TPRIVFrame::TaggingToolOwner, Data);
}

QStringList TMP3Object::GetEmptiedOggFields() const {
  for (int i = 0; i < GetPRIVCount(); ++i)
    if (GetPRIVOwner(i) == TPRIVFrame::EmptiedOggFieldsOwner)
      return GetPRIVData(i).split(QLatin1Char(','), Qt::SkipEmptyParts);
  return {};
}

void TMP3Object::SetEmptiedOggFields(const QStringList& Names) {
  auto& List = ID3v2Tag->List(kPRIV);
  // Erasing from the back keeps the indexes still to be visited valid.
  for (int i = GetPRIVCount() - 1; i >= 0; --i)
    if (GetPRIVOwner(i) == TPRIVFrame::EmptiedOggFieldsOwner) List.erase(List.begin() + i);
  // With no names there is no frame at all, and GetEmptiedOggFields answers an empty list for
  // that.
  if (Names.isEmpty()) return;
  ID3v2Tag->AddToList(kPRIV);
  SetPRIV(GetPRIVCount() - 1, TPRIVFrame::EmptiedOggFieldsOwner, Names.join(QLatin1Char(',')));
}

// ---------------------------------------------------------------------------------------
// Pictures

QString TMP3Object::GetPictureDescription(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TAPICFrame>(kAPIC, Index);
  if (!F) return {};
  return F->Description.isEmpty() ? QStringLiteral("No description") : F->Description;
}
QString TMP3Object::GetPictureTypeName(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TAPICFrame>(kAPIC, Index);
  return F ? F->GetPictureTypeName() : QString();
}
QString TMP3Object::GetPictureExtension(int Index) const {
  const auto* F = ID3v2Tag->ListItem<TAPICFrame>(kAPIC, Index);
  return F ? F->GetExtension() : QString();
}
int TMP3Object::FindPictureByType(int PictureType) const {
  const auto& L = ID3v2Tag->List(kAPIC);
  for (size_t i = 0; i < L.size(); ++i)
    if (static_cast<const TAPICFrame&>(*L[i]).PictureType == PictureType) return int(i);
  // No picture of this type. When there are several, the loop has returned the first.
  return -1;
}

// Name supplies only the folder; the file name comes from the picture. "/music/a.mp3" with a
// picture named "cover.jpg" writes "/music/cover.jpg". Returns the path written, or an empty text
// after a message box.
QString TMP3Object::ExtractPicture(const QString& Name, int Index) {
  const auto* F = ID3v2Tag->ListItem<TAPICFrame>(kAPIC, Index);
  QString Error;
  if (!F) {
    Error = QStringLiteral("There is no picture %1 in the loaded tag.").arg(Index);
  } else {
    // The base name comes from the tag: keep only its last component.
    const QString Base = QFileInfo(F->GetPictureFileName()).fileName();
    const QString Path = QFileInfo(Name).absolutePath() + QLatin1Char('/') + Base;
    QFile Out(Path);
    try {
      // The bytes first: a picture that cannot be read from its file (changed since the
      // load) leaves no file behind.
      const DynamicArray& Bytes = F->PictureData();
      // An empty name and one that starts with a dot are refused, which covers "." and ".." as
      // well as hidden files. NewOnly makes open fail if the file exists, so nothing is
      // overwritten.
      if (Base.isEmpty() || Base.startsWith(QLatin1Char('.')) || !Out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        Error = Out.errorString();
      } else if (Out.write(Bytes) != Bytes.size() || !Out.flush()) {
        Error = Out.errorString();
        // This call created the file, so a half-written one is removed again.
        Out.remove();
      } else {
        return Path;
      }
    } catch (const EID32& Failure) {
      Error = Failure.Message();
    }
  }
  // Every failure above ends here, with Error filled by the branch that failed.
  errorBox(QStringLiteral("Error extracting attached picture.\r\nError: ") + Error);
  return {};
}

bool TMP3Object::SavePictureToStream(QIODevice& Stream, int Index) const {
  const auto* F = ID3v2Tag->ListItem<TAPICFrame>(kAPIC, Index);
  // The stream must be seekable: the picture is written from its start, and a sequential device
  // fails here.
  if (!F || !Stream.seek(0)) return false;
  try {
    F->SavePictureToStream(Stream);
  } catch (const EID32&) {
    // Failure is reported by the result alone, without a message box, unlike in ExtractPicture.
    return false;
  }
  return true;
}

void TMP3Object::ClearPictures() {
  ID3v2Tag->ClearAPIC();
  // PictureCount is kept beside the list, so whatever changes the number of pictures must update
  // both.
  ID3v2Tag->PictureCount = 0;
}

void TMP3Object::SetPictureCount(int Count) {
  // As with the other lists, all old pictures are dropped and the new items are blank until
  // SetPicture fills them.
  ResizeList(kAPIC, Count);
  ID3v2Tag->PictureCount = Count;
}

bool TMP3Object::SetPicture(int Index, const QString& Description, int PictureType, const QString& Extension,
                            const QString& PictureFileName) {
  auto* F = ID3v2Tag->ListItem<TAPICFrame>(kAPIC, Index);
  if (!F) return false;
  QFile In(PictureFileName);
  // The file is opened before the item is touched, so a file that cannot be opened leaves the item
  // as it was.
  if (!In.open(QIODevice::ReadOnly)) {
    errorBox(QStringLiteral("Error embedding attached picture.\r\rFile: ") + PictureFileName + QStringLiteral("\r\r") +
             QStringLiteral("Error: ") + In.errorString());
    return false;
  }
  F->Present = true;
  F->Description = Description;
  // ID3v2 numbers its picture types from 0 to 20. Values outside are moved to the nearer end, so
  // -1 becomes 0 and 25 becomes 20, and the cast to a byte cannot wrap.
  F->PictureType = quint8(qBound(0, PictureType, 20));
  // Lower case, so that "JPG" and "jpg" give the same MIME type.
  F->SetMIMEFromExtension(Extension.toLower());
  try {
    F->LoadPictureFromStream(In);
  } catch (const EID32& Error) {
    errorBox(QStringLiteral("Error embedding attached picture.\r\rFile: ") + PictureFileName + QStringLiteral("\r\r") +
             QStringLiteral("Error: ") + Error.Message());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Rating, mix tag, MCDI

int TMP3Object::GetRating() const {
  // The item taken by the list's slot: a list asks every file's rating.
  const int Index = FindRatingTXXX();
  if (Index < 0) return 0;
  // Index comes from a search of this same list just above, so it is used without another range
  // check. A value that is no number counts as 0.
  return numberOr0(static_cast<const TTXXXWXXXFrame&>(*ID3v2Tag->List(userTexts())[size_t(Index)]).Value);
}

QString TMP3Object::GetRatingText() const {
  static const QStringList Names{"Unrated", "Bad", "Poor", "Good", "Very Good", "Awesome"};
  // Tells a file without a rating, which gives an empty text, from one rated 0, which gives
  // "Unrated".
  if (!HasRating()) return {};
  // value() returns an empty text for an index outside the list: 3 gives "Good", 7 gives nothing.
  return Names.value(GetRating());
}

// A search without a hit gives a negative index, which is passed on as it is; GetTXXXValue turns
// the missing item into an empty text.
QString TMP3Object::GetMixTag() const { return GetTXXXValue(FindTXXXByDescription(MixTagDescription)); }

int TMP3Object::GetMCDITrackCount() const {
  return ID3v2Tag->PeekFrameAs<TMCDIFrame>(QStringLiteral("MCDI"))->TrackCount;
}
QString TMP3Object::GetMCDITrackTime(int Index) const {
  return ID3v2Tag->PeekFrameAs<TMCDIFrame>(QStringLiteral("MCDI"))->GetTrackLengthText(Index);
}
QString TMP3Object::GetMCDITrackOffset(int Index) const {
  return ID3v2Tag->PeekFrameAs<TMCDIFrame>(QStringLiteral("MCDI"))->GetTrackStartText(Index);
}
QString TMP3Object::GetMCDIOffsetList() const {
  // "150 " alone for a table without tracks; otherwise the offsets follow without a trailing blank.
  const QString Text = ID3v2Tag->PeekFrameAs<TMCDIFrame>(QStringLiteral("MCDI"))->GetTOCText().trimmed();
  // After trimming, a lone "150" has no blank left and gets one back, giving "150 ". A text with
  // offsets has blanks between them and is returned as trimmed.
  return Text.contains(QLatin1Char(' ')) ? Text : Text + QLatin1Char(' ');
}
void TMP3Object::SetMCDITrackCount(int Count) {
  ID3v2Tag->FrameAs<TMCDIFrame>(QStringLiteral("MCDI"))->SetTrackCount(Count);
}
void TMP3Object::SetMCDITrackOffset(int Index, int Offset) {
  ID3v2Tag->FrameAs<TMCDIFrame>(QStringLiteral("MCDI"))->SetTrackStart(Index, Offset);
}

// ---------------------------------------------------------------------------------------
// ID3v1 and Lyrics3

QString TMP3Object::GetID3v1Year() const {
  // The field is padded with NULs to its full width, as nulPadded does, so the text ends at the
  // first of them.
  const QString Year = CutAtNul(ID3v1Tag->Year).trimmed();
  return Year == QLatin1String("0000") || Year == QLatin1String("0") ? QString() : Year;
}
int TMP3Object::GetID3v1YearValue() const { return numberOr0(CutAtNul(ID3v1Tag->Year)); }
QString TMP3Object::GetID3v1TrackText() const {
  const QString Text = trimmedText(ID3v1Tag->TrackText);
  // An absent track may be stored as 255 or 0, and neither is shown.
  return Text == QLatin1String("255") || Text == QLatin1String("0") ? QString() : Text;
}
// NoTrack is turned into 0, so callers have one value for no track in both tag versions.
int TMP3Object::GetID3v1Track() const { return ID3v1Tag->Track == TID31Object::NoTrack ? 0 : ID3v1Tag->Track; }

namespace {
QString nulPadded(const QString& Value, int Keep, int Width) {
  QString Text = Value.left(Keep);
  // Keep must not exceed Width, or the padding would get a negative length. "Abba" with 30 and 30
  // gives four letters and 26 NULs.
  return Text + QString(Width - Text.size(), QChar(0));
}
// ID3v1 holds ISO-8859-1 text. A value with a character it lacks (Cyrillic, a typographic
// dash) is not written in part or with stand-ins: the field keeps what it holds, the file's
// own ID3v1 value or nothing. A value is judged by the part the field keeps.
void setID3v1Text(QString& Field, const QString& Value, int Keep, int Width) {
  // Only the first Keep characters are tested: a Cyrillic letter at position 31 of a title does
  // not matter, as it would be cut anyway.
  if (FitsID3v1(Value.left(Keep))) Field = nulPadded(Value, Keep, Width);
}
}  // namespace

void TMP3Object::SetID3v1Title(const QString& Value) { setID3v1Text(ID3v1Tag->Title, Value, 30, 30); }
void TMP3Object::SetID3v1Artist(const QString& Value) { setID3v1Text(ID3v1Tag->Artist, Value, 30, 30); }
void TMP3Object::SetID3v1Album(const QString& Value) { setID3v1Text(ID3v1Tag->Album, Value, 30, 30); }
// ID3v1.1 uses the last two of the comment's 30 bytes for a zero and the track number. Keeping 28
// characters leaves that place as NULs.
void TMP3Object::SetID3v1Comment(const QString& Value) { setID3v1Text(ID3v1Tag->Comment, Value, 28, 30); }
// A year of more than four digits is cut to its first four. 0 is stored as "0" and padding, which
// GetID3v1Year shows as no year.
void TMP3Object::SetID3v1Year(int Year) { ID3v1Tag->Year = nulPadded(QString::number(Year), 4, 4); }
void TMP3Object::SetID3v1TrackNumber(quint8 Track, bool Present) {
  // The number and its text are separate fields read by different getters, so both change
  // together.
  ID3v1Tag->Track = Present ? Track : TID31Object::NoTrack;
  ID3v1Tag->TrackText = Present ? QString::number(Track) : QString();
}

QString TMP3Object::GetLyrics3Lyrics() const {
  // Lines are joined with CR LF; the loop below then drops blanks and empty lines at the end,
  // while those inside the text stay.
  QString Text = Lyrics3Tag->LyricsLines.join(QStringLiteral("\r\n"));
  while (!Text.isEmpty() && (Text.back().isSpace())) Text.chop(1);
  return Text;
}
QString TMP3Object::GetLyrics3Info() const {
  QString Text = Lyrics3Tag->InfoLines.join(QStringLiteral("\r\n"));
  while (!Text.isEmpty() && (Text.back().isSpace())) Text.chop(1);
  return Text;
}

// ---------------------------------------------------------------------------------------
// Unified getters

namespace {
// The object's Ogg Vorbis reader; nullptr for every other kind of file, told from the kind
// without a call: every unified field of every listed MPEG file asks.
const TOggVorbisAudioType* oggReader(const TMP3Object& Object) {
  return Object.FileKind == TMP3Object::KindOggVorbis ? Object.OggReader() : nullptr;
}
}  // namespace

// Returns from the getter that uses it, so it stands before any ID3 access. In the getters with a
// FromID3v1 parameter an Ogg file returns before the flag is written, so the caller must have set
// it beforehand.
#define OGG_FIELD(Field)                                   \
  if (const TOggVorbisAudioType* Ogg = oggReader(*this)) return Ogg->Fields.Field

namespace {
// The ID3v2 text, or the ID3v1 one where that is empty (artist, title, album). Inlined in
// both forms of each getter: a list asks them of every file.
Q_ALWAYS_INLINE QString v2ElseV1(QString FromV2, const QString& V1Text, bool& FromID3v1) {
  // The flag says that the ID3v2 text was empty, not that ID3v1 had one: with both empty it is
  // still true.
  FromID3v1 = FromV2.isEmpty();
  return FromID3v1 ? V1Text : FromV2;
}
}  // namespace

QString TMP3Object::GetUnifiedArtist() const {
  bool FromID3v1 = false;
  OGG_FIELD(Artist);
  return v2ElseV1(GetArtist(), ID3v1Tag->Artist, FromID3v1);
}
QString TMP3Object::GetUnifiedTitle() const {
  bool FromID3v1 = false;
  OGG_FIELD(Title);
  return v2ElseV1(GetTitle(), ID3v1Tag->Title, FromID3v1);
}
QString TMP3Object::GetUnifiedAlbum() const {
  bool FromID3v1 = false;
  OGG_FIELD(Album);
  return v2ElseV1(GetAlbum(), ID3v1Tag->Album, FromID3v1);
}

QString TMP3Object::GetUnifiedArtistEx(bool& FromID3v1) const {
  OGG_FIELD(Artist);
  return v2ElseV1(GetArtist(), ID3v1Tag->Artist, FromID3v1);
}
QString TMP3Object::GetUnifiedTitleEx(bool& FromID3v1) const {
  OGG_FIELD(Title);
  return v2ElseV1(GetTitle(), ID3v1Tag->Title, FromID3v1);
}
QString TMP3Object::GetUnifiedAlbumEx(bool& FromID3v1) const {
  OGG_FIELD(Album);
  return v2ElseV1(GetAlbum(), ID3v1Tag->Album, FromID3v1);
}

QString TMP3Object::GetUnifiedYear() const {
  // The date field is returned whole, so it may be more than a year; GetUnifiedYearValue takes the
  // year out of it with YearOfDate.
  OGG_FIELD(Date);
  QString Text = GetRecordingYear();
  // The ID3v1 year counts only if ID3v2 gives none. The last step then drops an ID3v1 year of "1"
  // or "-1", which GetID3v1Year lets through.
  if (Text.isEmpty()) Text = GetID3v1Year();
  return EmptyIfNoYear(Text);
}
int TMP3Object::GetUnifiedYearValue() const {
  if (const TOggVorbisAudioType* Ogg = oggReader(*this)) return TOggVorbisAudioType::YearOfDate(Ogg->Fields.Date);
  int Value = GetRecordingYearValue();
  if (Value == 0) Value = GetID3v1YearValue();
  return Value == 1 || Value == -1 ? 0 : Value;
}
int TMP3Object::GetUnifiedYearValueEx(bool& FromID3v1) const {
  if (const TOggVorbisAudioType* Ogg = oggReader(*this)) return TOggVorbisAudioType::YearOfDate(Ogg->Fields.Date);
  // The recording year as GetRecordingYear's text gives it, read without making the text.
  const TDateFrame* Recorded = DateFrame(recordingTime());
  // The view points into the frame's own string and is valid only while the frame stays unchanged,
  // which holds for this function.
  const QStringView Year = Recorded && Recorded->Present ? QStringView(Recorded->Year).trimmed() : QStringView();
  FromID3v1 = Year.isEmpty() || isNoYear(Year);
  if (!FromID3v1) return numberOr0(Year);
  // The ID3v1 text goes through the same filter, so a year of "1" gives 0 here as well.
  return numberOr0(EmptyIfNoYear(GetID3v1Year()));
}

namespace {
// The ID3v2 track's text of these numbers: two digits at least for each, the total after
// a slash where there is one.
QString trackNumberText(int Current, int Total) {
  // Two numbers of up to 11 characters and the slash make 23, so 24 suffice.
  char Text[24];
  char* End = twoDigitChars(Text, Current);
  // Track 5 of 12 gives "05/12"; without a total it is just "05".
  if (Total != 0) {
    *End++ = '/';
    End = twoDigitChars(End, Total);
  }
  return QString::fromLatin1(Text, End - Text);
}
// True when trackNumberText's text is one of the texts for no track ("00", "-1"); no other
// of its texts is, as a number of one digit gets a leading zero and a total its own two
// digits. Told from the numbers, so that a list makes no text to throw away.
bool isNoTrackText(int Current, int Total) { return Total == 0 && (Current == 0 || Current == -1); }

// The ID3v2 track's text, or the null text where it is one of the texts for no track.
QString id3TrackTextOrNone(const TID32Object& Tag) {
  const TTextTrackFrame* F = Tag.PeekFrameAs(trackNumber());
  // An absent frame reads as 0 and 0, which isNoTrackText then takes for no track. Numbers left in
  // the object are thus not shown.
  const int Current = F->Present ? F->Number : 0, Total = F->Present ? F->Total : 0;
  return isNoTrackText(Current, Total) ? QString() : trackNumberText(Current, Total);
}
}  // namespace

QString TMP3Object::ID3v1TrackTwoDigits() const {
  const QString Text = GetID3v1TrackText();
  // ID3v1 stores "5" where the ID3v2 text would be "05", so a single digit is padded to make both
  // look and sort alike.
  return Text.size() == 1 ? QLatin1Char('0') + Text : Text;
}

namespace {
// An Ogg Vorbis file's track as its TRACKNUMBER gives it: "5", or "5/12" with a total.
QString OggTrackText(const TOggVorbisFields& Fields) {
  QString Text = QString::number(Fields.TrackNumber);
  // The total is added only to a real track number; without one the text stays "0" and becomes
  // empty in the next step.
  if (Fields.TrackNumber != 0 && Fields.TrackTotal != 0) Text += QLatin1Char('/') + QString::number(Fields.TrackTotal);
  return EmptyIfNoDisc(Text);
}
}  // namespace

QString TMP3Object::GetUnifiedTrack() const {
  if (const TOggVorbisAudioType* Ogg = oggReader(*this)) return OggTrackText(Ogg->Fields);
  QString Text;
  // An ID3v2 tag without a track ends the search here, and the ID3v1 track is not asked.
  // GetUnifiedTrackEx does fall back to it in that case.
  if (HasID3v2Tag())
    return id3TrackTextOrNone(*ID3v2Tag);
  else if (HasID3v1Tag())
    Text = ID3v1TrackTwoDigits();
  return EmptyIfNoDisc(Text);
}
QString TMP3Object::GetUnifiedTrackEx(bool& FromID3v1) const {
  if (const TOggVorbisAudioType* Ogg = oggReader(*this)) return OggTrackText(Ogg->Fields);
  FromID3v1 = false;
  QString Text = HasID3v2Tag() ? id3TrackTextOrNone(*ID3v2Tag) : QString();
  if (Text.isEmpty()) {
    Text = EmptyIfNoDisc(ID3v1TrackTwoDigits());
    // Also set when ID3v1 has no track either, so an empty result comes with the flag on.
    FromID3v1 = true;
  }
  return Text;
}
int TMP3Object::GetUnifiedTrackNumber() const {
  if (const TOggVorbisAudioType* Ogg = oggReader(*this)) return Ogg->Fields.TrackNumber;
  const int Track = GetCurrentTrack();
  // Works with the numbers alone: 0 from ID3v2, for a missing frame or a stored 0, leads to the
  // ID3v1 track.
  return Track != 0 ? Track : GetID3v1Track();
}
int TMP3Object::GetUnifiedTrackCount() const {
  // A total without a track number is not counted, in line with OggTrackText.
  if (const TOggVorbisAudioType* Ogg = oggReader(*this)) return Ogg->Fields.TrackNumber != 0 ? Ogg->Fields.TrackTotal : 0;
  // ID3v1 has no field for the number of tracks, so there is nothing to fall back to.
  return HasID3v2Tag() ? GetTotalTracks() : 0;
}

QString TMP3Object::GetUnifiedCD() const {
  if (!HasID3v2Tag()) return {};
  // Both halves are always written, so disc 1 without a total gives "01/00"; GetUnifiedTrack would
  // leave out the slash.
  const QString Text = TwoDigitText(GetCurrentCD()) + QLatin1Char('/') + TwoDigitText(GetTotalCDs());
  return Text == QLatin1String("0/0") || Text == QLatin1String("00/00") ? QString() : Text;
}

QString TMP3Object::GetUnifiedRemix() const {
  OGG_FIELD(Version);
  return HasID3v2Tag() ? GetRemix() : QString();
}
QString TMP3Object::GetUnifiedPublisher() const {
  OGG_FIELD(Organization);
  return HasID3v2Tag() ? GetPublisher() : QString();
}
QString TMP3Object::GetUnifiedStudio() const {
  OGG_FIELD(Location);
  return HasID3v2Tag() ? GetStudio() : QString();
}
QString TMP3Object::GetUnifiedCopyright() const {
  OGG_FIELD(Copyright);
  return HasID3v2Tag() ? GetCopyright() : QString();
}

QString TMP3Object::GetUnifiedGenre() const {
  OGG_FIELD(Genre);
  QString Text = HasID3v2Tag() ? GetGenre() : QString();
  // An ID3v2 tag without a genre does not hide the ID3v1 one.
  if (Text.isEmpty() && HasID3v1Tag()) Text = GetID3v1Genre();
  return Text;
}
QString TMP3Object::GetUnifiedGenreEx(bool& FromID3v1) const {
  OGG_FIELD(Genre);
  FromID3v1 = false;
  QString Text = GetGenre();
  if (Text.isEmpty()) {
    Text = GetID3v1Genre();
    // Set as soon as ID3v2 gives no genre, even if the ID3v1 genre turns out empty.
    FromID3v1 = true;
  }
  return Text;
}

QString TMP3Object::GetUnifiedComment() const {
  bool FromID3v1 = false;
  // Shares the one implementation; the flag is of no interest here.
  return GetUnifiedCommentEx(FromID3v1);
}
QString TMP3Object::GetUnifiedCommentEx(bool& FromID3v1) const {
  OGG_FIELD(Comment);
  FromID3v1 = false;
  // Only the first comment is considered. If it is a MusicMatch one, GetCommentText gives an empty
  // text and the ID3v1 comment takes its place, even if ordinary comments follow.
  QString Text = HasID3v2Tag() && GetCommentCount() > 0 ? GetCommentText(0) : QString();
  if (Text.isEmpty() && HasID3v1Tag()) {
    Text = GetID3v1Comment();
    // Unlike the genre's, this flag is set only if there is an ID3v1 tag to read from.
    FromID3v1 = true;
  }
  return Text;
}

QString TMP3Object::GetUnifiedMood() const {
  if (!HasID3v2Tag()) return {};
  // The MusicMatch comment takes precedence over the mood frame when a file has both.
  if (HasMusicMatchMood()) return GetMusicMatchMood();
  return HasMood() ? GetMood() : QString();
}

#undef OGG_FIELD

// Marks the frames listed here absent in the loaded tag itself, so most getters stop showing these
// fields after the call, not just the saved file. It has to run before the tag is written as
// ID3v2.3.
void TMP3Object::MakeID3v23Compatible() {
  // A field the file's ID3v2.3 tag held, unchanged (in that version's own form, or in the
  // frame another program put there), is no v2.4-only field: it goes back as it came.
  for (const char* ID : {"TDEN", "TDOR", "TDRL", "TDTG", "TIPL", "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT",
                         "TSST", "TFEA", "TSTU"})
    if (!ID3v2Tag->HoldsV23FormAsRead(QLatin1String(ID))) RemoveFrame(QLatin1String(ID));
  // The recording time needs nothing here: every ID3v2.3 save writes it as TYER, TDAT
  // and TIME.
}
