/*
 * Pins down the text form of a mix tag in both directions. WriteMixTagText turns a list of
 * sub-tracks into XML text and ReadMixTagText fills a list from such text, returning false when it
 * refuses it. The tests compare the written text character by character, read it back, feed the
 * reader odd or oversized values, and let Python's XML parser confirm what is stored. Fields left
 * at "nothing to store" values are not written, so they come back as the defaults of a new
 * TMixTrack.
 */
#include <gtest/gtest.h>

#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "templates/MixTagFormat.h"
#include "mix_tag_xml.h"

namespace {

// Remix, Genre and ProductionCredits stay unset, so the expected text also shows that unset fields
// produce no element.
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

// Mixes characters that need escaping with values that count as empty: year 0, discs of -1 and a
// BPM of zeros must all be missing from the written text.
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

// Spaces, "@" and characters beyond Latin-1 are written as numeric references (the omega is 937),
// while the o with diaeresis stays a plain character. Element order is fixed too: Remix comes
// before Title.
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
                           // A carriage return is a reference: a reader would make a raw one a line feed.
                           "<ProductionCredits>Producer&#13;\nAnn&#13;\nEngineer&#13;\nBob</ProductionCredits>\r\n"
                           "<SongLength>390</SongLength>\r\n"
                           "</Track>\r\n</Tracks>";
  // The separator passed here must match the one in the BPM texts, since "000,00" is to be
  // recognised as the empty field.
  EXPECT_EQ(WriteMixTagText({FirstSong(), SecondSong()}, u','), expected);
}

TEST(MixTagFormat, WrittenTextReadsBackAsTheSameSubTracks) {
  TMixTrack empty;
  TMixTrack negative;
  // A length of 0 is left out, but a negative one is written and must survive the round trip.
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
  // The unwritten values do not come back as they were: year 0 turns into -1, and discs of -1 turn
  // into 0.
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
  // A disc element that is no number gives 1, unlike a missing one, which leaves the default 0.
  // For the year both ways end at -1, so noYear needs no field set.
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
    // The list starts with one entry so that the check below proves a refused text also clears it.
    // The third text is well-formed XML, yet its document type with an entity declaration is
    // refused.
    std::vector<TMixTrack> tracks{TMixTrack{}};
    EXPECT_FALSE(ReadMixTagText(QString::fromLatin1(text), tracks)) << text;
    EXPECT_TRUE(tracks.empty()) << text;
  }
  std::vector<TMixTrack> tracks;
  EXPECT_TRUE(ReadMixTagText(QString(), tracks)) << "an empty tag holds no sub-tracks";
  EXPECT_TRUE(ReadMixTagText(kDeclaration + "\r\n<Tracks>\r\n</Tracks>", tracks));
  EXPECT_TRUE(tracks.empty());
}

// Values come back as typed, and the stored form stays the one mix tags always had (an angle
// bracket as "&lt;" inside the XML text), as an independent XML reader sees it.
TEST(MixTagFormat, ValuesReadBackAsTypedInTheStoredForm) {
  // Angle brackets are escaped once more inside the value. An ampersand is escaped when it begins
  // something that would read as an escape, as in "&lt;" or "&amp;", and stays as it is in "&x" or
  // "& y"; otherwise typed "&lt;" would come back as "<".
  const struct {
    QString typed;
    QString stored;  // the element's text as python's XML reader gives it
  } cases[] = {
      {QStringLiteral("a<b>c"), QStringLiteral("a&lt;b&gt;c")},
      {QStringLiteral("typed &lt; and &gt;"), QStringLiteral("typed &amp;lt; and &amp;gt;")},
      {QStringLiteral("&amp; &x & y"), QStringLiteral("&amp;amp; &x & y")},
      {QStringLiteral("one\rtwo\r\nthree\nfour"), QStringLiteral("one\rtwo\r\nthree\nfour")},
      {QStringLiteral("5 > 3 & 2 < 4 \"q\" 'a'"), QStringLiteral("5 &gt; 3 & 2 &lt; 4 \"q\" 'a'")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TMixTrack track;
    track.Title = c.typed;
    track.Artist = c.typed;
    track.SongLength = 1;
    const QString text = WriteMixTagText({track}, u'.');
    std::vector<TMixTrack> back;
    ASSERT_TRUE(ReadMixTagText(text, back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Title, c.typed);
    EXPECT_EQ(back[0].Artist, c.typed);
    // The script encodes its argument as Latin-1, which works because characters beyond that are
    // written as references. The title returns as hex so that carriage returns and line feeds
    // reach the comparison unchanged.
    const PeerResult peer = runPython(
        "import sys\nimport xml.etree.ElementTree as E\n"
        "r=E.fromstring(sys.argv[1].encode('latin-1'))\nsys.stdout.write(r.find('Track/Title').text.encode().hex())\n",
        {text});
    ASSERT_TRUE(peer.ran && peer.exitCode == 0) << peer.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(peer.out.toLatin1())), c.stored);
  }
}

// Starts are sums of lengths: lengths past what an int holds, or adding up past it, refuse
// the tag instead of overflowing into negative times.
TEST(MixTagFormat, LengthsWhoseSumDoesNotFitAreRefused) {
  // Gives the number of sub-tracks read, or -1 when the tag is refused.
  const auto read = [](const QStringList& lengths) {
    QString text = QStringLiteral("<Tracks>");
    for (const QString& l : lengths) text += QStringLiteral("<Track><SongLength>%1</SongLength></Track>").arg(l);
    std::vector<TMixTrack> tracks;
    const bool ok = ReadMixTagText(text + QStringLiteral("</Tracks>"), tracks);
    return ok ? int(tracks.size()) : -1;
  };
  EXPECT_EQ(read({"2147483647"}), 1);
  // 2147483000 + 647 is exactly 2147483647 and still fits; 1073741824 twice is 2147483648, one too
  // many, though either length fits alone.
  EXPECT_EQ(read({"2147483000", "647"}), 2);
  EXPECT_EQ(read({"2147483647", "1"}), -1);
  EXPECT_EQ(read({"1073741824", "1073741824"}), -1);
  EXPECT_EQ(read({"2147483648"}), -1);
  EXPECT_EQ(read({"99999999999999999999999"}), -1);
  EXPECT_EQ(read({"-2147483648"}), -1);
}

}  // namespace
