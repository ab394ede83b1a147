#include <gtest/gtest.h>

#include "playback/M3UClassUnit.h"
#include "playlist_fixture.h"

namespace {

TEST(M3UClass, ExtendedFileReadsBackAndAsPlainLines) {
  PlaylistFolder f;
  const QString a = f.touch("music/Ærø – live/a.mp3");
  const QString b = f.touch("music/b.MP2");
  TM3UClass m3u;
  m3u.Extended = true;
  m3u.PictureFile = f.path("covers/front.jpg");
  m3u.AddEntry(a, "Artist – Title", 215);
  m3u.AddEntry(b, "line\nbreak", 3);
  const QString file = f.path("list.m3u");
  ASSERT_TRUE(m3u.SaveToFile(file)) << qPrintable(m3u.ErrorText());

  const QByteArray expected = ("#EXTM3U (VT2_PIC_FILENAME=\"" + m3u.PictureFile + "\")\r\n#EXTINF:215,Artist – Title\r\n" +
                               a + "\r\n#EXTINF:3,line break\r\n" + b + "\r\n")
                                  .toUtf8();
  EXPECT_EQ(f.read("list.m3u"), expected);

  // Any plain line reader sees the same entries: the lines that are not comments.
  const PeerResult py = runPython(R"(
import sys
for line in open(sys.argv[1], encoding='utf-8', newline=''):
    line = line.rstrip('\r\n')
    if line and not line.startswith('#'): print(line)
)",
                                  {file});
  ASSERT_TRUE(py.ran) << "python3 is needed (scripts/setup.sh)";
  ASSERT_EQ(py.exitCode, 0) << qPrintable(py.err);
  EXPECT_EQ(py.out, a + "\n" + b + "\n");

  TM3UClass back;
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(back.PictureFile, m3u.PictureFile);
  EXPECT_EQ(pathsOf(back), QStringList({a, b}));
  // The titles and lengths come back as written (a line break was written as a blank).
  ASSERT_EQ(back.Entries.size(), 2u);
  EXPECT_EQ(back.Entries[0].Title, "Artist – Title");
  EXPECT_EQ(back.Entries[0].Length, 215);
  EXPECT_EQ(back.Entries[1].Title, "line break");
  EXPECT_EQ(back.Entries[1].Length, 3);

  TM3UClass plain;
  plain.AddEntry(a, "ignored", 1);
  ASSERT_TRUE(plain.SaveToFile(file));
  EXPECT_EQ(f.read("list.m3u"), (a + "\r\n").toUtf8());
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_TRUE(back.PictureFile.isEmpty());
}

// Every entry of a kind the program plays is kept, whether its file is there or not (the
// import says which are missing); only other kinds are left out, and listed.
TEST(M3UClass, HandWrittenFileResolvesPathsAndKeepsEveryPlayableEntry) {
  PlaylistFolder f;
  const QString a = f.touch("lists/a.mp3");
  const QString up = f.touch("shared/up.mp3");
  const QString abs = f.touch("elsewhere/abs.Mp3");
  f.touch("lists/c.ogg");
  f.touch("lists/d.mpc");
  f.touch("lists/notes.txt");
  f.touch("lists/\\rooted.mp3");
  f.write("lists/folder.mp3/keep", "");  // a folder, not a file
  f.touch("lists/trail.mp3");
  // Blanks before a name are skipped, as players skip them; blanks after it are part of it:
  // "trail.mp3 " is not the file "trail.mp3".
  const QString file = f.write("lists/hand.m3u", ("#EXTM3U\n#EXTINF:1,one\n \t a.mp3\r\n\r\n../shared/up.mp3\r" + abs +
                                                  "\nc.ogg\nd.mpc\nnotes.txt\nmissing.mp3\n\\rooted.mp3\nfolder.mp3\n"
                                                  "file://" + f.path("lists/c.ogg") + "\n  #comment\ntrail.mp3 \n")
                                                     .toUtf8());
  TM3UClass m3u;
  ASSERT_TRUE(m3u.LoadFromFile(file));
  EXPECT_EQ(pathsOf(m3u), QStringList({a, up, abs, f.path("lists/c.ogg"),
                                       f.path("lists/d.mpc"), f.path("lists/missing.mp3"),
                                       f.path("lists/\\rooted.mp3"), f.path("lists/c.ogg")}));
  // A folder named like a song is no file to play: it is named with the other skipped entries.
  EXPECT_EQ(m3u.Skipped, (QStringList{"notes.txt", "folder.mp3", "trail.mp3 "}));
  EXPECT_EQ(m3u.Entries[0].Title, "one") << "an #EXTINF line belongs to the path after it";
  EXPECT_EQ(m3u.Entries[1].Title, "");
  EXPECT_TRUE(QFileInfo(up).isFile());
}

