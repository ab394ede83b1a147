#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/database.h"
#include "platform/database_locks.h"
#include "platform/steady_read.h"
#include "support/database_lock_holder.h"
#include "support/hang_report.h"
#include "support/event_wait.h"
#include "support/link_chains.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/read_only.h"
#include "support/write_lock_holder.h"

#include <optional>
#include <sqlite3.h>

using platform::Connection;
using platform::DatabaseError;

namespace {

const QStringList kHostileTexts = {
    QStringLiteral("a'); DROP TABLE t;--"),
    QStringLiteral("O'Brien"),
    QStringLiteral("\"double\" quotes; and ? :name @x $y"),
    QStringLiteral("Ærøskøbing – Łódź – Ελληνικά – 日本語 – 🎵"),
    QString(),  // empty text
};

class DatabaseTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath("test.db"); }
  Connection create() {
    Connection db(path(), Connection::Mode::CreateNew);
    db.executeScript(
        "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE_U, n INTEGER, r REAL, b BLOB);");
    return db;
  }
};

TEST_F(DatabaseTest, BoundTextRoundTripsVerbatim) {
  Connection db = create();
  for (const QString& s : kHostileTexts) db.execute("INSERT INTO t (name) VALUES (?)", {s});
  EXPECT_TRUE(db.tableExists("t")) << "the hostile text did not act as SQL";
  platform::RowSet rows = db.query("SELECT name FROM t ORDER BY id");
  for (const QString& expected : kHostileTexts) {
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text("NAME"), expected);
    EXPECT_FALSE(rows.isNull(0)) << "an empty text is stored as text, not NULL";
  }
  EXPECT_FALSE(rows.next());
}

// A command run again and again (as an add of many files runs its insert) keeps each row's
// own text in each place: an empty text after a long one, and a long one after an empty one.
TEST_F(DatabaseTest, ReusedCommandStoresEachRowsTextEmptyOrNot) {
  Connection db = create();
  const QStringList texts{QStringLiteral("Ærøskøbing – 日本語"), QString(), QStringLiteral(""), QStringLiteral("x")};
  platform::Command insert = db.prepare("INSERT INTO t (name) VALUES (?)");
  for (const QString& text : texts) insert.bind(1, text).execute();
  platform::RowSet rows = db.query("SELECT name, typeof(name), length(CAST(name AS BLOB)) FROM t ORDER BY id");
  for (const QString& expected : texts) {
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), expected);
    EXPECT_EQ(rows.text(1), QStringLiteral("text"));
    EXPECT_EQ(rows.value(2).toInt(), expected.toUtf8().size());
  }
  EXPECT_FALSE(rows.next());
}

TEST_F(DatabaseTest, TypedValuesNamedParametersAndCounters) {
  Connection db = create();
  platform::Command insert = db.prepare("INSERT INTO t (name, n, r, b) VALUES (:name, :n, :r, :b)");
  const QByteArray bytes("\0\x01\xff", 3);
  insert.bind(":name", "x").bind(":n", qint64(1) << 40).bind(":r", 2.5).bind(":b", bytes).execute();
  EXPECT_EQ(db.lastInsertId(), 1);
  insert.bind(":name", QVariant()).bind(":n", 7).execute();
  EXPECT_EQ(db.lastInsertId(), 2);

  platform::RowSet rows = db.query("SELECT name, n, r, b FROM t WHERE id = ?", {1});
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.integer("n"), qint64(1) << 40);
  EXPECT_EQ(rows.value(1).typeId(), QMetaType::LongLong);
  EXPECT_DOUBLE_EQ(rows.real("r"), 2.5);
  EXPECT_EQ(rows.blob("b"), bytes);
  EXPECT_EQ(rows.value("b").typeId(), QMetaType::QByteArray);
  EXPECT_THROW(rows.value("nope"), DatabaseError);

  EXPECT_TRUE(db.query("SELECT name FROM t WHERE id = 2").next());
  EXPECT_TRUE(db.scalar("SELECT name IS NULL FROM t WHERE id = 2").toBool());
  EXPECT_EQ(db.execute("UPDATE t SET n = n + 1"), 2);
  EXPECT_EQ(db.changes(), 2);
  EXPECT_FALSE(db.scalar("SELECT n FROM t WHERE id = 99").isValid());
}

TEST_F(DatabaseTest, StackedStatementsAndBadSqlAreRefusedWithSqliteMessage) {
  Connection db = create();
  EXPECT_THROW(db.prepare("SELECT 1; DROP TABLE t"), DatabaseError);
  EXPECT_TRUE(db.tableExists("t"));
  EXPECT_NO_THROW(db.prepare("SELECT 1; -- trailing comment"));
  try {
    db.query("SELECT * FROM missing");
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.message().contains("no such table: missing")) << e.message().toStdString();
  }
  EXPECT_THROW(db.prepare("SELECT ?").bind(2, 1), DatabaseError);
  EXPECT_THROW(db.prepare("SELECT :a").bind(":b", 1), DatabaseError);
}

