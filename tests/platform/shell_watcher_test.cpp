// A folder watched for several reasons stays watched until each of them lets it go.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

// The instructions that letting go of each of `count` folders (made in `folder`) took, as
// callgrind counts them in a program of its own that watches them all first; 0, with a failure,
// when they cannot be counted.
quint64 LetGoInstructions(const QString& folder, int count) {
  QTemporaryDir out;
  QProcess valgrind;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));  // the same tables every run
  valgrind.setProcessEnvironment(environment);
  valgrind.start(QStringLiteral("/usr/bin/valgrind"),
                 {QStringLiteral("--tool=callgrind"), QStringLiteral("--toggle-collect=measuredLetGo*"),
                  QStringLiteral("--callgrind-out-file=") + out.filePath(QStringLiteral("callgrind.out")),
                  QStringLiteral(VANTOR_BINARY_DIR "/bin/shell_watcher_probe"), folder, QString::number(count)});
  // Counting slows the program down many times: a generous ceiling against a hang.
  const bool ended = valgrind.waitForStarted(kEventCeilingMs) && valgrind.waitForFinished(5 * kEventCeilingMs);
  const QString said = QString::fromUtf8(valgrind.readAllStandardOutput()).trimmed();
  const QString log = QString::fromUtf8(valgrind.readAllStandardError());
  EXPECT_TRUE(ended && valgrind.exitCode() == 0 && said == QStringLiteral("let go %1").arg(count))
      << "valgrind (the setup script installs it) or the probe failed: " << said.toStdString() << "\n"
      << log.toStdString();
  const QRegularExpressionMatch collected = QRegularExpression(QStringLiteral("Collected : (\\d+)")).match(log);
  EXPECT_TRUE(collected.hasMatch()) << log.toStdString();
  return collected.hasMatch() ? collected.captured(1).toULongLong() : 0;
}

// Letting go of the folders of a large list costs the same per folder however many are
// watched: the work grows with the folders let go, not with their square. The work is every
// instruction the program runs to let go of them -- in the watcher's books, in any other list
// or walk, in the calls to the system -- counted by callgrind, so no walk over the watched
// folders escapes the count, wherever it is. Eight times the folders may cost a little more
// per folder (a larger table's look-ups), never the several times more a walk would.
TEST(ShellWatcher, LettingGoOfNFoldersTakesWorkInProportionToN) {
  QTemporaryDir dir;
  const int few = 250, many = 2000;
  const quint64 fewInstructions = LetGoInstructions(dir.filePath(QStringLiteral("few")), few);
  const quint64 manyInstructions = LetGoInstructions(dir.filePath(QStringLiteral("many")), many);
  ASSERT_GT(fewInstructions, 0u);
  ASSERT_GT(manyInstructions, 0u);
  const double perFolderFew = double(fewInstructions) / few, perFolderMany = double(manyInstructions) / many;
  EXPECT_LE(perFolderMany, 1.2 * perFolderFew)
      << perFolderFew << " instructions a folder for " << few << " folders, " << perFolderMany << " for " << many;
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
