// Tag saves of a song by someone who may write it but may not give a new file its owner and
// group -- a member of the song's group, a user named in its ACL, root without the right to
// give files away (setpriv drops it) -- through the tag cache's commit, in a separate
// program as the program makes them. A tag that outgrows its room is written into the song
// where it stands: the song keeps its owner, group, mode, ACL, attributes, inode and both its
// names, read back by stat, getfacl, getfattr and python3-mutagen. A save killed while it
// writes the song leaves its old bytes beside it, and the next save into the folder or the
// next start puts them back: the song is the old one, whole. A song behind a mount that hides
// its attributes and ACL from the save keeps them likewise.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/save_copies.h"
#include "support/event_wait.h"
#include "support/ffmpeg_peer.h"
#include "support/fuse_mount.h"
#include "support/group_member_save.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/other_user.h"
#include "support/qstring_print.h"
#include "support/stopped_save.h"
#include "support/xdg_sandbox.h"

namespace {

// Who saves, as setpriv's arguments, and the song's owner, group, mode and ACL entry.
struct Saver {
  const char* name;
  QStringList privileges;
  const char* group;  // the song's group
  mode_t mode;
  const char* acl;  // an ACL entry of the song, or nullptr
};

QList<Saver> saversOfAnothersSong() {
  return {
      {"a member of its group", memberOfAudio(65534), "audio", 0664, nullptr},
      {"a user named in its ACL", {"--reuid=65534", "--regid=65534", "--clear-groups"}, "daemon", 0644, "u:nobody:rw"},
      {"root without the right to give files away", kRootWithoutChown, "daemon", 0644, nullptr},
  };
}

struct stat songStatus(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status;
}

class TagSaveKeepsOwner : public ::testing::Test {
 protected:
  XdgSandbox sandbox;  // the probes that run as root note their copies in its temporary folder
  AttributeFolder music{AttributeFolder::OthersReach};
  // The probes' temporary folder (their tag cache), which a user without privileges may write
  // to wherever the tests' own lies.
  TemporaryDirOthersReach scratch;

  void SetUp() override {
    ASSERT_EQ(::geteuid(), 0u) << "the saves are made as other users and as root without a right: the tests run as root";
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    ASSERT_TRUE(QFile::exists(kSetprivTool)) << "setpriv (util-linux) is needed";
    ASSERT_TRUE(QFile::exists(kTagSaveProbe));
    ASSERT_NE(groupNamed("audio"), gid_t(-1));
    ASSERT_TRUE(setMode(music.path(), 0777));
    ASSERT_TRUE(setMode(scratch.path(), 01777));
  }

  // Runs a probe with the scratch folder for its temporary one.
  void useScratch(QProcess& probe) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    probe.setProcessEnvironment(environment);
  }

  // A song of eight seconds (several times the part a save writes at once) titled "Old", of
  // daemon and the saver's group, its mode and ACL entry, with an attribute and a second name.
  QString song(const QString& name, const Saver& saver) {
    static const std::optional<QByteArray> tone = peer::encodeToneWithFfmpeg(8, 128);
    const QString path = music.filePath(name);
    [&] {
      ASSERT_TRUE(tone);
      writeFile(path, *tone);
      ASSERT_TRUE(peer::runMutagen(kUnpaddedTitleScript, {path, QStringLiteral("Old")}));
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 1, groupNamed(saver.group)), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), saver.mode), 0);
      if (saver.acl) {
        ASSERT_TRUE(setfacl(path, QString::fromLatin1(saver.acl)));
      }
      ASSERT_TRUE(setfattr(path, QStringLiteral("user.origin"), QStringLiteral("ripped by hand")));
      ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".second name")).constData()), 0);
    }();
    return path;
  }

  // The save of `title` into `path` by `saver`, run to its end: the probe's exit code.
  int save(const Saver& saver, const QString& path, const QString& title) const {
    QProcess probe;
    useScratch(probe);
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(kSetprivTool, saver.privileges + QStringList{kTagSaveProbe, path, title});
    if (!probe.waitForFinished(kEventCeilingMs)) return -1;
    return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
  }

  static void expectRead(const QString& path, const QString& title) {
    const auto read = peer::runMutagen(kTitleAndLengthScript, {path});
    ASSERT_TRUE(read) << path.toStdString();
    EXPECT_EQ(read->object()["title"].toString(), title);
    EXPECT_GT(read->object()["length"].toDouble(), 7.5);
  }

  // No copy and no kept bytes are left in the folder.
  void expectNothingLeft() const {
    for (const QString& name : QDir(music.path()).entryList(QDir::Files | QDir::Hidden))
      EXPECT_FALSE(platform::isSaveCopyName(name) || platform::isKeptBytesName(name)) << "left behind: " << name.toStdString();
  }
};

}  // namespace

TEST_F(TagSaveKeepsOwner, ASaveByOneWhoCannotGiveTheSongAwayKeepsItsOwnerGroupAttributesInodeAndNames) {
  for (const Saver& saver : saversOfAnothersSong()) {
    SCOPED_TRACE(saver.name);
    const QString path = song(QStringLiteral("%1.mp3").arg(QString::fromLatin1(saver.name)), saver);
    ASSERT_FALSE(HasFatalFailure());
    const struct stat before = songStatus(path);
    const QString acl = getfacl(path), attributes = getfattr(path);
    ASSERT_EQ(save(saver, path, kOutgrowingTitle), 0);
    const struct stat after = songStatus(path);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_GT(after.st_size, before.st_size);
    EXPECT_EQ(getfacl(path), acl);
    EXPECT_EQ(getfattr(path), attributes);
    expectRead(path, kOutgrowingTitle);
    expectRead(path + QStringLiteral(".second name"), kOutgrowingTitle);
  }
  expectNothingLeft();
}

