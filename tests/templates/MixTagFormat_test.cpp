#include <gtest/gtest.h>

#include "support/qstring_print.h"
#include "templates/MixTagFormat.h"

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

TMixTrack FirstSong() {
  TMixTrack t;
  t.Artist = QStringLiteral("DJ Foo");
  t.Title = QStringLiteral("Intro");
  t.CurrentCD = 1;
  t.TotalCD = 2;
  t.ReleaseYear = 2001;
  t.BPM = QStringLiteral("128,50");
  t.SongLength = 210;
  return t;
}

TMixTrack SecondSong() {
  TMixTrack t;
  t.Title = QStringLiteral("a<b & c@d");
  t.Remix = QStringLiteral("Björk Ω");  // a Latin-1 letter and one beyond it
  t.BPM = QStringLiteral("000,00");     // the empty BPM field
  t.Genre = QStringLiteral("Rock, Hard Rock");
  t.ProductionCredits = QStringLiteral("Producer\r\nAnn\r\nEngineer\r\nBob");
  t.ReleaseYear = 0;
  t.CurrentCD = -1;
  t.TotalCD = -1;
  t.SongLength = 390;
  return t;
}

TEST(MixTagFormat, TwoSubTracksGiveExactlyTheStoredText) {
  const QString expected = kDeclaration +
                           "\r\n<Tracks>\r\n<Track>\r\n"
                           "<Artist>DJ&#32;Foo</Artist>\r\n"
                           "<Title>Intro</Title>\r\n"
                           "<CurrentCD>1</CurrentCD>\r\n"
                           "<TotalCD>2</TotalCD>\r\n"
                           "<ReleaseYear>2001</ReleaseYear>\r\n"
                           "<BPM>128,50</BPM>\r\n"
                           "<SongLength>210</SongLength>\r\n"
                           "</Track>\r\n<Track>\r\n"
                           "<Remix>Bj" + QString(QChar(0xF6)) + "rk&#32;&#937;</Remix>\r\n"
                           "<Title>a&amp;lt;b&#32;&amp;&#32;c&#64;d</Title>\r\n"
                           "<Genre>Rock,&#32;Hard&#32;Rock</Genre>\r\n"
                           "<ProductionCredits>Producer\r\nAnn\r\nEngineer\r\nBob</ProductionCredits>\r\n"
                           "<SongLength>390</SongLength>\r\n"
                           "</Track>\r\n</Tracks>";
  EXPECT_EQ(WriteMixTagText({FirstSong(), SecondSong()}, u','), expected);
}

TEST(MixTagFormat, WrittenTextReadsBackAsTheSameSubTracks) {
  TMixTrack empty;
  TMixTrack negative;
  negative.SongLength = -5;
  const std::vector<TMixTrack> tracks{FirstSong(), SecondSong(), empty, negative};
  const QString text = WriteMixTagText(tracks, u',');
  EXPECT_TRUE(text.contains("<Track>\r\n</Track>")) << "a sub-track without fields";
  EXPECT_TRUE(text.contains("<SongLength>-5</SongLength>"));

  std::vector<TMixTrack> back;
  ASSERT_TRUE(ReadMixTagText(text, back));
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0], FirstSong());
  // Values that are not written read back as the defaults of a new sub-track.
  TMixTrack second = SecondSong();
  second.BPM.clear();
  second.ReleaseYear = -1;
  second.CurrentCD = 0;
  second.TotalCD = 0;
  EXPECT_EQ(back[1], second);
  EXPECT_EQ(back[2], empty);
  EXPECT_EQ(back[3], negative);
}

TEST(MixTagFormat, StoredValuesFollowTheReadingRules) {
  struct Case {
    const char* name;
    QString body;  // the children of one sub-track
    TMixTrack expected;
  };
  TMixTrack disc1;
  disc1.CurrentCD = 1;
  disc1.TotalCD = 1;
  TMixTrack noYear;
  TMixTrack hours;
  hours.SongLength = 4000;
  TMixTrack caseKept;
  const Case cases[] = {
      {"discs that are no number read as 1", "<CurrentCD>one</CurrentCD><TotalCD>x</TotalCD>", disc1},
      {"a year that is no number reads as -1", "<ReleaseYear>soon</ReleaseYear>", noYear},
      {"a length that is no number reads as 0", "<SongLength>long</SongLength>", TMixTrack{}},
      {"an empty element changes nothing", "<Artist></Artist><Title/>", TMixTrack{}},
      {"names are compared with their case", "<artist>x</artist><TITLE>y</TITLE><Other>z</Other>", caseKept},
      {"a length over an hour", "<SongLength>4000</SongLength>", hours},
  };
  for (const Case& c : cases) {
    std::vector<TMixTrack> tracks;
    ASSERT_TRUE(ReadMixTagText("<Tracks><Track>" + c.body + "</Track></Tracks>", tracks)) << c.name;
    ASSERT_EQ(tracks.size(), 1u) << c.name;
    EXPECT_EQ(tracks[0], c.expected) << c.name;
  }
}

TEST(MixTagFormat, EveryChildOfTheRootIsASubTrackWhateverItsName) {
  std::vector<TMixTrack> tracks;
  ASSERT_TRUE(ReadMixTagText("<Mix>\r\n<E><Title>One</Title></E>\r\n<Song><Title>Two</Title></Song></Mix>", tracks));
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].Title, "One");
  EXPECT_EQ(tracks[1].Title, "Two");
}

TEST(MixTagFormat, TextThatIsNoDocumentIsReportedAndGivesNoSubTracks) {
  for (const char* text : {"<Tracks><Track>", "plain words", "<!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>"}) {
    std::vector<TMixTrack> tracks{TMixTrack{}};
    EXPECT_FALSE(ReadMixTagText(QString::fromLatin1(text), tracks)) << text;
    EXPECT_TRUE(tracks.empty()) << text;
  }
  std::vector<TMixTrack> tracks;
  EXPECT_TRUE(ReadMixTagText(QString(), tracks)) << "an empty tag holds no sub-tracks";
  EXPECT_TRUE(ReadMixTagText(kDeclaration + "\r\n<Tracks>\r\n</Tracks>", tracks));
  EXPECT_TRUE(tracks.empty());
}

}  // namespace