TEST_F(DatabaseTest, TextComparesCaseBlindOverUnicode) {
  Connection db = create();
  for (const char* s : {"ÄBC", "Straße", "ÉCOLE", "abba"}) db.execute("INSERT INTO t (name) VALUES (?)", {s});
  struct Case {
    const char* sql;
    const char* arg;
    qint64 count;
  } cases[] = {
      {"SELECT count(*) FROM t WHERE name = ?", "äbc", 1},  // column collation
      {"SELECT count(*) FROM t WHERE name = ?", "ABBA", 1},
      {"SELECT count(*) FROM t WHERE name LIKE ?", "%BC", 1},
      {"SELECT count(*) FROM t WHERE name LIKE ?", "é_ole", 1},
      {"SELECT count(*) FROM t WHERE name LIKE ?", "%", 4},
      {"SELECT ? = 'ÄBC' COLLATE NOCASE_U", "äBc", 1},
      {"SELECT count(*) FROM t WHERE upper(name) = ?", "ÉCOLE", 1},
      {"SELECT count(*) FROM t WHERE lower(name) = ?", "école", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(db.scalar(c.sql, {c.arg}).toLongLong(), c.count) << c.sql << " with " << c.arg;
  EXPECT_EQ(db.scalar("SELECT '50%' LIKE ? ESCAPE '!'", {"50!%"}).toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT '505' LIKE ? ESCAPE '!'", {"50!%"}).toLongLong(), 0);
  EXPECT_TRUE(db.scalar("SELECT NULL LIKE 'a'").isNull());

  platform::RowSet sorted = db.query("SELECT name FROM t ORDER BY name");
  QStringList order;
  while (sorted.next()) order << sorted.text(0);
  // Case-blind order by folded character codes: "abba" and "ÄBC" no longer sort apart by case.
  EXPECT_EQ(order, QStringList({"abba", "Straße", "ÄBC", "ÉCOLE"}));
}

TEST_F(DatabaseTest, OpeningMissingFileFailsWithoutCreatingIt) {
  EXPECT_THROW(Connection(path(), Connection::Mode::OpenExisting), DatabaseError);
  EXPECT_FALSE(QFile::exists(path()));
  { Connection created = create(); }
  EXPECT_THROW(Connection(path(), Connection::Mode::CreateNew), DatabaseError) << "never recreates an existing file";
  QFile junk(dir.filePath("junk.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  EXPECT_THROW(Connection(junk.fileName(), Connection::Mode::OpenExisting), DatabaseError);
}

// Inside an open transaction: a savepoint left without release (its row "inner lost" goes
// with it) and one released (its row "inner kept" stays).
void NestTwoSavepoints(Connection& db) {
  {
    platform::Savepoint sp(db);
    db.execute("INSERT INTO t (name) VALUES ('inner lost')");
  }
  {
    platform::Savepoint sp(db);
    db.execute("INSERT INTO t (name) VALUES ('inner kept')");
    sp.release();
  }
}

TEST_F(DatabaseTest, TransactionAndSavepointRollBackOnScopeExit) {
  Connection db = create();
  {
    platform::Transaction tx(db);
    db.execute("INSERT INTO t (name) VALUES ('lost')");
  }
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toLongLong(), 0);
  try {
    platform::Transaction tx(db);
    db.execute("INSERT INTO t (name) VALUES ('lost')");
    throw std::runtime_error("failure in the middle");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toLongLong(), 0);
  {
    platform::Transaction tx(db);
    db.execute("INSERT INTO t (name) VALUES ('kept')");
    NestTwoSavepoints(db);
    tx.commit();
  }
  EXPECT_EQ(db.scalar("SELECT group_concat(name, ',') FROM t").toString(), "kept,inner kept");
}

// A transaction that reads before it writes, while another connection of the program holds
// the write lock on a thread of its own (the playlists' row writer, in the program): SQLite
// alone would refuse its write at once. The program's own writers pass one at a time: the
// transaction, begun deferred or immediate, a savepoint or not, waits at its start for the
// other's commit, and reads what it committed; the wait is the program's own, never a
// refusal. python's sqlite3 reads the rows.
TEST_F(DatabaseTest, AWriteAfterAReadWaitsForAnotherWriterOfTheProgramWhateverItsTransaction) {
  create();
  struct Case {
    const char* scope;
    bool savepoint, immediate;
  };
  for (const Case& c : {Case{"transaction", false, false}, Case{"top-level savepoint", true, false},
                        Case{"transaction", false, true}, Case{"top-level savepoint", true, true}}) {
    SCOPED_TRACE(std::string(c.scope) + (c.immediate ? ", immediate" : ", deferred"));
    Connection db(path(), Connection::Mode::OpenExisting);
    db.setImmediateTransactions(c.immediate);
    // Told nothing of other programs: a refusal would come at once.
    db.setBusyTimeout(0);
    db.execute("DELETE FROM t");
    WriteLockHolder writer(path(), [](Connection& other) { other.execute("INSERT INTO t (name) VALUES ('writer')"); });
    ASSERT_TRUE(writer.Held()) << writer.Error().toStdString();
    const quint64 waitsBefore = platform::ownLockWaits();
    // The holder commits once this connection waits for it.
    platform::setOwnLockWaitHook([&writer] { writer.Commit(); });
    QString failure;
    try {
      const auto readThenWrite = [&db] {
        const qint64 seen = db.scalar("SELECT count(*) FROM t").toLongLong();
        db.execute("INSERT INTO t (name, n) VALUES ('window', ?)", {seen});
      };
      if (c.savepoint) {
        platform::Savepoint scope(db);
        readThenWrite();
        scope.release();
      } else {
        platform::Transaction scope(db);
        readThenWrite();
        scope.commit();
      }
    } catch (const DatabaseError& e) {
      failure = e.message();
    }
    platform::setOwnLockWaitHook(nullptr);
    writer.Commit();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(failure, QString()) << "the write refused";
    EXPECT_GE(platform::ownLockWaits(), waitsBefore + 1) << "no wait for the other writer";
    // It waited before it read: it read what the writer committed.
    const PeerResult rows =
        sqliteScalarByPython(path(), QStringLiteral("SELECT group_concat(name || ':' || ifnull(n, '-'), ',') FROM t"));
    ASSERT_TRUE(rows.ran && rows.exitCode == 0) << rows.err.toStdString();
    EXPECT_EQ(rows.out, "writer:-,window:1");
  }
}

// The program's own connections never refuse one another, whatever the other holds: a reader
// on a thread of its own with its rows open (the shared lock a commit must wait for), or a
// writer inside its transaction (the write lock). Every form of write -- outside a
// transaction, a transaction, a savepoint -- on a connection told to wait for nobody (busy
// timeout 0) waits for it and goes through once it lets go.
TEST_F(DatabaseTest, TheProgramsOwnConnectionsNeverRefuseOneAnother) {
  create();
  struct Case {
    const char* what;
    bool holderReads;  // else: it writes
    int form;          // 0 a write outside a transaction, 1 a transaction, 2 a savepoint
  };
  const Case cases[] = {
      {"a reader's open rows, a write outside a transaction", true, 0},
      {"a reader's open rows, a transaction", true, 1},
      {"a reader's open rows, a savepoint", true, 2},
      {"a writer's transaction, a write outside a transaction", false, 0},
      {"a writer's transaction, a transaction", false, 1},
      {"a writer's transaction, a savepoint", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Connection db(path(), Connection::Mode::OpenExisting);
    db.setBusyTimeout(0);
    db.execute("DELETE FROM t");
    for (int i = 0; i < 50; ++i) db.execute("INSERT INTO t (name) VALUES ('row')");
    std::mutex m;
    std::condition_variable changed;
    bool held = false, letGo = false;
    QString holderError;
    std::thread holder([&] {
      try {
        Connection other(path(), c.holderReads ? Connection::Mode::ReadExisting : Connection::Mode::OpenExisting);
        std::optional<platform::RowSet> rows;
        if (c.holderReads) {
          rows.emplace(other.query("SELECT name FROM t"));
          rows->next();  // the shared lock is held while the rows are open
        } else {
          other.execute("BEGIN IMMEDIATE");
          other.execute("INSERT INTO t (name) VALUES ('other')");
        }
        std::unique_lock lock(m);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return letGo; });
        lock.unlock();
        if (rows) while (rows->next()) {}
        rows.reset();
        if (!c.holderReads) other.execute("COMMIT");
      } catch (const DatabaseError& e) {
        std::lock_guard lock(m);
        holderError = e.message();
        held = true;
        changed.notify_all();
      }
    });
    {
      std::unique_lock lock(m);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::milliseconds(kEventCeilingMs), [&] { return held; }));
    }
    const quint64 waitsBefore = platform::ownLockWaits();
    platform::setOwnLockWaitHook([&] {
      std::lock_guard lock(m);
      letGo = true;
      changed.notify_all();
    });
    QString failure;
    try {
      if (c.form == 0) {
        db.execute("INSERT INTO t (name) VALUES ('mine')");
      } else if (c.form == 1) {
        platform::Transaction t(db);
        db.execute("INSERT INTO t (name) VALUES ('mine')");
        t.commit();
      } else {
        platform::Savepoint s(db);
        db.execute("INSERT INTO t (name) VALUES ('mine')");
        s.release();
      }
    } catch (const DatabaseError& e) {
      failure = e.message();
    }
    platform::setOwnLockWaitHook(nullptr);
    {
      std::lock_guard lock(m);
      letGo = true;
      changed.notify_all();
    }
    holder.join();
    EXPECT_EQ(holderError, QString());
    EXPECT_EQ(failure, QString()) << "refused by the program's own connection";
    EXPECT_GE(platform::ownLockWaits(), waitsBefore + 1) << "no wait for the other connection";
    const PeerResult count = sqliteScalarByPython(
        path(), QStringLiteral("SELECT count(*) FROM t WHERE name COLLATE BINARY IN ('mine', 'other')"));
    ASSERT_TRUE(count.ran && count.exitCode == 0) << count.err.toStdString();
    EXPECT_EQ(count.out, c.holderReads ? "1" : "2");
  }
}

// A savepoint that opens the transaction, on a connection whose transactions begin
// immediate, takes the write lock at its start, as a transaction does; for its callers it
// is the savepoint it was: release() keeps its changes, rollback() and leaving the scope
// drop them, a savepoint nested in it is one of its own. Elsewhere the lock waits for the
// first write.
TEST_F(DatabaseTest, ATopLevelSavepointOfImmediateTransactionsLocksAtItsStartAndKeepsOrDropsAsBefore) {
  create();
  for (const bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "immediate" : "deferred");
    Connection db(path(), Connection::Mode::OpenExisting);
    db.setImmediateTransactions(immediate);
    db.execute("DELETE FROM t");
    Connection other(path(), Connection::Mode::OpenExisting);
    other.setBusyTimeout(0);
    // Whether another connection can take the write lock now.
    const auto otherCanWrite = [&other] {
      try {
        other.execute("BEGIN IMMEDIATE");
      } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code() & 0xff, SQLITE_BUSY);
        return false;
      }
      other.execute("ROLLBACK");
      return true;
    };
    {
      platform::Savepoint scope(db);
      EXPECT_TRUE(db.inTransaction());
      EXPECT_EQ(otherCanWrite(), !immediate);
      db.execute("INSERT INTO t (name) VALUES ('kept')");
      NestTwoSavepoints(db);
      EXPECT_TRUE(db.inTransaction());
      scope.release();
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(otherCanWrite());
    {
      platform::Savepoint scope(db);
      db.execute("INSERT INTO t (name) VALUES ('rolled back')");
      scope.rollback();
      EXPECT_FALSE(db.inTransaction());
    }
    {
      platform::Savepoint scope(db);
      db.execute("INSERT INTO t (name) VALUES ('scope left')");
    }
    EXPECT_FALSE(db.inTransaction());
    {
      platform::Transaction scope(db);
      EXPECT_EQ(otherCanWrite(), !immediate);
      db.execute("INSERT INTO t (name) VALUES ('committed')");
      scope.commit();
    }
    EXPECT_EQ(other.scalar("SELECT group_concat(name, ',') FROM t").toString(), "kept,inner kept,committed");
    // A connection that cannot write reads in such scopes as before.
    for (const bool readOnlyFile : {false, true}) {
      std::optional<ReadOnlyForTest> locked;
      if (readOnlyFile) {
        ASSERT_TRUE(locked.emplace(path()).ok());
      }
      Connection reader(path(), readOnlyFile ? Connection::Mode::OpenExisting : Connection::Mode::ReadExisting);
      reader.setImmediateTransactions(immediate);
      ASSERT_TRUE(reader.isReadOnly());
      {
        platform::Transaction scope(reader);
        EXPECT_EQ(reader.scalar("SELECT count(*) FROM t").toInt(), 3);
        scope.commit();
      }
      {
        platform::Savepoint scope(reader);
        EXPECT_EQ(reader.scalar("SELECT count(*) FROM t").toInt(), 3);
        EXPECT_THROW(reader.execute("INSERT INTO t (name) VALUES ('refused')"), DatabaseError);
        scope.release();
      }
      EXPECT_FALSE(reader.inTransaction());
    }
  }
}

