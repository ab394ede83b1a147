// A tag save by a member of a song's group who is not its owner writes the song where it
// stands, its old bytes kept beside it. Killed (SIGKILL) once part of the new bytes are in the
// song, the save leaves it part-written, and the member's next save into the folder puts the
// old bytes back -- only into a song that still holds what the killed save left there: a song
// that holds the new bytes whole keeps them, and one that another program changed since (a
// tagger, `cp` over it, another user's file given the freed inode) is never written, its old
// bytes left beside it under another name and named to the user once. Another member's save of
// a song left part-written is refused until the old bytes are back, and a save of the song that
// starts while another save puts them back waits for it and stands. Songs on an ext4 image of
// the test's own (where a freed inode goes to the next file made, and which can be attached
// again on another loop device), made by ffmpeg, tagged and read back by python3-mutagen, their
// bytes compared by md5sum; the saves run in the tag_save_probe helper as the members, as the
// program makes them, and what they tell the user is their standard error.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/save_copies.h"
#include "support/event_wait.h"
#include "support/ext4_image.h"
#include "support/ffmpeg_peer.h"
#include "support/file_bytes.h"
#include "support/group_member_save.h"
#include "support/mutagen_peer.h"
#include "support/other_user.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/stopped_save.h"
#include "support/xdg_sandbox.h"

namespace {

constexpr uid_t kMember = 65534;   // nobody, made a member of the song's group
constexpr uid_t kOtherMember = 2;  // another member of it
constexpr uid_t kOwner = 1;        // the song's owner, made a member of its group too
constexpr uid_t kOtherUser = 3;    // a user who puts a file of its own into the folder

// What the user is told of old bytes that were not put back.
const QString kNotPutBack = QStringLiteral("were not put back");

// The title of an Ogg song as mutagen reads it.
QString oggTitle(const QString& path) {
  const auto read = peer::runMutagen(peer::oggCommentDumpScript, {path});
  if (!read) return QStringLiteral("(unread)");
  const QJsonObject frames = read->object()["frames"].toObject();
  for (auto frame = frames.begin(); frame != frames.end(); ++frame)
    if (frame.key().compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
      return frame.value().toObject()["text"].toArray().first().toString();
  return {};
}

struct stat statusOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status;
}

class TagSaveCutShort : public ::testing::Test {
 public:
  XdgSandbox sandbox;
  // The probes' temporary folder (their tag cache), which the members may write to.
  TemporaryDirOthersReach scratch;
  Ext4Image disk;
  QString music;

  void SetUp() override {
    ASSERT_EQ(::geteuid(), 0u) << "the saves are made as members of the songs' group on a disk mounted for the test: "
                                  "the tests run as root";
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    ASSERT_TRUE(QFile::exists(kSetprivTool)) << "setpriv (util-linux) is needed";
    ASSERT_TRUE(QFile::exists(kTagSaveProbe));
    ASSERT_NE(groupNamed("audio"), gid_t(-1));
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    ASSERT_TRUE(setMode(scratch.path(), 01777));
    music = disk.root() + QStringLiteral("/music");
  }

  void freshFolder() {
    QDir(music).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(music));
    ASSERT_TRUE(setMode(music, 0777));
  }

