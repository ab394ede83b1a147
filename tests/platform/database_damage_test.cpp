// The database layer under damage and other users: texts SQLite cannot hold as given,
// read-only files and folders, a compaction killed half-way.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/database.h"
#include "support/other_user.h"

using platform::Connection;
using platform::DatabaseError;

namespace {

class DatabaseDamage : public ::testing::Test {
 protected:
  TemporaryDirOthersReach dir;  // one check looks as another user
  QString path() const { return dir.filePath("test.db"); }
  Connection create() {
    Connection db(path(), Connection::Mode::CreateNew);
    db.executeScript("CREATE TABLE t (name TEXT);");
    return db;
  }
  QStringList files() const {
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
  }
};

}  // namespace

// An unpaired surrogate has no UTF-8 form: binding it is refused instead of storing "?";
// a proper pair is stored as it is.
TEST_F(DatabaseDamage, UnpairedSurrogatesAreRefusedNeverStoredAsQuestionMarks) {
  Connection db = create();
  for (char16_t unit : {char16_t(0xD800), char16_t(0xDFFF)}) {
    const QString text = QStringLiteral("name ") + QChar(unit) + QStringLiteral(" end");
    EXPECT_THROW(db.execute("INSERT INTO t (name) VALUES (?)", {text}), DatabaseError);
  }
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toLongLong(), 0);
  const QString pair = QStringLiteral("clef \U0001D11E");
  db.execute("INSERT INTO t (name) VALUES (?)", {pair});
  EXPECT_EQ(db.scalar("SELECT name FROM t").toString(), pair);
}

// A file the process may not write, and a folder where SQLite cannot put its journal, are
// found when the database is opened. Checked as a user without privileges, for whom the
// permissions hold.
TEST_F(DatabaseDamage, ReadOnlyFileAndFolderAreDetected) {
  { create(); }
  {
    Connection db(path(), Connection::Mode::OpenExisting);
    EXPECT_FALSE(db.isReadOnly());
  }
  // What an unprivileged user's connection says.
  const auto seenReadOnly = [this](bool expected) {
    return runUnprivileged([&] { return Connection(path(), Connection::Mode::OpenExisting).isReadOnly() == expected; });
  };
  ASSERT_TRUE(setMode(dir.path(), 0777) && setMode(path(), 0444));
  EXPECT_TRUE(seenReadOnly(true)) << "a file readable only";
  ASSERT_TRUE(setMode(path(), 0666) && setMode(dir.path(), 0555));
  EXPECT_TRUE(seenReadOnly(true)) << "a writable file in a folder that takes no new files";
  ASSERT_TRUE(setMode(dir.path(), 0777));
  EXPECT_TRUE(seenReadOnly(false)) << "writable file and folder";
  ASSERT_TRUE(setMode(dir.path(), 0700));
}

// A compaction killed while it copies leaves its hidden copy behind; the clean-up removes
// exactly that, and nothing that only looks similar.
TEST_F(DatabaseDamage, LeftoversOfAKilledCompactionAreRemoved) {
  {
    Connection db = create();
    platform::Transaction tx(db);
    for (int i = 0; i < 40000; ++i) db.execute("INSERT INTO t (name) VALUES (?)", {QString(400, QChar(u'a' + i % 26))});
    tx.commit();
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      Connection::compact(path());
    } catch (...) {
    }
    ::_exit(0);
  }
  // Kill it as soon as the copy exists, while VACUUM INTO is still writing it.
  bool seen = false;
  for (int i = 0; i < 200000 && !seen; ++i) {
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
      if (name.contains(".compact-")) seen = true;
    if (!seen) ::usleep(50);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(seen);
  if (!WIFSIGNALED(status)) GTEST_FAIL() << "the compaction finished before it could be killed";
  ASSERT_GT(files().filter(".compact-").size(), 0);

  // Names that only look like a compaction's copy stay.
  const QStringList decoys{".test.db.compact-notauuid", ".other.db.compact-0e1c6a2e-4b8f-4f0e-9c55-0d6f0c3d1a2b",
                           "test.db.compact-0e1c6a2e-4b8f-4f0e-9c55-0d6f0c3d1a2b"};
  for (const QString& name : decoys) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_GE(Connection::removeCompactionLeftovers(path()), 1);
  QStringList expected = decoys;
  expected << "test.db";
  expected.sort();
  EXPECT_EQ(files(), expected);
  Connection db(path(), Connection::Mode::OpenExisting);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toLongLong(), 40000);
}

// Another process compacted the file while this connection held it: the write that follows
// says so, and what to do, rather than SQLite's "attempt to write a readonly database".
TEST_F(DatabaseDamage, AWriteAfterAnotherProcessReplacedTheFileSaysSo) {
  Connection db = create();
  db.execute("INSERT INTO t (name) VALUES ('kept')");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      Connection::compact(path());
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  try {
    db.execute("INSERT INTO t (name) VALUES ('lost')");
    FAIL() << "the write to the replaced file succeeded";
  } catch (const DatabaseError& e) {
    EXPECT_FALSE(e.message().contains("attempt to write a readonly database")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("replaced by another program")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("start it again")) << e.message().toStdString();
  }
}
