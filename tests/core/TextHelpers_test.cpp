/*
 * Checks the text helpers by comparing exact results, mostly through tables of an input and the
 * text it must give. The tests share no data and write no files; the temporary file names are only
 * built and measured. The size test alone changes state of the whole process, the default locale,
 * and sets it back before it ends.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "core/TextHelpers.h"

namespace {

TEST(TextHelpers, TimeTexts) {
  struct Case { int seconds; bool hours; const char* want; };
  // Without hours the minutes run past 59: 3725 s is 62:05. With hours, two digits are a minimum:
  // 360000 s gives 100.
  const Case cases[] = {
      {3725, false, "62:05"}, {3725, true, "01:02:05"}, {0, false, "00:00"},
      {59, true, "00:00:59"}, {360000, true, "100:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondsToTimeString(c.seconds, c.hours), c.want) << c.seconds;

  struct Back { const char* text; const char* want; };
  // A field that is no number counts as 0, so "xx:02:05" is 2*60+5 = 125. Fields have no upper
  // limit: 99*3600 + 99*60 + 99 = 362439.
  const Back back[] = {
      {"01:02:05", "3725"}, {"", "0"}, {"xx:02:05", "125"}, {"00:00:5", "5"}, {"99:99:99", "362439"},
  };
  for (const Back& b : back) EXPECT_EQ(TimeTextToSeconds(b.text), b.want) << b.text;
}

TEST(TextHelpers, SizeTextsUseTheLocaleSeparatorAndNeverWrap) {
  // Kept because setDefault acts on the whole process; a failed EXPECT does not leave the test, so
  // the last line still restores it.
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(BytesToMegabytesText(0), "0.00 MB");
  EXPECT_EQ(BytesToMegabytesText(1572864), "1.50 MB");
  // 5 * 1024 MB; a size cut to 32 bits would read 1024.00 MB.
  EXPECT_EQ(BytesToMegabytesText(5ull << 30), "5120.00 MB") << "sizes beyond 4 GB keep their value";
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(BytesToMegabytesText(1572864), "1,50 MB");
  QLocale::setDefault(saved);
}

TEST(TextHelpers, XmlEscaping) {
  struct Case { QString (*fn)(const QString&); QString in; QString want; };
  // The EscapeXMLAll rows pin its limits: 0xb3 and 0x100 stay as they are while 0xb4 and 0xff
  // become numbers, and a tab is escaped but CR and LF are not.
  const Case cases[] = {
      {EscapeXML, "a<b & \"c\"", "a&amp;lt;b&#32;&amp;&#32;&quot;c&quot;"},
      {EscapeXML, "it's x@y>z", "it&apos;s&#32;x&#64;y&amp;gt;z"},
      {EscapeXMLKeepSpaces, "a<b & \"c\"", "a&amp;lt;b &amp; &quot;c&quot;"},
      {EscapeXMLAll, "a\tb\r\nc", "a&#9;b\r\nc"},
      {EscapeXMLAll, QString::fromLatin1("\xb3\xb4\xff") + QChar(0x100), QString::fromLatin1("\xb3") + "&#180;&#255;" + QChar(0x100)},
      {EscapeXMLAll, "x y", "x&#32;y"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.in), c.want) << c.in.toStdString();
}

TEST(TextHelpers, TemporaryTagFileNames) {
  // The five-digit number follows the name directly, so "mp3" and 7 read "mp300007"; a slash is
  // added only where the folder lacks one.
  EXPECT_EQ(MakeTempID32FileName("/tmp/vt", "My Song.mp3", 7), "/tmp/vt/~MySong.mp300007.ID32");
  EXPECT_EQ(MakeTempID31FileName("/tmp/vt/", "My Song.mp3", 0), "/tmp/vt/~MySong.mp300000.ID31");
  EXPECT_EQ(MakeTempLyrics3FileName("/tmp/vt/", "/music/A B/x:y.mp3", 12), "/tmp/vt/~musicABxy.mp300012.L3");

  // A long folder is never cut; a name too long for the file system keeps its end, stays
  // within 255 bytes and stays apart from another long name with the same end.
  const QString folder = "/tmp/" + QString(300, u'f');
  const QString longName = QString(300, u'a') + "song.mp3";
  const QString otherLong = QString(300, u'b') + "song.mp3";
  const QString a = MakeTempID32FileName(folder, longName, 1);
  const QString b = MakeTempID32FileName(folder, otherLong, 1);
  EXPECT_TRUE(a.startsWith(folder + "/~"));
  EXPECT_TRUE(a.endsWith("song.mp300001.ID32"));
  EXPECT_LE(a.mid(folder.size() + 1).toUtf8().size(), 255);
  // Both names share their end and number, so the difference must come from the part that was cut.
  EXPECT_NE(a, b);

  // Each folder name fits the limit alone, but joined without slashes they pass 255 bytes.
  const QString lyrics = MakeTempLyrics3FileName(folder, "/" + QString(200, u'd') + "/" + QString(200, u'e') + ".mp3", 3);
  EXPECT_FALSE(lyrics.mid(folder.size() + 1).contains(u'/'));
  EXPECT_LE(lyrics.mid(folder.size() + 1).toUtf8().size(), 255);
}

TEST(TextHelpers, UniqueNumberedNames) {
  // A number is added even though the plain name is free.
  EXPECT_EQ(MakeUniqueNumberedName({"New Folder(1)"}, "New Folder"), "New Folder(2)");
  EXPECT_EQ(MakeUniqueNumberedName({"New Folder"}, "New Folder"), "New Folder(1)");
  EXPECT_EQ(MakeUniqueNumberedName({"new folder(1)", "NEW FOLDER(2)"}, "New Folder"), "New Folder(3)");
  // With case respected, "new folder(1)" does not occupy the number 1.
  EXPECT_EQ(MakeUniqueNumberedName({"new folder(1)"}, "New Folder", Qt::CaseSensitive), "New Folder(1)");
}

TEST(TextHelpers, AudioExtensionsIgnoreCase) {
  struct Case { const char* name; bool audio; bool musepack; };
  const Case cases[] = {
      {"song.Mp3", true, false}, {"song.MP2", true, false}, {"/a/b.ogg", true, false},
      {"song.mpc", true, true},  {"song.mp+", true, true},   {"song.wav", false, false},
      {"song", false, false},    {"dir.mp3/song", false, false}, {"song.mp3.bak", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSupportedAudioFile(c.name), c.audio) << c.name;
    EXPECT_EQ(IsMPEGPlusFile(c.name), c.musepack) << c.name;
  }
}

TEST(TextHelpers, ShortenTextLeft) {
  const QString path = QString(25, u'x') + QString(75, u'y');
  // The kept end is MaxLen + 3 characters: 78 of the 100, three x and all 75 y, after the dots.
  EXPECT_EQ(ShortenTextLeft(path, 75), "..." + path.right(78));
  EXPECT_EQ(ShortenTextLeft(path, 100), path);
  EXPECT_EQ(ShortenTextLeft("abcd", 2), "...abcd");  // within 3 of MaxLen: nothing removed
}

}  // namespace
