// The program's private folders: made private when the program makes them, left as they are
// otherwise, and never changed through a link.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/private_folder.h"
#include "platform/safe_write.h"
#include "platform/xdg_folders.h"
#include "support/file_mode.h"
#include "support/xdg_sandbox.h"

namespace {

// A folder anyone may write to, as /tmp is.
QString sharedFolder(const QTemporaryDir& dir) {
  const QString shared = dir.filePath(QStringLiteral("shared"));
  EXPECT_TRUE(QDir().mkpath(shared));
  // The mode is set by chmod because the umask would trim whatever mkpath asks for; 01777 adds the
  // sticky bit to full access for everyone.
  EXPECT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  return shared;
}

TEST(PrivateFolder, OnlyAFolderTheProgramMakesIsMadePrivate) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Neither a nor a/b exists yet, so the call has to create the parents as well; only the last
  // folder's mode is checked.
  const QString made = dir.filePath(QStringLiteral("a/b/new"));
  ASSERT_TRUE(platform::makePrivateFolder(made));
  EXPECT_EQ(modeOf(made), 0700u);

  const QString existing = dir.filePath(QStringLiteral("existing"));
  ASSERT_TRUE(QDir().mkpath(existing));
  // 0755 is set explicitly so that the umask can't decide it, and it differs from 0700, so a
  // wrongly tightened folder would show.
  ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
  ASSERT_TRUE(platform::makePrivateFolder(existing));
  EXPECT_EQ(modeOf(existing), 0755u);

  const QString shared = sharedFolder(dir);
  const QString link = dir.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(shared, link));
  // chmod follows links, so tightening the link's name would turn the shared folder's 01777 into
  // 0700.
  ASSERT_TRUE(platform::makePrivateFolder(link));
  EXPECT_EQ(modeOf(shared), 01777u);
  EXPECT_TRUE(QFileInfo(link).isSymLink());

  const QString file = dir.filePath(QStringLiteral("file"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_FALSE(platform::makePrivateFolder(file));
}

TEST(PrivateFolder, ASaveWhoseTemporaryFolderIsALinkToASharedFolderLeavesThatFolderShared) {
  XdgSandbox sandbox;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString shared = sharedFolder(dir);
  QString temporary = platform::defaultTemporaryFolder();
  // The final slash has to go: for "x/tmp/" QFileInfo::path() gives "x/tmp", so mkpath would
  // create the folder itself and leave no free name for the link.
  temporary.chop(1);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(temporary).path()));
  ASSERT_TRUE(QFile::link(shared, temporary));

  QString error;
  ASSERT_TRUE(platform::safeWriteFile(dir.filePath(QStringLiteral("song.mp3")), QByteArray(1000, 'x'), &error))
      << qPrintable(error);
  EXPECT_EQ(modeOf(shared), 01777u);
  EXPECT_TRUE(QFileInfo(temporary).isSymLink());
}

}  // namespace
