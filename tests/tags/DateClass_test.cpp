#include <QDate>
#include <QRegularExpression>
#include <array>
#include <gtest/gtest.h>
#include <string_view>

#include "support/qstring_print.h"
#include "tags/DateClass.h"

namespace {

QString s(const char* text) { return QString::fromLatin1(text); }

TEST(DateClass, DecodeTimestampSplitsByLengthAndClamps) {
  const struct {
    const char* text;
    const char* year;
    const char* month;
    const char* day;
    const char* hour;
    const char* minute;
    const char* second;
  } cases[] = {
      {"2004-05-17T08:30:15", "2004", "05", "17", "08", "30", "15"},
      // A part the text does not hold stays absent, so "1999" is saved back as "1999".
      {"1999", "1999", "", "", "", "", ""},
      {"12-24", "", "12", "24", "", "", ""},
      {"2004-07", "2004", "07", "", "", "", ""},
      {"2004-07-0", "2004", "07", "", "", "", ""},
      {"2004-05-17", "2004", "05", "17", "", "", ""},
      {"2004-05-17T08", "2004", "05", "17", "08", "", ""},
      {"2004-05-17T08:30", "2004", "05", "17", "08", "30", ""},
      // Out-of-range month and day are pulled into range, by the month and leap year.
      {"2004-13-45", "2004", "12", "31", "", "", ""},
      {"2003-02-30", "2003", "02", "28", "", "", ""},
      {"2004-02-30", "2004", "02", "29", "", "", ""},
      {"1900-02-29", "1900", "02", "28", "", "", ""},
      {"2000-02-29", "2000", "02", "29", "", "", ""},
      {"2004-04-31", "2004", "04", "30", "", "", ""},
      {"2004-00-00", "2004", "01", "01", "", "", ""},
      {"02-30", "", "02", "29", "", "", ""},
      {"abcd", "0000", "", "", "", "", ""},
      {"2004-xx-yy", "2004", "01", "01", "", "", ""},
      // Lengths that are no timestamp give nothing.
      {"", "", "", "", "", "", ""},
      {"200", "", "", "", "", "", ""},
      {"200405", "", "", "", "", "", ""},
      {"2004-05-17T08:30:15Z", "", "", "", "", "", ""},
  };
  // One object for all rows: every decode must also forget the previous one.
  TDateClass date(s("dd.MM.yyyy"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    date.DecodeTimestamp(s(c.text));
    EXPECT_EQ(date.Year, s(c.year));
    EXPECT_EQ(date.Month, s(c.month));
    EXPECT_EQ(date.Day, s(c.day));
    EXPECT_EQ(date.Hour, s(c.hour));
    EXPECT_EQ(date.Minute, s(c.minute));
    EXPECT_EQ(date.Second, s(c.second));
  }
}

// The usual stamps are split without the general decode; whatever that split takes, it
// must give exactly the parts the general decode gives, and anything it leaves must reach
// the general decode untouched.
TEST(DateClass, UsualTimestampsSplitAsTheGeneralDecodeSplitsThem) {
  using namespace std::string_view_literals;
  const struct {
    std::u16string_view text;
    bool usual;  // split without the general decode
  } cases[] = {
      {u"1999"sv, true},
      {u"0000"sv, true},
      {u"9999"sv, true},
      {u"1799"sv, true},  // years outside the shared texts
      {u"2100"sv, true},
      {u"2004-05"sv, true},
      {u"2004-05-17"sv, true},
      {u"2004-05-17T08"sv, true},
      {u"2004-05-17T08:30"sv, true},
      {u"2004-05-17T08:30:15"sv, true},
      {u"0000-01-02"sv, true},
      // The 29th of February is in range in leap years only (0000 is one).
      {u"2004-02-29"sv, true},
      {u"2000-02-29"sv, true},
      {u"1900-02-29"sv, false},
      {u"2003-02-29"sv, false},
      {u"0000-02-29"sv, true},
      {u"2004-04-30"sv, true},
      {u"2004-04-31"sv, false},
      {u"2004-12-31"sv, true},
      // Months and days out of range are brought into range by the general decode.
      {u"2004-00"sv, false},
      {u"2004-13"sv, false},
      {u"2004-00-10"sv, false},
      {u"2004-05-00"sv, false},
      {u"2004-05-32"sv, false},
      {u"2004-13-45"sv, false},
      // Times are taken as they stand, as long as they are digits.
      {u"2004-05-17T24:61:99"sv, true},
      {u"2004-05-17T00:00:00"sv, true},
      {u"2004-05-17T8:30"sv, false},
      {u"2004-05-17Tab:cd"sv, false},
      {u"2004-05-17T08:3x"sv, false},
      {u"2004-05-17T08:30:1"sv, false},
      {u"2004-05-17T08:30:15Z"sv, false},
      // Other separators, other lengths, other characters.
      {u"2004-05-17 08:30"sv, false},
      {u"2004/05/17"sv, false},
      {u"2004.05"sv, false},
      {u"2004-5-17"sv, false},
      {u"2004-05-1"sv, false},
      {u"12-24"sv, false},
      {u"02-30"sv, false},
      {u"200"sv, false},
      {u""sv, false},
      {u" 1999"sv, false},
      {u"1999 "sv, false},
      {u"1999\n"sv, false},
      {u"abcd"sv, false},
      {u"+999"sv, false},
      {u"-999"sv, false},
      {u"2004-xx-yy"sv, false},
      {u"\u0661\u0669\u0669\u0669"sv, false},  // digits, but not ASCII ones
      {u"\uff11\uff19\uff19\uff19-01-02"sv, false},
      {u"1999\0" u"2005"sv, false},  // the frame cuts out the first of several stamps
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text.data(), qsizetype(c.text.size()));
    SCOPED_TRACE(QString(text).replace(QChar(0), QLatin1String("\\0")).toStdString());
    TDateClass general(s("dd.MM.yyyy"));
    general.DecodeTimestamp(text);
    const QString untouched = s("untouched");
    std::array<QString, 6> parts;
    parts.fill(untouched);
    const bool split = TDateClass::SplitUsualTimestamp(text, {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]});
    EXPECT_EQ(split, c.usual);
    const std::array<QString, 6> expected =
        split ? std::array<QString, 6>{general.Year, general.Month, general.Day, general.Hour, general.Minute, general.Second}
              : std::array<QString, 6>{untouched, untouched, untouched, untouched, untouched, untouched};
    EXPECT_EQ(parts, expected);
    // The split that keeps the stored parts reads a usual stamp alike.
    if (split) {
      std::array<QString, 6> stored;
      EXPECT_TRUE(TDateClass::SplitStoredTimestamp(text, {stored[0], stored[1], stored[2], stored[3], stored[4], stored[5]}));
      EXPECT_EQ(stored, parts);
    }
  }
}

