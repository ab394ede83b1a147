// The text frames of a file the object read before are decoded into by the next file's
// load (and a tag object made after another one ended takes over that one's frames): the
// next file must show and save exactly what a new object in a thread of its own shows and
// saves for it -- nothing of the earlier file, in any field, list or saved byte.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "mp3object_testing.h"
#include "support/mutagen_peer.h"

using namespace mp3test;

namespace {

// A file of every text kind the quick load reads, several of a list, and values the
// frames lay out (tempo, genre references, media code, track of total).
const char* const richScript = R"(
import sys
from mutagen.id3 import ID3, COMM, TALB, TBPM, TCON, TDRC, TIT2, TMED, TPE1, TPOS, TRCK, TSSE, TXXX, Encoding
t = ID3()
t.add(TIT2(encoding=Encoding.UTF8, text="Rich title"))
t.add(TPE1(encoding=Encoding.UTF16, text=["Sigur Rós", "Jónsi"]))
t.add(TALB(encoding=Encoding.LATIN1, text="Rich album"))
t.add(TBPM(encoding=Encoding.LATIN1, text="120"))
t.add(TCON(encoding=Encoding.LATIN1, text="(17)Rock"))
t.add(TMED(encoding=Encoding.LATIN1, text="DIG"))
t.add(TRCK(encoding=Encoding.LATIN1, text="5/12"))
t.add(TPOS(encoding=Encoding.LATIN1, text="1/2"))
t.add(TSSE(encoding=Encoding.LATIN1, text="LAME 3.100"))
t.add(TDRC(encoding=Encoding.LATIN1, text="2001-05-06"))
for desc, value in [("MOOD", "Calm"), ("replaygain_track_gain", "-6.5 dB"), ("Rich only", "x")]:
    t.add(TXXX(encoding=Encoding.UTF16, desc=desc, text=value))
t.add(COMM(encoding=Encoding.UTF16, lang="eng", desc="", text="Rich comment"))
t.add(COMM(encoding=Encoding.LATIN1, lang="deu", desc="Notiz", text="Zweiter"))
t.save(sys.argv[1], v2_version=4, v1=2)
print("{}")
)";

// Fewer frames, in ID3v2.3, some of the same ids with other values.
const char* const sparseScript = R"(
import sys
from mutagen.id3 import ID3, COMM, TCON, TDRC, TIT2, TRCK, TXXX, Encoding
t = ID3()
t.add(TIT2(encoding=Encoding.LATIN1, text="Sparse"))
t.add(TDRC(encoding=Encoding.LATIN1, text="1999"))
t.add(TRCK(encoding=Encoding.LATIN1, text="7"))
t.add(TCON(encoding=Encoding.UTF16, text="Ambient"))
t.add(TXXX(encoding=Encoding.LATIN1, desc="MOOD", text="Dark"))
t.add(COMM(encoding=Encoding.LATIN1, lang="eng", desc="", text="Sparse comment"))
t.save(sys.argv[1], v2_version=3, v1=0)
print("{}")
)";

// More of a list than the object keeps as spares, and an ID3v2.3 year joined with its
// day and time (TYER, TDAT, TIME as mutagen writes them): the next file's lists and date
// are decoded into what this one leaves.
const char* const crowdedScript = R"(
import sys
from mutagen.id3 import ID3, COMM, TDRC, TIT2, TXXX, Encoding
t = ID3()
t.add(TIT2(encoding=Encoding.LATIN1, text="Crowded"))
t.add(TDRC(encoding=Encoding.LATIN1, text="2003-04-05T06:07"))
for i in range(11):
    t.add(TXXX(encoding=Encoding.LATIN1, desc="Crowded %d" % i, text="v%d" % i))
    t.add(COMM(encoding=Encoding.UTF16, lang="eng", desc="c%d" % i, text="Comment %d" % i))
t.save(sys.argv[1], v2_version=3, v1=0)
print("{}")
)";

// Everything the object shows of a file's tags: the tag document (every field) and the
// lists one by one.
QByteArray shownOf(TMP3Object& o, const QString& file, const QString& folder) {
  QByteArray shown = o.BuildTagXML(file, folder);
  for (int i = 0; i < o.GetTXXXCount(); ++i)
    shown += ("\nTXXX " + o.GetTXXXDescription(i) + "=" + o.GetTXXXValue(i)).toUtf8();
  for (int i = 0; i < o.GetCommentCount(); ++i)
    shown += ("\nCOMM " + o.GetCommentLanguage(i) + "/" + o.GetCommentDescription(i) + "=" + o.GetCommentText(i)).toUtf8();
  shown += ("\n" + o.GetUnifiedTitle() + "|" + o.GetUnifiedArtist() + "|" + o.GetUnifiedAlbum() + "|" +
            o.GetUnifiedGenre() + "|" + QString::number(o.GetUnifiedTrackNumber()) + "|" + o.GetBPM() + "|" +
            o.GetMediaType() + "|" + o.GetCD() + "|" + o.GetUnifiedMood() + "|" + o.GetRecordingYear() + "-" + o.GetRecordingMonthDay() + "|" +
            QString::number(o.GetUnifiedYearValue()))
               .toUtf8();
  return shown;
}

// Runs `work` with a new object in a thread whose tag objects have left no frames behind.
template <class Work>
auto inOwnThread(Work work) {
  decltype(work()) result{};
  std::thread([&] { result = work(); }).join();
  return result;
}

class FrameReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!peer::haveMutagen()) FAIL() << "python3-mutagen is not installed (scripts/setup.sh installs it)";
    rich = copyFixture(dir, "cbr_mpeg1_l3.mp3", "rich.mp3");
    sparse = copyFixture(dir, "vbr_mpeg1_l3_xing.mp3", "sparse.mp3");
    bare = copyFixture(dir, "cbr_mpeg1_l3.mp3", "bare.mp3");
    crowded = copyFixture(dir, "cbr_mpeg1_l3.mp3", "crowded.mp3");
    ASSERT_TRUE(peer::runMutagen(richScript, {rich}));
    ASSERT_TRUE(peer::runMutagen(sparseScript, {sparse}));
    ASSERT_TRUE(peer::runMutagen(crowdedScript, {crowded}));
  }
  QTemporaryDir dir;
  QString rich, sparse, bare, crowded;
};

TEST_F(FrameReuse, NextFileShowsOnlyItsOwnFields) {
  // Each way of reading the earlier file, then each of the next: reused object and a new
  // object after the earlier one ended, quick and full.
  for (const QString& earlier : {rich, crowded})
    for (const bool earlierQuick : {true, false})
      for (const bool nextQuick : {true, false})
        for (const QString& next : {sparse, bare, rich, crowded}) {
          SCOPED_TRACE(QStringLiteral("earlier %1 %2, next %3 %4")
                           .arg(earlierQuick ? "quick" : "full", earlier, nextQuick ? "quick" : "full", next)
                           .toStdString());
          const auto load = [&](TMP3Object& o, const QString& f, bool quick) {
            return quick ? o.QuickLoadFromFile(f) : o.LoadFromFile(f);
          };
          const QByteArray alone = inOwnThread([&] {
            TMP3Object o;
            EXPECT_TRUE(load(o, next, nextQuick));
            return shownOf(o, next, dir.path());
          });
          const auto [reused, afterEnded] = inOwnThread([&] {
            TMP3Object o;
            EXPECT_TRUE(load(o, earlier, earlierQuick));
            EXPECT_TRUE(load(o, next, nextQuick));
            const QByteArray byReused = shownOf(o, next, dir.path());
            {
              TMP3Object ended;
              EXPECT_TRUE(load(ended, earlier, earlierQuick));
            }
            TMP3Object made;
            EXPECT_TRUE(load(made, next, nextQuick));
            return std::pair{byReused, shownOf(made, next, dir.path())};
          });
          EXPECT_EQ(reused, alone);
          EXPECT_EQ(afterEnded, alone);
        }
}

TEST_F(FrameReuse, ANewObjectAfterAnEndedOneHoldsNothing) {
  // Before any load of its own, an object made after a loaded one ended shows what an
  // object of a fresh thread shows: no tag, no stream.
  const auto blank = [&](TMP3Object& o) {
    return shownOf(o, rich, dir.path()) + QByteArray::number(o.GetBitrate()) + QByteArray::number(o.TagBits) +
           QByteArray::number(o.GetSongLength()) + o.GetFormat().toUtf8() + QByteArray::number(o.HasID3v2Tag());
  };
  const QByteArray fresh = inOwnThread([&] {
    TMP3Object o;
    return blank(o);
  });
  for (const bool quick : {true, false}) {
    const QByteArray afterEnded = inOwnThread([&] {
      {
        TMP3Object ended;
        EXPECT_TRUE(quick ? ended.QuickLoadFromFile(rich) : ended.LoadFromFile(rich));
      }
      TMP3Object made;
      return blank(made);
    });
    EXPECT_EQ(afterEnded, fresh) << (quick ? "quick" : "full");
  }
}

TEST_F(FrameReuse, SaveWritesOnlyTheNextFilesFrames) {
  // The same edit and save, by an object that read the rich file first and by a new one
  // alone: the files come out byte for byte the same, and mutagen finds no frame of the
  // rich file in them.
  const QString byReused = copyFixture(dir, "vbr_mpeg1_l3_xing.mp3", "reused.mp3");
  const QString byAlone = copyFixture(dir, "vbr_mpeg1_l3_xing.mp3", "alone.mp3");
  for (const QString& f : {byReused, byAlone}) ASSERT_TRUE(peer::runMutagen(sparseScript, {f}));
  const auto editAndSave = [](TMP3Object& o, const QString& f) {
    EXPECT_TRUE(o.LoadWithAudioData(f));
    o.SetAlbum(QStringLiteral("Edited album"));
    EXPECT_TRUE(o.SaveFile(f, false, true, false));
  };
  inOwnThread([&] {
    TMP3Object o;
    EXPECT_TRUE(o.QuickLoadFromFile(rich));
    EXPECT_TRUE(o.LoadFromFile(rich));
    editAndSave(o, byReused);
    return 0;
  });
  inOwnThread([&] {
    TMP3Object o;
    editAndSave(o, byAlone);
    return 0;
  });
  EXPECT_EQ(readAll(byReused).size(), readAll(byAlone).size());
  EXPECT_EQ(sha(readAll(byReused)), sha(readAll(byAlone)));
  const auto dump = peer::runMutagen(peer::frameDumpScript, {byReused});
  ASSERT_TRUE(dump);
  const QJsonObject frames = dump->object()["frames"].toObject();
  EXPECT_EQ(frames.keys(), (QStringList{"COMM::eng", "TALB", "TCON", "TDRC", "TIT2", "TRCK", "TXXX:MOOD"}));
  EXPECT_EQ(frames["TALB"].toObject()["text"].toArray().first().toString(), QStringLiteral("Edited album"));
}

}  // namespace