  // Gives the song to daemon and the group "audio", which may write it.
  static void giveToTheGroup(const QString& path) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOwner, groupNamed("audio")), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
  }

  // A song of eight seconds (several times the part a save writes at once) titled "Old",
  // without padding: a longer title makes the save write the whole song.
  QString song(const QString& name) {
    static const std::optional<QByteArray> tone = peer::encodeToneWithFfmpeg(8, 128);
    const QString path = music + u'/' + name;
    [&] {
      ASSERT_TRUE(tone);
      writeFile(path, *tone);
      ASSERT_TRUE(peer::runMutagen(kUnpaddedTitleScript, {path, QStringLiteral("Old")}));
      giveToTheGroup(path);
    }();
    return path;
  }

  // An Ogg song titled "Old" by vorbiscomment: a title of as many letters keeps its comment
  // pages' size, and is written where the song stands.
  QString oggSong(const QString& name) {
    const QString path = music + u'/' + name;
    [&] {
      writeFile(path, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg")));
      const PeerResult titled =
          runProgram(QStringLiteral("/usr/bin/vorbiscomment"), {QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("TITLE=Old"), path});
      ASSERT_TRUE(titled.ran && titled.exitCode == 0) << titled.err.toStdString();
      giveToTheGroup(path);
    }();
    return path;
  }

  void useScratch(QProcess& probe) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    probe.setProcessEnvironment(environment);
  }
  QString goFile() const { return scratch.path() + QStringLiteral("/go"); }

  struct Saved {
    int exitCode = -1;
    QString told;  // what the save told the user
  };
  // The save of `title` into `path` by the member `who`, run to its end.
  Saved save(uid_t who, const QString& path, const QString& title) const {
    QProcess probe;
    useScratch(probe);
    probe.start(kSetprivTool, memberOfAudio(who) + QStringList{kTagSaveProbe, path, title});
    if (!probe.waitForFinished(kEventCeilingMs)) return {};
    return {probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            QString::fromLocal8Bit(probe.readAllStandardError())};
  }

  // Starts the member's save of `title` into `path`, which stops at `step` until the go file
  // exists; what it printed after "stopped".
  QString startStopped(QProcess& probe, const QString& path, const QString& title, const char* step) const {
    useScratch(probe);
    QFile::remove(goFile());
    return startProbe(probe, kSetprivTool,
                      memberOfAudio(kMember) + QStringList{kTagSaveProbe, path, title, QString::fromLatin1(step), goFile()},
                      QStringLiteral("stopped "));
  }

  // The member's save of a title that outgrows the tag into `path`, killed at `step` of its
  // write where the song stands: the path of the old bytes it kept.
  QString killedSave(const QString& path, const char* step) const {
    QProcess probe;
    const QString kept = startStopped(probe, path, kOutgrowingTitle, step);
    probe.kill();
    EXPECT_TRUE(probe.waitForFinished(kEventCeilingMs));
    return kept;
  }

  // The song's title (and artist) as mutagen reads them; its length too when `whole`.
  static void expectRead(const QString& path, const QString& title, const QString& artist = {}, bool whole = true) {
    const auto read = peer::runMutagen(kTitleAndLengthScript, {path});
    ASSERT_TRUE(read) << path.toStdString();
    EXPECT_EQ(read->object()["title"].toString(), title);
    EXPECT_EQ(read->object()["artist"].toString(), artist);
    if (whole) {
      EXPECT_GT(read->object()["length"].toDouble(), 7.5);
    }
  }

  // The files of the folder that saves keep beside their songs (copies, old bytes), and
  // those of old bytes left for the user.
  QStringList keptFiles() const {
    QStringList kept;
    for (const QString& name : QDir(music).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (platform::isSaveCopyName(name) || platform::isKeptBytesName(name)) kept << name;
    return kept;
  }
  QStringList leftFiles() const {
    return QDir(music).entryList({QStringLiteral(".*.vt2old-*")}, QDir::Files | QDir::Hidden | QDir::System);
  }
};

// What became of the song, by what happened between the kill and the next save.
enum class Then { OldBack, NewStands, OthersKept };

struct CutShortCase {
  const char* what;
  const char* killedAt;  // the step of the write the save was killed at
  std::function<void(TagSaveCutShort&, const QString& song)> meanwhile;
  bool sameSizeSave;  // the next save is a comment change of an Ogg song that keeps its size
  Then then;
};

}  // namespace