// A stamp the usual split leaves is split by its length with every part as stored: a date
// no calendar has stays that date. A text whose date parts are not digits (or whose parts
// run into the digits before them) is no date, and leaves every part empty.
TEST(DateClass, SplitStoredTimestampKeepsThePartsAsStored) {
  const struct {
    const char* text;
    bool date;
    std::array<const char*, 6> parts;
  } cases[] = {
      {"2011-02-30", true, {"2011", "02", "30"}},
      {"2001-50-06", true, {"2001", "50", "06"}},
      {"2004-00-00", true, {"2004", "00", "00"}},
      {"2004-13", true, {"2004", "13"}},
      {"02-30", true, {"", "02", "30"}},
      {"2004/05/17", true, {"2004", "05", "17"}},
      {"2004-05-7", true, {"2004", "05"}},
      {"2003-02-29T25:61:99", true, {"2003", "02", "29", "25", "61", "99"}},
      {"2004-05-17T8:30", true, {"2004", "05", "17"}},
      {"2004-05-17T08:3x", true, {"2004", "05", "17", "08"}},
      {"2004-05-17T08730", true, {"2004", "05", "17", "08"}},
      {"abcd", false, {}},
      {"+999", false, {}},
      {"19999", false, {}},
      {"2004057", false, {}},
      {"2004-5-17", false, {}},
      {"2004-xx-yy", false, {}},
      {"summer 1999", false, {}},
      {"200", false, {}},
      {"", false, {}},
      {"2004-05-17T08:30:15Z", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::array<QString, 6> parts;
    parts.fill(s("earlier"));
    EXPECT_EQ(TDateClass::SplitStoredTimestamp(s(c.text), {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]}),
              c.date);
    std::array<QString, 6> expected;
    for (size_t i = 0; i < 6; ++i) expected[i] = s(c.parts[i] ? c.parts[i] : "");
    EXPECT_EQ(parts, expected);
  }
}

