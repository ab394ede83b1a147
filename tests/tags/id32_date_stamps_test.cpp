// How a date frame reads its timestamps: the usual stamps are split without the general
// split by length (which keeps every part as stored, in range or not), and must read
// exactly as it reads them; an ID3v2.3 year joined with its day and
// time is taken into the date frame directly, not by encoding the joined text and decoding
// it again, and must end up exactly as that decode leaves it, in every text encoding.
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

#include "mp3object_testing.h"
#include "support/qstring_print.h"
#include "tags/DateClass.h"
#include "tags/MP3Object.h"
#include "tags/id32_class.h"
#include "tags/id32_frameheader.h"
#include "tags/id32_textencoding.h"
#include "tags/id32_textframe.h"

namespace {

using Parts = std::array<QString, 6>;  // year, month, day, hour, minute, second

Parts partsOf(const TDateFrame& Frame) {
  return {Frame.Year, Frame.Month, Frame.Day, Frame.Hour, Frame.Minute, Frame.Second};
}

// The date of the first stamp of Stamps as the general split reads it, its parts as
// stored, and as the frame shows it in the system's date pattern: a stamp no date can be
// read from shows as it stands.
struct GeneralRead {
  QString Year, Month, Day, Shown;
};
GeneralRead generalRead(const QString& Stamps) {
  const QStringView First =
      QStringView(Stamps).first(Stamps.contains(QChar(0)) ? Stamps.indexOf(QChar(0)) : Stamps.size()).trimmed();
  Parts P;
  TDateClass::SplitStoredTimestamp(First, {P[0], P[1], P[2], P[3], P[4], P[5]});
  QString Shown;
  if (P[0].isEmpty() && P[1].isEmpty() && P[2].isEmpty()) {
    Shown = First.toString();
  } else if (P[0].isEmpty() || P[1].isEmpty() || P[2].isEmpty()) {
    QStringList Held;
    for (const QString& Part : {P[0], P[1], P[2]})
      if (!Part.isEmpty()) Held << Part;
    Shown = Held.join(QLatin1Char('-'));
  } else {
    Shown = TDateClass::System().DisplayPattern();
    Shown.replace(QLatin1String("YYYY"), P[0]).replace(QLatin1String("MM"), P[1]).replace(QLatin1String("DD"), P[2]);
  }
  return {P[0], P[1], P[2], Shown};
}

// The frame decoded from Stamps stored in Encoding, as a tag holding it would be read.
void decodeStoredStamps(TDateFrame& Frame, const QString& Stamps, quint8 Encoding) {
  const QByteArray Body = QByteArray(1, char(Encoding)) + id32::EncodeText(Stamps, Encoding);
  TID32FrameHeader Header(Frame.FrameID);
  Header.Size = Body.size();
  Header.TagData = Body;
  Header.Decoded = true;
  Frame.Decode(Header, 0, false);
}

// Every field of two date frames alike, and what a save writes from them.
void expectSameDate(TDateFrameExt& Frame, TDateFrameExt& Expected) {
  EXPECT_EQ(Frame.Present, Expected.Present);
  EXPECT_EQ(Frame.TextEncoding, Expected.TextEncoding);
  EXPECT_EQ(Frame.Text, Expected.Text);
  EXPECT_EQ(Frame.GetStoredStamp(), Expected.GetStoredStamp());
  EXPECT_EQ(Frame.UnchangedSinceRead(), Expected.UnchangedSinceRead());
  for (QString TDateFrame::*part : {&TDateFrame::Year, &TDateFrame::Month, &TDateFrame::Day, &TDateFrame::Hour,
                                    &TDateFrame::Minute, &TDateFrame::Second, &TDateFrame::DisplayPattern})
    EXPECT_EQ(Frame.*part, Expected.*part);
  EXPECT_EQ(Frame.HasTime, Expected.HasTime);
  EXPECT_EQ(Frame.HasMonthDay, Expected.HasMonthDay);
  EXPECT_EQ(Frame.GetDisplayText(), Expected.GetDisplayText());
  // What a save writes: the same body.
  Frame.PrepareHeader(false);
  Expected.PrepareHeader(false);
  EXPECT_EQ(Frame.Header.Size, Expected.Header.Size);
  EXPECT_EQ(Frame.Text, Expected.Text);
}

TEST(ID3DateStamps, TakingJoinedStampsLeavesTheFrameAsDecodingThemDoes) {
  const struct {
    const char* name;
    QString year;    // the year frame's text as stored
    QString joined;  // with day and time joined
  } cases[] = {
      {"year and day", QStringLiteral("2003"), QStringLiteral("2003-05-06")},
      {"year, day and time", QStringLiteral("1999"), QStringLiteral("1999-12-31T23:59")},
      {"two stamps, the first joined", QStringLiteral("2001") + QChar(0) + QStringLiteral("2002"),
       QStringLiteral("2001-02-03") + QChar(0) + QStringLiteral("2002")},
      {"an empty stamp between", QStringLiteral("2001") + QChar(0) + QChar(0) + QStringLiteral("2004"),
       QStringLiteral("2001-02-03") + QChar(0) + QChar(0) + QStringLiteral("2004-05-06T07:08")},
      {"a year with blanks", QStringLiteral(" 1987 "), QStringLiteral(" 1987 -01-02")},
      {"no digits", QStringLiteral("abcd"), QStringLiteral("abcd-01-02")},
      {"Latin-1 letters", QStringLiteral("Été"), QStringLiteral("Été-01-02")},
      {"a day the month does not have", QStringLiteral("2003"), QStringLiteral("2003-02-29")},
      {"a leap day", QStringLiteral("2004"), QStringLiteral("2004-02-29T12:00")},
      {"a day past the month's last", QStringLiteral("1999"), QStringLiteral("1999-04-31T00:00")},
      {"a line feed after the year", QStringLiteral("1999\n"), QStringLiteral("1999\n-05-06")},
      {"two stamps, both joined", QStringLiteral("1999") + QChar(0) + QStringLiteral("2005"),
       QStringLiteral("1999-02-03T04:05") + QChar(0) + QStringLiteral("2005-04-05")},
  };
  for (const quint8 encoding : {id32::EncLatin1, id32::EncUtf16, id32::EncUtf16BE, id32::EncUtf8}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", encoding " << int(encoding));
      TDateFrameExt decoded(QStringLiteral("TDRC"));
      decodeStoredStamps(decoded, c.joined, encoding);
      TDateFrameExt taken(QStringLiteral("TDRC"));
      decodeStoredStamps(taken, c.year, encoding);
      taken.TakeStamps(c.joined);
      expectSameDate(taken, decoded);
    }
  }
}

// The usual ID3v2.3 date, a year alone with its day and perhaps its time, takes its parts
// from their digits; the frame must end up as taking the joined text does, and any stored
// year or day that takes is left to it, unchanged.
TEST(ID3DateStamps, TakingTheDayAndTimeLeavesTheFrameAsTakingTheJoinedStampDoes) {
  const struct {
    const char* name;
    QString year;      // the year frame's text as stored
    const char* day;   // "DDMM"
    const char* time;  // "HHMM", or empty
    bool taken;        // the digits are taken as they are (else the joined text is)
  } cases[] = {
      {"year and day", QStringLiteral("2003"), "0605", "", true},
      {"year, day and time", QStringLiteral("1999"), "3112", "2359", true},
      {"midnight", QStringLiteral("2011"), "0101", "0000", true},
      {"a leap day", QStringLiteral("2004"), "2902", "1200", true},
      {"a leap day in 2000", QStringLiteral("2000"), "2902", "", true},
      {"a year before the usual ones", QStringLiteral("1066"), "1410", "0930", true},
      {"a year after them", QStringLiteral("2100"), "0102", "", true},
      {"a year of noughts", QStringLiteral("0000"), "0102", "", true},
      {"no leap day", QStringLiteral("2003"), "2902", "", false},
      {"no leap day in 1900", QStringLiteral("1900"), "2902", "", false},
      {"the 31st of April", QStringLiteral("1999"), "3104", "0000", false},
      {"a line feed after the year", QStringLiteral("1999\n"), "0605", "", false},
      {"a year with blanks", QStringLiteral(" 1987 "), "0201", "", false},
      {"letters for the year", QStringLiteral("abcd"), "0201", "", false},
      {"two years", QStringLiteral("2001") + QChar(0) + QStringLiteral("2002"), "0302", "", false},
  };
  for (const quint8 encoding : {id32::EncLatin1, id32::EncUtf16, id32::EncUtf16BE, id32::EncUtf8}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", encoding " << int(encoding));
      const QString day = QString::fromLatin1(c.day), time = QString::fromLatin1(c.time);
      TDateFrameExt joined(QStringLiteral("TDRC"));
      decodeStoredStamps(joined, c.year, encoding);
      TDateFrameExt taken(QStringLiteral("TDRC"));
      decodeStoredStamps(taken, c.year, encoding);
      ASSERT_EQ(taken.TakeDayMonth(day, time), c.taken);
      if (c.taken) {
        QString stamp = c.year + QLatin1Char('-') + day.mid(2, 2) + QLatin1Char('-') + day.first(2);
        if (!time.isEmpty()) stamp += QLatin1Char('T') + time.first(2) + QLatin1Char(':') + time.mid(2, 2);
        joined.TakeStamps(stamp);
      }
      expectSameDate(taken, joined);
    }
  }
}

