/*
 * Builds mix tag XML by hand, or reads it from a sound file, and checks the song list a handler
 * derives from it. Each test loads the text first and then queries the same handler, since
 * captions, lengths and menu entries all come from the last load. Lengths are running totals, so a
 * song starts at the total of the songs before it. The last test turns such a start into a track
 * position with a free function that needs no handler.
 */
#include <gtest/gtest.h>

#include "playback/CUEPointsHandlerUnit.h"
#include "support/sound_fixture.h"
#include "tags/MP3Object.h"

namespace {

// Nothing is escaped here, so callers pass tracks that are already valid XML, each with its own
// line break if it wants one.
QString MixOf(const QStringList& Tracks) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Tracks>\r\n") +
         Tracks.join(QString()) + QStringLiteral("</Tracks>");
}

TEST(CUEPointsHandler, SongsStartWhereTheEarlierOnesEnd) {
  TCUEPointsHandler handler(nullptr);
  handler.LoadMixXML(MixOf({"<Track><Artist>A</Artist><Title>One</Title><SongLength>200</SongLength></Track>\r\n",
                            "<Track><Remix>Dub&#32;Mix</Remix><SongLength>185</SongLength></Track>\r\n",
                            "<Track><Artist>C</Artist><Title>Three</Title><SongLength>240</SongLength></Track>\r\n",
                            "<Track><Title>Odd</Title><SongLength>4:00</SongLength></Track>\r\n",
                            "<Track><SongLength>3725</SongLength></Track>\r\n"}));
  ASSERT_EQ(handler.GetSongCount(), 5);
  EXPECT_EQ(handler.GetSongsLength(-1), 0);
  EXPECT_EQ(handler.GetSongsLength(0), 200);
  EXPECT_EQ(handler.GetSongsLength(1), 385);
  EXPECT_EQ(handler.GetSongsLength(2), 625);
  EXPECT_EQ(handler.GetSongCaption(0), "1. A - One");
  EXPECT_EQ(handler.GetSongCaption(1), "2. Unknown artist - Unknown title(Dub Mix)");
  // The odd song stays in the list and only adds nothing, so the total remains 625 and the song
  // after it starts there too.
  EXPECT_EQ(handler.GetSongLengthText(3), "00:00") << "a length that is not a number counts 0";
  EXPECT_EQ(handler.GetSongsLength(3), 625);
  // Minutes do not carry into hours: 3725 is 62 * 60 + 5.
  EXPECT_EQ(handler.GetSongLengthText(4), "62:05");

  const auto entries = handler.GetMenuEntries();
  ASSERT_EQ(entries.size(), 5u);
  const int starts[] = {0, 200, 385, 625, 625};
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].StartSeconds, starts[i]) << i;
  EXPECT_EQ(entries[0].Caption, "1. A - One [03:20]");
  EXPECT_EQ(entries[0].Hint, "03:20");
}

TEST(CUEPointsHandler, TextThatIsNotAMixTagGivesNoSongs) {
  TCUEPointsHandler handler(nullptr);
  for (const QString& text : {QString(), QStringLiteral("<Tracks><Track>"), QStringLiteral("plain words")}) {
    handler.LoadMixXML(text);
    EXPECT_EQ(handler.GetSongCount(), 0) << text.toStdString();
    EXPECT_TRUE(handler.GetMenuEntries().empty());
  }
}

// The stored form of a mix tag: an angle bracket is "&lt;" inside the XML text, an "&" that
// would read as such an escape is "&amp;", and a carriage return is a reference.
TEST(CUEPointsHandler, CaptionsShowTheTextsAsTyped) {
  TCUEPointsHandler handler(nullptr);
  // Escapes are undone twice, by XML and then by the tag's own form. "&amp;amp;lt;" becomes
  // "&amp;lt;" and then "&lt;", and must stop there: a further pass would show "<".
  handler.LoadMixXML(MixOf({"<Track><Artist>A &amp; B</Artist><Title>&amp;lt;i&amp;gt;x&amp;lt;/i&amp;gt;</Title>"
                            "<Remix>typed &amp;amp;lt;&#13;</Remix><SongLength>60</SongLength></Track>\r\n"}));
  ASSERT_EQ(handler.GetSongCount(), 1);
  EXPECT_EQ(handler.GetSongCaption(0), "1. A & B - <i>x</i>(typed &lt;\r)");
}

TEST(CUEPointsHandler, LengthsWhoseSumDoesNotFitGiveNoSongs) {
  const auto count = [](const QStringList& lengths) {
    QStringList tracks;
    for (const QString& l : lengths) tracks << QStringLiteral("<Track><SongLength>%1</SongLength></Track>").arg(l);
    TCUEPointsHandler handler(nullptr);
    handler.LoadMixXML(MixOf(tracks));
    return handler.GetSongCount();
  };
  // The sum is exactly 2147483647, the largest 32-bit signed value, so it still fits.
  EXPECT_EQ(count({"2147483000", "647"}), 2);
  EXPECT_EQ(count({"2147483647", "2147483647"}), 0);
  // A number too large drops the whole list, unlike "4:00", which counts 0.
  EXPECT_EQ(count({"4294967296"}), 0);
  EXPECT_EQ(count({"99999999999999999999999"}), 0);
}

TEST(CUEPointsHandler, ReadsTheMixTagOfAMixFile) {
  TMP3Object file;
  ASSERT_TRUE(file.QuickLoadFromFile(SoundFixture("mix.mp3"), false, true, false, true));
  ASSERT_TRUE(file.HasMixTag());
  TCUEPointsHandler handler(nullptr);
  handler.LoadMixXML(file.GetMixTag());
  ASSERT_EQ(handler.GetSongCount(), 3);
  EXPECT_EQ(handler.GetSongCaption(0), "1. First Artist - Opening");
  EXPECT_EQ(handler.GetSongCaption(1), "2. Unknown artist - Unknown title(Dub Mix)");
  EXPECT_EQ(handler.GetMenuEntries()[2].Caption, "3. Third - Closer [00:00]");
  // The start is the sum of the two earlier lengths; the song's own zero length does not matter.
  EXPECT_EQ(handler.GetMenuEntries()[2].StartSeconds, 385);
}

TEST(CUEPointsHandler, PositionScalesTheStartToTheTrack) {
  EXPECT_EQ(CUEPointPosition(0, 3000000, 180), 0);
  EXPECT_EQ(CUEPointPosition(-5, 3000000, 180), 0);
  // 90 of 180 seconds is half, so half of 3000000.
  EXPECT_EQ(CUEPointPosition(90, 3000000, 180), 1500000);
  EXPECT_EQ(CUEPointPosition(90, 3000000, 0), 0) << "an unknown duration never divides";
}

}  // namespace