TEST_F(DatabaseTest, CatalogueChecks) {
  Connection db = create();
  EXPECT_TRUE(db.tableExists("T"));
  EXPECT_FALSE(db.tableExists("u"));
  EXPECT_TRUE(db.columnExists("t", "Name"));
  EXPECT_FALSE(db.columnExists("t", "missing"));
  EXPECT_FALSE(db.columnExists("t'; DROP TABLE t;--", "name"));
  EXPECT_TRUE(db.tableExists("t"));
}

TEST_F(DatabaseTest, CompactionShrinksAndKeepsRows) {
  {
    Connection db = create();
    platform::Transaction tx(db);
    for (int i = 0; i < 500; ++i) db.execute("INSERT INTO t (name, b) VALUES (?, ?)", {i, QByteArray(1000, 'z')});
    tx.commit();
    db.execute("DELETE FROM t WHERE id > 10");
  }
  ::chmod(QFile::encodeName(path()).constData(), 0600);
  const qint64 before = QFileInfo(path()).size();
  Connection::compact(path());
  EXPECT_LT(QFileInfo(path()).size(), before);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the compacted file keeps the original's mode";
  Connection db(path(), Connection::Mode::OpenExisting);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toLongLong(), 10);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no copy left behind";
  EXPECT_THROW(Connection::compact(dir.filePath("missing.db")), DatabaseError);
}

// A database reached through a chain of links is compacted where the chain ends, every link
// keeping its text; links that loop are refused, and nothing changes.
TEST_F(DatabaseTest, CompactionThroughLinksReplacesTheEndAndKeepsTheLinks) {
  create().execute("INSERT INTO t (name) VALUES ('kept')");
  const QString start = dir.filePath("links/start.db");
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(start, dir.filePath("hops"), 3, path(), true));
  const auto linked = treeRecord(dir.path());
  Connection::compact(start);
  EXPECT_EQ(treeChanges(linked, treeRecord(dir.path())).join(u' ').toStdString(), "/test.db");
  EXPECT_EQ(Connection(path(), Connection::Mode::OpenExisting).scalar("SELECT name FROM t").toString(), "kept");

  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("loop.db"), dir.filePath("links/loop.db")));
  const auto looped = treeRecord(dir.path());
  try {
    Connection::compact(dir.filePath("links/loop.db"));
    ADD_FAILURE() << "a loop was compacted";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.message().contains("form a loop")) << e.message().toStdString();
  }
  EXPECT_EQ(treeChanges(looped, treeRecord(dir.path())).join(u' ').toStdString(), "");
}

// The file format is the one every SQLite reader shares: python's sqlite3 module reads
// what this layer wrote, and this layer reads what python wrote.
// utf8() hands out the bytes where the row holds them; every kind of value reads as its
// text, in a UTF-16 database too, and NULL as an empty text.
TEST_F(DatabaseTest, Utf8ReadsEveryValueAsItsText) {
  const struct {
    QVariant Stored;
    QByteArray Text;
  } cases[] = {
      {QVariant(), ""},
      {QString(""), ""},
      {QStringLiteral("abc"), "abc"},
      {QString::fromUtf8("Ærøskøbing – 日本語 – 🎵"), "Ærøskøbing – 日本語 – 🎵"},
      {qint64(42), "42"},
      {-1.5, "-1.5"},
      {QByteArray("b\x01lob", 5), QByteArray("b\x01lob", 5)},
  };
  for (const char* encoding : {"UTF-8", "UTF-16le"}) {
    SCOPED_TRACE(encoding);
    QFile::remove(path());
    Connection db(path(), Connection::Mode::CreateNew);
    db.execute(QStringLiteral("PRAGMA encoding = '%1'").arg(QLatin1String(encoding)));
    db.executeScript("CREATE TABLE v (x, y TEXT);");
    for (const auto& c : cases) db.execute("INSERT INTO v VALUES (?, ?)", {c.Stored, c.Stored});
    platform::RowSet rows = db.query("SELECT x, y FROM v ORDER BY rowid");
    for (const auto& c : cases) {
      ASSERT_TRUE(rows.next());
      for (int column = 0; column < 2; ++column) {
        const QByteArrayView bytes = rows.utf8(column);
        EXPECT_EQ(bytes.toByteArray(), c.Text) << c.Text.toStdString() << " in column " << column;
        // The bytes stay as they were while other columns of the row are read.
        EXPECT_EQ(rows.utf8(1 - column).toByteArray(), c.Text);
        EXPECT_EQ(bytes.toByteArray(), c.Text);
      }
    }
    EXPECT_FALSE(rows.next());
    EXPECT_THROW(rows.utf8(0), DatabaseError);
  }
}

TEST_F(DatabaseTest, IndependentReaderAgrees) {
  if (!QFile::exists("/usr/bin/python3")) FAIL() << "no /usr/bin/python3" << " (scripts/setup.sh installs it)";
  {
    Connection db(path(), Connection::Mode::CreateNew);
    db.executeScript("CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT, n INTEGER);");
    int id = 0;
    for (const QString& s : kHostileTexts) db.execute("INSERT INTO p VALUES (?, ?, ?)", {++id, s, id * 1000});
  }
  const char* script = R"(
import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
rows = [[r[0], r[1]] for r in con.execute('SELECT name, n FROM p ORDER BY id')]
con.execute('CREATE TABLE q (name TEXT)')
con.executemany('INSERT INTO q VALUES (?)', [(r[0],) for r in rows])
con.commit()
print(json.dumps(rows))
)";
  QProcess py;
  py.start("/usr/bin/python3", {"-c", script, path()});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  ASSERT_EQ(rows.size(), kHostileTexts.size());
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].toArray()[0].toString(), kHostileTexts[i]);
    EXPECT_EQ(rows[i].toArray()[1].toInt(), (i + 1) * 1000);
  }
  Connection db(path(), Connection::Mode::OpenExisting);
  platform::RowSet back = db.query("SELECT name FROM q ORDER BY rowid");
  for (const QString& expected : kHostileTexts) {
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.text(0), expected);
  }
}

}  // namespace

// The collation reads ASCII byte by byte and the rest as Unicode: the order must be the one
// a whole Unicode case-blind comparison gives, wherever the first non-ASCII character is.
TEST_F(DatabaseTest, CaseBlindOrderIsTheSameForAsciiAndUnicodeParts) {
  Connection db = create();
  const QStringList names{"abc",  "ABD",  "ab",   "abé",   "ABÉ",   "abz",  "Ab~",  "äb", "a",
                          "",     "Zeta", "zèta", "z",     "Ωmega", "ωmEGA", "ab c", "AB_", "a\x7f"};
  for (const QString& n : names) db.execute("INSERT INTO t (name) VALUES (?)", {n});
  // Names that share a non-ASCII start and differ inside a code point, in case or length.
  const QStringList shared{"Артист №1", "артист №2", "Артист №10", "Артист", "АРТИСТ", "Артиста",
                           "Артисш",    "Ωmegä",     "ΩmegÄ",      "ΩmegA",  "Ωmegz",  "Ωmeg€"};
  for (const QString& a : names + shared)
    for (const QString& b : names + shared) {
      const int want = a.compare(b, Qt::CaseInsensitive);
      const int got = int(db.scalar("SELECT CASE WHEN ?1 < ?2 COLLATE NOCASE_U THEN -1 WHEN ?1 = ?2 COLLATE NOCASE_U "
                                    "THEN 0 ELSE 1 END",
                                    {a, b})
                              .toLongLong());
      EXPECT_EQ(got, want < 0 ? -1 : want > 0 ? 1 : 0) << a.toStdString() << " vs " << b.toStdString();
    }
  // One pattern over many rows, ASCII and not, and a pattern that changes between rows.
  const struct {
    const char* pattern;
    qint64 count;
  } likes[] = {{"ab%", 9}, {"%É", 2}, {"_b_", 7}, {"%ω%", 2}, {"", 1}};
  for (const auto& l : likes)
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE name LIKE ?", {l.pattern}).toLongLong(), l.count) << l.pattern;
  // Every name matches itself and its case-blind equals; "AB_" also matches the six other
  // three-character names that begin with "ab".
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t AS x, t AS y WHERE x.name LIKE y.name").toLongLong(),
            db.scalar("SELECT count(*) FROM t AS x, t AS y WHERE x.name = y.name COLLATE NOCASE_U").toLongLong() + 6);
}