// A year alone is read without decoding a text for it where it is stored as four ASCII
// digits (closing NULs aside) in a one-byte encoding or in UTF-16 behind its mark; every
// stored form must read as the general split of the frame's text reads it.
TEST(ID3DateStamps, AYearAloneReadsAsTheGeneralDecodeReadsItInEveryStoredForm) {
  const QByteArray Nul(1, '\0');
  const auto utf16 = [](const char* bom, const char* digits, bool bigEndian) {
    QByteArray body(bom, 2);
    for (const char* c = digits; *c; ++c) body += bigEndian ? QByteArray(1, '\0') + *c : QByteArray(1, *c) + '\0';
    return body;
  };
  const QByteArray LE = "\xFF\xFE", BE = "\xFE\xFF";
  const struct {
    const char* name;
    QByteArray body;  // the encoding byte and the stored bytes
  } cases[] = {
      {"Latin-1", Nul + "2004"},
      {"Latin-1 with a NUL", Nul + "2004" + Nul},
      {"Latin-1 with two NULs", Nul + "2004" + Nul + Nul},
      {"UTF-8", "\x03" "1999"},
      {"UTF-8 with a NUL", "\x03" "1999" + Nul},
      {"the first shared year", Nul + "1800"},
      {"the last shared year", Nul + "2099"},
      {"a year before them", Nul + "1799"},
      {"a year after them", Nul + "2100"},
      {"a year of noughts", Nul + "0000"},
      {"three digits", Nul + "199"},
      {"five digits", Nul + "19999"},
      {"a blank inside", Nul + "19 9"},
      {"a Latin-1 digit-like byte", Nul + "199\xB9"},
      {"a NUL inside", Nul + "19" + Nul + "99"},
      {"UTF-16, little-endian", "\x01" + utf16(LE, "2005", false)},
      {"UTF-16, big-endian", "\x01" + utf16(BE, "2005", true)},
      {"UTF-16 with a NUL", "\x01" + utf16(LE, "2005", false) + Nul + Nul},
      {"UTF-16 with an odd last byte", "\x01" + utf16(LE, "2005", false) + "7"},
      {"UTF-16 with a NUL and an odd byte", "\x01" + utf16(LE, "2005", false) + Nul + Nul + Nul},
      {"UTF-16 without its mark", "\x01" + utf16(LE, "2005", false).sliced(2)},
      {"UTF-16 with a mark in the wrong order", "\x01" + utf16(BE, "2005", false)},
      {"UTF-16 with a wide character", "\x01" + LE + "2\x01" "0" + Nul + "0" + Nul + "5" + Nul},
      {"UTF-16 of a year before the shared", "\x01" + utf16(LE, "1700", false)},
      {"UTF-16BE", "\x02" + utf16(BE, "2005", true).sliced(2)},
      {"a mark alone", "\x01" + LE},
      {"no text", Nul},
      {"NULs alone", Nul + Nul + Nul},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qint64 At = 1;
    const QString text = id32::ReadEncodedToEnd(c.body, At, quint8(c.body[0]));
    const GeneralRead general = generalRead(text);
    for (const bool ext : {true, false}) {
      SCOPED_TRACE(ext ? "TDRC" : "TDEN");
      std::unique_ptr<TDateFrame> frame =
          ext ? std::make_unique<TDateFrameExt>("TDRC") : std::make_unique<TDateFrame>("TDEN");
      TID32FrameHeader Header(frame->FrameID);
      Header.Size = c.body.size();
      Header.TagData = c.body;
      Header.Decoded = true;
      frame->Decode(Header, 0, false);
      EXPECT_EQ(frame->Present, !text.isEmpty());
      EXPECT_EQ(frame->TextEncoding, quint8(c.body[0]));
      if (!frame->Present) continue;
      EXPECT_EQ(frame->GetStoredStamp(), text);
      EXPECT_EQ((Parts{frame->Year, frame->Month, frame->Day}), (Parts{general.Year, general.Month, general.Day}));
      EXPECT_EQ(frame->Text, ext ? general.Shown : frame->GetDisplayText());
      EXPECT_EQ(frame->HasTime, !ext || !frame->Hour.isEmpty());
      EXPECT_TRUE(frame->UnchangedSinceRead());
    }
  }
}

