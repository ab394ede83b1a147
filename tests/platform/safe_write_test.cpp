#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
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
  TemporaryDirOthersReach dir;
  QDir(dir.path()).mkdir("ro");
  ASSERT_TRUE(setMode(dir.path(), 0755) && setMode(dir.filePath("ro"), 0555));
  const QString target = dir.filePath("ro/x");
  EXPECT_TRUE(runUnprivileged([&] {
    QString error;
    return !platform::safeWriteFile(target, "data", &error) && !error.isEmpty();
  }));
  EXPECT_FALSE(QFile::exists(target));
}

// A rewrite through a chain of links reads the file at the chain's end from its own handle
// and replaces that file; a link of the chain changed meanwhile leads neither the read nor
// the write to another file, and the commit, whose name no longer leads there, changes
// nothing.
TEST(SafeWriter, ARewriteReadsAndReplacesTheOneFileItsLinksLedTo) {
  QTemporaryDir dir;
  const QString real = dir.filePath("real.mp3"), alt = dir.filePath("alt.mp3");
  const QString mid = dir.filePath("mid.mp3"), song = dir.filePath("song.mp3");
  writeFile(real, "real audio");
  writeFile(alt, "alt audio");
  ASSERT_EQ(::symlink("real.mp3", QFile::encodeName(mid).constData()), 0);
  ASSERT_EQ(::symlink("mid.mp3", QFile::encodeName(song).constData()), 0);
  const auto flip = [&](const char* to) {
    ASSERT_EQ(::symlink(to, QFile::encodeName(mid + ".new").constData()), 0);
    ASSERT_EQ(std::rename(QFile::encodeName(mid + ".new").constData(), QFile::encodeName(mid).constData()), 0);
  };

  {
    platform::SafeWriter writer(song);
    ASSERT_TRUE(writer.openForRewrite()) << writer.errorString().toStdString();
    flip("alt.mp3");
    EXPECT_EQ(writer.original()->readAll(), "real audio") << "the read followed the changed link";
    ASSERT_TRUE(writer.write("new ") && writer.write("real audio"));
    EXPECT_FALSE(writer.commit());
    EXPECT_TRUE(writer.originalChanged());
    EXPECT_TRUE(writer.errorString().contains("no longer leads")) << writer.errorString().toStdString();
  }
  EXPECT_EQ(readFileBytes(real), "real audio");
  EXPECT_EQ(readFileBytes(alt), "alt audio");

  // Unchanged from the open to the commit: the file at the end is replaced, the links stay.
  {
    platform::SafeWriter writer(song);
    ASSERT_TRUE(writer.openForRewrite());
    const QByteArray old = writer.original()->readAll();
    ASSERT_TRUE(writer.write("new " + old) && writer.commit()) << writer.errorString().toStdString();
  }
  EXPECT_EQ(readFileBytes(alt), "new alt audio");
  EXPECT_EQ(readFileBytes(real), "real audio");
  EXPECT_TRUE(QFileInfo(mid).isSymLink() && QFileInfo(song).isSymLink());
}

// Another program writing into the file, or putting another file in its place, between the
// open and the commit: the commit changes nothing, and says why.
TEST(SafeWriter, ARewriteOfAFileChangedMeanwhileIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  struct Change {
    const char* what;
    const char* said;
    std::function<QByteArray()> make;  // what the file then holds
  };
  const Change changes[] = {
      {"written into", "changed the file",
       [&] {
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::Append));
         f.write(" and more");
         return QByteArray("old and more");
       }},
      {"replaced", "put in its place",
       [&] {
         writeFile(path + ".other", "other");
         EXPECT_EQ(std::rename(QFile::encodeName(path + ".other").constData(), QFile::encodeName(path).constData()), 0);
         return QByteArray("other");
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    writeFile(path, "old");
    platform::SafeWriter writer(path);
    ASSERT_TRUE(writer.openForRewrite());
    const QByteArray left = change.make();
    ASSERT_TRUE(writer.write("new"));
    EXPECT_FALSE(writer.commit());
    EXPECT_TRUE(writer.errorString().contains(change.said)) << writer.errorString().toStdString();
    EXPECT_EQ(readFileBytes(path), left);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no copy is left behind";
  }
  // Nothing to rewrite from: a missing file is refused.
  platform::SafeWriter missing(dir.filePath("none.mp3"));
  EXPECT_FALSE(missing.openForRewrite());
}

}  // namespace