// LIKE on text that is not ASCII: case-blind letter by letter with Unicode's one-to-one
// folding (no "ß" to "ss", dotted and dotless i apart, final sigma as sigma), "_" one
// character (not one byte), "%" and the escape as elsewhere; text that is not well-formed
// UTF-8 reads each bad byte as one replacement character.
TEST_F(DatabaseTest, LikeOnUnicodeTextFoldsLetterByLetter) {
  Connection db = create();
  const struct {
    const char* value;
    const char* pattern;
    qint64 match;
  } cases[] = {
      {"Straße", "STRAßE", 1},
      {"Straße", "strasse", 0},
      {"STRAẞE", "straße", 1},
      {"İstanbul", "istanbul", 0},
      {"İSTANBUL", "İstanbul", 1},
      {"ıstanbul", "ISTANBUL", 0},
      {"ISTANBUL", "istanbul", 1},
      {"ΣΟΦΟΣ", "σοφος", 1},
      {"Ünïcödé", "%NÏC_DÉ", 1},
      {"Ünïcödé", "u%", 0},
      {"アルバム 12 – Ω", "%ω", 1},
      {"アルバム 12 – Ω", "%バム 1_ –%", 1},
      {"アルバム 12 – Ω", "%ハム%", 0},
      {"日本語", "___", 1},
      {"日本語", "__", 0},
      {"日本語", "____", 0},
      {"𝄞 clef", "_ CLEF", 1},
      {"𝄞 clef", "%𝄞%", 1},
      {"песня 4242", "%ПЕСНЯ 4242%", 1},
      {"песня 4243", "%ПЕСНЯ 4242%", 0},
      {"Ωmega", "ωMEGA", 1},
      {"Ωmega", "omega", 0},
      {"", "%", 1},
      {"é", "", 0},
      // Digits, blanks and signs of a pattern stand for themselves alone: found in the text
      // as they are, whatever surrounds them.
      {"Песня 42421 – 曲", "%песня 4242%", 1},
      {"Песня 4_4242 – 曲", "%_4242 –%", 1},
      {"Песня 4 242", "%4242%", 0},
      {"4242", "%42_2", 1},
      {"4242", "%4 42%", 0},
      {"ſ-1", "S-1", 1},
      {"ﾘ 12", "%ﾘ 1%", 1},
      {"Ａ1２", "%ａ1２%", 1},
      {"Ａ12", "%ａ1２%", 0},
      {"", "%%", 1},
      {"", "_", 0},
      // Letters of a pattern are found in either case, from ASCII bytes or from the long s
      // and the Kelvin sign.
      {"The Beatles – Песня", "%BEATLES%", 1},
      {"Beat les – Песня", "%beatles%", 0},
      {"MIſſISSIPPI", "%mississippi%", 1},
      {"Mississippi", "%MIſſ%", 1},
      {"\xE2\x84\xAA" "elvin", "kelvin", 1},  // the Kelvin sign
      {"\xE2\x84\xAA" "elvin", "%elvinx", 0},
      {"KELVIN", "%\xE2\x84\xAA" "el_in", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(db.scalar("SELECT ? LIKE ?", {QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)}).toLongLong(),
              c.match)
        << c.value << " LIKE " << c.pattern;
  EXPECT_EQ(db.scalar("SELECT '100% Ωmega' LIKE ? ESCAPE '!'", {"100!% ω%"}).toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT '100x Ωmega' LIKE ? ESCAPE '!'", {"100!% ω%"}).toLongLong(), 0);
  EXPECT_EQ(db.scalar("SELECT 'Ω_é' LIKE ? ESCAPE 'É'", {"ω\u00c9_\u00c9É"}).toLongLong(), 1);
  // Malformed text: a lone byte, a cut sequence, an overlong form.
  EXPECT_EQ(db.scalar("SELECT CAST(x'41FF42' AS TEXT) LIKE 'a_b'").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT CAST(x'41D0' AS TEXT) LIKE 'a_'").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT CAST(x'C1BF' AS TEXT) LIKE '__'").toLongLong(), 1);
  // An overlong form of a digit is no digit; a digit next to a bad byte is one.
  EXPECT_EQ(db.scalar("SELECT CAST(x'34C0B432' AS TEXT) LIKE '%442%'").toLongLong(), 0);
  EXPECT_EQ(db.scalar("SELECT CAST(x'34C0B432' AS TEXT) LIKE '4__2'").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT CAST(x'FF3432FF' AS TEXT) LIKE '_42_'").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT CAST(x'FF3432FF' AS TEXT) LIKE '%42'").toLongLong(), 0);
  // A byte order mark inside the text is a character of it; one that opens it is not.
  EXPECT_EQ(db.scalar("SELECT CAST(x'D09F34EFBBBF323432' AS TEXT) LIKE '%4242%'").toLongLong(), 0);
  EXPECT_EQ(db.scalar("SELECT CAST(x'D09F34EFBBBF323432' AS TEXT) LIKE '%4_242%'").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT CAST(x'EFBBBF34323432' AS TEXT) LIKE '4242'").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT '50% off' LIKE ? ESCAPE '!'", {"%0!% o%"}).toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT '50 % off' LIKE ? ESCAPE '!'", {"%0!% o%"}).toLongLong(), 0);
}