TEST(DateClass, ClampStepsOnTheirOwn) {
  TDateClass date(s("dd.MM.yyyy"));
  const struct {
    const char* in;
    const char* out;
  } years[] = {{"12345", "9999"}, {"-5", "0000"}, {"0", "0000"}, {"0999", "0999"}, {"", ""}},
    months[] = {{"13", "12"}, {"0", "01"}, {"x", "01"}, {"07", "07"}, {"", ""}};
  for (const auto& c : years) {
    date.Year = s(c.in);
    date.ClampYear();
    EXPECT_EQ(date.Year, s(c.out)) << c.in;
  }
  for (const auto& c : months) {
    date.Month = s(c.in);
    date.ClampMonth();
    EXPECT_EQ(date.Month, s(c.out)) << c.in;
  }

  const struct {
    const char* year;
    const char* month;
    const char* day;
    const char* out;
  } days[] = {
      {"2004", "02", "31", "29"}, {"2001", "02", "29", "28"}, {"", "02", "30", "29"},
      {"2004", "06", "31", "30"}, {"2004", "07", "5", "05"},  {"2004", "07", "0", "01"},
      {"2004", "", "40", "31"},   {"2004", "07", "", ""},
  };
  for (const auto& c : days) {
    date.Year = s(c.year);
    date.Month = s(c.month);
    date.Day = s(c.day);
    date.ClampDay();
    EXPECT_EQ(date.Day, s(c.out)) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DateClass, PatternsFollowTheShortDateFormat) {
  const struct {
    const char* format;
    const char* order;
    const char* pattern;
    const char* mask;
    const char* defaultText;
    const char* orderText;
    const char* may17;  // DateIntToText(20040517)
  } cases[] = {
      {"M/d/yyyy", "MDY", "MM/DD/YYYY", "!99/99/9999;1;0", "01012001", "M/D/Y", "05/17/2004"},
      {"dd.MM.yy", "DMY", "DD.MM.YYYY", "!99.99.9999;1;0", "01012001", "D.M.Y", "17.05.2004"},
      {"yyyy-MM-dd", "YMD", "YYYY-MM-DD", "!9999-99-99;1;0", "20010101", "Y-M-D", "2004-05-17"},
      {"yyyy. MM. dd.", "YMD", "YYYY.MM.DD", "!9999.99.99;1;0", "20010101", "Y.M.D", "2004.05.17"},
      // Quoted text is literal; a month by name is still written with digits.
      {"d.MM.yy 'Md'.", "DMY", "DD.MM.YYYY", "!99.99.9999;1;0", "01012001", "D.M.Y", "17.05.2004"},
      {"d MMM yyyy", "DMY", "DD MM YYYY", "!99 99 9999;1;0", "01012001", "D M Y", "17 05 2004"},
      // A format that leaves a part out still shows all three.
      {"MM/yy", "MYD", "MM/YYYY/DD", "!99/9999/99;1;0", "01200101", "M/Y/D", "05/2004/17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const TDateClass date{s(c.format)};
    EXPECT_EQ(date.DateOrder(), s(c.order));
    EXPECT_EQ(date.DisplayPattern(), s(c.pattern));
    EXPECT_EQ(date.EditMask(), s(c.mask));
    EXPECT_EQ(date.DefaultDateText(), s(c.defaultText));
    EXPECT_EQ(date.GetDateOrder(), s(c.orderText));
    EXPECT_EQ(date.DateIntToText(20040517), s(c.may17));
  }
}

TEST(DateClass, FormatComesFromTheGivenLocale) {
  const TDateClass us{QLocale(QLocale::English, QLocale::UnitedStates)};
  EXPECT_EQ(us.DisplayPattern(), s("MM/DD/YYYY"));
  EXPECT_EQ(us.DateIntToText(20040517), s("05/17/2004"));
  const TDateClass german{QLocale(QLocale::German, QLocale::Germany)};
  EXPECT_EQ(german.DisplayPattern(), s("DD.MM.YYYY"));
  EXPECT_EQ(german.GetDateOrder(), s("D.M.Y"));
}

TEST(DateClass, DateIntToTextRejectsWhatIsNoStoredDate) {
  const TDateClass date{s("dd.MM.yyyy")};
  for (const int value : {0, -20040517, 2004051, 200405170}) EXPECT_EQ(date.DateIntToText(value), QString()) << value;
}

TEST(DateClass, TodayAsInteger) {
  const auto asInt = [](const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); };
  const int before = asInt(QDate::currentDate());
  const int today = TDateClass::GetTodayInt();
  const int after = asInt(QDate::currentDate());
  EXPECT_TRUE(today == before || today == after) << today;
  EXPECT_EQ(QDate::fromString(QString::number(today), s("yyyyMMdd")), QDate::currentDate().addDays(today == after ? 0 : -1));
}

// As the patterns "^\\d\\d$" and "^\\d{4}$" match: ASCII digits only, a line feed allowed
// after them.
TEST(DateClass, IsDigitsAsThePatternMatches) {
  const struct {
    const char16_t* text;
    int count;
    bool digits;
  } cases[] = {
      {u"12", 2, true},     {u"1", 2, false},       {u"123", 2, false},   {u"1a", 2, false},
      {u"12\n", 2, true},   {u"12\n\n", 2, false},   {u"\n12", 2, false},  {u"12 ", 2, false},
      {u"1999", 4, true},   {u"19\u0661\u0662", 4, false}, {u"", 0, true},  {u"", 2, false},
      {u"0512\n", 4, true}, {u"-512", 4, false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(IsDigits(text, c.count), c.digits);
    const QRegularExpression pattern(QStringLiteral("^\\d{%1}$").arg(c.count));
    EXPECT_EQ(IsDigits(text, c.count), pattern.match(text).hasMatch());
  }
}

TEST(DateClass, PadTwoDigits) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"5", "05"}, {"12", "12"}, {"", ""}, {"123", "123"}};
  for (const auto& c : cases) EXPECT_EQ(PadTwoDigits(s(c.in)), s(c.out)) << c.in;
}

}  // namespace