// "#EXTINF" as other programs write it: attributes after the length, a stream's -1, a
// fractional length, commas inside the title, no title at all.
TEST(M3UClass, ExtendedInfoOfOtherProgramsIsRead) {
  PlaylistFolder f;
  const QString file = f.write("x.m3u",
                               "#EXTM3U\n#EXTINF:215 tvg-id=\"a,b\",Artist, The - Song\n/m/1.ogg\n#EXTINF:-1,Radio\n/m/2.mp3\n"
                               "#EXTINF:61.6,\n/m/3.mp3\n#EXTINF:abc\n/m/4.mp3\n/m/5.mp3\n");
  TM3UClass m3u;
  ASSERT_TRUE(m3u.LoadFromFile(file));
  ASSERT_EQ(m3u.Entries.size(), 5u);
  const std::pair<QString, int> expected[] = {{"Artist, The - Song", 215}, {"Radio", 0}, {"", 62}, {"", 0}, {"", 0}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m3u.Entries[i].Title, expected[i].first) << i;
    EXPECT_EQ(m3u.Entries[i].Length, expected[i].second) << i;
  }
}

// A known length is written as it is; one that is not known as -1, the "unknown" of
// extended M3U (a 0 would claim an empty song). Reading gives the unknown back as 0.
TEST(M3UClass, UnknownLengthsAreWrittenAsMinusOne) {
  PlaylistFolder f;
  TM3UClass m3u;
  m3u.Extended = true;
  m3u.AddEntry("/m/1.mp3", "Known", 215);
  m3u.AddEntry("/m/2.mp3", "Ghost - Missing", 0);
  m3u.AddEntry("/m/3.mp3", "", -4);
  ASSERT_TRUE(m3u.SaveToFile(f.path("l.m3u"))) << qPrintable(m3u.ErrorText());
  EXPECT_EQ(f.read("l.m3u"), "#EXTM3U\r\n#EXTINF:215,Known\r\n/m/1.mp3\r\n#EXTINF:-1,Ghost - Missing\r\n/m/2.mp3\r\n"
                             "#EXTINF:-1,\r\n/m/3.mp3\r\n");
  TM3UClass back;
  ASSERT_TRUE(back.LoadFromFile(f.path("l.m3u")));
  ASSERT_EQ(back.Entries.size(), 3u);
  EXPECT_EQ(back.Entries[0].Length, 215);
  EXPECT_EQ(back.Entries[1].Length, 0);
  EXPECT_EQ(back.Entries[1].Title, "Ghost - Missing");
}

TEST(M3UClass, RelativeWritingAndReadingBack) {
  PlaylistFolder f;
  const QStringList files = {f.touch("lists/sub/a.mp3"), f.touch("b.mp3"), f.touch("lists/c.mp3")};
  TM3UClass m3u;
  m3u.RelativePaths = true;
  for (const QString& p : files) m3u.AddEntry(p, QString(), 0);
  const QString file = f.path("lists/rel.m3u");
  ASSERT_TRUE(m3u.SaveToFile(file));
  EXPECT_EQ(f.read("lists/rel.m3u"), "sub/a.mp3\r\n../b.mp3\r\nc.mp3\r\n");
  TM3UClass back;
  ASSERT_TRUE(back.LoadFromFile(file));
  QStringList resolved;
  for (const QString& p : pathsOf(back)) resolved << QFileInfo(p).canonicalFilePath();
  QStringList expected;
  for (const QString& p : files) expected << QFileInfo(p).canonicalFilePath();
  EXPECT_EQ(resolved, expected);
}

// A relative name that begins with "#" would be read as a comment by every M3U reader, and
// one that begins with a blank loses it in players, which skip blanks before a name: both
// are written after "./". Absolute names begin with "/" and need nothing. Blanks at either
// end of a name, and titles, come back as written.
TEST(M3UClass, NamesThatWouldReadAsCommentsOrLoseBlanksAreWrittenAfterDotSlash) {
  PlaylistFolder f;
  const QStringList files = {f.touch("lists/#1 in lists.mp3"), f.touch("lists/ lead blank.mp3"),
                             f.touch("lists/#sub/#2.ogg"),      f.touch("lists/Ærø ж 東京.mp2"),
                             f.touch("other/#3.mp3"),           f.touch("lists/ #4 .mp3")};
  const QStringList titles = {"#1", " Lead Blank ", "", "Ærø", "Three", "#4"};
  for (const bool relative : {true, false}) {
    SCOPED_TRACE(relative ? "relative" : "absolute");
    TM3UClass m3u;
    m3u.RelativePaths = relative;
    m3u.Extended = true;
    for (int i = 0; i < files.size(); ++i) m3u.AddEntry(files[i], titles[i], 10 + i);
    const QString file = f.path("lists/list.m3u");
    ASSERT_TRUE(m3u.SaveToFile(file)) << qPrintable(m3u.ErrorText());
    QStringList names;
    for (const QString& line : QString::fromUtf8(f.read("lists/list.m3u")).split("\r\n", Qt::SkipEmptyParts))
      if (!line.startsWith('#')) names << line;
    EXPECT_EQ(names, relative ? QStringList({"./#1 in lists.mp3", "./ lead blank.mp3", "./#sub/#2.ogg",
                                             "Ærø ж 東京.mp2", "../other/#3.mp3", "./ #4 .mp3"})
                              : files);
    TM3UClass back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(pathsOf(back), files);
    ASSERT_EQ(back.Entries.size(), size_t(files.size()));
    for (int i = 0; i < files.size(); ++i) EXPECT_EQ(back.Entries[i].Title, titles[i]) << i;
  }
}

