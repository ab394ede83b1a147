/*
 * Turns small cue sheets into mix sub-tracks and compares the lengths, artists and titles that
 * come out. A sheet passes through two steps: ReadCueSheet takes the track blocks with their start
 * times from the bytes, and CueSheetMixTracks makes lengths from those starts and the play length
 * in seconds. A sub-track lasts until the next start, the last one until the end of the file.
 */
#include <gtest/gtest.h>

#include "support/qstring_print.h"
#include "templates/MixTagCueSheet.h"

namespace {

// The texts are UTF-8 from this source, whatever encoding the sheet has; a field the sheet leaves
// out is expected as an empty string.
struct Expected {
  int length;
  const char* artist;
  const char* title;
};

void ExpectTracks(const std::vector<TMixTrack>& tracks, const std::vector<Expected>& expected, const char* name) {
  // A wrong count must end the helper here, because the loop below indexes tracks by the expected
  // size.
  ASSERT_EQ(tracks.size(), expected.size()) << name;
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(tracks[k].SongLength, expected[k].length) << name << " #" << k;
    EXPECT_EQ(tracks[k].Artist, QString::fromUtf8(expected[k].artist)) << name << " #" << k;
    EXPECT_EQ(tracks[k].Title, QString::fromUtf8(expected[k].title)) << name << " #" << k;
  }
}

TEST(MixTagCueSheet, TrackBlocksGiveSubTracks) {
  struct Case {
    const char* name;
    QByteArray sheet;
    int playLength;
    std::vector<Expected> expected;
  };
  // Starts are whole seconds, the frames being dropped: 07:00:74 counts as 420, so on a 600 second
  // file the third sub-track gets 180. The largest start, 35791394:07, is 2147483640 + 7 =
  // 2147483647, just what an int holds. A difference below zero becomes 0, as with starts 120 and
  // 60 on a 50 second file.
  const Case cases[] = {
      {"three starts on a 600 s file",
       "PERFORMER \"Album Artist\"\r\nTITLE \"Album\"\r\nFILE \"mix.mp3\" MP3\r\n"
       "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    PERFORMER \"A\"\r\n    INDEX 01 00:00:00\r\n"
       "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    PERFORMER \"B\"\r\n    INDEX 01 03:30:00\r\n"
       "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    PERFORMER \"C\"\r\n    INDEX 01 07:00:74\r\n",
       600,
       {{210, "A", "One"}, {210, "B", "Two"}, {180, "C", "Three"}}},
      {"minutes past 99 and an unquoted FILE",
       "FILE long.mp3 MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 123:00:00\n",
       7400,
       {{7380, "", ""}, {20, "", ""}}},
      {"a pregap is no sub-track of its own",
       "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"Two\"\n"
       "INDEX 00 01:58:00\nINDEX 01 02:00:00\n",
       300,
       {{120, "", ""}, {180, "", "Two"}}},
      {"a missing PERFORMER shifts nothing",
       "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
       "TRACK 02 AUDIO\nTITLE \"Two\"\nPERFORMER \"B\"\nINDEX 01 01:00:00\n",
       100,
       {{60, "", "One"}, {40, "B", "Two"}}},
      {"a block without INDEX 01 gives nothing",
       "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nTITLE \"Lost\"\nTRACK 02 AUDIO\nTITLE \"Kept\"\nINDEX 01 00:10:00\n",
       70,
       {{60, "", "Kept"}}},
      {"Windows-1252 text",
       QByteArray("FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nPERFORMER \"Bj\xF6rk\"\nTITLE \"Caf\xE9 \x80 \x96 x\"\n"
                  "INDEX 01 00:00:00\n"),
       10,
       {{10, "Björk", "Café € – x"}}},
      {"UTF-8 text", "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nTITLE \"Café\"\nINDEX 01 00:00:00\n", 10, {{10, "", "Café"}}},
      {"the largest start there is",
       "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 35791394:07:00\n",
       2147483647,
       {{2147483647, "", ""}, {0, "", ""}}},
      {"minutes near 2^31 and beyond 64 bits count as no start",
       "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 35791395:00:00\n"
       "TRACK 03 AUDIO\nINDEX 01 2147483647:00:00\nTRACK 04 AUDIO\nINDEX 01 99999999999999999999:00:00\n"
       "TRACK 05 AUDIO\nINDEX 01 00:2147483648:00\n",
       100,
       {{100, "", ""}}},
      {"starts out of order whose lengths add up past 2^31 give nothing",
       "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 35791394:00:00\n"
       "TRACK 03 AUDIO\nINDEX 01 00:00:00\nTRACK 04 AUDIO\nINDEX 01 35791394:00:00\n",
       2147483000,
       {}},
      {"starts out of order and past the end never give a negative length",
       "FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 02:00:00\nTRACK 02 AUDIO\nINDEX 01 01:00:00\n",
       50,
       {{0, "", ""}, {0, "", ""}}},
  };
  for (const Case& c : cases) ExpectTracks(CueSheetMixTracks(ReadCueSheet(c.sheet), c.playLength), c.expected, c.name);
}

// The reader itself must return nothing here, before lengths are worked out: a block counts after
// a FILE line and needs an INDEX 01 that parses as a time, which "soon" does not. Empty input
// gives an empty list.
TEST(MixTagCueSheet, NothingBeforeTheFileLineAndNoStartTimesGiveNoTracks) {
  for (const QByteArray& sheet :
       {QByteArray("TRACK 01 AUDIO\nINDEX 01 00:00:00\n"), QByteArray("FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nTITLE \"x\"\n"),
        QByteArray("FILE \"m.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 soon\n"), QByteArray()})
    EXPECT_TRUE(ReadCueSheet(sheet).empty()) << sheet.toStdString();
}

}  // namespace