TEST_F(TagSaveCutShort, TheNextSaveIntoTheFolderPutsTheOldBytesBackOnlyIntoASongAsTheKilledSaveLeftIt) {
  const auto nothing = [](TagSaveCutShort&, const QString&) {};
  const CutShortCase cases[] = {
      {"nothing else touches the song", "overwriting", nothing, false, Then::OldBack},
      {"the next save into the folder keeps its size", "overwriting", nothing, true, Then::OldBack},
      {"the disk is attached again on another loop device", "overwriting",
       [](TagSaveCutShort& test, const QString& song) {
         const dev_t before = statusOf(song).st_dev;
         ASSERT_TRUE(test.disk.attachAgain()) << test.disk.error().toStdString();
         ASSERT_NE(statusOf(song).st_dev, before) << "the disk came back under the same device number";
       },
       false, Then::OldBack},
      {"mutagen sets the artist in the song", "overwriting",
       [](TagSaveCutShort&, const QString& song) {
         ASSERT_TRUE(peer::runMutagen(kSetArtistScript, {song, QStringLiteral("Another Program")}));
         expectRead(song, kOutgrowingTitle, QStringLiteral("Another Program"), false);
       },
       false, Then::OthersKept},
      {"cp copies another song over it", "overwriting",
       [](TagSaveCutShort& test, const QString& song) {
         const QString other = test.music + QStringLiteral("/another.mp3");
         writeFile(other, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3")));
         const ino_t inode = statusOf(song).st_ino;
         const PeerResult copied = runProgram(QStringLiteral("/usr/bin/cp"), {other, song});
         ASSERT_TRUE(copied.ran && copied.exitCode == 0) << copied.err.toStdString();
         ASSERT_EQ(statusOf(song).st_ino, inode) << "cp did not write into the song";
         EXPECT_EQ(md5Of(song), md5Of(other));
       },
       false, Then::OthersKept},
      {"another user's new file takes its name and its freed inode", "overwriting",
       [](TagSaveCutShort& test, const QString& song) {
         const ino_t freed = statusOf(song).st_ino;
         ASSERT_TRUE(QFile::remove(song));
         const QByteArray theirs = readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3"));
         QStringList others;
         for (int i = 0; i < 1000 && !QFile::exists(song); ++i) {
           const QString made = test.music + QStringLiteral("/made%1").arg(i);
           writeFile(made, theirs);
           if (statusOf(made).st_ino == freed)
             ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(song).constData()), 0);
           else
             others << made;
         }
         for (const QString& made : others) QFile::remove(made);
         ASSERT_EQ(statusOf(song).st_ino, freed) << "no new file was given the freed inode";
         ASSERT_EQ(::chown(QFile::encodeName(song).constData(), kOtherUser, kOtherUser), 0);
       },
       false, Then::OthersKept},
      {"the save was killed once its new bytes were whole", "overwritten", nothing, false, Then::NewStands},
  };
  for (const CutShortCase& c : cases) {
    SCOPED_TRACE(c.what);
    freshFolder();
    const QString path = song(QStringLiteral("song.mp3")), other = song(QStringLiteral("other.mp3"));
    const QString ogg = oggSong(QStringLiteral("other.ogg"));
    ASSERT_FALSE(HasFatalFailure());
    const QString old = md5Of(path);
    const QString kept = killedSave(path, c.killedAt);
    ASSERT_FALSE(kept.isEmpty()) << "the save did not stop at " << c.killedAt;
    ASSERT_TRUE(QFile::exists(kept)) << kept.toStdString();
    ASSERT_NE(md5Of(path), old) << "the song was not being written when the save was killed";
    c.meanwhile(*this, path);
    ASSERT_FALSE(HasFatalFailure());
    const QString before = md5Of(path);
    const struct stat status = statusOf(path);

    const Saved next = c.sameSizeSave ? save(kMember, ogg, QStringLiteral("Neu")) : save(kMember, other, kOutgrowingTitle);
    EXPECT_EQ(next.exitCode, 0) << next.told.toStdString();
    EXPECT_EQ(statusOf(path).st_ino, status.st_ino);
    EXPECT_EQ(statusOf(path).st_uid, status.st_uid);
    EXPECT_EQ(statusOf(path).st_gid, status.st_gid);
    switch (c.then) {
      case Then::OldBack:
        EXPECT_EQ(md5Of(path), old) << "the song's old bytes were not put back";
        expectRead(path, QStringLiteral("Old"));
        EXPECT_FALSE(next.told.contains(kNotPutBack)) << next.told.toStdString();
        break;
      case Then::NewStands:
        EXPECT_EQ(md5Of(path), before) << "the whole new song was written over";
        expectRead(path, kOutgrowingTitle);
        EXPECT_FALSE(next.told.contains(kNotPutBack)) << next.told.toStdString();
        break;
      case Then::OthersKept: {
        EXPECT_EQ(md5Of(path), before) << "the old bytes were written over what came after the kill";
        const QStringList left = leftFiles();
        ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
        const QString leftPath = music + u'/' + left[0];
        EXPECT_EQ(md5Of(leftPath), old) << "what is left is not the song as it was before the save";
        EXPECT_TRUE(next.told.contains(kNotPutBack) && next.told.contains(leftPath)) << next.told.toStdString();
        // Told once: the next save says nothing more of them, and leaves them and the song.
        const Saved again = save(kMember, other, kOutgrowingTitle + QStringLiteral(" again"));
        EXPECT_EQ(again.exitCode, 0) << again.told.toStdString();
        EXPECT_FALSE(again.told.contains(kNotPutBack)) << again.told.toStdString();
        EXPECT_EQ(md5Of(leftPath), old);
        EXPECT_EQ(md5Of(path), before);
        break;
      }
    }
    if (c.then != Then::OthersKept) {
      EXPECT_TRUE(leftFiles().isEmpty()) << leftFiles().join(u' ').toStdString();
    }
    EXPECT_TRUE(keptFiles().isEmpty()) << keptFiles().join(u' ').toStdString();
    if (c.sameSizeSave) {
      EXPECT_EQ(oggTitle(ogg), QStringLiteral("Neu"));
    } else {
      expectRead(other, kOutgrowingTitle + (c.then == Then::OthersKept ? QStringLiteral(" again") : QString()));
    }
  }
}