// A name that begins with U+FEFF would, on a file's first line, read as the file's byte-order
// mark: it too is written after "./", and further down it reads as part of the name.
TEST(M3UClass, ANameBeginningWithAByteOrderMarkKeepsIt) {
  PlaylistFolder f;
  const QStringList files = {f.touch("lists/\uFEFFfirst.mp3"), f.touch("lists/\uFEFFsecond.mp3")};
  TM3UClass m3u;
  m3u.RelativePaths = true;
  for (const QString& file : files) m3u.AddEntry(file, QString(), 0);
  ASSERT_TRUE(m3u.SaveToFile(f.path("lists/list.m3u"))) << qPrintable(m3u.ErrorText());
  EXPECT_EQ(f.read("lists/list.m3u"), "./\xEF\xBB\xBF" "first.mp3\r\n./\xEF\xBB\xBF" "second.mp3\r\n");
  TM3UClass back;
  ASSERT_TRUE(back.LoadFromFile(f.write("lists/other.m3u", "#EXTM3U\n\xEF\xBB\xBF" "second.mp3\n")));
  EXPECT_EQ(pathsOf(back), QStringList{files[1]});
  ASSERT_TRUE(back.LoadFromFile(f.path("lists/list.m3u")));
  EXPECT_EQ(pathsOf(back), files);
}

TEST(M3UClass, FailuresAreReportedNotSwallowed) {
  PlaylistFolder f;
  TM3UClass m3u;
  EXPECT_FALSE(m3u.LoadFromFile(f.path("missing.m3u")));
  EXPECT_FALSE(m3u.ErrorText().isEmpty());
  m3u.AddEntry(f.path("a\n/etc/passwd.mp3"), QString(), 0);
  EXPECT_FALSE(m3u.SaveToFile(f.path("out.m3u"))) << "a line break in a path would forge another entry";
  EXPECT_FALSE(QFile::exists(f.path("out.m3u")));
  m3u.Clear();
  EXPECT_FALSE(m3u.SaveToFile(f.path("no/such/folder/out.m3u")));
}

// A file that names no path but holds other lines says so; one of blank lines or of the
// header alone (with or without its picture) is an empty playlist, as written for one.
TEST(M3UClass, AFileNamingNoPathSaysSoUnlessItIsAnEmptyPlaylist) {
  PlaylistFolder f;
  const struct {
    const char* name;
    QByteArray text;
    bool read;
  } cases[] = {
      {"titles", "#EXTM3U\n#EXTINF:60,A\n#EXTINF:-1,B\n", false},
      {"comments", "# by hand\r\n\r\n#another\r\n", false},
      {"empty", "", true},
      {"blank lines", "\r\n \n\t\n", true},
      {"header", "\xEF\xBB\xBF#EXTM3U\r\n", true},
      {"header with picture", "#EXTM3U (VT2_PIC_FILENAME=\"/covers/a.jpg\")\r\n", true},
  };
  for (const auto& c : cases) {
    const QString file = f.write("lists/case.m3u", c.text);
    TM3UClass m3u;
    EXPECT_EQ(m3u.LoadFromFile(file), c.read) << c.name;
    EXPECT_TRUE(m3u.Entries.empty()) << c.name;
    EXPECT_EQ(m3u.ErrorText().contains(file), !c.read) << c.name << ": " << qPrintable(m3u.ErrorText());
  }
}

TEST(M3UClass, JunkEndsCleanly) {
  PlaylistFolder f;
  QByteArray junk;
  for (int i = 0; i < 4096; ++i) junk += char((i * 7919) & 0xff);
  const QString file = f.write("junk.m3u", junk);
  TM3UClass m3u;
  EXPECT_TRUE(m3u.LoadFromFile(file));
  EXPECT_TRUE(m3u.Entries.empty());
  f.write("pic.m3u", "#VT2_PIC_FILENAME\n");  // picture key without "=" or closing text
  EXPECT_TRUE(m3u.LoadFromFile(f.path("pic.m3u")));
}

}  // namespace
