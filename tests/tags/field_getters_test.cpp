// The fields a list shows, read from files another tagger wrote, quick and full: the year
// as a number and as text, the track and disc, and text fields with blanks at their ends or
// several values. Each row holds what the user sees, and the number getters must agree with
// the texts the same object shows.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mp3object_testing.h"
#include "support/mutagen_peer.h"

using namespace mp3test;

namespace {

// path, version (3 or 4), recording time, title (values joined by "|"), track, disc,
// original release time, release time, ID3v1 year ("-": no ID3v1 tag), ID3v1 track. An
// empty value writes no frame.
const char* const tagScript = R"(
import sys
from mutagen.id3 import ID3, TDRC, TDOR, TDRL, TIT2, TPE1, TRCK, TPOS, Encoding
path, version, date, title, track, disc, original, release, v1year, v1track = sys.argv[1:11]
t = ID3()
t.add(TPE1(encoding=Encoding.UTF8, text="Artist"))
if date: t.add(TDRC(encoding=Encoding.UTF8, text=date))
if title: t.add(TIT2(encoding=Encoding.UTF8, text=title.split("|")))
if track: t.add(TRCK(encoding=Encoding.UTF8, text=track))
if disc: t.add(TPOS(encoding=Encoding.UTF8, text=disc))
if original: t.add(TDOR(encoding=Encoding.UTF8, text=original))
if release: t.add(TDRL(encoding=Encoding.UTF8, text=release))
t.save(path, v2_version=int(version), v1=0)
if v1year != "-":
    def field(text, size): return text.encode("latin-1")[:size].ljust(size, b"\0")
    v1 = b"TAG" + field("V1 Title", 30) + field("V1 Artist", 30) + field("", 30) + field(v1year, 4)
    v1 += field("", 28) + b"\0" + bytes([int(v1track)]) + bytes([255])
    with open(path, "ab") as f: f.write(v1)
print("{}")
)";

struct Row {
  const char* name;
  int version;
  const char* date;
  const char* title;
  const char* track;
  const char* disc;
  const char* v1Year;  // "-": no ID3v1 tag
  int v1Track;
  // What the getters give.
  int yearValue;         // GetUnifiedYearValue
  int yearValueEx;       // GetUnifiedYearValueEx
  bool yearFromV1;
  const char* yearText;  // GetUnifiedYear
  const char* titleText;
  const char* trackText;  // GetUnifiedTrackEx
  bool trackFromV1;
  const char* cdText;  // GetCD
};

const Row rows[] = {
    {"PlainYear", 4, "2001", "Title", "5", "", "-", 0, 2001, 2001, false, "2001", "Title", "05", false, ""},
    {"FullDate", 4, "2001-05-06", "Title", "5/12", "1/2", "-", 0, 2001, 2001, false, "2001", "Title", "05/12", false,
     "01/02"},
    {"DateWithTime", 4, "1999-12-31T23:59", "Title", "12/3", "0/0", "-", 0, 1999, 1999, false, "1999", "Title",
     "12/03", false, ""},
    {"V23Year", 3, "1987", "Title", "0", "3", "-", 0, 1987, 1987, false, "1987", "Title", "", true, "03/00"},
    {"YearZeros", 4, "0000", "Title", "", "", "1995", 7, 1995, 1995, true, "1995", "Title", "07", true, ""},
    {"YearOne", 4, "1", "Title", "", "", "-", 0, 0, 1, false, "0001", "Title", "", true, ""},
    {"NoYearFallsToV1", 4, "", "Title", "", "", "2003", 9, 2003, 2003, true, "2003", "Title", "09", true, ""},
    {"NoYearV1Zeros", 4, "", "Title", "3", "", "0000", 4, 0, 0, true, "", "Title", "03", false, ""},
    {"NoYearAnywhere", 3, "", "Title", "", "0/7", "-", 0, 0, 0, true, "", "Title", "", true, "00/07"},
    {"InvalidDateYearOnly", 4, "2001-13-45", "Title", "", "", "-", 0, 2001, 2001, false, "2001", "Title", "", true, ""},
    {"V1YearOne", 3, "", "Title", "", "", "1", 0, 0, 0, true, "", "Title", "", true, ""},
    {"V1YearBlanks", 3, "", "Title", "", "", " 88 ", 2, 88, 88, true, "88", "Title", "02", true, ""},
    {"BlanksAroundTitle", 4, "2010", "  Title with blanks\t ", "7", "", "-", 0, 2010, 2010, false, "2010",
     "Title with blanks", "07", false, ""},
    {"NoBreakSpaceEnds", 4, "2010", "\u00a0Title\u00a0", "", "", "-", 0, 2010, 2010, false, "2010", "Title", "", true,
     ""},
    {"SeveralValues", 4, "2010", "One|Two |Three", "", "", "-", 0, 2010, 2010, false, "2010", "One; Two ; Three", "",
     true, ""},
    // The break between values anywhere in texts shorter and longer than eight characters.
    {"SeveralShortValues", 4, "2010", "A|B", "", "", "-", 0, 2010, 2010, false, "2010", "A; B", "", true, ""},
    {"BreakSeventh", 4, "2010", "Seven c|abcdefghijk", "", "", "-", 0, 2010, 2010, false, "2010",
     "Seven c; abcdefghijk", "", true, ""},
    {"BreakEighth", 4, "2010", "Eight ch|x", "", "", "-", 0, 2010, 2010, false, "2010", "Eight ch; x", "", true, ""},
    {"BreakInTheLastEight", 4, "2010", "Seventeen chars!!|ab", "", "", "-", 0, 2010, 2010, false, "2010",
     "Seventeen chars!!; ab", "", true, ""},
    {"LongSingleValue", 4, "2010", "A single value without a break, \u00e9\u4e00", "", "", "-", 0, 2010, 2010, false,
     "2010", "A single value without a break, \u00e9\u4e00", "", true, ""},
    {"SeveralValuesV23", 3, "2010", "One|Two", "", "", "-", 0, 2010, 2010, false, "2010", "One/Two", "", true, ""},
    {"EmptyTitleFallsToV1", 4, "2010", "", "", "", "2010", 4, 2010, 2010, false, "2010", "V1 Title", "04", true, ""},
    {"BigTrack", 4, "2010", "Title", "123/456", "10/12", "-", 0, 2010, 2010, false, "2010", "Title", "123/456", false,
     "10/12"},
    // Tracks whose text is near the texts for no track: only "00" (and "-1") are none.
    {"TrackZeroOfTotal", 4, "2010", "Title", "0/5", "", "-", 0, 2010, 2010, false, "2010", "Title", "00/05", false, ""},
    {"TrackZeroZero", 4, "2010", "Title", "0/0", "", "2010", 6, 2010, 2010, false, "2010", "Title", "06", true, ""},
    {"TrackTen", 4, "2010", "Title", "10", "", "-", 0, 2010, 2010, false, "2010", "Title", "10", false, ""},
    // Ends that are no blanks, or blanks outside ASCII.
    {"ControlCharacterEnds", 4, "2010", "\u0001Title\u0001", "", "", "-", 0, 2010, 2010, false, "2010",
     "\u0001Title\u0001", "", true, ""},
    {"IdeographicSpaceEnd", 4, "2010", "Title\u3000", "", "", "-", 0, 2010, 2010, false, "2010", "Title", "", true, ""},
    {"AccentedEnds", 4, "2010", "\u00e9t\u00e9", "", "", "-", 0, 2010, 2010, false, "2010", "\u00e9t\u00e9", "", true,
     ""},
    {"TildeAndBangEnds", 4, "2010", "~Title!", "", "", "-", 0, 2010, 2010, false, "2010", "~Title!", "", true, ""},
};

