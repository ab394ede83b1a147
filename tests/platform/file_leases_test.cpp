// Whether another program writes a file, and whether a file can be held against other
// programs, asked through leases: trusted only where the lease sees every opener. On a FUSE
// mount (bindfs) a program writing the file through the folder behind the mount -- as another
// mount or another machine would -- is invisible to the lease, which the system grants all the
// same: there the answer is that it cannot be told.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_state.h"
#include "support/btrfs_volume.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/fuse_mount.h"
#include "support/lease_holder.h"

namespace {

// Holds `path` open for writing, as a program paused in the middle of a rewrite, until its
// standard input ends; says "open" once it holds it.
bool startWriter(QProcess& writer, const QString& path) {
  writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  writer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-u"), QStringLiteral("-c"),
                QStringLiteral("import os, sys\nfd = os.open(sys.argv[1], os.O_WRONLY)\nos.write(fd, b'half')\n"
                               "print('open', flush=True)\nsys.stdin.read()\n"),
                path});
  if (!writer.waitForStarted(kEventCeilingMs)) return false;
  while (!writer.canReadLine() && writer.state() == QProcess::Running) writer.waitForReadyRead(kEventCeilingMs);
  return writer.readLine().trimmed() == "open";
}

TEST(FileLeases, AreTrustedOnlyWhereTheySeeEveryOpener) {
  QTemporaryDir folder(BindfsMount::markedFolderTemplate());
  const QString backing = folder.filePath(QStringLiteral("backing")), mounted = folder.filePath(QStringLiteral("mounted"));
  ASSERT_TRUE(QDir().mkpath(backing));
  writeFile(backing + QStringLiteral("/settings.reg"), "text\n");
  BindfsMount mount(backing, mounted);
  ASSERT_TRUE(mount.mounted()) << mount.error().toStdString();

  const struct {
    const char* name;
    QString read;     // the file as this program opens it
    bool trusted;     // the lease sees the writer
  } cases[] = {{"a local file system", backing + QStringLiteral("/settings.reg"), true},
               {"a FUSE mount", mounted + QStringLiteral("/settings.reg"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess writer;
    ASSERT_TRUE(startWriter(writer, backing + QStringLiteral("/settings.reg"))) << "/usr/bin/python3 is needed";
    const platform::OpenedFile opened = platform::OpenedFile::open(c.read);
    ASSERT_TRUE(opened.isValid());
    EXPECT_EQ(platform::leasesSeeEveryOpenerOf(opened.handle()), c.trusted);
    EXPECT_EQ(platform::writersOf(opened.handle()),
              c.trusted ? platform::FileWriters::Some : platform::FileWriters::Unknown);
    const int both = ::open(QFile::encodeName(c.read).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    ASSERT_GE(both, 0);
    EXPECT_EQ(platform::holdAlone(both), c.trusted ? platform::FileHold::Shared : platform::FileHold::Unknown);
    ::close(both);
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(kEventCeilingMs));
    // Nobody else has it open now: locally that can be told, on the mount still not.
    EXPECT_EQ(platform::writersOf(opened.handle()),
              c.trusted ? platform::FileWriters::None : platform::FileWriters::Unknown);
  }
}

// A save in place opens the song for writing only where no other program holds a lease on
// it: such an open would ask that program to let go (and a slow one keeps the file for the
// system's lease-break time). Held, the song is opened for reading only, and the lease stays
// as it was. The lock table names the song by its file system's device, which on Btrfs is
// not the device of the song's status -- not in a subvolume, nor at the volume's top.
TEST(FileLeases, AnOpenForWritingNeverAsksALeaseHolderToLetGo) {
  QTemporaryDir folder;
  BtrfsVolume btrfs;
  ASSERT_TRUE(btrfs.mounted()) << btrfs.error().toStdString();
  const QString subvolume = btrfs.subvolume(QStringLiteral("music"));
  ASSERT_FALSE(subvolume.isEmpty()) << btrfs.error().toStdString();
  const struct {
    const char* name;
    QString folder;
  } places[] = {{"the temporary folder", folder.path()},
                {"a Btrfs subvolume", subvolume},
                {"the top of a Btrfs volume", btrfs.root()}};
  for (const auto& place : places) {
    const QString song = place.folder + QStringLiteral("/song.mp3");
    writeFile(song, "ID3 and the rest\n");
    for (const bool held : {false, true}) {
      SCOPED_TRACE(std::string(place.name) + (held ? ", another program holds a read lease" : ", nobody holds it"));
      LeaseHolder holder;
      if (held) {
        ASSERT_TRUE(holder.hold(song, LeaseHolder::Kind::Read)) << "/usr/bin/python3 is needed";
      }
      const platform::OpenedFile reader = platform::OpenedFile::open(song);
      ASSERT_TRUE(reader.isValid());
      EXPECT_EQ(platform::leasedByAnotherProcess(reader.handle()), held);
      bool leased = !held;
      const int fd = platform::openUnlessLeased(QFile::encodeName(song).constData(), O_CLOEXEC | O_NONBLOCK, &leased);
      ASSERT_GE(fd, 0) << std::strerror(errno);
      EXPECT_EQ(leased, held);
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, held ? O_RDONLY : O_RDWR);
      if (held) {
        EXPECT_EQ(holder.state().toStdString(), "ACTIVE READ");
      }
      ::close(fd);
    }
  }
}

}  // namespace