// What SQLite's own LIKE answers, on a plain connection without the program's function:
// NULL for NULL, else 0 or 1; nullopt for an error (a bad escape).
std::optional<QVariant> sqliteOwnLike(const QString& text, const QString& pattern, const std::optional<QString>& escape) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "no plain SQLite connection";
    return std::nullopt;
  }
  sqlite3_stmt* stmt = nullptr;
  const char* sql = escape ? "SELECT ?1 LIKE ?2 ESCAPE ?3" : "SELECT ?1 LIKE ?2";
  std::optional<QVariant> result;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
    const QByteArray t = text.toUtf8(), p = pattern.toUtf8(), e = escape ? escape->toUtf8() : QByteArray();
    sqlite3_bind_text(stmt, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    if (escape) sqlite3_bind_text(stmt, 3, e.constData(), int(e.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW)
      result = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? QVariant() : QVariant(qint64(sqlite3_column_int64(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

// The same question to the program's LIKE, which every connection of the layer has.
std::optional<QVariant> programLike(Connection& db, const QString& text, const QString& pattern,
                                    const std::optional<QString>& escape) {
  try {
    return escape ? db.scalar("SELECT ?1 LIKE ?2 ESCAPE ?3", {text, pattern, *escape})
                  : db.scalar("SELECT ?1 LIKE ?2", {text, pattern});
  } catch (const DatabaseError&) {
    return std::nullopt;
  }
}

// The program replaces LIKE for every client of a library file, so it answers as SQLite's
// own LIKE does: the escape (recognised as the character itself, before "%" and "_"), a
// lone escape at the end of the pattern (no text matches it), "_" as one character, and
// ASCII letters in either case. Beyond ASCII it is case-blind where SQLite is not, as the
// rest of the library's text comparison is; those rows say so.
TEST_F(DatabaseTest, LikeAnswersAsSQLitesOwnLike) {
  Connection db = create();
  const std::optional<QString> none;
  const struct {
    const char* text;
    const char* pattern;
    std::optional<QString> escape;
    bool foldsBeyondAscii;  // the program matches a case SQLite tells apart
  } rows[] = {
      // A lone escape at the end, after a wildcard too, and as the whole pattern.
      {"AA\\", "a%\\", "\\", false},
      {"a\\", "a\\", "\\", false},
      {"a", "a\\", "\\", false},
      {"", "\\", "\\", false},
      {"\\", "\\", "\\", false},
      {"abc", "%\\", "\\", false},
      {"abc%", "abc%!", "!", false},
      // The escape before "%", "_", itself and a plain character.
      {"50%", "50\\%", "\\", false},
      {"505", "50\\%", "\\", false},
      {"a_b", "a\\_b", "\\", false},
      {"axb", "a\\_b", "\\", false},
      {"a\\b", "a\\\\b", "\\", false},
      {"a\\\\b", "a\\\\b", "\\", false},
      {"ab", "\\ab", "\\", false},
      {"AB", "\\ab", "\\", false},
      {"abc", "%b\\c", "\\", false},
      // A letter, "%" or "_" as the escape: the character itself escapes, its other case
      // does not, and it is no wildcard then.
      {"ab", "a%", "A", false},
      {"xa", "a%", "A", false},
      {"%", "A%", "A", false},
      {"a", "A%", "A", false},
      {"a%", "a%%", "%", false},
      {"ab", "a%", "%", false},
      {"a_b", "a%_b", "%", false},
      {"a_", "a__", "_", false},
      {"ab", "a_", "_", false},
      {"éx", "é%", "É", false},
      {"x", "É", "É", false},
      // Without an escape: ASCII letters in either case, "_" one character, "%" any run.
      {"ABC", "abc", none, false},
      {"abc", "A_C", none, false},
      {"abc", "a\\c", none, false},
      {"a\\c", "a\\c", none, false},
      {"", "%", none, false},
      {"", "_", none, false},
      {"日本語", "___", none, false},
      {"日本語", "__", none, false},
      {"Ωmega", "Ω%", none, false},
      {"é", "é", none, false},
      {"Straße", "STRAßE", none, false},
      {"Straße", "strasse", none, false},
      // Letters beyond ASCII: the program's LIKE is case-blind there too.
      {"É", "é", none, true},
      {"ΩMEGA", "ω%", none, true},
      {"\xE2\x84\xAA", "k", none, true},  // the Kelvin sign
      {"ÉCOLE", "%\\é%", "\\", true},
  };
  for (const auto& r : rows) {
    const QString text = QString::fromUtf8(r.text), pattern = QString::fromUtf8(r.pattern);
    SCOPED_TRACE(std::string(r.text) + " LIKE " + r.pattern + (r.escape ? " ESCAPE " + r.escape->toStdString() : ""));
    const auto sqlite = sqliteOwnLike(text, pattern, r.escape);
    const auto ours = programLike(db, text, pattern, r.escape);
    ASSERT_TRUE(sqlite && ours);
    if (r.foldsBeyondAscii) {
      EXPECT_EQ(sqlite->toLongLong(), 0);
      EXPECT_EQ(ours->toLongLong(), 1);
    } else {
      EXPECT_EQ(ours->toLongLong(), sqlite->toLongLong());
    }
  }
  // SQLite reads the pattern, the text and the escape as C strings: each ends at its first
  // NUL, and so does the program's LIKE.
  const auto withNul = [](const char* bytes, qsizetype size) { return QString::fromUtf8(bytes, size); };
  const struct {
    QString text, pattern;
    std::optional<QString> escape;
  } nulRows[] = {
      {withNul("a\0b", 3), "a", none},
      {withNul("a\0b", 3), "%b", none},
      {withNul("a\0b", 3), "a_b", none},
      {"a", withNul("a\0b", 3), none},
      {"", withNul("\0a", 2), none},
      {withNul("\0a", 2), "", none},
      {withNul("ab\0", 3), "A%", "\\"},
      {"a%", withNul("a\\%\0x", 5), "\\"},
      {"a", withNul("a\\\0", 3), "\\"},
      {"a%", "a!%", withNul("!\0x", 3)},
      {"a", "a", withNul("\0", 1)},
  };
  for (const auto& r : nulRows) {
    SCOPED_TRACE((r.text + " LIKE " + r.pattern).toUtf8().replace('\0', "<NUL>").toStdString());
    const auto sqlite = sqliteOwnLike(r.text, r.pattern, r.escape);
    const auto ours = programLike(db, r.text, r.pattern, r.escape);
    EXPECT_EQ(sqlite.has_value(), ours.has_value());
    if (sqlite && ours) {
      EXPECT_EQ(ours->toLongLong(), sqlite->toLongLong());
    }
  }
  EXPECT_EQ(db.scalar("SELECT like_any('%b', '\\', ?1, ?2)", {withNul("a\0b", 3), withNul("x\0b", 3)}).toLongLong(), 0);

  // An escape that is not one character is an error for both.
  EXPECT_FALSE(sqliteOwnLike("a", "a", QStringLiteral("ab")));
  EXPECT_FALSE(programLike(db, "a", "a", QStringLiteral("ab")));
  EXPECT_FALSE(programLike(db, "a", "a", QString()));
  // like_any answers the lone escape as LIKE does.
  EXPECT_EQ(db.scalar("SELECT like_any('a%\\', '\\', 'AA\\', 'a')").toLongLong(), 0);
}

// The answer of one SQL expression: its value (NULL or a number), or the error it raised.
struct ExpressionAnswer {
  bool failed = false;
  QVariant value;
  QString error;
};

// The expression on a plain connection, where LIKE is SQLite's own as built here.
ExpressionAnswer sqliteOwnAnswer(const QString& expression) {
  ExpressionAnswer answer;
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  const QByteArray sql = "SELECT " + expression.toUtf8();
  if (sqlite3_open(":memory:", &db) != SQLITE_OK || sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
    answer.failed = true;
    answer.error = QString::fromUtf8(sqlite3_errmsg(db));
  } else if (sqlite3_step(stmt) == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) answer.value = qint64(sqlite3_column_int64(stmt, 0));
  } else {
    answer.failed = true;
    answer.error = QString::fromUtf8(sqlite3_errmsg(db));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return answer;
}

// The same on the program's connection, whose LIKE is the program's.
ExpressionAnswer programAnswer(Connection& db, const QString& expression) {
  ExpressionAnswer answer;
  try {
    const QVariant v = db.scalar("SELECT " + expression);
    if (!v.isNull()) answer.value = v.toLongLong();
  } catch (const DatabaseError& e) {
    answer.failed = true;
    answer.error = e.message();
  }
  return answer;
}

// The edges of LIKE where it answers without comparing, as SQLite's own LIKE answers them: a
// blob on either side (this SQLite is built so that a blob matches no pattern), a pattern
// longer than the connection's limit for LIKE patterns (50,000 bytes, counted in bytes),
// NULLs and a bad escape, in the order SQLite checks them; like_any as the LIKEs it stands
// for joined with OR.
TEST_F(DatabaseTest, LikeAnswersBlobsLongPatternsAndNullsAsSQLitesOwnLike) {
  Connection db = create();
  const QString longest = QStringLiteral("printf('%.*c', 50000, 'a')");
  const QString tooLong = QStringLiteral("printf('%.*c', 50001, 'a')");
  const struct {
    QString program;
    QString sqlite;  // empty: the same expression
  } rows[] = {
      {"x'414141' LIKE 'a%'", {}},
      {"x'414141' LIKE 'AAA'", {}},
      {"'AAA' LIKE x'414141'", {}},
      {"x'414141' LIKE x'414141'", {}},
      {"zeroblob(2) LIKE '%'", {}},
      {"x'41' LIKE NULL", {}},
      {"NULL LIKE x'41'", {}},
      {"x'41' LIKE 'a' ESCAPE 'xy'", {}},
      {"x'41' LIKE 'a' ESCAPE NULL", {}},
      {"CAST(x'414141' AS TEXT) LIKE 'a%'", {}},
      {"'ab' LIKE 'a!%' ESCAPE x'21'", {}},
      {"'a%' LIKE 'a!%' ESCAPE x'21'", {}},
      {"like('a%', x'414141')", {}},
      {"123 LIKE '1%'", {}},
      {"1.5 LIKE '1._'", {}},
      {"'a' LIKE " + longest, {}},
      {longest + " LIKE " + longest, {}},
      {longest + " LIKE upper(" + longest + ")", {}},
      {"'a' LIKE " + tooLong, {}},
      {"'a' LIKE printf('%.*c', 60000, '%')", {}},
      {"NULL LIKE " + tooLong, {}},
      {"'a' LIKE " + tooLong + " ESCAPE NULL", {}},
      {"'a' LIKE " + tooLong + " ESCAPE 'xy'", {}},
      {"x'41' LIKE " + tooLong, {}},
      {"CAST(" + tooLong + " AS BLOB) LIKE 'a'", {}},
      {"'a' LIKE replace(printf('%.*c', 25000, 'x'), 'x', 'é')", {}},
      {"'a' LIKE replace(printf('%.*c', 25001, 'x'), 'x', 'é')", {}},
      {"'a' LIKE 'a' ESCAPE NULL", {}},
      {"'a' LIKE 'a' ESCAPE ''", {}},
      {"NULL LIKE 'a' ESCAPE 'xy'", {}},
      {"'a' LIKE NULL ESCAPE 'xy'", {}},
      {"NULL LIKE 'a' ESCAPE '!'", {}},
      {"NULL LIKE NULL ESCAPE NULL", {}},
      {"like_any('a%', '\\', x'4141', 'ab')", "x'4141' LIKE 'a%' ESCAPE '\\' OR 'ab' LIKE 'a%' ESCAPE '\\'"},
      {"like_any('a%', '\\', x'4141')", "x'4141' LIKE 'a%' ESCAPE '\\'"},
      {"like_any(x'2525', '\\', 'a', NULL)", "'a' LIKE x'2525' ESCAPE '\\' OR NULL LIKE x'2525' ESCAPE '\\'"},
      {"like_any('b', '\\', 'a', NULL)", "'a' LIKE 'b' ESCAPE '\\' OR NULL LIKE 'b' ESCAPE '\\'"},
      {"like_any(NULL, '\\', x'41')", "x'41' LIKE NULL ESCAPE '\\'"},
      {"like_any('a', NULL, 'a')", "'a' LIKE 'a' ESCAPE NULL"},
      {"like_any('a', NULL, x'41')", "x'41' LIKE 'a' ESCAPE NULL"},
      {"like_any(" + tooLong + ", '\\', 'a')", "'a' LIKE " + tooLong + " ESCAPE '\\'"},
      {"like_any(" + tooLong + ", '\\', x'41')", "x'41' LIKE " + tooLong + " ESCAPE '\\'"},
      {"like_any('a', 'xy', NULL)", "NULL LIKE 'a' ESCAPE 'xy'"},
      // The quick test before like_any refuses what like_any refuses.
      {"like_within(" + tooLong + ", '\\', 'abc')", "'abc' LIKE " + tooLong + " ESCAPE '\\'"},
  };
  for (const auto& r : rows) {
    const QString sqliteExpression = r.sqlite.isEmpty() ? r.program : r.sqlite;
    SCOPED_TRACE(r.program.left(160).toStdString());
    const ExpressionAnswer sqlite = sqliteOwnAnswer(sqliteExpression);
    const ExpressionAnswer ours = programAnswer(db, r.program);
    EXPECT_EQ(ours.failed, sqlite.failed) << "SQLite: " << sqlite.error.toStdString() << ", the program: "
                                          << ours.error.toStdString();
    if (sqlite.failed && ours.failed) {
      EXPECT_TRUE(ours.error.contains(sqlite.error)) << ours.error.toStdString() << " / " << sqlite.error.toStdString();
    }
    if (!sqlite.failed && !ours.failed) {
      EXPECT_EQ(ours.value.isNull(), sqlite.value.isNull());
      EXPECT_EQ(ours.value.toLongLong(), sqlite.value.toLongLong());
    }
  }
  // The texts SQLite gives, which a user meets.
  EXPECT_EQ(sqliteOwnAnswer("'a' LIKE " + tooLong).error, QStringLiteral("LIKE or GLOB pattern too complex"));
  EXPECT_EQ(sqliteOwnAnswer("'a' LIKE 'a' ESCAPE 'xy'").error,
            QStringLiteral("ESCAPE expression must be a single character"));
  // A column of blobs in a search: no row matches, as with SQLite's own LIKE.
  db.execute("INSERT INTO t(name, b) VALUES ('x', x'616263')");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE b LIKE 'abc'").toLongLong(), 0);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE like_any('abc', '\\', b, name)").toLongLong(), 0);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE like_any('x', '\\', b, name)").toLongLong(), 1);
}

// like_any(P, E, X1, ..., Xn) answers what "(X1 LIKE P ESCAPE E) OR ... OR (Xn LIKE P
// ESCAPE E)" answers, row by row and NULL for NULL, and so selects the same rows: texts
// NULL, empty, a number, matching only in the last column, escaped wildcards and escapes,
// case folding beyond ASCII, digits and blanks.
TEST_F(DatabaseTest, LikeAnyAnswersWhatItsLikesJoinedWithOrAnswer) {
  Connection db = create();
  db.executeScript("CREATE TABLE s (id INTEGER PRIMARY KEY, a TEXT, b TEXT, c TEXT, d);");
  const QVariant null;
  const QList<QVariantList> rows{
      {null, null, null, null},
      {null, "", null, ""},
      {"", "", "", ""},
      {"x", null, null, "Песня 4242 – 曲"},
      {null, null, null, "песня 42421"},
      {"", "", "", 4242},
      {"50% off", "under_score", null, "back\\slash"},
      {"STRAẞE", "ΣΟΦΟΣ", "İstanbul", null},
      {"Ω_é", "4 242", "", "a"},
      {"%", "_", "\\", "!"},
  };
  for (const QVariantList& r : rows) db.execute("INSERT INTO s (a, b, c, d) VALUES (?, ?, ?, ?)", {r[0], r[1], r[2], r[3]});
  const struct {
    QVariant pattern, escape;
  } cases[] = {
      {"%песня 4242%", "\\"}, {"%ПЕСНЯ 4242 – 曲", "\\"}, {"4242", "\\"},      {"%4242", "\\"},
      {"%4 242%", "\\"},      {"%", "\\"},                {"", "\\"},          {"_", "\\"},
      {"%\\%%", "\\"},      {"%\\_%", "\\"},          {"%\\\\%", "\\"}, {"%0!% o%", "!"},
      {"%straße%", "\\"},     {"σοφος", "\\"},            {"istanbul", "\\"},  {"ω\\_É", "\\"},
      {"Ω_é", "É"},             {"a", "\\"},                {"!", "!"},            {"abc\\", "\\"},
      {null, "\\"},           {"%", null},
  };
  const QString any = "like_any(?1, ?2, a, b, c, d)";
  const QString ors = "((a LIKE ?1 ESCAPE ?2) OR (b LIKE ?1 ESCAPE ?2) OR (c LIKE ?1 ESCAPE ?2) OR (d LIKE ?1 ESCAPE ?2))";
  const auto answers = [&](const QString& test, const QVariant& pattern, const QVariant& escape) {
    QStringList out;
    platform::Command c = db.prepare("SELECT id, " + test + " FROM s ORDER BY id");
    c.bind(1, pattern).bind(2, escape);
    for (platform::RowSet r = c.query(); r.next();)
      out << QString::number(r.integer(0)) + u':' + (r.isNull(1) ? QStringLiteral("NULL") : r.text(1));
    return out;
  };
  const auto selected = [&](const QString& test, const QVariant& pattern, const QVariant& escape) {
    QList<qint64> out;
    platform::Command c = db.prepare("SELECT id FROM s WHERE " + test + " ORDER BY id");
    c.bind(1, pattern).bind(2, escape);
    for (platform::RowSet r = c.query(); r.next();) out << r.integer(0);
    return out;
  };
  int selecting = 0;
  for (const auto& t : cases) {
    const std::string name = t.pattern.toString().toStdString() + " ESCAPE " + t.escape.toString().toStdString();
    EXPECT_EQ(answers(any, t.pattern, t.escape), answers(ors, t.pattern, t.escape)) << name;
    const QList<qint64> rowsSelected = selected(any, t.pattern, t.escape);
    EXPECT_EQ(rowsSelected, selected(ors, t.pattern, t.escape)) << name;
    if (!rowsSelected.isEmpty() && rowsSelected.size() < rows.size()) ++selecting;
  }
  EXPECT_GE(selecting, 15) << "most patterns select some rows, not all";
  // A match only in the last text, and NULL where no text matches but one is NULL.
  EXPECT_EQ(db.scalar("SELECT like_any('%42421', '\\', a, b, c, d) FROM s WHERE id = 5").toLongLong(), 1);
  EXPECT_TRUE(db.scalar("SELECT like_any('zzz', '\\', a, b, c, d) FROM s WHERE id = 5").isNull());
  EXPECT_EQ(db.scalar("SELECT like_any('zzz', '\\', a, b, c, d) FROM s WHERE id = 3").toLongLong(), 0);
  // An escape of two characters is an error in both forms, over texts that are all NULL
  // too: SQLite's own LIKE looks at the escape before it looks for NULLs.
  for (const QString& test : {any, ors}) {
    EXPECT_THROW(db.scalar("SELECT count(*) FROM s WHERE " + test, {"a", "!!"}), DatabaseError) << test.toStdString();
    EXPECT_THROW(db.scalar("SELECT " + test + " FROM s WHERE id = 1", {"a", "!!"}), DatabaseError) << test.toStdString();
  }
  EXPECT_THROW(db.scalar("SELECT like_any('a', '\\')"), DatabaseError);
}

// Outside ASCII only the long s and the Kelvin sign fold into an ASCII letter: a letter of
// a pattern can match no other character that is not ASCII.
TEST(CaseFolding, OnlyTheLongSAndTheKelvinSignFoldIntoAnASCIILetterFromOutsideASCII) {
  QList<uint> folding;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c)
    if (QChar::toCaseFolded(c) < 0x80) folding << uint(c);
  EXPECT_EQ(folding, (QList<uint>{0x017F, 0x212A}));
  EXPECT_EQ(QChar::toCaseFolded(char32_t(0x017F)), U's');
  EXPECT_EQ(QChar::toCaseFolded(char32_t(0x212A)), U'k');
}

// No letter of any script folds into an ASCII character other than a letter: a digit,
// blank or sign of a pattern can match only itself, byte for byte.
TEST(CaseFolding, NoCharacterFoldsIntoAnASCIIDigitBlankOrSign) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const char32_t folded = QChar::toCaseFolded(c);
    const bool asciiLetter = (folded | 0x20) >= 'a' && (folded | 0x20) <= 'z';
    if (folded < 0x80 && !asciiLetter) {
      EXPECT_EQ(folded, c) << "U+" << std::hex << unsigned(c);
    }
  }
}

