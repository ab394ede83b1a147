/*
 * Checks the small text and number helpers of the tag code with tables of inputs and expected
 * results, one table or more per helper. Number parsing is the exception: it is compared with Qt's
 * own conversion instead of with written-down values. The fixture sets the default locale to C
 * before each test, because the size texts take their decimal sign from it, and back to the
 * system's locale afterwards.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "tags/LibraryHelpers.h"

namespace {

class LibraryHelpers : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(LibraryHelpers, TimeTexts) {
  struct Case { int seconds; bool hours; const char* want; };
  // 3725 s is 62 min 5 s, or 1 h 2 min 5 s. The leading part is not wrapped and may outgrow two
  // digits: 360000 / 3600 gives 100 hours.
  const Case cases[] = {
      {3725, false, "62:05"}, {3725, true, "01:02:05"}, {0, false, "00:00"}, {0, true, "00:00:00"},
      {59, false, "00:59"},   {360000, true, "100:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondsToTimeText(c.seconds, c.hours), c.want) << c.seconds;
}

TEST_F(LibraryHelpers, CountsTakeTheSingularForOneOnly) {
  struct Case { qint64 count; const char* singular; const char* plural; const char* want; };
  // An empty plural means the singular with an "s" added. -1 takes the plural too, and the last
  // count does not fit in 32 bits.
  const Case cases[] = {
      {1, "file", "", "1 file"},         {0, "file", "", "0 files"},     {2, "album", "", "2 albums"},
      {-1, "item", "", "-1 items"},      {1, "Item", "", "1 Item"},     {1, "entry", "entries", "1 entry"},
      {12, "entry", "entries", "12 entries"}, {10000000000, "file", "", "10000000000 files"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountText(c.count, c.singular, QString::fromLatin1(c.plural)), c.want) << c.count << " " << c.singular;
}

TEST_F(LibraryHelpers, SizeTextsSwitchToGigabytesAtOneThousandMegabytes) {
  struct Case { quint64 bytes; const char* want; };
  // A megabyte is 1048576 bytes but a gigabyte is 1000 of those, so 5368709120 bytes are 5120 MB
  // and read 5.12 GB. There is no larger unit.
  const Case cases[] = {
      {0, "0.00 MB"},
      {1572864, "1.50 MB"},
      {1048576000ull - 1, "1000.00 MB"},  // just below the switch; rounds up in the text only
      {1048576000ull, "1.00 GB"},
      {5368709120ull, "5.12 GB"},          // beyond 4 GB keeps its value
      {2000ull * 1048576 * 1000, "2000.00 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(BytesToSizeText(c.bytes), c.want) << c.bytes;

  // Replaces the fixture's locale for the rest of this test; TearDown resets it.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(BytesToSizeText(1572864), "1,50 MB");
}

// The numbers of tag texts read as the text conversion reads them, plain digits at once.
TEST_F(LibraryHelpers, DecimalValueReadsAsToInt) {
  // 1234567890 has ten digits and still fits an int, while 2147483648 is one past the largest, so
  // the digit count alone cannot decide overflow.
  const QString texts[] = {"0",  "007", "1999", "123456789", "1234567890", "2147483648", "99999999999",
                           "-5", "+5",  " 5",   "5 ",        "",           "12a",        QString::fromUtf8("٣"),
                           "٣٣", "1/2", "0x10"};
  for (const QString& text : texts) {
    bool ok = false, okAsToInt = false;
    const int value = DecimalValue(text, &ok);
    EXPECT_EQ(value, QStringView(text).toInt(&okAsToInt)) << text.toStdString();
    EXPECT_EQ(ok, okAsToInt) << text.toStdString();
  }
}

TEST_F(LibraryHelpers, Padding) {
  struct Case { const char* text; int len; const char* left; const char* right; };
  // Length 0 stands for a width of 8, so "abc" gets five blanks. A negative length adds none, and
  // longer text is not cut.
  const Case cases[] = {
      {"abc", 5, "  abc", "abc  "},
      {"abc", 0, "     abc", "abc     "},
      {"abcdef", 3, "abcdef", "abcdef"},
      {"abc", 3, "abc", "abc"},
      {"", 2, "  ", "  "},
      {"abc", -4, "abc", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadLeft(c.text, c.len), c.left) << c.text << " " << c.len;
    EXPECT_EQ(PadRight(c.text, c.len), c.right) << c.text << " " << c.len;
  }
}

TEST_F(LibraryHelpers, FileKindsByExtension) {
  struct Case { const char* name; bool audio; bool ogg; };
  // Only the last extension of the file name counts, in either case: a dot in a folder name does
  // not, and a name that is just ".ogg" does.
  const Case cases[] = {
      {"/m/a.mp3", true, false},   {"/m/a.MP2", true, false},    {"/m/a.mp+", true, false},
      {"/m/a.Mpc", true, false},   {"/m/a.ogg", true, true},     {"/m/a.OGG", true, true},
      {"/m/a.wav", false, false},  {"/m/a.mp3.txt", false, false}, {"/m/ogg", false, false},
      {"/m.ogg/readme", false, false}, {"", false, false},      {"/m/.ogg", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAudioFile(c.name), c.audio) << c.name;
    EXPECT_EQ(IsOggFile(c.name), c.ogg) << c.name;
  }
}

TEST_F(LibraryHelpers, YesNoAndComparison) {
  struct Yes { const char* text; bool want; };
  const Yes yes[] = {{"YES", true}, {"yes", true}, {"yEs", true}, {" yes", false}, {"y", false}, {"", false}};
  for (const Yes& y : yes) EXPECT_EQ(IsYes(y.text), y.want) << y.text;
  EXPECT_EQ(BoolToYesNo(true), "Yes");
  EXPECT_EQ(BoolToYesNo(false), "No");

  struct Cmp { qint64 a, b; int want; };
  // The extreme pairs would overflow if the result were taken from the sign of a - b.
  const Cmp cmps[] = {{2, 1, 1}, {1, 2, -1}, {7, 7, 0}, {INT64_MIN, INT64_MAX, -1}, {INT64_MAX, INT64_MIN, 1}};
  for (const Cmp& c : cmps) EXPECT_EQ(CompareInteger(c.a, c.b), c.want) << c.a << " " << c.b;
}

}  // namespace
