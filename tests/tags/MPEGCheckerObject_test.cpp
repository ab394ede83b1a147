/*
 * Puts MPEG files together from tags, frames and junk, has TMPEGCheckerObject walk them, and
 * compares its verdict, sync errors, audio bounds and HTML report with values worked out by hand.
 * The helpers return plain bytes, so a file is a sum of parts and its offsets follow from their
 * lengths. The fixture writes the bytes to a temporary folder, runs CheckFile and then fetches the
 * report. The texts are returned as a copy, while numbers such as EndPos stay in the one checker
 * of the test and belong to the file checked last.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stream_peer.h"
#include "tags/MPEGCheckerObjectUnit.h"

namespace {

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame.
constexpr int kFrameLength = 417;

// The length follows from the header: 144 * 128000 / 44100 = 417.9, cut to 417. Behind the four
// header bytes the frame is all zeros.
QByteArray frames(int count) {
  QByteArray frame(kFrameLength, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x90);
  frame[3] = char(0x44);
  return frame.repeated(count);
}

// An ID3v2.3 header with `padding` bytes of padding and no frames.
QByteArray id3v2(int padding) {
  QByteArray tag("ID3\x03\x00\x00", 6);
  // The size is stored with seven bits a byte and leaves out the 10-byte header: 90 becomes 00 00
  // 00 5A and the tag takes 100 bytes, while 200 would become 00 00 01 48.
  for (int shift : {21, 14, 7, 0}) tag.append(char((padding >> shift) & 0x7F));
  return tag + QByteArray(padding, '\0');
}

QByteArray id3v1() { return QByteArray("TAG").leftJustified(128, ' '); }

// The six digits count the body from LYRICSBEGIN on, here 24, but neither themselves nor the end
// mark; the whole tag is 39 bytes long.
QByteArray lyrics3() {
  const QByteArray body = "LYRICSBEGININD00005hello";
  return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

// The filler byte is neither 0xFF, which could begin a sync, nor zero, which the stream reader
// skips ahead of the first frame.
QByteArray junk(int size) { return QByteArray(size, '\x11'); }

struct Checked {
  QString verdict;
  QStringList lines;
  QString report;
};

class MPEGChecker : public ::testing::Test {
 protected:
  QString write(const QByteArray& bytes, const QString& name = QStringLiteral("song.mp3")) {
    const QString path = dir.filePath(name);
    QFile f(path);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. The file is closed
    // on return, so the checker finds all its bytes.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  Checked check(const QString& path) {
    Checked c;
    c.verdict = checker.CheckFile(path);
    checker.GetReport(c.lines);
    c.report = c.lines.join(QStringLiteral("\r\n"));
    return c;
  }
  Checked check(const QByteArray& bytes) { return check(write(bytes)); }

  static QStringList matching(const Checked& c, const QString& pattern) {
    QStringList found;
    for (const QString& line : c.lines)
      if (line.contains(QRegularExpression(pattern))) found << line;
    return found;
  }

  QTemporaryDir dir;
  TMPEGCheckerObject checker;
};

TEST_F(MPEGChecker, CleanFileBetweenTagsIsGood) {
  const Checked c = check(id3v2(90) + frames(20) + id3v1());
  EXPECT_EQ(c.verdict, "Good");
  // The bits add up: 1 for ID3v1 and 2 for ID3v2 give 3; the next test gets 5 from ID3v1 and 4 for
  // Lyrics3.
  EXPECT_EQ(checker.TagBits, 3);
  EXPECT_EQ(checker.AudioStart, 100);
  EXPECT_EQ(checker.EndPos, 100 + 20 * kFrameLength);
  EXPECT_TRUE(checker.IsComplete());
  EXPECT_EQ(checker.SyncErrors, 0);
  EXPECT_TRUE(c.lines.contains("First MPEG sync found at: 100<br>"));
  EXPECT_TRUE(c.lines.contains("<br>20 MPEG syncs read. Filepos: 8440<br>"));
  EXPECT_TRUE(c.report.contains("<span class=\"sh\">ID3 v1.x tag present:</span> Yes<br>"));
  EXPECT_TRUE(c.report.contains("<span class=\"sh\">Lyrics 3 v2.0 tag present:</span> No\r\n<p>"));
  EXPECT_TRUE(c.report.contains("<span class=\"sh\">MPEG 1 Layer III</span>"));
  EXPECT_FALSE(c.report.contains("not complete"));
}

TEST_F(MPEGChecker, Lyrics3BeforeID3v1EndsTheAudio) {
  const Checked c = check(frames(5) + lyrics3() + id3v1());
  EXPECT_EQ(checker.TagBits, 5);
  EXPECT_EQ(checker.EndPos, 5 * kFrameLength);
  EXPECT_EQ(c.verdict, "Good");
}

struct GapCase {
  int gap;
  const char* line;  // empty: no first-sync line
  const char* verdict;
};

TEST_F(MPEGChecker, DistanceOfTheFirstFrameFromTheTagScores) {
  // The tag is 20 bytes long, so with a gap of 100 the frame lies at 120: the number in these
  // lines is the distance from the tag. The pair 16383 and 16384 pins the edge between the first
  // two classes.
  const GapCase cases[] = {
      {100, "<span class=\"et0\">First MPEG sync found at: 100<br></span>", "Rather Good"},
      {16383, "<span class=\"et0\">First MPEG sync found at: 16383<br></span>", "Rather Good"},
      {16384, "<span class=\"et1\">First MPEG sync found at: 16384<br></span>", "Medium"},
      {40000, "<span class=\"et2\">First MPEG sync found at: 40000<br></span>", "Medium"},
      {70000, "", "Good"},
  };
  for (const GapCase& gc : cases) {
    // Leading zeros are skipped by the stream reader, so the frame is found however far in.
    const Checked c = check(id3v2(10) + QByteArray(gc.gap, '\0') + frames(4));
    SCOPED_TRACE(gc.gap);
    EXPECT_EQ(c.verdict, gc.verdict);
    EXPECT_EQ(checker.SyncErrors, 0);
    const QStringList syncLines = matching(c, "First MPEG sync");
    if (*gc.line) EXPECT_EQ(syncLines, QStringList{gc.line});
    else EXPECT_TRUE(syncLines.isEmpty());
  }
}

TEST_F(MPEGChecker, VerdictByScore) {
  const std::pair<int, const char*> table[] = {
      {0, "Good"}, {1, "Rather Good"}, {2, "Medium"}, {7, "Medium"}, {8, "Bad"}, {30, "Bad"}};
  for (const auto& [score, verdict] : table) EXPECT_EQ(TMPEGCheckerObject::VerdictForScore(score), verdict) << score;
}

TEST_F(MPEGChecker, FileCutInItsLastFrameIsMaybeNotCompleteWithoutPoints) {
  // The cut leaves 2402 bytes: the sixth frame starts at 2085 with its header intact and lacks
  // only its end.
  const Checked c = check(frames(6).chopped(100));
  EXPECT_EQ(c.verdict, "Good");
  EXPECT_FALSE(checker.IsComplete());
  EXPECT_EQ(c.lines.last(), "<span class=\"et0\">File is maybe not complete</span>");
}

TEST_F(MPEGChecker, EightBreaksAreBadAndTheEighthIsRed) {
  QByteArray bytes = frames(2);
  for (int i = 0; i < 8; ++i) bytes += junk(10) + frames(2);
  const Checked c = check(bytes);
  EXPECT_EQ(c.verdict, "Bad");
  EXPECT_EQ(checker.SyncErrors, 8);
  EXPECT_TRUE(checker.IsComplete());
  const QStringList breaks = matching(c, "MPEG sync error found at");
  ASSERT_EQ(breaks.size(), 8);
  // The first break sits right after two frames: reported three bytes past it.
  EXPECT_EQ(breaks[0], QString("<span class=\"et0\">MPEG sync error found at: %1<br></span>").arg(2 * kFrameLength + 3));
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(breaks[i].startsWith("<span class=\"et1\">")) << i;
  EXPECT_TRUE(breaks[7].startsWith("<span class=\"et2\">"));
  EXPECT_TRUE(c.lines.contains("8 MPEG sync errors found<br>"));
}

TEST_F(MPEGChecker, TagWhereAFrameWasExpectedEndsTheWalkWithoutABreak) {
  // "TAG" inside the audio, not 128 bytes before the end: no ID3v1 tag, yet the walk stops.
  const Checked c = check(frames(3) + QByteArray("TAG") + junk(300));
  EXPECT_EQ(checker.TagBits, 0);
  EXPECT_EQ(checker.SyncErrors, 0);
  EXPECT_EQ(c.verdict, "Good");
  EXPECT_TRUE(c.lines.contains("<br>3 MPEG syncs read. Filepos: 1251<br>"));
  EXPECT_FALSE(checker.IsComplete());
}

TEST_F(MPEGChecker, MPEG25FramesFailTheWalk) {
  // MPEG 2.5 headers clear the last of the twelve sync bits that MPEG 1 and 2 set.
  const Checked c = check(streamFixture("cbr_mpeg25_l3_mono.mp3"));
  EXPECT_GE(checker.SyncErrors, 1);
  EXPECT_NE(c.verdict, "Good");
}

TEST_F(MPEGChecker, EncodedFixturesWalkWithoutBreaks) {
  for (const char* name : {"cbr_mpeg1_l3.mp3", "cbr_mpeg2_l3.mp3", "mpeg1_l2.mp2", "vbr_mpeg1_l3_xing.mp3"}) {
    const Checked c = check(streamFixture(name));
    EXPECT_EQ(checker.SyncErrors, 0) << name;
  }
}

TEST_F(MPEGChecker, DamagedTagsAndStreamsAreReportedNotTrusted) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // Four bytes of 7F claim a tag of 268435455 bytes in a file of 844. In the last case the bit
  // rate index is 15, which is not allowed, so no frame length can be computed. That case must
  // stay last: the check behind the loop reads what it left in the checker.
  const Case cases[] = {
      {"empty", QByteArray()},
      {"shorter than a header", QByteArray("\xFF\xFB", 2)},
      {"ID3v2 size past the end", id3v2(10).left(10).replace(6, 4, QByteArray("\x7F\x7F\x7F\x7F", 4)) + frames(2)},
      {"no frame at all", junk(5000)},
      {"header without rates first", QByteArray("\xFF\xFB\xF0\x44", 4) + junk(800)},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    const Checked c = check(cs.bytes);
    EXPECT_GE(checker.EndPos, checker.AudioStart);
    EXPECT_LE(checker.EndPos, checker.FileSize);
    EXPECT_FALSE(c.verdict.isEmpty());
  }
  EXPECT_EQ(checker.SyncErrors, 1) << "a header whose length is unknown cannot be skipped: one break";
}

TEST_F(MPEGChecker, MissingFileIsBad) {
  const Checked c = check(dir.filePath("gone.mp3"));
  EXPECT_EQ(c.verdict, "Bad");
  EXPECT_TRUE(c.report.contains("gone.mp3"));
}

TEST_F(MPEGChecker, ReportIsValidHtmlWithTheFileNameAsText) {
  // A slash cannot be part of a file name, so the tag is opened twice instead of closed. The %1
  // would be replaced if the name went through a later arg().
  const QString name = QStringLiteral("<b>Rock & Roll %1 ²<b>.mp3");
  const Checked c = check(write(id3v2(10) + junk(40) + frames(3), name));
  EXPECT_TRUE(c.report.startsWith("<html>\r\n<head>\r\n<title>Vantor² MPEG checker report</title>\r\n"));
  EXPECT_TRUE(c.report.contains("&lt;b&gt;Rock &amp; Roll %1 ²&lt;b&gt;.mp3")) << "escaped once, the %1 kept";
  EXPECT_FALSE(c.report.contains("<b>"));

  const QString page = dir.filePath("report.html");
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(c.report.toUtf8());
  f.close();
  const auto run = runTool("xmllint", {"--html", "--noout", page});
  if (!run) FAIL() << "xmllint is not installed" << " (scripts/setup.sh installs it)";
  EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
  // The HTML parser repairs much of what it complains about, so the exit code alone could hide a
  // fault.
  EXPECT_TRUE(run->output.isEmpty()) << run->output.toStdString();
}

}  // namespace

namespace {

TEST_F(MPEGChecker, LongFilesAreWalkedOnlyOverTheirFirstPart) {
  // MPEG-2 Layer III, 8 kbit/s at 24 kHz: 24 bytes a frame.
  QByteArray frame(24, '\0');
  frame.replace(0, 4, QByteArray("\xFF\xF3\x14\x44", 4));
  // At 72 * 8000 / 24000 = 24 bytes a frame the file stays small. The nine extra frames lie past
  // the bound: the walk ends after 30001 syncs at byte 720024, and the unread rest costs no
  // points. The 30001 is written out, so a change of MaxWalkSteps needs a change here.
  const Checked c = check(frame.repeated(TMPEGCheckerObject::MaxWalkSteps + 9));
  EXPECT_TRUE(c.lines.contains(QString("<br>30001 MPEG syncs read. Filepos: %1<br>").arg(30001 * 24)));
  EXPECT_EQ(c.verdict, "Good");
  EXPECT_FALSE(checker.IsComplete());
}

}  // namespace