namespace {

// LIKE as written down plainly: both sides case-folded code point by code point, "%" any
// run, "_" any one, "\" makes the next pattern character itself.
bool ReferenceLike(const QString& Pattern, const QString& Text) {
  const QList<uint> p = Pattern.toCaseFolded().toUcs4();
  const QList<uint> t = Text.toCaseFolded().toUcs4();
  struct Token {
    int kind;  // 0 literal, 1 any one, 2 any run
    uint ch;
  };
  std::vector<Token> tokens;
  for (qsizetype i = 0; i < p.size(); ++i) {
    if (p[i] == '\\' && i + 1 < p.size())
      tokens.push_back({0, p[++i]});
    else if (p[i] == '%')
      tokens.push_back({2, 0});
    else if (p[i] == '_')
      tokens.push_back({1, 0});
    else
      tokens.push_back({0, p[i]});
  }
  // can[i][j]: tokens from i match the text from j.
  std::vector<std::vector<char>> can(tokens.size() + 1, std::vector<char>(size_t(t.size()) + 1, 0));
  can[tokens.size()][size_t(t.size())] = 1;
  for (size_t i = tokens.size(); i-- > 0;)
    for (size_t j = size_t(t.size()) + 1; j-- > 0;) {
      const Token& k = tokens[i];
      if (k.kind == 2)
        can[i][j] = can[i + 1][j] || (j < size_t(t.size()) && can[i][j + 1]);
      else
        can[i][j] = j < size_t(t.size()) && (k.kind == 1 || k.ch == t[qsizetype(j)]) && can[i + 1][j + 1];
    }
  return can[0][0];
}

// Texts of every length up to 40 bytes and more, ASCII and not, with the letters a search
// looks for at every place, in either case, next to letters outside ASCII that fold into
// ASCII ones (the long s, the Kelvin sign) and to bytes that differ from a letter only by
// its case bit.
QString RandomText(std::mt19937& Random) {
  static const QStringList bits{"a", "B", "e", "S", "k", "K", "s", "t", "l", "4", "2", " ", "@", "`", "[", "{",
                                "%", "_", "\\", "ſ", "\u212A", "é", "É", "ß", "ẞ", "σ", "Σ", "ς", "п", "П", "曲",
                                "𝄞", "\x1f", "0", "~", "Ä"};
  QString text;
  const int n = int(Random() % 28);
  for (int i = 0; i < n; ++i) text += bits[qsizetype(Random() % bits.size())];
  return text;
}

// A pattern that looks for a run of Text (or of another text) anywhere, its characters in
// another case now and then, some of them wildcards or escaped.
QString RandomPattern(std::mt19937& Random, const QString& Text) {
  const QList<uint> chars = Text.toUcs4();
  QString run;
  if (!chars.isEmpty()) {
    const qsizetype from = qsizetype(Random() % chars.size());
    const qsizetype length = 1 + qsizetype(Random() % qMin<qsizetype>(8, chars.size() - from));
    for (qsizetype i = from; i < from + length; ++i) {
      const char32_t c = chars[i];
      QString one = QString::fromUcs4(&c, 1);
      switch (Random() % 8) {
        case 0: one = one.toUpper(); break;
        case 1: one = one.toLower(); break;
        case 2: one = QStringLiteral("_"); break;
        default: break;
      }
      if (one == u"%" || one == u"\\" || (one == u"_" && c == U'_')) one.prepend(u'\\');
      run += one;
    }
  }
  return Random() % 4 == 0 ? run : QStringLiteral("%") + run + QStringLiteral("%");
}

}  // namespace

