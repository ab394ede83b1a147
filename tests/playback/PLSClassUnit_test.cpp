#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "playback/PLSClassUnit.h"
#include "playlist_fixture.h"
#include "support/playlist_peers.h"

namespace {

TEST(PLSClass, PlainFileLayout) {
  PlaylistFolder f;
  TPLSClass pls;
  for (const char* name : {"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"}) pls.AddEntry(name, "title", 60);
  ASSERT_TRUE(pls.SaveToFile(f.path("p.pls")));
  EXPECT_EQ(f.read("p.pls"),
            "[playlist]\r\nFile1=/m/1.mp3\r\nFile2=/m/2.mp3\r\nFile3=/m/3.mp3\r\nNumberOfEntries=3\r\nVersion=1\r\n");
}

// python's configparser is an independent reader of the INI form.
TEST(PLSClass, ExtendedFileReadsInConfigParserAndBack) {
  PlaylistFolder f;
  const QString a = f.touch("music/Ærø; 100% = live/a.mp3");
  const QString b = f.touch("b.mp3");
  TPLSClass pls;
  pls.Extended = true;
  pls.AddEntry(a, "Title = with % and ; marks", 215);
  pls.AddEntry(b, "Zweiter Titel – ü", 0);
  const QString file = f.path("list.pls");
  ASSERT_TRUE(pls.SaveToFile(file)) << qPrintable(pls.ErrorText());

  const PeerResult py = runPython(R"(
import configparser, json, sys
cp = configparser.ConfigParser(interpolation=None, delimiters=('=',))
cp.read(sys.argv[1], encoding='utf-8')
s = cp['playlist']
n = int(s['NumberOfEntries'])
print(json.dumps({'version': s['Version'], 'entries': [
    [s['File%d' % i], s['Title%d' % i], int(s['Length%d' % i])] for i in range(1, n + 1)]}))
)",
                                  {file});
  ASSERT_TRUE(py.ran) << "python3 is needed (scripts/setup.sh)";
  ASSERT_EQ(py.exitCode, 0) << qPrintable(py.err);
  const QJsonObject o = QJsonDocument::fromJson(py.out.toUtf8()).object();
  EXPECT_EQ(o["version"].toString(), "2");
  const QJsonArray entries = o["entries"].toArray();
  ASSERT_EQ(entries.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(entries[i].toArray()[0].toString(), pls.Entries[i].Path);
    EXPECT_EQ(entries[i].toArray()[1].toString(), pls.Entries[i].Title);
    // A length that is not known (0) is written as -1, which players read as unknown.
    EXPECT_EQ(entries[i].toArray()[2].toInt(), pls.Entries[i].Length > 0 ? pls.Entries[i].Length : -1);
  }

  TPLSClass back;
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(pathsOf(back), QStringList({a, b}));
  ASSERT_EQ(back.Entries.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.Entries[i].Title, pls.Entries[i].Title) << i;
    EXPECT_EQ(back.Entries[i].Length, pls.Entries[i].Length) << i;
  }
}