// Each stored text read into the date, the usual stamps beside those that need the general
// decode: the parts, the date shown, and an unchanged frame written back as stored.
TEST(ID3DateStamps, AFrameReadsItsFirstStampAsTheGeneralDecodeReadsIt) {
  const QChar Nul(0);
  const struct {
    const char* name;
    QString stored;
    Parts parts;
  } cases[] = {
      {"a year", "1999", {"1999"}},
      {"a year of noughts", "0000", {"0000"}},
      {"a year before the usual ones", "1066", {"1066"}},
      {"a year and a month", "2004-05", {"2004", "05"}},
      {"a date", "2004-05-17", {"2004", "05", "17"}},
      {"a date and an hour", "2004-05-17T08", {"2004", "05", "17", "08"}},
      {"to the minute", "2004-05-17T08:30", {"2004", "05", "17", "08", "30"}},
      {"to the second", "2004-05-17T08:30:15", {"2004", "05", "17", "08", "30", "15"}},
      {"a leap day", "2004-02-29", {"2004", "02", "29"}},
      {"month and day alone", "12-24", {"", "12", "24"}},
      // Partial and out-of-range dates: the parts as stored, none brought into range.
      {"a month of 00", "2004-00", {"2004", "00"}},
      {"a month of 13", "2004-13-45", {"2004", "13", "45"}},
      {"a month of 50", "2001-50-06", {"2001", "50", "06"}},
      {"a day of 00", "2004-05-00", {"2004", "05", "00"}},
      {"no leap day", "2003-02-29", {"2003", "02", "29"}},
      {"no leap day in 1900", "1900-02-29", {"1900", "02", "29"}},
      {"the 30th of February", "2011-02-30", {"2011", "02", "30"}},
      {"the 31st of April", "2004-04-31", {"2004", "04", "31"}},
      {"a day of one digit", "2004-05-7", {"2004", "05"}},
      {"month and day no calendar has", "02-30", {"", "02", "30"}},
      // Texts no date can be read from: no part.
      {"a month of one digit", "2004-5-17", {}},
      {"a month cut from the year's digits", "2004057", {}},
      {"five digits", "19999", {}},
      // Times with odd parts: digits stand, anything else ends the time there.
      {"a time no clock shows", "2004-05-17T24:61:99", {"2004", "05", "17", "24", "61", "99"}},
      {"an hour of one digit", "2004-05-17T8:30", {"2004", "05", "17"}},
      {"a minute with a letter", "2004-05-17T08:3x", {"2004", "05", "17", "08"}},
      {"a second of one digit", "2004-05-17T08:30:1", {"2004", "05", "17", "08", "30"}},
      {"a blank for the T", "2004-05-17 08:30", {"2004", "05", "17", "08", "30"}},
      {"a zone after the time", "2004-05-17T08:30:15Z", {}},
      // Other characters, blanks around the stamp, several stamps.
      {"slashes", "2004/05/17", {"2004", "05", "17"}},
      {"letters", "abcd", {}},
      {"a signed year", "+999", {}},
      {"digits that are not ASCII", QString::fromUtf8("\uff11\uff19\uff19\uff19"), {}},
      {"a minute after a digit", "2004-05-17T08730", {"2004", "05", "17", "08"}},
      {"blanks around", "  2004-05-17T08:30  ", {"2004", "05", "17", "08", "30"}},
      {"a line feed after", "1999\n", {"1999"}},
      {"two stamps", "1999" + QString(Nul) + "2005-04-05", {"1999"}},
      {"two stamps, the first a date", "2004-05-17" + QString(Nul) + "2005", {"2004", "05", "17"}},
      {"two stamps, the first with blanks", " 2004-05-17 " + QString(Nul) + "2005", {"2004", "05", "17"}},
      {"an empty first stamp", Nul + QString("2005"), {}},
      {"three stamps, odd ones after", "2004-05-17T08:30" + QString(Nul) + "x" + Nul + "12-24",
       {"2004", "05", "17", "08", "30"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool ext : {true, false}) {
      SCOPED_TRACE(ext ? "TDRC" : "TDEN");
      std::unique_ptr<TDateFrame> frame =
          ext ? std::make_unique<TDateFrameExt>("TDRC") : std::make_unique<TDateFrame>("TDEN");
      const QByteArray body = QByteArray(1, char(id32::EncUtf8)) + id32::EncodeText(c.stored, id32::EncUtf8);
      decodeStoredStamps(*frame, c.stored, id32::EncUtf8);
      EXPECT_TRUE(frame->Present);
      EXPECT_EQ(partsOf(*frame), c.parts);
      const GeneralRead general = generalRead(c.stored);
      EXPECT_EQ((Parts{frame->Year, frame->Month, frame->Day}), (Parts{general.Year, general.Month, general.Day}));
      EXPECT_EQ(frame->GetDisplayDate(), general.Shown);
      EXPECT_EQ(frame->HasMonthDay, !c.parts[1].isEmpty() && !c.parts[2].isEmpty());
      if (ext) {
        EXPECT_EQ(frame->Text, general.Shown);
      }
      EXPECT_EQ(frame->GetStoredStamp(), c.stored);
      // Unchanged, it is written as stored; any part changed, it is not.
      EXPECT_TRUE(frame->UnchangedSinceRead());
      frame->PrepareHeader(true);
      EXPECT_EQ(frame->Header.Size, body.size());
      for (QString TDateFrame::*part : {&TDateFrame::Year, &TDateFrame::Month, &TDateFrame::Day, &TDateFrame::Hour,
                                        &TDateFrame::Minute, &TDateFrame::Second}) {
        const QString read = (*frame).*part;
        (*frame).*part = read + QLatin1Char('1');
        EXPECT_FALSE(frame->UnchangedSinceRead());
        (*frame).*part = read;
        EXPECT_TRUE(frame->UnchangedSinceRead());
      }
    }
  }
}

// ID3v2.3 keeps the recording date in three frames, as id3lib's tool writes them; the
// quick and the full load join them alike, into the date the general split reads from
// the joined stamp. A day, month or time no calendar has is not joined.
TEST(ID3DateStamps, TheYearDayAndTimeFramesJoinAlikeInTheQuickAndTheFullLoad) {
  ASSERT_TRUE(runTool(QStringLiteral("id3v2"), {QStringLiteral("--version")})) << "id3v2 is needed (scripts/setup.sh)";
  const struct {
    const char* name;
    const char* year;  // TYER, TDAT, TIME as written; null for a frame left out
    const char* dayMonth;
    const char* time;
    const char* stamp;  // the recording time's stored stamp after the load
    Parts parts;
  } cases[] = {
      {"year, day and time", "1999", "0302", "0405", "1999-02-03T04:05", {"1999", "02", "03", "04", "05"}},
      {"year and day", "2011", "3112", nullptr, "2011-12-31", {"2011", "12", "31"}},
      {"year alone", "2011", nullptr, nullptr, "2011", {"2011"}},
      {"a month of 00", "1999", "0600", "0405", "1999", {"1999"}},
      {"a month of 13", "1999", "0113", nullptr, "1999", {"1999"}},
      {"a day of 00", "1999", "0003", nullptr, "1999", {"1999"}},
      {"an hour of 24", "1999", "0302", "2460", "1999-02-03", {"1999", "02", "03"}},
      {"a minute of 60", "1999", "0302", "1260", "1999-02-03", {"1999", "02", "03"}},
      {"midnight", "1999", "0302", "0000", "1999-02-03T00:00", {"1999", "02", "03", "00", "00"}},
      {"a time without a day", "1999", nullptr, "0405", "1999", {"1999"}},
      {"the 29th of February of no leap year", "2003", "2902", "1200", "2003-02-29T12:00",
       {"2003", "02", "29", "12", "00"}},
      {"the 29th of February of a leap year", "2004", "2902", nullptr, "2004-02-29", {"2004", "02", "29"}},
      {"the 31st of April", "1999", "3104", nullptr, "1999-04-31", {"1999", "04", "31"}},
      {"a year before the usual ones", "1066", "1410", "0930", "1066-10-14T09:30", {"1066", "10", "14", "09", "30"}},
      {"the 29th of February of 1900", "1900", "2902", nullptr, "1900-02-29", {"1900", "02", "29"}},
      {"a year with a blank", " 1999", "0302", nullptr, " 1999", {"1999"}},
      {"a year of three digits", "999", "0302", nullptr, "999", {}},
      {"a day of three digits", "1999", "302", nullptr, "1999", {"1999"}},
      {"a time of three digits", "1999", "0302", "405", "1999-02-03", {"1999", "02", "03"}},
      {"letters for the day", "1999", "03xx", "0405", "1999", {"1999"}},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = mp3test::copyFixture(dir, QStringLiteral("cbr_mpeg1_l3.mp3"), QStringLiteral("date.mp3"));
    QStringList arguments{QStringLiteral("--id3v2-only"), QStringLiteral("--TYER"), QString::fromLatin1(c.year)};
    if (c.dayMonth) arguments << QStringLiteral("--TDAT") << QString::fromLatin1(c.dayMonth);
    if (c.time) arguments << QStringLiteral("--TIME") << QString::fromLatin1(c.time);
    const auto written = runTool(QStringLiteral("id3v2"), arguments << path);
    ASSERT_TRUE(written && written->exitCode == 0) << (written ? written->output.toStdString() : "id3v2 did not run");
    for (const bool quick : {true, false}) {
      SCOPED_TRACE(quick ? "quick" : "full");
      TMP3Object file;
      ASSERT_TRUE(quick ? file.QuickLoadFromFile(path) : file.LoadFromFile(path));
      ASSERT_EQ(file.GetID3v2Version(), QStringLiteral("2.3.0"));
      const auto* date = file.ID3v2Tag->FrameAs<TDateFrameExt>(QStringLiteral("TDRC"));
      EXPECT_EQ(date->GetStoredStamp(), QString::fromLatin1(c.stamp));
      EXPECT_EQ(partsOf(*date), c.parts);
      const GeneralRead general = generalRead(date->GetStoredStamp());
      EXPECT_EQ((Parts{date->Year, date->Month, date->Day}), (Parts{general.Year, general.Month, general.Day}));
      EXPECT_EQ(date->Text, general.Shown);
      EXPECT_EQ(date->HasTime, !c.parts[3].isEmpty());
      EXPECT_EQ(file.GetRecordingYear(), c.parts[0].trimmed());
      EXPECT_EQ(file.GetRecordingMonth(), c.parts[1]);
      EXPECT_EQ(file.GetRecordingDay(), c.parts[2]);
    }
  }
}

}  // namespace