// The quick tests before a text is decoded (the runs of ASCII a pattern holds, looked for
// sixteen bytes at a time) never change an answer: like() answers as LIKE written down
// plainly does, for texts and patterns of every shape.
TEST_F(DatabaseTest, LikeAnswersAsThePlainDefinitionForTextsOfEveryShape) {
  Connection db = create();
  std::mt19937 random(4242);
  platform::Command like = db.prepare("SELECT ?1 LIKE ?2 ESCAPE '\\'");
  int matches = 0, total = 0;
  for (int i = 0; i < 20000; ++i) {
    const QString text = RandomText(random);
    const QString pattern = RandomPattern(random, random() % 3 ? text : RandomText(random));
    const bool ours = like.bind(1, text).bind(2, pattern).scalar().toLongLong() == 1;
    ASSERT_EQ(ours, ReferenceLike(pattern, text)) << text.toStdString() << " LIKE " << pattern.toStdString();
    matches += ours;
    ++total;
  }
  EXPECT_GT(matches, total / 10);
  EXPECT_LT(matches, total * 9 / 10);
}

// like_within(P, E, J), J the texts of a row one after the other with a separator: 0 only
// where like_any(P, E, texts...) cannot be 1, over NULL, empty and malformed texts, a NUL
// or the separator inside a text, case folding beyond ASCII, wildcards and escapes; and it
// refuses most rows, or it would be of no use.
TEST_F(DatabaseTest, LikeWithinNeverRefusesARowThatLikeAnyMatches) {
  Connection db = create();
  db.executeScript("CREATE TABLE s (id INTEGER PRIMARY KEY, a, b, c, d);");
  std::mt19937 random(1234);
  const auto value = [&]() -> QVariant {
    switch (random() % 10) {
      case 0: return QVariant();
      case 1: return QByteArray::fromHex("d0");      // a cut sequence
      case 2: return QByteArray::fromHex("b078");    // a continuation byte first
      case 3: return QByteArray::fromHex("efbbbf34");  // a byte order mark first
      case 4: return RandomText(random) + QChar(u'\0') + RandomText(random);
      default: return RandomText(random);
    }
  };
  for (int i = 0; i < 600; ++i) db.execute("INSERT INTO s (a, b, c, d) VALUES (?, ?, ?, ?)", {value(), value(), value(), value()});
  const QString joined = "ifnull(a, '') || x'1f' || ifnull(b, '') || x'1f' || ifnull(c, '') || x'1f' || ifnull(d, '')";
  platform::Command missed = db.prepare("SELECT count(*) FROM s WHERE like_any(?1, '\\', a, b, c, d) AND NOT like_within(?1, '\\', " +
                                        joined + ")");
  platform::Command refused = db.prepare("SELECT count(*) FROM s WHERE NOT like_within(?1, '\\', " + joined + ")");
  platform::Command found = db.prepare("SELECT count(*) FROM s WHERE like_any(?1, '\\', a, b, c, d)");
  qint64 refusedRows = 0, foundRows = 0;
  QStringList patterns{"%\uFFFD%", "%\u0430%", "%_x%", "%4%", "%%", "%\\%%", "%\x1f%", "%\\\\%"};
  for (int i = 0; i < 400; ++i) patterns << RandomPattern(random, RandomText(random));
  for (const QString& pattern : patterns) {
    if (!pattern.startsWith(u'%') || !pattern.endsWith(u'%') || pattern.endsWith(QStringLiteral("\\%"))) continue;
    EXPECT_EQ(missed.bind(1, pattern).scalar().toLongLong(), 0) << pattern.toStdString();
    refusedRows += refused.bind(1, pattern).scalar().toLongLong();
    foundRows += found.bind(1, pattern).scalar().toLongLong();
  }
  EXPECT_GT(foundRows, 0);
  EXPECT_GT(refusedRows, 100 * 600 / 2) << "most rows are refused unread";
  // NULL as like_any gives it; a pattern not open at both ends proves nothing.
  EXPECT_TRUE(db.scalar("SELECT like_within(NULL, '\\', 'abc')").isNull());
  EXPECT_TRUE(db.scalar("SELECT like_within('%a%', NULL, 'abc')").isNull());
  EXPECT_EQ(db.scalar("SELECT like_within('x%', '\\', 'abc')").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT like_within('%x', '\\', 'abc')").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT like_within('%x\\%', '\\', 'abc')").toLongLong(), 1);
  EXPECT_EQ(db.scalar("SELECT like_within('%x%', '\\', 'abc')").toLongLong(), 0);
  EXPECT_EQ(db.scalar("SELECT like_within('%X%', '\\', 'abx')").toLongLong(), 1);
}

