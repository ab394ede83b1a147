// Text frames and their kinds: sizes, track numbers, genres, tempo, dates, media types,
// user texts and URLs.
#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>

#include "tags/id32_textframe.h"
#include "tags/id32_webframe.h"
#include "id32_frame_testing.h"

namespace {

using frametest::decodeBody;
using frametest::writtenBody;

// Tests that read the tempo use "." as the decimal separator.
class Id32TempoFrame : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = QLocale();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override { QLocale::setDefault(saved_); }
  QLocale saved_;
};

TEST(Id32TextFrame, BodySizesAndPresence) {
  struct Case {
    const char* name;
    QByteArray body;
    bool present;
    QString text;
  };
  const Case cases[] = {
      {"plain", QByteArray("\0Title", 6), true, "Title"},
      {"encoding byte only", QByteArray(1, '\0'), false, ""},
      {"empty body", QByteArray(), false, ""},
      {"only a terminator", QByteArray(2, '\0'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextFrame frame("TIT2");
    frame.Text = "from the previous file";
    const auto result = decodeBody(frame, "TIT2", c.body);
    EXPECT_EQ(result.end, 10 + c.body.size()) << result.error.toStdString();
    EXPECT_EQ(frame.Present, c.present);
    EXPECT_EQ(frame.Text, c.text);
  }
}

TEST(Id32TextFrame, BodyRunningPastTheTagIsRefused) {
  TTextFrame frame("TIT2");
  QByteArray image = frametest::frameImage("TIT2", QByteArray("\0Title", 6));
  image.chop(2);
  const auto result = frametest::decodeImage(frame, image);
  EXPECT_EQ(result.end, -1);
  EXPECT_FALSE(frame.Present);
}

TEST(Id32TextFrame, DecodeStopsAtItsOwnBody) {
  // The next frame's bytes follow; a text frame must not take them.
  TTextFrame frame("TIT2");
  const QByteArray image = frametest::frameImage("TIT2", QByteArray("\0Ab", 3), QByteArray("TALB\0\0\0\x02\0\0\0X", 12));
  EXPECT_EQ(frametest::decodeImage(frame, image).end, 13);
  EXPECT_EQ(frame.Text, "Ab");
}

TEST(Id32TextFrame, WritingAfterAChangeWithoutPreparingIsRefused) {
  // The tag header already counts the prepared size; a different body would corrupt it.
  TTextFrame frame("TIT2");
  frame.Text = "Song";
  frame.Present = true;
  frame.PrepareHeader(false);
  frame.Text = QString::fromUtf8("Song \u2013 Live");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_THROW(frame.WriteFrame(buffer, false), EID32);
  EXPECT_TRUE(bytes.isEmpty());
  frame.PrepareHeader(false);
  EXPECT_NO_THROW(frame.WriteFrame(buffer, false));
  EXPECT_EQ(bytes.size(), frame.GetTotalFrameSize());
}

TEST(Id32TextFrame, TrackAndDiscNumbers) {
  struct Case {
    QString stored;
    int number, total;
    QString written;
  };
  const Case cases[] = {
      {"5/12", 5, 12, "5/12"}, {"7", 7, 0, "7"},     {"/12", 0, 12, "/12"},
      {"05", 5, 0, "05"},      {"A1", 0, 0, "A1"},   {"3/x", 3, 0, "3/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    TTextTrackFrame frame("TRCK");
    decodeBody(frame, "TRCK", QByteArray(1, '\0') + c.stored.toLatin1());
    EXPECT_EQ(frame.Number, c.number);
    EXPECT_EQ(frame.Total, c.total);
    // Unchanged numbers are written back as stored.
    EXPECT_EQ(writtenBody(frame, true).mid(1), c.written.toLatin1());
  }
  TTextTrackFrame changed("TPOS");
  decodeBody(changed, "TPOS", QByteArray("\0" "1/2", 4));
  changed.Total = 0;
  EXPECT_EQ(writtenBody(changed, false), QByteArray("\0" "1", 2));
  changed.Number = 2;
  changed.Total = 3;
  EXPECT_EQ(writtenBody(changed, false), QByteArray("\0" "2/3", 4));
}

TEST(Id32TextFrame, GenreForms) {
  struct Case {
    QString stored;
    QString genre;
  };
  const Case cases[] = {
      {"(17)", "Rock"},
      {"(17)(6)", "Rock, Grunge"},
      {"(17)Rock", "Rock"},
      {"(3)dance", "Dance"},
      {"35", "House"},
      {"12", "Other"},
      {QString("35") + QChar(0) + "Trip-Hop", "House, Trip-Hop"},
      {"(RX)", "RX"},
      {"(40)(RX)", "Alt. Rock, RX"},
      {"(255)", ""},
      {"(273)", "Rock"},  // only the low 8 bits of a reference count
      {"Trip-Hop", "Trip-Hop"},
      {"   ", ""},
      {"(17", "17"},
      {"(17)Rock(6)", "Rock, Rock(6)"},
      {QString("Rock") + QChar(0) + "Pop", "Rock, Pop"},
      // Plain names: shown as stored, blanks before them dropped.
      {" Trip-Hop", "Trip-Hop"},
      {"\tPunk", "Punk"},
      {"2 Tone", "2 Tone"},
      {"Rock,", "Rock,"},
  };
  // Each text read twice running (as the files of one album are) and the list read both
  // ways round, so each text also follows a different one.
  std::vector<Case> order(std::begin(cases), std::end(cases));
  for (const bool backwards : {false, true}) {
    if (backwards) std::reverse(order.begin(), order.end());
    for (const Case& c : order) {
      for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(c.stored.toStdString());
        TTextGenreFrame frame("TCON");
        decodeBody(frame, "TCON", QByteArray(1, '\0') + c.stored.toLatin1());
        EXPECT_EQ(frame.GenreText, c.genre);
      }
    }
  }
  // An unchanged genre is written back as stored; a changed one as plain names.
  TTextGenreFrame frame("TCON");
  decodeBody(frame, "TCON", QByteArray("\0(17)(6)", 8));
  EXPECT_EQ(writtenBody(frame, true), QByteArray("\0(17)(6)", 8));
  decodeBody(frame, "TCON", QByteArray("\0Rock\0Pop", 9));
  EXPECT_EQ(writtenBody(frame, true), QByteArray("\0Rock\0Pop", 9));
  frame.GenreText = "Rock, Grunge";
  EXPECT_EQ(writtenBody(frame, true), QByteArray("\0Rock, Grunge", 13));
  decodeBody(frame, "TCON", QByteArray("\0(255)", 6));
  frame.PrepareHeader(true);
  EXPECT_FALSE(frame.Present);
}

TEST_F(Id32TempoFrame, TempoReadsOldFormsAndIsWrittenWhole) {
  struct Case {
    QByteArray stored;
    QString shown;
    QByteArray written;
  };
  // Digits are laid out as a tempo, any other text is shown as it stands; an unchanged
  // tempo is written as stored, a changed one as a whole number.
  const Case cases[] = {
      {"98", "098.00", "98"},     {"1205", "120.5", "121"}, {"123456", "123.45", "123"},
      {"12000", "120.00", "120"}, {"7", "007.00", "7"},     {"fast", "fast", "fast"},
      {"12.5", "12.5", "13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    TTextBPMFrame frame("TBPM");
    decodeBody(frame, "TBPM", QByteArray(1, '\0') + c.stored);
    EXPECT_EQ(frame.Text, c.shown);
    EXPECT_EQ(writtenBody(frame, true).mid(1), c.stored);
    frame.Text += " ";  // edited, same value
    EXPECT_EQ(writtenBody(frame, true).mid(1).trimmed(), c.written);
  }
}

TEST(Id32TextFrame, DatesKeepWhatTheyHold) {
  struct Case {
    const char* name;
    QByteArray stored;
    bool ext;
    bool hasMonthDay;
    QByteArray written;
  };
  const Case cases[] = {
      {"full stamp kept", "2004-05-17T13:45:22", true, true, "2004-05-17T13:45:22"},
      {"stamp with a blank for the T", "2011-02-03 04:05", true, true, "2011-02-03 04:05"},
      {"year 0000 as stored", "0000", true, false, "0000"},
      {"month and day only", "12-01", true, true, "12-01"},
      {"time part not digits", "2004-05-17Tab:cd", true, true, "2004-05-17Tab:cd"},
      {"no part readable", "2004-5", true, false, "2004-5"},
      {"year only", "1999", true, false, "1999"},
      {"year and month", "2004-05", true, false, "2004-05"},
      {"a day the month has not", "2011-02-30", true, true, "2011-02-30"},
      {"a month of 50", "2001-50-06", false, true, "2001-50-06"},
      {"full stamp with time", "2004-05-17T13:45:22", false, true, "2004-05-17T13:45:22"},
      {"to the minute", "2004-05-17T13:45", false, true, "2004-05-17T13:45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TDateFrame> frame;
    if (c.ext)
      frame = std::make_unique<TDateFrameExt>("TDRC");
    else
      frame = std::make_unique<TDateFrame>("TDEN");
    decodeBody(*frame, "TDRC", QByteArray(1, '\0') + c.stored);
    EXPECT_EQ(frame->HasMonthDay, c.hasMonthDay);
    EXPECT_EQ(writtenBody(*frame, true).mid(1), c.written);
  }
  // A date no calendar has keeps its day: it is no other date.
  TDateFrameExt date("TDRC");
  decodeBody(date, "TDRC", QByteArray("\0" "2003-02-29", 11));
  EXPECT_EQ(date.Day, QStringLiteral("29"));
  EXPECT_THROW(date.GetDate(), EID32);
  decodeBody(date, "TDRC", QByteArray("\0" "2004-02-29", 11));
  EXPECT_EQ(date.GetDate(), QDate(2004, 2, 29));
  TDateFrame tagged("TDTG");
  tagged.SetNow();
  EXPECT_TRUE(tagged.Present);
  EXPECT_EQ(writtenBody(tagged, true).size(), 1 + 19);
}

// The text a date frame shows after a decode, under several date patterns: the marks of
// the pattern take the parts; a part that is not digits, or missing, is shown as it is.
TEST(Id32TextFrame, DateDisplayTextsByPattern) {
  struct Case {
    const char* pattern;
    QByteArray stored;
    bool ext;
    const char* shown;
  };
  const Case cases[] = {
      {"DD/MM/YYYY", "2004-05-17", true, "17/05/2004"},
      {"MM/DD/YYYY", "2004-05-17T13:45:22", true, "05/17/2004"},
      {"MM/DD/YYYY", "2004-05-17T13:45:22", false, "05/17/2004 - 13:45:22"},
      {"DD.MM.YYYY", "2004-05-17Tab:cd", false, "17.05.2004"},
      // A time stored without its seconds, or its minutes, shows without them.
      {"DD MM YYYY", "2010-05-06T07:08", false, "06 05 2010 - 07:08"},
      {"DD/MM/YYYY", "2010-05-06T07", false, "06/05/2010 - 07"},
      {"YYYYY MMM DDD", "1999-12-31", true, "1999Y 12M 31D"},
      {"DD/MM/YYYY", "1999", true, "1999"},
      {"DD/MM/YYYY", "12-01", true, "12-01"},
      {"DD/MM/YYYY", "2004-05", true, "2004-05"},
      {"DD/MM/YYYY", "0000-01-02", true, "02/01/0000"},
      // Stored parts stand, in range or not; a text no date can be read from is shown as it is.
      {"DD/MM/YYYY", "2011-02-30", true, "30/02/2011"},
      {"DD/MM/YYYY", "2001-50-06", false, "06/50/2001"},
      {"DD/MM/YYYY", "2004-00-00", true, "00/00/2004"},
      {"DD/MM/YYYY", "02-30", true, "02-30"},
      {"YYYY/MM/DD", "MMDD-03-04", true, "MMDD-03-04"},
      {"DD/MM/YYYY", "summer 1999", false, "summer 1999"},
      {"DD/MM/YYYY", " abcd ", true, "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " " << c.stored.constData());
    std::unique_ptr<TDateFrame> frame;
    if (c.ext)
      frame = std::make_unique<TDateFrameExt>("TDRC");
    else
      frame = std::make_unique<TDateFrame>("TDEN");
    decodeBody(*frame, "TDRC", QByteArray(1, '\0') + c.stored);
    frame->DisplayPattern = QString::fromLatin1(c.pattern);
    EXPECT_EQ(c.ext ? frame->GetDisplayDate() : frame->GetDisplayText(), QString::fromUtf8(c.shown));
  }
  // A year set to letters that hold the month's and the day's marks: each mark is replaced
  // in turn, in the text the one before left.
  TDateFrameExt date("TDRC");
  decodeBody(date, "TDRC", QByteArray("\0" "2004-03-04", 11));
  date.DisplayPattern = QStringLiteral("YYYY/MM/DD");
  date.Year = QStringLiteral("MMDD");
  EXPECT_EQ(date.GetDisplayDate(), QStringLiteral("0304/03/04"));
}

TEST(Id32TextFrame, MediaTypes) {
  TTextMediaFrame frame("TMED");
  decodeBody(frame, "TMED", QByteArray("\0DIG/A", 6));
  EXPECT_EQ(frame.MediaName, "Other digital media (Analogue transfer from media)");
  EXPECT_EQ(frame.MediaIndex, 1);
  decodeBody(frame, "TMED", QByteArray("\0XYZ", 4));
  EXPECT_EQ(frame.MediaName, "");
  EXPECT_EQ(frame.MediaIndex, 255);
  EXPECT_EQ(writtenBody(frame, true), QByteArray("\0XYZ", 4));
  frame.SetMediaName("");
  EXPECT_FALSE(frame.Present);
}

TEST(Id32TextFrame, UserTextsAndUrls) {
  struct Case {
    const char* name;
    const char* id;
    QByteArray body;
    QString description;
    QString value;
  };
  const Case cases[] = {
      {"latin-1 text", "TXXX", QByteArray("\0Mood\0Calm", 10), "Mood", "Calm"},
      {"empty description", "TXXX", QByteArray("\0\0v", 3), "", "v"},
      {"utf-16 text", "TXXX", QByteArray::fromHex("01FFFE4D0000 00FFFE4300"), "M", "C"},
      {"url after utf-16 description", "WXXX", QByteArray::fromHex("01FFFE4400 0000") + "http://a/", "D",
       "http://a/"},
      {"utf-8 url frame", "WXXX", QByteArray("\x03" "D\0http://b/", 12), "D", "http://b/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTXXXWXXXFrame frame(c.id);
    const auto result = decodeBody(frame, c.id, c.body);
    EXPECT_EQ(result.end, 10 + c.body.size()) << result.error.toStdString();
    EXPECT_EQ(frame.Description, c.description);
    EXPECT_EQ(frame.Value, c.value);
    EXPECT_EQ(writtenBody(frame, true).toHex(' '), c.body.toHex(' '));
  }
  TTXXXWXXXFrame mood("TXXX");
  mood.Description = "Mood";
  mood.Value = "Calm";
  mood.PrepareHeader(false);
  EXPECT_EQ(mood.Header.Size, 10);
  // A description without its terminator is malformed.
  EXPECT_EQ(decodeBody(mood, "TXXX", QByteArray("\0Mood", 5)).end, -1);
  EXPECT_FALSE(mood.Present);
  EXPECT_TRUE(mood.Description.isEmpty());

  TWebFrame web("WOAR");
  decodeBody(web, "WOAR", "http://x/");
  EXPECT_EQ(web.URL, "http://x/");
  EXPECT_EQ(writtenBody(web, false), "http://x/");
}

}  // namespace
