// A folder watched for several reasons stays watched until each of them lets it go.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/shell_watcher.h"
#include "support/event_wait.h"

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

// Letting go of the folders of a large list costs the same per folder however many are
// watched: the watcher's work grows with the folders let go, not with their square. The
// work is the entries of its books looked at, as the books themselves count them (every
// look-up, and every entry a walk passes), so no way of finding a folder escapes the count.
TEST(ShellWatcher, LettingGoOfNFoldersTakesWorkInProportionToN) {
  QTemporaryDir dir;
  platform::ShellWatcher watcher;
  QStringList folders;
  double perFolderBefore = 0;
  for (int n : {300, 1200}) {
    folders.clear();
    for (int i = 0; i < n; ++i) {
      const QString f = dir.path() + QStringLiteral("/%1/f%2").arg(n).arg(i);
      ASSERT_TRUE(QDir().mkpath(f));
      folders << f;
    }
    for (const QString& f : folders) ASSERT_TRUE(watcher.watch(f));
    const quint64 before = watcher.StepsTaken();
    for (const QString& f : folders) watcher.unwatch(f);
    const quint64 steps = watcher.StepsTaken() - before;
    // A few look-ups a folder; a walk over the books would take half of them a folder.
    EXPECT_LE(steps, quint64(8) * quint64(n)) << n << " folders let go";
    const double perFolder = double(steps) / n;
    if (perFolderBefore > 0) {
      EXPECT_LE(perFolder, perFolderBefore) << "four times the folders";
    }
    perFolderBefore = perFolder;
    EXPECT_TRUE(watcher.watchedFolders().isEmpty());
  }
}

// A folder renamed and watched again under its new name is the same watch: its events are
// reported under the new name, and letting the old name go keeps the watch.
TEST(ShellWatcher, AFolderRenamedAndWatchedAgainReportsUnderItsNewName) {
  QTemporaryDir dir;
  const QString old = dir.path() + "/old", renamed = dir.path() + "/new";
  ASSERT_TRUE(QDir().mkpath(old));
  platform::ShellWatcher watcher;
  ASSERT_TRUE(watcher.watch(old));
  ASSERT_TRUE(QDir().rename(old, renamed));
  ASSERT_TRUE(watcher.watch(renamed));
  watcher.unwatch(old);
  EXPECT_TRUE(watcher.isWatched(renamed));
  EXPECT_FALSE(watcher.isWatched(old));
  QSignalSpy spy(&watcher, &platform::ShellWatcher::changed);
  QFile made(renamed + "/x.mp3");
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();
  ASSERT_TRUE(spy.wait(kEventCeilingMs));
  EXPECT_EQ(spy.first().first().value<platform::ShellEvent>().path, renamed + "/x.mp3");
}