// Killed (SIGKILL) when part of the new bytes are in the song: the song is torn until the
// next save into its folder by the same user, or the next start, puts its old bytes back.
TEST_F(TagSaveKeepsOwner, ASaveKilledWhileItWritesTheSongIsUndoneByTheNextSaveIntoTheFolderOrTheNextStart) {
  const QList<Saver> all = saversOfAnothersSong();
  const struct {
    const Saver& saver;
    bool nextStart;  // else the next save into the folder
  } cases[] = {{all[0], false}, {all[2], true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.saver.name) + (c.nextStart ? ", the next start" : ", the next save"));
    QDir(music.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(music.path()));
    ASSERT_TRUE(setMode(music.path(), 0777));
    const QString path = song(QStringLiteral("killed.mp3"), c.saver);
    const QString other = song(QStringLiteral("other.mp3"), c.saver);
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray old = readFileBytes(path);
    const struct stat before = songStatus(path);
    const QString acl = getfacl(path), attributes = getfattr(path);
    QFile::remove(sandbox.path() + QStringLiteral("/go"));

    QProcess probe;
    useScratch(probe);
    const QString kept = startProbe(probe, kSetprivTool,
                                    c.saver.privileges + QStringList{kTagSaveProbe, path, kOutgrowingTitle, QStringLiteral("overwriting"),
                                                                     sandbox.path() + QStringLiteral("/go")},
                                    QStringLiteral("stopped "));
    ASSERT_FALSE(kept.isEmpty()) << "the save did not stop while it wrote the song";
    EXPECT_EQ(QFileInfo(kept).path(), music.path());
    EXPECT_TRUE(platform::isKeptBytesName(QFileInfo(kept).fileName())) << kept.toStdString();
    probe.kill();
    ASSERT_TRUE(probe.waitForFinished(kEventCeilingMs));
    ASSERT_NE(readFileBytes(path), old) << "the song was not being written when the save was killed";

    if (c.nextStart) {
      EXPECT_EQ(platform::removeStaleSaveCopiesOfEarlierRuns(), 2);  // the copy, and the old bytes put back
    } else {
      ASSERT_EQ(save(c.saver, other, kOutgrowingTitle), 0);
      expectRead(other, kOutgrowingTitle);
    }
    EXPECT_TRUE(readFileBytes(path) == old) << "the song's old bytes were not put back";
    expectRead(path, QStringLiteral("Old"));
    expectRead(path + QStringLiteral(".second name"), QStringLiteral("Old"));
    const struct stat after = songStatus(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(getfacl(path), acl);
    EXPECT_EQ(getfattr(path), attributes);
    expectNothingLeft();
  }
}

// A FUSE mount that passes on no extended attributes (bindfs --xattr-none) hides the song's
// ACL and attribute from the save: the song is written where it stands behind the mount, and
// keeps them, its mode (the group may still only read) and its inode, as getfacl, getfattr
// and stat read the file behind the mount.
TEST_F(TagSaveKeepsOwner, ASaveThroughAMountThatHidesTheSongsAttributesKeepsThem) {
  QTemporaryDir marked(BindfsMount::markedFolderTemplate());
  const QString backing = marked.filePath(QStringLiteral("backing")), mounted = marked.filePath(QStringLiteral("mounted"));
  ASSERT_TRUE(QDir().mkpath(backing));
  ASSERT_TRUE(keepsAttributes(backing)) << backing.toStdString() << " keeps no extended attributes";
  const QString behind = backing + QStringLiteral("/song.mp3");
  static const std::optional<QByteArray> tone = peer::encodeToneWithFfmpeg(8, 128);
  ASSERT_TRUE(tone);
  writeFile(behind, *tone);
  ASSERT_TRUE(peer::runMutagen(kUnpaddedTitleScript, {behind, QStringLiteral("Old")}));
  ASSERT_EQ(::chmod(QFile::encodeName(behind).constData(), 0640), 0);
  ASSERT_TRUE(setfacl(behind, QStringLiteral("u:daemon:rw")));
  ASSERT_TRUE(setfattr(behind, QStringLiteral("user.origin"), QStringLiteral("ripped by hand")));
  const QString acl = getfacl(behind), attributes = getfattr(behind);
  ASSERT_TRUE(acl.contains(QLatin1String("group::r--")) && acl.contains(QLatin1String("mask::rw-"))) << acl.toStdString();
  const struct stat before = songStatus(behind);

  BindfsMount mount(backing, mounted, {QStringLiteral("--xattr-none")});
  ASSERT_TRUE(mount.mounted()) << mount.error().toStdString();
  const QString song = mounted + QStringLiteral("/song.mp3");
  ASSERT_FALSE(getfattr(song).contains(QLatin1String("user.origin"))) << "the mount shows the attributes";
  QProcess probe;
  useScratch(probe);
  probe.setProcessChannelMode(QProcess::ForwardedChannels);
  probe.start(kTagSaveProbe, {song, kOutgrowingTitle});
  ASSERT_TRUE(probe.waitForFinished(kEventCeilingMs));
  EXPECT_EQ(probe.exitCode(), 0);
  expectRead(song, kOutgrowingTitle);
  const struct stat after = songStatus(behind);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(getfacl(behind), acl);
  EXPECT_EQ(getfattr(behind), attributes);
  for (const QString& name : QDir(backing).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(platform::isSaveCopyName(name) || platform::isKeptBytesName(name)) << "left behind: " << name.toStdString();
}
