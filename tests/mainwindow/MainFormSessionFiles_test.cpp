/*
 * Runs DeleteSessionFiles on throwaway folders and checks both the count it returns and what is
 * left on disk. One test fills a folder with matching names and near misses, the other passes
 * names with no folder behind them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "mainwindow/MainFormSessionFiles.h"
#include "support/qstring_print.h"

namespace {

// A failed ASSERT leaves only this helper; the calling test runs on.
void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

TEST(SessionFiles, OnlyTheProgramsTildeFilesGoNeverFoldersOrWhatLinksPointTo) {
  QTemporaryDir tmp, elsewhere;
  const QDir dir(tmp.path());
  for (const char* name : {"~Song00001.ID32", "~b", ".~hidden", "keep.txt", "a~b", "~"}) touch(dir.filePath(name));
  ASSERT_TRUE(dir.mkdir(QStringLiteral("~folder")));
  touch(dir.filePath(QStringLiteral("~folder/~inside")));
  const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("~precious"));
  touch(target);
  ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("~link"))));

  // The three are ~Song00001.ID32, ~b and the link ~link. A lone tilde, a tilde further in and a
  // name starting with a dot do not match, and ~folder stays with its contents.
  EXPECT_EQ(DeleteSessionFiles(tmp.path()), 3);

  QStringList left = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  left.sort();
  EXPECT_EQ(left, (QStringList{QStringLiteral(".~hidden"), QStringLiteral("a~b"), QStringLiteral("keep.txt"),
                               QStringLiteral("~"), QStringLiteral("~folder")}));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("~folder/~inside"))));
  EXPECT_TRUE(QFile::exists(target)) << "a link is removed, never what it points to";
}

TEST(SessionFiles, AMissingOrEmptyFolderNameDeletesNothing) {
  EXPECT_EQ(DeleteSessionFiles(QString()), 0);
  EXPECT_EQ(DeleteSessionFiles(QStringLiteral("/nonexistent/vantor2-tmp")), 0);
}

}  // namespace