// A one-pass read holds the connection's cache to a few pages and gives the connection
// its own size back, also when the scope is left by an error.
TEST_F(DatabaseTest, OnePassReadHoldsTheCacheSmallAndGivesItsSizeBack) {
  Connection db = create();
  db.execute("PRAGMA cache_size = -65536");
  {
    const platform::OnePassRead scan(db);
    EXPECT_EQ(db.scalar("PRAGMA cache_size").toLongLong(), -platform::OnePassRead::kCacheKiB);
  }
  EXPECT_EQ(db.scalar("PRAGMA cache_size").toLongLong(), -65536);
  try {
    const platform::OnePassRead scan(db);
    db.query("SELECT * FROM missing");
  } catch (const DatabaseError&) {
  }
  EXPECT_EQ(db.scalar("PRAGMA cache_size").toLongLong(), -65536);
}

// An interrupt reaches only the statement running when it comes: SQLite forgets it once
// no statement runs. A stop flag reaches every statement while it is raised, whether it was
// raised before the statement began or while it runs, and none once it is no longer watched.
TEST_F(DatabaseTest, AStopFlagEndsEveryStatementWhileItIsRaised) {
  Connection db = create();
  const QString endless = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n";
  const auto interrupted = [&] {
    const HangReport hang("an endless statement under a raised stop flag");
    try {
      db.scalar(endless);
    } catch (const DatabaseError& e) {
      return e.code() == SQLITE_INTERRUPT;
    }
    return false;
  };
  std::atomic<bool> stop{false};
  db.stopWhen(&stop);
  db.interrupt();
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toInt(), 0) << "an interrupt before a statement ends nothing";
  stop = true;
  EXPECT_TRUE(interrupted());
  EXPECT_TRUE(interrupted()) << "the flag stays";
  stop = false;
  {
    // Raised from another thread, before the endless statement begins or while it runs.
    std::thread raise([&] { stop = true; });
    EXPECT_TRUE(interrupted());
    raise.join();
  }
  db.stopWhen(nullptr);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toInt(), 0);
  stop = true;
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toInt(), 0) << "a flag no longer watched stops nothing";
}

// A reader for another thread sees what is committed, with the connection's temporary
// views, and can write nothing; where it could not see what the connection sees (a
// transaction open, a temporary table, a database in memory) there is none.
TEST_F(DatabaseTest, AReaderSeesWhatTheConnectionSeesOrThereIsNone) {
  Connection db = create();
  db.execute("INSERT INTO t (name, n) VALUES ('a', 1), ('b', 2), ('c', 3)");
  db.execute("CREATE TEMP VIEW big AS SELECT name FROM main.t WHERE n > 1");
  std::optional<Connection> reader = db.openReader();
  ASSERT_TRUE(reader.has_value());
  QStringList names;
  std::thread([&] {
    platform::RowSet rows = reader->query("SELECT name FROM big ORDER BY name");
    while (rows.next()) names << rows.text(0);
  }).join();
  EXPECT_EQ(names, (QStringList{"b", "c"}));
  EXPECT_THROW(reader->execute("INSERT INTO t (name) VALUES ('d')"), DatabaseError);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toInt(), 3);
  reader.reset();

  {
    platform::Transaction open(db);
    db.execute("INSERT INTO t (name, n) VALUES ('d', 4)");
    EXPECT_FALSE(db.openReader().has_value());
  }
  db.execute("CREATE TEMP TABLE mine (x)");
  EXPECT_FALSE(db.openReader().has_value());
  db.execute("DROP TABLE temp.mine");
  EXPECT_TRUE(db.openReader().has_value());

  Connection memory(":memory:", Connection::Mode::CreateNew);
  EXPECT_FALSE(memory.openReader().has_value());
}

namespace {

// The program's file waiter, standing in: counts the waits for a locked database, and on the
// Nth lets the holder go (or stops waiting).
struct LockWaitScript final : platform::FileWaiter {
  std::function<bool(int Call)> onWait;
  int waits = 0, otherWaits = 0;
  LockWaitScript() { platform::setFileWaiter(this); }
  ~LockWaitScript() override { platform::setFileWaiter(nullptr); }
  bool wait(const QString&, platform::FileWait why, int) override {
    if (why != platform::FileWait::Locked) {
      ++otherWaits;
      return true;
    }
    return onWait(++waits);
  }
};

}  // namespace

// Another program (python's sqlite3) holds the file's write lock, as a backup tool or an SQL
// shell with a transaction open does. A connection that waits for other programs waits
// through the file waiter -- which shows the wait and lets the user stop -- and its write goes
// through once the holder lets go; stopped, it fails as locked, having written nothing. A
// write inside a transaction that read first cannot wait and fails at once.
TEST_F(DatabaseTest, AWriteRefusedForAnotherProgramsLockWaitsThroughTheFileWaiter) {
  { create(); }
  const struct {
    const char* what;
    bool stop;
    bool readFirst;  // a transaction begun as a reader, that read before its write
    bool transaction;
  } cases[] = {
      {"a write outside a transaction", false, false, false},
      {"an immediate transaction", false, false, true},
      {"a write outside a transaction, stopped", true, false, false},
      {"an immediate transaction, stopped", true, false, true},
      {"a transaction that read first", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DatabaseLockHolder holder;
    ASSERT_TRUE(holder.hold(path())) << "/usr/bin/python3 is needed";
    Connection db(path(), Connection::Mode::OpenExisting);
    db.setImmediateTransactions(true);
    db.setWaitsForOtherPrograms(true);
    const qint64 before = db.scalar("SELECT count(*) FROM t").toLongLong();
    LockWaitScript waiter;
    bool letGo = false;
    waiter.onWait = [&](int Call) {
      if (c.stop) return false;
      if (Call == 2) letGo = holder.letGo();  // a wait of more than one look
      return true;
    };
    std::optional<DatabaseError> failed;
    try {
      if (c.transaction) {
        platform::Transaction t(db, c.readFirst ? platform::Transaction::Begin::ReadFirst
                                                : platform::Transaction::Begin::AsConnection);
        db.scalar("SELECT count(*) FROM t");
        db.execute("INSERT INTO t (name) VALUES ('waited')");
        t.commit();
      } else {
        db.execute("INSERT INTO t (name) VALUES ('waited')");
      }
    } catch (const DatabaseError& e) {
      failed = e;
    }
    EXPECT_EQ(waiter.otherWaits, 0);
    if (c.readFirst || c.stop) {
      ASSERT_TRUE(failed.has_value());
      EXPECT_TRUE(failed->isLocked()) << failed->message().toStdString();
      EXPECT_EQ(waiter.waits, c.stop ? 1 : 0);
      if (c.stop) {
        EXPECT_TRUE(failed->message().contains("stopped waiting")) << failed->message().toStdString();
      }
      if (!letGo) {
        ASSERT_TRUE(holder.letGo());
      }
      EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toLongLong(), before);
    } else {
      EXPECT_FALSE(failed.has_value()) << failed->message().toStdString();
      EXPECT_TRUE(letGo);
      EXPECT_GE(waiter.waits, 2);
      EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toLongLong(), before + 1);
    }
  }
}

// A compaction while another program (python's sqlite3) holds the file in a transaction would
// put the copy in place under that program, whose commit would then go into the replaced file
// and be lost: the file is left as it is, and compacted once the program has let go.
TEST_F(DatabaseTest, ACompactionLeavesAFileAnotherProgramHoldsAsItIs) {
  {
    Connection db = create();
    for (int i = 0; i < 200; ++i) db.execute("INSERT INTO t (name) VALUES (?)", {QString(500, QChar(u'x'))});
    db.execute("DELETE FROM t WHERE id > 10");
  }
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
  DatabaseLockHolder holder;
  ASSERT_TRUE(holder.hold(path())) << "/usr/bin/python3 is needed";
  try {
    Connection::compact(path());
    ADD_FAILURE() << "the file another program holds was compacted";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.message().contains("another program")) << e.message().toStdString();
  }
  struct stat held {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &held), 0);
  EXPECT_EQ(held.st_ino, before.st_ino) << "the file was replaced under the other program";
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "the copy was left behind";
  ASSERT_TRUE(holder.letGo());
  EXPECT_NO_THROW(Connection::compact(path()));
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
  EXPECT_LT(after.st_size, before.st_size);
}
