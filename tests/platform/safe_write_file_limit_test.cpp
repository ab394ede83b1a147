#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/safe_write.h"
#include "support/file_size_limit.h"

namespace {

// A file system that stops taking bytes half-way (here: the process's file size limit)
// must make the write fail and leave the original as it was.
TEST(SafeWriter, WriteCutShortByTheFileSystemFails) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("song.ogg"));
  ASSERT_TRUE(platform::safeWriteFile(path, "original"));

  bool written = true;
  {
    FileSizeLimit fullDisk(2000);
    ASSERT_TRUE(fullDisk.ok());
    written = platform::safeWriteFile(path, QByteArray(5000, 'x'));
  }

  EXPECT_FALSE(written);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "original");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace
