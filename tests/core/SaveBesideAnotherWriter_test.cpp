// Another tagger writes into a song in place (it opens the file, reads it, seeks and writes
// a new value of its own field) at a random moment while the program saves the song's tag,
// hundreds of times, for MP3 files (through the tag cache's commit, a tag that makes the
// whole file rewritten) and Ogg Vorbis files (through the comment writer), as the editors
// save them. The other tagger notes each write once it is done; mutagen reads the song back
// after each save. For every save, the other tagger's last write is in the song (the save
// was refused, or the write came after it), or the save told the user that the write went
// into the file that was replaced: never a clean save that lost it. The counts decide, not
// the time.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/CacheHandler.h"
#include "platform/save_copies.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/other_writer.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "tags/MP3Object.h"
#include "tags/media_file.h"

namespace {

const QString kMp3 = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");
const QString kOgg = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg");
constexpr int kSaves = 300;

// The song's first tag: title "Old" and the other tagger's field OTHER, in Latin-1 (the
// other tagger writes its digits over the stored ones).
const char* const kFirstTag = R"(
import sys
p = sys.argv[1]
if p.endswith(".ogg"):
    from mutagen.oggvorbis import OggVorbis
    f = OggVorbis(p); f["title"] = "Old"; f["OTHER"] = "000000"; f.save()
else:
    from mutagen.id3 import ID3, TIT2, TXXX
    t = ID3(); t.add(TIT2(encoding=0, text="Old")); t.add(TXXX(encoding=0, desc="OTHER", text="000000"))
    t.save(p, v2_version=3)
print("{}")
)";

struct Counts {
  int writtenBefore = 0;  // the other tagger's write was done before the save started
  int refused = 0;       // the save was refused: the file kept the other tagger's change
  int keptAfter = 0;     // the save went through, and the other tagger's write came after it
  int slipReported = 0;  // the other tagger's write went into the file replaced, and the user was told
  int lostSilently = 0;  // a clean save without the other tagger's write: the fault
};

class SaveBesideAnotherWriter : public ::testing::Test {
 protected:
  void TearDown() override { platform::setSaveCopyStepHook({}); }

  // A song of the sample's kind in the folder, with its first tag.
  QString Song(const QString& Sample) {
    const QString Path = folder.filePath(QStringLiteral("a song.") + QFileInfo(Sample).suffix());
    writeFile(Path, readFileBytes(Sample));
    EXPECT_TRUE(peer::runMutagen(kFirstTag, {Path}));
    return Path;
  }

  QTemporaryDir folder;
  ScriptedDialogs dialogs;
  OtherWriter other;

  // One save of the song's title as the editors make it: loaded, changed, saved. Between
  // the change and the save, BeforeTheSave runs.
  bool Save(const QString& Song, const QString& Title, bool& Refused,
            const std::function<void()>& BeforeTheSave = [] {}) {
    TMP3Object Object;
    Object.SnapshotBytes = true;
    if (!Object.LoadFromFile(Song)) return false;
    if (Object.OggReader()) {
      Object.SetOggTitle(Title);
      BeforeTheSave();
      const bool Done = Object.WriteOggComments(Song);
      Refused = Object.WriteRefusedAsChanged;
      return Done;
    }
    Object.SetTitle(Title);
    const QString Cache = folder.filePath(QStringLiteral("{A}.ID32"));
    if (!Object.SaveID32(Cache)) return false;
    BeforeTheSave();
    const quint8 Result =
        TCacheHandler(TCacheHandler::MinimumPadding, false, false, {}).Commit(Song, Cache, QString(), Object.LoadedFile);
    Refused = Result == CommitFileChanged;
    return Result == CommitDone;
  }

  // kSaves saves of Song, each with a write of the other tagger at a random moment around it;
  // every tenth write is done before the save starts.
  void SaveBesideTheWriter(const QString& Song, Counts& Counts) {
    QElapsedTimer Clock;
    qint64 SaveUs = 2000;  // how long a save takes, for where the other tagger's writes fall
    QString Title = QStringLiteral("Old");
    for (int Round = 1; Round <= kSaves; ++Round) {
      SCOPED_TRACE(Round);
      const QByteArray Value = QByteArray::number(Round).rightJustified(6, '0');
      // A long title and a short one in turn: every MP3 save rewrites the whole file.
      const QString NewTitle = (Round % 2 ? QString(3000, u'L') : QStringLiteral("S")) + QString::number(Round);
      dialogs.shown.clear();
      const bool WrittenBefore = Round % 10 == 0;
      bool Written = false;
      bool Refused = false;
      const bool Done = Save(Song, NewTitle, Refused, [&] {
        other.writeFieldAfter(Song, WrittenBefore ? 0 : int(QRandomGenerator::global()->bounded(2 * SaveUs + 1)), Value);
        if (WrittenBefore) Written = other.wrote();
        Clock.start();
      });
      SaveUs = std::clamp<qint64>((SaveUs * 7 + Clock.nsecsElapsed() / 1000) / 8, 100, 200000);
      if (!WrittenBefore) Written = other.wrote();
      ASSERT_TRUE(Written) << "the other tagger did not write its field";
      if (WrittenBefore) {
        ++Counts.writtenBefore;
        EXPECT_TRUE(Refused) << "a change finished before the save was not refused";
      }
      ASSERT_TRUE(Done || Refused) << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
      const auto Fields = other.fields(Song);
      ASSERT_TRUE(Fields.has_value()) << "mutagen cannot read the song";
      const bool Reported = std::any_of(dialogs.shown.begin(), dialogs.shown.end(), [&](const QString& Text) {
        return Text == SaveOverlappedText(Song);
      });
      EXPECT_FALSE(Refused && Reported) << "a refused save reports no slip";
      if (Done) Title = NewTitle;
      if (!Reported) EXPECT_EQ(Fields->second, Title) << "the song's title is not what the save reported";
      if (Fields->first == QString::fromLatin1(Value))
        ++(Refused ? Counts.refused : Counts.keptAfter);
      else if (Reported)
        ++Counts.slipReported;
      else
        ++Counts.lostSilently;
    }
  }
};