class FieldGetters : public ::testing::TestWithParam<Row> {};

TEST_P(FieldGetters, QuickAndFullLoadsShowTheTaggersValues) {
  if (!peer::haveMutagen()) FAIL() << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  const Row& r = GetParam();
  QTemporaryDir dir;
  const QString path = copyFixture(dir, "cbr_mpeg1_l3.mp3", "file.mp3");
  ASSERT_TRUE(peer::runMutagen(tagScript, {path, QString::number(r.version), QString::fromUtf8(r.date),
                                           QString::fromUtf8(r.title), r.track, r.disc, "", "", r.v1Year,
                                           QString::number(r.v1Track)}));
  for (const bool quick : {true, false}) {
    SCOPED_TRACE(quick ? "quick load" : "full load");
    TMP3Object o;
    ASSERT_TRUE(quick ? o.QuickLoadFromFile(path) : o.LoadFromFile(path));
    bool yearFromV1 = !r.yearFromV1;
    EXPECT_EQ(o.GetUnifiedYearValue(), r.yearValue);
    EXPECT_EQ(o.GetUnifiedYearValueEx(yearFromV1), r.yearValueEx);
    EXPECT_EQ(yearFromV1, r.yearFromV1);
    EXPECT_EQ(o.GetUnifiedYear(), QString::fromUtf8(r.yearText));
    // The number read from the stored year is the number of the year's text.
    EXPECT_EQ(o.GetRecordingYearValue(), o.GetRecordingYear().toInt());
    EXPECT_EQ(o.GetUnifiedTitle(), QString::fromUtf8(r.titleText));
    bool trackFromV1 = !r.trackFromV1;
    EXPECT_EQ(o.GetUnifiedTrackEx(trackFromV1), QString::fromUtf8(r.trackText));
    EXPECT_EQ(trackFromV1, r.trackFromV1);
    // Without the fallback to ID3v1: the ID3v2 track alone, where the file has that tag.
    if (!r.trackFromV1) {
      EXPECT_EQ(o.GetUnifiedTrack(), QString::fromUtf8(r.trackText));
    }
    EXPECT_EQ(o.GetCD(), QString::fromUtf8(r.cdText));
    EXPECT_EQ(o.GetArtist(), QStringLiteral("Artist"));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FieldGetters, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The release and original release years: a year of 1 or -1 counts as none, and an
// original release time is read even where its frame is absent.
TEST(FieldGetters, ReleaseYearsAsNumbersMatchTheirTexts) {
  if (!peer::haveMutagen()) FAIL() << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  const std::tuple<const char*, const char*, int, int> cases[] = {
      {"1975-03-01", "2005", 1975, 2005}, {"1980", "1", 1980, 0}, {"", "", 0, 0}, {"0000", "abcd", 0, 0}};
  for (const auto& [original, release, originalYear, releaseYear] : cases) {
    SCOPED_TRACE(std::string(original) + " / " + release);
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "cbr_mpeg1_l3.mp3", "file.mp3");
    ASSERT_TRUE(peer::runMutagen(tagScript, {path, "4", "2001", "Title", "", "", QString::fromUtf8(original),
                                             QString::fromUtf8(release), "-", "0"}));
    TMP3Object o;
    ASSERT_TRUE(o.QuickLoadFromFile(path));
    EXPECT_EQ(o.GetOriginalReleaseYearValue(), originalYear);
    EXPECT_EQ(o.GetReleaseYearValue(), releaseYear);
  }
}

}  // namespace