TEST(PLSClass, HandWrittenFilesAndMalformedOnes) {
  PlaylistFolder f;
  const QString a = f.touch("lists/a.mp3");
  const QString b = f.touch("b.mp3");
  f.touch("lists/c.ogg");
  // More ".." steps than the playlist's folder is deep, wherever the temporary folder lies.
  const QByteArray upPastTheRoot = QByteArray("../").repeated(f.path("lists").count(u'/') + 3);
  struct Case {
    const char* name;
    QByteArray text;
    QStringList expected;
  } cases[] = {
      {"by hand", "[playlist]\nFile1=a.mp3\nTitle1=x\nFile2=../b.mp3\nFile3=c.ogg\nFile4=missing.mp3\nNumberOfEntries=4\n",
       {a, b, f.path("lists/c.ogg"), f.path("lists/missing.mp3")}},
      {"title naming a File", "[playlist]\nTitle1=My File=x.mp3\nFile1=a.mp3\n", {a}},
      // As INI readers and players read keys: in any case, without the blanks around "=".
      {"lower-case keys", "[playlist]\nfile1=a.mp3\nnumberofentries=1\n", {a}},
      {"blanks around =", "[playlist]\nFile1 =  a.mp3 \t\nFILE2\t=\t../b.mp3\n", {a, b}},
      // By their numbers, not by their lines; gaps are no end.
      {"numbers out of order", "[playlist]\nFile3=../b.mp3\nFile01=missing.mp3\nFile1=a.mp3\nFile0=c.ogg\n",
       {f.path("lists/c.ogg"), a, b}},
      {"another section", "[other]\nFile1=../b.mp3\n[playlist]\nFile1=a.mp3\n", {a}},
      {"no section", "File1=a.mp3\n", {a}},
      {"huge count", "[playlist]\nNumberOfEntries=4294967295999\nFile1=a.mp3\n", {a}},
      {"dot-dot chain", "[playlist]\nFile1=" + upPastTheRoot + "etc/hostname.mp3\nFile2=./a.mp3\n",
       {"/etc/hostname.mp3", a}},  // ".." stops at the root
      {"empty section", "[Playlist]\r\nNumberOfEntries=0\r\n", {}},
      {"a player's own keys", "[playlist]\nX-GNOME-Title=Mine\nNumberOfEntries=0\nVersion=2\n", {}},
  };
  for (const Case& c : cases) {
    const QString file = f.write("lists/case.pls", c.text);
    TPLSClass pls;
    EXPECT_TRUE(pls.LoadFromFile(file)) << c.name;
    EXPECT_EQ(pathsOf(pls), c.expected) << c.name;
  }
  // A file with neither the section nor an entry is no PLS playlist, and says so; so does
  // one that names no file by a numbered File key without a count of 0 saying it is empty.
  for (const QByteArray& text :
       {QByteArray("\x00\xff[\x01File=\xfe\x00\x00=\r\r\n", 16) + QByteArray(3000, '\x80'), QByteArray(),
        QByteArray("#EXTM3U\n/music/a.mp3\n"), QByteArray("[playlist]\nNumberOfEntries=2\nVersion=2\n"),
        QByteArray("[playlist]\nentry1 = a.mp3\nnumberofentries = 1\n"), QByteArray("[playlist]\nFile=a.mp3\nTitle1=A\n"),
        QByteArray("[playlist]\nTitle1=A\nLength1=60\n"),
        QByteArray("[playlist]\nVersion=2\n"), QByteArray("[playlist]\nNumberOfEntries=none\n"),
        QByteArray("[other]\nFile1=a.mp3\n")}) {
    const QString file = f.write("lists/case.pls", text);
    TPLSClass pls;
    EXPECT_FALSE(pls.LoadFromFile(file)) << text.left(20).toHex().constData();
    EXPECT_TRUE(pls.ErrorText().contains(file)) << qPrintable(pls.ErrorText());
    EXPECT_TRUE(pls.Entries.empty());
  }
}

