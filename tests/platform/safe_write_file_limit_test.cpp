#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>

#include "platform/safe_write.h"

namespace {

// A file system that stops taking bytes half-way (here: the process's file size limit)
// must make the write fail and leave the original as it was.
TEST(SafeWriter, WriteCutShortByTheFileSystemFails) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("song.ogg"));
  ASSERT_TRUE(platform::safeWriteFile(path, "original"));

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 2000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = platform::safeWriteFile(path, QByteArray(5000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "original");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

}  // namespace
