// Whether another program writes a file, and whether a file can be held against other
// programs, asked through leases: trusted only where the lease sees every opener. On a FUSE
// mount (bindfs) a program writing the file through the folder behind the mount -- as another
// mount or another machine would -- is invisible to the lease, which the system grants all the
// same: there the answer is that it cannot be told.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_state.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/fuse_mount.h"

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

}  // namespace