// Another member's save of a song that a killed save left part-written, and its owner's, is
// refused, naming the old bytes kept and whose they are, and leaves the song as it is; their
// saves of other songs of
// the folder go on. Once the first member's next save has put the old bytes back, the other
// member's save of the song goes through: the song is never written while it is torn, and never
// left torn for good.
TEST_F(TagSaveCutShort, AnotherMembersSaveOfASongLeftPartWrittenIsRefusedUntilItsOldBytesAreBack) {
  freshFolder();
  const QString path = song(QStringLiteral("song.mp3")), other = song(QStringLiteral("other.mp3"));
  ASSERT_FALSE(HasFatalFailure());
  const QString old = md5Of(path);
  const QString kept = killedSave(path, "overwriting");
  ASSERT_FALSE(kept.isEmpty()) << "the save did not stop while it wrote the song";
  const QString torn = md5Of(path);
  ASSERT_NE(torn, old);

  const QString theirs = QStringLiteral("The other member's title, which outgrows the old one's room");
  // Another member writes the song where it stands; its owner, a member too, through a new copy.
  for (const uid_t who : {kOtherMember, kOwner}) {
    SCOPED_TRACE(who == kOwner ? "its owner" : "another member of its group");
    const Saved refused = save(who, path, theirs);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.told.contains(kept) && refused.told.contains(QStringLiteral("another user"))) << refused.told.toStdString();
    EXPECT_EQ(md5Of(path), torn) << "the song was written while it was part-written";
  }
  const Saved elsewhere = save(kOtherMember, other, theirs);
  EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.told.toStdString();
  expectRead(other, theirs);
  EXPECT_EQ(md5Of(path), torn);
  EXPECT_TRUE(QFile::exists(kept)) << "another user's save took the kept bytes";

  const Saved back = save(kMember, other, kOutgrowingTitle);
  EXPECT_EQ(back.exitCode, 0) << back.told.toStdString();
  EXPECT_EQ(md5Of(path), old) << "the song's old bytes were not put back";
  const Saved done = save(kOtherMember, path, theirs);
  EXPECT_EQ(done.exitCode, 0) << done.told.toStdString();
  expectRead(path, theirs);
  EXPECT_TRUE(keptFiles().isEmpty()) << keptFiles().join(u' ').toStdString();
}

// The member's save of another song of the folder, the first in its process, stops once it
// has the folder's turn, before it puts back the old bytes a killed save of the song left; a
// save of the song itself started then waits for it, and goes through once the old bytes are
// back: both saves stand, the song whole with the second save's title.
TEST_F(TagSaveCutShort, ASaveOfTheSongThatStartsAsAnotherSaveSweepsTheFolderWaitsAndStands) {
  freshFolder();
  const QString path = song(QStringLiteral("song.mp3")), other = song(QStringLiteral("other.mp3"));
  ASSERT_FALSE(HasFatalFailure());
  const QString kept = killedSave(path, "overwriting");
  ASSERT_FALSE(kept.isEmpty()) << "the save did not stop while it wrote the song";

  QProcess sweeping;
  const QString sweepTitle = QStringLiteral("The sweeping save's title, which outgrows the old one's room");
  ASSERT_EQ(startStopped(sweeping, other, sweepTitle, "sweeping"), music) << "the save did not stop at its sweep";
  ASSERT_TRUE(QFile::exists(kept));
  QProcess second;
  useScratch(second);
  const QString secondTitle = QStringLiteral("The second save's title, which outgrows the old one's room");
  const QString waited =
      startProbe(second, kSetprivTool, memberOfAudio(kMember) + QStringList{kTagSaveProbe, path, secondTitle},
                 QStringLiteral("waiting "));
  EXPECT_EQ(waited, music) << "the second save did not wait for the sweep";
  writeFile(goFile(), "go");
  ASSERT_TRUE(sweeping.waitForFinished(kEventCeilingMs));
  ASSERT_TRUE(second.waitForFinished(kEventCeilingMs));
  EXPECT_EQ(sweeping.exitCode(), 0);
  EXPECT_EQ(second.exitCode(), 0);
  expectRead(path, secondTitle);
  expectRead(other, sweepTitle);
  EXPECT_TRUE(keptFiles().isEmpty()) << keptFiles().join(u' ').toStdString();
}
