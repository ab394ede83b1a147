// A folder watched for several reasons stays watched until each of them lets it go.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/shell_watcher.h"

TEST(ShellWatcher, AFolderWatchedTwiceStaysWatchedUntilBothLetItGo) {
  QTemporaryDir dir;
  platform::ShellWatcher watcher;
  ASSERT_TRUE(watcher.watch(dir.path()));
  ASSERT_TRUE(watcher.watch(dir.path() + "/"));
  watcher.unwatch(dir.path());
  EXPECT_TRUE(watcher.watchedFolders().contains(dir.path()));
  watcher.unwatch(dir.path());
  EXPECT_FALSE(watcher.watchedFolders().contains(dir.path()));
  // A folder never watched, or let go already, changes nothing.
  watcher.unwatch(dir.path());
  ASSERT_TRUE(watcher.watch(dir.path()));
  EXPECT_TRUE(watcher.watchedFolders().contains(dir.path()));
}
