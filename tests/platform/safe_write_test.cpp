#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/safe_write.h"
#include "support/other_user.h"
#include "support/file_bytes.h"

namespace {

TEST(SafeWriter, ReplacesContentsAndKeepsMode) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  ASSERT_TRUE(platform::safeWriteFile(path, "old"));
  ::chmod(QFile::encodeName(path).constData(), 0640);
  ASSERT_TRUE(platform::safeWriteFile(path, "new contents"));
  EXPECT_EQ(readFileBytes(path), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left behind";
}

// A rewrite keeps the replaced file's owner, group and mode where the process may set
// them: root any owner, a user a group of theirs.
TEST(SafeWriter, ReplacementKeepsOwnerAndGroup) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  ASSERT_TRUE(platform::safeWriteFile(path, "old"));
  const QByteArray name = QFile::encodeName(path);
  uid_t owner = ::geteuid();
  gid_t group = ::getegid();
  if (owner == 0) {
    owner = 65534;
    group = 65534;
  } else {
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
      if (groups[i] != group) group = groups[i];
    if (group == ::getegid()) GTEST_SKIP() << "this user has no second group to give the file";
  }
  ASSERT_EQ(::chown(name.constData(), owner, group), 0);
  ASSERT_EQ(::chmod(name.constData(), 0664), 0);
  ASSERT_TRUE(platform::safeWriteFile(path, "new contents"));
  EXPECT_EQ(readFileBytes(path), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(name.constData(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST(SafeWriter, FailureLeavesOriginalUntouched) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  ASSERT_TRUE(platform::safeWriteFile(path, "original"));
  {
    platform::SafeWriter w(path);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("partial"));
    QFile empty(dir.filePath("missing"));
    empty.open(QIODevice::ReadOnly);  // fails: nothing to read
    EXPECT_FALSE(w.copyFrom(empty, 10));
    EXPECT_FALSE(w.commit());
  }
  EXPECT_EQ(readFileBytes(path), "original");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(SafeWriter, UncommittedWriterLeavesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("new.ogg");
  {
    platform::SafeWriter w(path);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("abc"));
  }
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Checked as a user without privileges: root writes anywhere.
TEST(SafeWriter, UnwritableFolderFailsCleanly) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("ro");
  ASSERT_TRUE(setMode(dir.path(), 0755) && setMode(dir.filePath("ro"), 0555));
  const QString target = dir.filePath("ro/x");
  EXPECT_TRUE(runUnprivileged([&] {
    QString error;
    return !platform::safeWriteFile(target, "data", &error) && !error.isEmpty();
  }));
  EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