// A value is the text after the first "=" without the blanks at its ends, as INI readers
// take it: a name or title may hold "=" or ";". The writer puts "./" before a relative name
// that begins with a blank, which INI readers would take off, or with "#", which some take
// for a comment; titles are written without blanks at their ends.
TEST(PLSClass, ValuesReadBackAsWritten) {
  PlaylistFolder f;
  const QStringList files = {f.touch("lists/ lead.mp3"), f.touch("lists/a=b;c.mp3"), f.touch("lists/#1.ogg"),
                             f.touch("lists/\u00a0no-break.mp3")};
  const QStringList titles = {" spaced title ", "x=y; z", "#1", "NBSP"};
  TPLSClass pls;
  pls.Extended = true;
  pls.RelativePaths = true;
  for (int i = 0; i < files.size(); ++i) pls.AddEntry(files[i], titles[i], 60);
  const QString file = f.path("lists/list.pls");
  ASSERT_TRUE(pls.SaveToFile(file)) << qPrintable(pls.ErrorText());
  EXPECT_EQ(f.read("lists/list.pls"),
            "[playlist]\r\nFile1=./ lead.mp3\r\nTitle1=spaced title\r\nLength1=60\r\nFile2=a=b;c.mp3\r\n"
            "Title2=x=y; z\r\nLength2=60\r\nFile3=./#1.ogg\r\nTitle3=#1\r\nLength3=60\r\n"
            "File4=./\u00a0no-break.mp3\r\nTitle4=NBSP\r\nLength4=60\r\nNumberOfEntries=4\r\nVersion=2\r\n");
  TPLSClass back;
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(pathsOf(back), files);
  ASSERT_EQ(back.Entries.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.Entries[i].Title, titles[i].trimmed()) << i;
}

// A PLS file as python's configparser writes it: keys in lower case, blanks around "=",
// here with the entries' lines out of the order of their numbers. configparser reads it
// back, entry by entry in the order of their numbers; so does the reader, path and title.
TEST(PLSClass, AFileConfigParserWritesReadsAsConfigParserReadsIt) {
  PlaylistFolder f;
  const QString a = f.touch("lists/a.mp3"), b = f.touch("b b.mp3"), c = f.touch("lists/c.mp3");
  const QString file = f.path("lists/written.pls");
  const QJsonArray read = peer::writePlsWithConfigParser(
      file, true, {"3", c, " Third ", "1", "a.mp3", "First", "2", "../b b.mp3", "Second = 2"});
  ASSERT_TRUE(f.read("lists/written.pls").contains("file3 = ")) << f.read("lists/written.pls").constData();
  ASSERT_EQ(read.size(), 3);

  TPLSClass pls;
  ASSERT_TRUE(pls.LoadFromFile(file)) << qPrintable(pls.ErrorText());
  ASSERT_EQ(pls.Entries.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pls.Entries[i].Path, read[i].toArray()[0].toString()) << i;
    EXPECT_EQ(pls.Entries[i].Title, read[i].toArray()[1].toString()) << i;
  }
  EXPECT_EQ(pathsOf(pls), QStringList({a, b, c}));
}

// A PLS file as other programs write it: the count first, keys in any order, a stream's
// length -1, an entry of a kind the program does not play.
TEST(PLSClass, AnotherProgramsFileGivesTitlesAndLengths) {
  PlaylistFolder f;
  const QString file = f.write("lists/other.pls",
                               "[playlist]\r\nNumberOfEntries=4\r\n\r\nFile1=Bj\xc3\xb6rk/01 J\xc3\xb3ga.ogg\r\n"
                               "Title1=Bj\xc3\xb6rk - J\xc3\xb3ga\r\nLength1=305\r\nLength2=-1\r\nFile2=/music/two.mp3\r\n"
                               "Title2=Two\r\nFile3=cover.jpg\r\nFile4=/music/four.MPC\r\nVersion=2\r\n");
  TPLSClass pls;
  ASSERT_TRUE(pls.LoadFromFile(file));
  EXPECT_EQ(pathsOf(pls), QStringList({f.path("lists/Björk/01 Jóga.ogg"), "/music/two.mp3", "/music/four.MPC"}));
  EXPECT_EQ(pls.Skipped, QStringList{"cover.jpg"});
  ASSERT_EQ(pls.Entries.size(), 3u);
  EXPECT_EQ(pls.Entries[0].Title, "Björk - Jóga");
  EXPECT_EQ(pls.Entries[0].Length, 305);
  EXPECT_EQ(pls.Entries[1].Title, "Two");
  EXPECT_EQ(pls.Entries[1].Length, 0);
  EXPECT_EQ(pls.Entries[2].Title, "");
}

}  // namespace
