// Another tagger writes into a song in place (it opens the file, reads it, seeks and writes
// a new value of its own field) at a random moment while the program saves the song's tag,
// hundreds of times, for MP3 files (through the tag cache's commit, a tag that makes the
// whole file rewritten) and Ogg Vorbis files (through the comment writer), as the editors
// save them. The other tagger notes each write once it is done; mutagen reads the song back
// after each save. For every save, the other tagger's last write is in the song (the save
// was refused, or the write came after it), or the save told the user that the write went
// into the file that was replaced: never a clean save that lost it. The counts decide, not
// the time. MP3 saves whose tag keeps its size write it in place: the file is held against
// other programs while the save checks and writes it, or saved through a new copy when
// another program has it open.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <thread>

#include "core/CacheHandler.h"
#include "platform/save_copies.h"
#include "support/btrfs_volume.h"
#include "support/file_bytes.h"
#include "support/lease_holder.h"
#include "support/event_wait.h"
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
  void TearDown() override {
    platform::setSaveCopyStepHook({});
    SetInPlaceWriteHook({});
  }

  // A song of the sample's kind in the folder (or in Where), with its first tag.
  QString Song(const QString& Sample, const QString& Where = {}) {
    const QString Path = (Where.isEmpty() ? folder.path() : Where) + QStringLiteral("/a song.") + QFileInfo(Sample).suffix();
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
  // every tenth write is done before the save starts. Titles of one length keep the tag's
  // size (MP3 saves write it in place); otherwise a long title and a short one in turn make
  // MP3 saves rewrite the whole file, or write a shorter tag in place.
  void SaveBesideTheWriter(const QString& Song, Counts& Counts, bool KeepTheTagsSize) {
    QElapsedTimer Clock;
    qint64 SaveUs = 2000;  // how long a save takes, for where the other tagger's writes fall
    QString Title = QStringLiteral("Old");
    for (int Round = 1; Round <= kSaves; ++Round) {
      SCOPED_TRACE(Round);
      const QByteArray Value = QByteArray::number(Round).rightJustified(6, '0');
      const QString NewTitle = KeepTheTagsSize ? QStringLiteral("T%1").arg(Round, 5, 10, QChar(u'0'))
                               : (Round % 2 ? QString(3000, u'L') : QStringLiteral("S")) + QString::number(Round);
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
      if (!Reported) {
        EXPECT_EQ(Fields->second, Title) << "the song's title is not what the save reported";
      }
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
  int InPlace = 0;
  SetInPlaceWriteHook([&](int) { ++InPlace; });
  for (const auto& [Sample, KeepTheTagsSize] : {std::pair{kMp3, false}, std::pair{kMp3, true}, std::pair{kOgg, false}}) {
    SCOPED_TRACE(Sample.toStdString() + (KeepTheTagsSize ? " in place" : ""));
    const QString Song = this->Song(Sample);
    ASSERT_FALSE(HasFailure());
    Counts Counts;
    InPlace = 0;
    ASSERT_NO_FATAL_FAILURE(SaveBesideTheWriter(Song, Counts, KeepTheTagsSize));
    std::printf("%s%s: %d saves refused, %d kept a later write, %d reported a write that slipped in, %d lost one "
                "silently; %d written in place\n",
                qPrintable(QFileInfo(Song).suffix()), KeepTheTagsSize ? " (one size)" : "", Counts.refused,
                Counts.keptAfter, Counts.slipReported, Counts.lostSilently, InPlace);
    EXPECT_EQ(Counts.lostSilently, 0) << "clean saves that lost the other tagger's write";
    EXPECT_EQ(Counts.writtenBefore, kSaves / 10);
    if (KeepTheTagsSize) {
      EXPECT_GT(InPlace, kSaves / 2) << "the saves did not write the tag in place";
    }
  }
}

// A save that writes the tag in place (its size kept), with the other tagger's write at the
// worst instant: just after the save's check, before its write. Either the other tagger had
// the file open for writing before the save began, or it opens it in that instant. The save
// is refused, or the other tagger's write waits for the save and lands after it: its value
// is in the song, never overwritten by a save that seems clean.
TEST_F(SaveBesideAnotherWriter, AWriteBetweenTheCheckAndTheWriteInPlaceIsNeverLost) {
  ASSERT_TRUE(other.running()) << "python3 with mutagen is needed as the other tagger";
  for (const bool OpenBefore : {false, true}) {
    SCOPED_TRACE(OpenBefore ? "open before the save" : "opened during the save");
    const QString Path = Song(kMp3);
    ASSERT_FALSE(HasFailure());
    if (OpenBefore) {
      ASSERT_TRUE(other.hold(Path));
    }
    bool Asked = false;
    std::optional<bool> Wrote;
    SetInPlaceWriteHook([&](int Handle) {
      if (Asked) return;
      Asked = true;
      const bool Held = ::fcntl(Handle, F_GETLEASE) == F_WRLCK;
      other.writeFieldAfter(Path, 0, "424242");
      if (!Held) {
        Wrote = other.wrote();
        return;
      }
      // The file is held: the other tagger's open waits for the save. Its attempt shows as
      // the lease being broken; the save goes on from there.
      const auto Ceiling = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventCeilingMs);
      while (::fcntl(Handle, F_GETLEASE) == F_WRLCK && std::chrono::steady_clock::now() < Ceiling)
        std::this_thread::yield();
      EXPECT_NE(::fcntl(Handle, F_GETLEASE), F_WRLCK) << "the other tagger never tried to open the song";
    });
    dialogs.shown.clear();
    bool Refused = false;
    const bool Done = Save(Path, QStringLiteral("New"), Refused);
    SetInPlaceWriteHook({});
    if (!Asked) other.writeFieldAfter(Path, 0, "424242");
    if (!Wrote) Wrote = other.wrote();
    if (OpenBefore) {
      ASSERT_TRUE(other.release({}));
    }
    ASSERT_TRUE(*Wrote) << "the other tagger did not write its field";
    EXPECT_EQ(Asked, !OpenBefore) << "a save in place beside a program that has the song open";
    ASSERT_TRUE(Done || Refused) << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
    const auto Fields = other.fields(Path);
    ASSERT_TRUE(Fields.has_value()) << "mutagen cannot read the song";
    EXPECT_EQ(Fields->first, QStringLiteral("424242")) << "the other tagger's write was lost";
    EXPECT_EQ(Fields->second, Done ? QStringLiteral("New") : QStringLiteral("Old"));
    EXPECT_EQ(Refused, OpenBefore) << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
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
        if (Sample == kMp3) {
          EXPECT_TRUE(Shown.contains(QStringLiteral("another program changed the file"))) << Shown.toStdString();
        }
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

namespace {

// A song that another program has open for reading only (a player playing it) when its tags
// are saved: the file cannot be held, so even the tags that keep their size or only extend
// the file go through a new copy; both tags are saved, the audio is kept byte for byte, and
// the player still reads what it opened.
TEST_F(SaveBesideAnotherWriter, TagsOfASongAnotherProgramIsPlayingAreSavedThroughACopy) {
  const QString Path = Song(kMp3);
  ASSERT_FALSE(HasFailure());
  int InPlace = 0;
  SetInPlaceWriteHook([&](int) { ++InPlace; });
  const QString V2 = folder.filePath(QStringLiteral("{A}.ID32")), V1 = folder.filePath(QStringLiteral("{A}.ID31"));
  // The ID3v2 tag, of the size it had; then an ID3v1 tag added at the end, then written over.
  const struct {
    const char* Title;
    bool ID3v2;
  } Saves[] = {{"New", true}, {"New", false}, {"Two", false}};
  for (const auto& Save : Saves) {
    SCOPED_TRACE(std::string(Save.Title) + (Save.ID3v2 ? " ID3v2" : " ID3v1"));
    const QByteArray Before = readFileBytes(Path);
    QFile Player(Path);
    ASSERT_TRUE(Player.open(QIODevice::ReadOnly));
    TMP3Object Object;
    Object.SnapshotBytes = true;
    ASSERT_TRUE(Object.LoadFromFile(Path));
    Object.SetTitle(QString::fromLatin1(Save.Title));
    Object.SetID3v1Title(QString::fromLatin1(Save.Title));
    Object.SetID3v1Artist(QStringLiteral("Playing"));
    ASSERT_TRUE(Object.SaveID32(V2));
    ASSERT_TRUE(Object.SaveID31(V1));
    const quint8 Result = TCacheHandler(TCacheHandler::MinimumPadding, false, false, {})
                              .Commit(Path, Save.ID3v2 ? V2 : QString(), Save.ID3v2 ? QString() : V1, Object.LoadedFile);
    EXPECT_EQ(Result, CommitDone) << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Player.readAll(), Before) << "the player's open file changed under it";
  }
  EXPECT_EQ(InPlace, 0) << "a tag written in place in a file another program has open";
  const auto Read = peer::runMutagen(QStringLiteral(R"(
import sys, json
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
p = sys.argv[1]
v2 = ID3(p)
data = open(p, "rb").read()
v1 = data[-128:]
start = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
print(json.dumps({"title": str(v2["TIT2"]), "v1title": v1[3:33].rstrip(b"\0 ").decode("latin-1"),
                  "v1artist": v1[33:63].rstrip(b"\0 ").decode("latin-1"), "audio": data[start:-128].hex()}))
)"),
                                     {Path});
  ASSERT_TRUE(Read.has_value());
  const QJsonObject Fields = Read->object();
  EXPECT_EQ(Fields[QStringLiteral("title")].toString(), QStringLiteral("New"));
  EXPECT_EQ(Fields[QStringLiteral("v1title")].toString(), QStringLiteral("Two"));
  EXPECT_EQ(Fields[QStringLiteral("v1artist")].toString(), QStringLiteral("Playing"));
  const QByteArray Audio = readFileBytes(kMp3);
  EXPECT_EQ(QByteArray::fromHex(Fields[QStringLiteral("audio")].toString().toLatin1()), Audio)
      << "the audio changed";
}

}  // namespace

namespace {

// A song that another program holds with a read lease and is slow to give back (it ignores
// the signal that asks it to let go, as a file server keeping a client's lease does) when a
// tag that keeps its size is saved: the save does not wait for that program to let a write
// in, nor ask it to. It goes through a new copy at once -- the lease stands as it was -- and
// mutagen reads the new title from the song. On Btrfs too, whose lock table names a song in a
// subvolume by another device than the song's status gives.
TEST_F(SaveBesideAnotherWriter, ASongUnderAnotherProgramsReadLeaseIsSavedThroughACopyWithoutWaiting) {
  BtrfsVolume Btrfs;
  ASSERT_TRUE(Btrfs.mounted()) << Btrfs.error().toStdString();
  const QString Subvolume = Btrfs.subvolume(QStringLiteral("music"));
  ASSERT_FALSE(Subvolume.isEmpty()) << Btrfs.error().toStdString();
  const struct {
    const char* Name;
    QString Folder;
  } Places[] = {{"the temporary folder", folder.path()}, {"a Btrfs subvolume", Subvolume}};
  int InPlace = 0;
  SetInPlaceWriteHook([&](int) { ++InPlace; });
  for (const auto& Place : Places) {
    SCOPED_TRACE(Place.Name);
    const QString Path = Song(kMp3, Place.Folder);
    ASSERT_FALSE(HasFailure());
    const QByteArray Before = readFileBytes(Path);
    InPlace = 0;
    dialogs.shown.clear();
    LeaseHolder Holder;
    ASSERT_TRUE(Holder.hold(Path, LeaseHolder::Kind::Read)) << "/usr/bin/python3 is needed";
    bool Refused = false;
    const bool Done = Save(Path, QStringLiteral("T00001"), Refused);
    const QString State = Holder.state();
    ASSERT_TRUE(Holder.letGo());
    EXPECT_TRUE(Done) << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(Refused);
    EXPECT_EQ(InPlace, 0) << "the tag was written in place";
    // Neither waited for nor asked to let go: the lease stands as it was.
    EXPECT_EQ(State, QStringLiteral("ACTIVE READ"));
    const auto Fields = other.fields(Path);
    ASSERT_TRUE(Fields.has_value()) << "mutagen cannot read the song";
    EXPECT_EQ(Fields->second, QStringLiteral("T00001"));
    EXPECT_EQ(readFileBytes(Path).size(), Before.size()) << "the tag kept its size";
  }
}

}  // namespace