TEST_F(SaveBesideAnotherWriter, AnotherTaggersWriteIsKeptOrItsLossReported) {
  ASSERT_TRUE(other.running()) << "python3 with mutagen is needed as the other tagger";
  for (const QString& Sample : {kMp3, kOgg}) {
    SCOPED_TRACE(Sample.toStdString());
    const QString Song = this->Song(Sample);
    ASSERT_FALSE(HasFailure());
    Counts Counts;
    ASSERT_NO_FATAL_FAILURE(SaveBesideTheWriter(Song, Counts));
    std::printf("%s: %d saves refused, %d kept a later write, %d reported a write that slipped in, %d lost one "
                "silently\n",
                qPrintable(QFileInfo(Song).suffix()), Counts.refused, Counts.keptAfter, Counts.slipReported,
                Counts.lostSilently);
    EXPECT_EQ(Counts.lostSilently, 0) << "clean saves that lost the other tagger's write";
    EXPECT_EQ(Counts.writtenBefore, kSaves / 10);
  }
}

// The other tagger writes exactly at the end of a save, from its own process: once the new
// copy is flushed (before the last look at the song), the save is refused with the message
// the editors show for a file changed since its load, and the song keeps the other tagger's
// change; after that look (just before the rename), the save goes through and the user is
// told that the other tagger's change went into the file that was replaced.
TEST_F(SaveBesideAnotherWriter, AWriteAtTheEndOfASaveIsRefusedOrToldToTheUser) {
  ASSERT_TRUE(other.running()) << "python3 with mutagen is needed as the other tagger";
  for (const QString& Sample : {kMp3, kOgg}) {
    for (const platform::SaveCopyStep At : {platform::SaveCopyStep::Flushed, platform::SaveCopyStep::Looked}) {
      const bool BeforeTheLook = At == platform::SaveCopyStep::Flushed;
      SCOPED_TRACE(Sample.toStdString() + (BeforeTheLook ? " before the last look" : " after the last look"));
      const QString Path = Song(Sample);
      ASSERT_FALSE(HasFailure());
      const QString CopyStart = u'.' + QFileInfo(Path).fileName() + QStringLiteral(".vt2save-");
      int Writes = 0;
      platform::setSaveCopyStepHook([&](platform::SaveCopyStep Step, const QString& Copy) {
        if (Step != At || !QFileInfo(Copy).fileName().startsWith(CopyStart)) return;
        ++Writes;
        other.writeFieldAfter(Path, 0, "424242");
        EXPECT_TRUE(other.wrote());
      });
      dialogs.shown.clear();
      bool Refused = false;
      const bool Done = Save(Path, QString(3000, u'N'), Refused);
      platform::setSaveCopyStepHook({});
      ASSERT_EQ(Writes, 1);
      const auto Fields = other.fields(Path);
      ASSERT_TRUE(Fields.has_value());
      const QString Shown = dialogs.shown.join(QStringLiteral(" | "));
      if (BeforeTheLook) {
        EXPECT_FALSE(Done);
        EXPECT_TRUE(Refused);
        EXPECT_EQ(Fields->first, QStringLiteral("424242")) << "the other tagger's change is in the song";
        EXPECT_EQ(Fields->second, QStringLiteral("Old"));
        if (Sample == kMp3) EXPECT_TRUE(Shown.contains(QStringLiteral("another program changed the file"))) << Shown.toStdString();
      } else {
        EXPECT_TRUE(Done);
        EXPECT_EQ(Fields->second, QString(3000, u'N'));
        EXPECT_EQ(Fields->first, QStringLiteral("000000"));
        EXPECT_TRUE(dialogs.shown.contains(SaveOverlappedText(Path))) << Shown.toStdString();
      }
    }
  }
}

}  // namespace
