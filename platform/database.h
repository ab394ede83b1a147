#pragma once
// A thin RAII layer over SQLite for the program's two database files.
//
// Values never become part of SQL text: every value goes through a bound parameter
// (positional "?"/"?NNN" or named ":name"). A statement is prepared from exactly one
// SQL statement; several statements in one text are refused, so a value that slipped
// into the text could not stack a second statement either.
//
// Text comparison: the database files keep names and titles the way users typed them,
// and users expect "abba" to find "ABBA" and "äbc" to find "ÄBC". Every connection
// therefore registers
//   - the collation NOCASE_U: Unicode case-blind (case-folded) comparison. Declare text
//     columns that are compared or sorted case-blind as `TEXT COLLATE NOCASE_U`; then =,
//     <, IN, ORDER BY and indexes on them ignore case. For a one-off comparison write
//     `a = b COLLATE NOCASE_U`.
//   - LIKE: case-blind over all of Unicode (SQLite's own LIKE only folds ASCII), with
//     "%" and "_" wildcards and the optional ESCAPE character. Otherwise it answers as
//     SQLite's own: a blob matches nothing (as this SQLite is built), a pattern longer than
//     the connection's limit is the error "LIKE or GLOB pattern too complex", a NULL gives
//     NULL and an escape that is not one character is an error, checked in SQLite's order.
//   - like_any(pattern, escape, text1, ..., textN): the LIKEs of one pattern over many
//     texts joined with OR, in one call (NULL as OR gives it): a search of every column.
//   - like_within(pattern, escape, joined): a quick test before like_any, for a pattern
//     that begins and ends with "%": "joined" holds the texts like_any would get, one after
//     the other with anything between them. 0 only when no one of them can match; 1 when
//     one may (a match that spans two texts, or a text it cannot vouch for, counts as may).
//     NULL for a NULL pattern or escape, as like_any gives.
//   - upper() and lower(): Unicode-aware.
//
// Errors: every failure throws platform::DatabaseError carrying SQLite's own message.
// Destructors never throw. isLocked() tells a failure because another connection holds the
// file's lock.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

struct LockWaits;

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const QString& message, int code = 0);
  QString message() const { return message_; }
  int code() const { return code_; }  // SQLite's primary or extended result code, 0 for the layer's own
  // Another connection (another program) held the lock the statement needed.
  bool isLocked() const;

 private:
  QString message_;
  int code_;
};

class RowSet;

// Registers NOCASE_U, like(), like_any(), like_within(), upper() and lower() on a raw SQLite handle, as every
// Connection does; SQLite's result code. Also what lets other SQLite clients (the sqlite3
// shell, through a loadable extension) read the program's files.
int registerTextFunctions(sqlite3* db);

// One prepared statement. Parameters keep their values between runs until rebound.
class Command {
 public:
  Command(Command&&) noexcept = default;
  Command& operator=(Command&&) noexcept = default;

  // Positional parameters count from 1. Supported values: QString (also const char*; a
  // text holding an unpaired UTF-16 surrogate has no UTF-8 form and is refused),
  // int, qint64, bool, double, QByteArray (stored as a blob) and a null QVariant (NULL).
  Command& bind(int position, const QVariant& value);
  // A text given as its UTF-8 bytes, stored as text without a conversion (a long text need
  // not pass through UTF-16); the caller vouches for the bytes being UTF-8.
  Command& bindText(int position, const QByteArray& utf8);
  // Named parameter, written with its prefix as in the SQL text (":name").
  Command& bind(const QString& name, const QVariant& value);
  Command& bindAll(std::initializer_list<QVariant> values);  // positions 1, 2, ...
  Command& bindList(const QVariantList& values);             // the same, values gathered at run time
  Command& clearBindings();

  // Runs a statement that returns no rows; returns the number of rows it changed.
  int execute();
  // Runs a query; the row set shares the statement, so run one query at a time per command.
  RowSet query();
  // The first column of the first row; a null QVariant when there is no row.
  QVariant scalar();

 private:
  friend class Connection;
  Command(sqlite3* db, std::shared_ptr<sqlite3_stmt> stmt, std::shared_ptr<LockWaits> waits)
      : db_(db), stmt_(std::move(stmt)), waits_(std::move(waits)) {}
  void reset();
  // Whether a run that failed with rc may wait for the lock and run again: the connection
  // waits for other programs, rc says the file is locked, and the failure left nothing half
  // done (the statement's own transaction rolled back, or a commit that can be asked again).
  bool mayWaitAgain(int rc) const;

  sqlite3* db_ = nullptr;
  std::shared_ptr<sqlite3_stmt> stmt_;
  std::shared_ptr<LockWaits> waits_;  // the connection's, shared: commands outlive moves of it
};

// The rows of one query, read forwards. Column names are found without regard to case.
class RowSet {
 public:
  RowSet(RowSet&&) noexcept = default;
  RowSet& operator=(RowSet&&) noexcept = default;
  ~RowSet();

  bool next();  // moves to the next row; false at the end
  int columnCount() const;
  QString columnName(int index) const;
  int columnIndex(const QString& name) const;  // throws when the row set has no such column

  // Integer columns read as qint64, real as double, text as QString, blob as QByteArray,
  // NULL as a null QVariant.
  QVariant value(int index) const;
  QVariant value(const QString& name) const { return value(columnIndex(name)); }
  bool isNull(int index) const;
  bool isNull(const QString& name) const { return isNull(columnIndex(name)); }
  QString text(int index) const;  // NULL reads as an empty text
  // The text's UTF-8 bytes where SQLite keeps them, without a copy: valid until the row set
  // moves on. NULL reads as an empty text. For reading many columns of many rows: an empty
  // value costs one call to SQLite, any other two.
  QByteArrayView utf8(int index) const;
  QString text(const QString& name) const { return text(columnIndex(name)); }
  qint64 integer(int index) const;  // NULL reads as 0
  qint64 integer(const QString& name) const { return integer(columnIndex(name)); }
  double real(int index) const;
  double real(const QString& name) const { return real(columnIndex(name)); }
  QByteArray blob(int index) const;
  QByteArray blob(const QString& name) const { return blob(columnIndex(name)); }

 private:
  friend class Command;
  RowSet(sqlite3* db, std::shared_ptr<sqlite3_stmt> stmt);
  // Every column read is checked; inline, as a long row's columns are read by the million.
  void checkColumn(int index) const {
    if (!onRow_ || !stmt_ || index < 0 || index >= columns_) failColumn(index);
  }
  [[noreturn]] void failColumn(int index) const;

  sqlite3* db_ = nullptr;
  std::shared_ptr<sqlite3_stmt> stmt_;
  int columns_ = 0;  // fixed for a prepared statement; every column read is checked against it
  QHash<QString, int> names_;  // case-folded name -> index
  bool onRow_ = false;
};

class Connection {
 public:
  enum class Mode {
    OpenExisting,  // the file must exist and be a database; it is never created
    CreateNew,     // the file must not exist yet; an empty database is created
    ReadExisting,  // as OpenExisting, but nothing can be written through the connection
  };
  static constexpr int kDefaultBusyTimeoutMs = 5000;

  Connection(const QString& path, Mode mode);
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  QString path() const { return path_; }
  bool isOpen() const { return db_ != nullptr; }
  void close();

  Command prepare(const QString& sql);
  // Shorthands: prepare, bind the values to positions 1, 2, ... and run.
  int execute(const QString& sql, std::initializer_list<QVariant> values = {});
  RowSet query(const QString& sql, std::initializer_list<QVariant> values = {});
  QVariant scalar(const QString& sql, std::initializer_list<QVariant> values = {});
  // Runs a script of several statements that take no parameters (schema creation, upgrades).
  void executeScript(const QString& sql);

  // A read-only connection of its own to the same database file, for a reader on another
  // thread, that sees what this one sees: what is committed, with this connection's
  // temporary views made there too. None where it could not: an in-memory or temporary
  // database, a transaction of this connection open (its changes are its own until the
  // commit), or a temporary table (its rows are this connection's alone).
  // A reader holds the file's shared lock while it reads: a write through this
  // connection then waits for it (at most the busy timeout) before it can commit.
  std::optional<Connection> openReader();
  // Makes the statement this connection is running stop as soon as it can, failing with
  // SQLITE_INTERRUPT; the one call that may come from another thread while it runs. It
  // stops nothing that starts after it: SQLite forgets it once no statement runs.
  void interrupt();
  // From now on every statement of this connection fails with SQLITE_INTERRUPT once *stop
  // holds, within some hundred of SQLite's steps: the one running when it is raised and each
  // that starts later. Another thread may raise it at any moment. *stop must outlive the
  // connection's statements; null ends it.
  void stopWhen(const std::atomic<bool>* stop);

  qint64 lastInsertId() const;
  int changes() const;  // rows changed by the most recent statement
  void setBusyTimeout(int milliseconds);
  // For the connection of the window's thread. SQLite's own wait for a lock (the busy
  // timeout) blocks the thread, and gives up after a few seconds although another program
  // (a backup tool, an SQL shell with a transaction open) may hold the file far longer. Told
  // so, the connection waits in SQLite only a moment (kLockMomentMs); a statement still
  // refused then -- a write outside a transaction, the BEGIN IMMEDIATE of a transaction, a
  // COMMIT -- waits through the file waiter (platform/steady_read.h, FileWait::Locked), which
  // in a program with a window shows the wait, keeps the window answering and lets the user
  // stop; then runs again, until it goes through or the user stops waiting (DatabaseError,
  // SQLITE_BUSY, saying so). Without a waiter of the program's own the wait sleeps, at most
  // the busy timeout, as before. A write inside a transaction that has read first cannot wait
  // (SQLite refuses it at once): begin such a transaction immediate.
  void setWaitsForOtherPrograms(bool wait);
  bool waitsForOtherPrograms() const;
  static constexpr int kLockMomentMs = 100;
  // How often a statement that waits through the file waiter is tried again.
  static constexpr int kLockPollMs = 50;
  // Whether a Transaction, or a Savepoint that opens the transaction, takes the file's write
  // lock at its start (BEGIN IMMEDIATE) rather than at its first write. For a connection
  // that another connection writes beside: a transaction that read before it writes cannot
  // wait for the other's write lock (SQLite refuses it at once, to keep the two from waiting
  // for each other), while one that takes the lock at its start waits for it, at most the
  // busy timeout. Off by default.
  void setImmediateTransactions(bool immediate) { immediate_ = immediate; }
  bool immediateTransactions() const { return immediate_; }
  bool inTransaction() const;
  // True when changes cannot be written: the file is open read-only (it is not writable
  // for this process) or its folder takes no new files (SQLite's journal goes there).
  bool isReadOnly() const;

  bool tableExists(const QString& table);
  bool columnExists(const QString& table, const QString& column);

  // Compacts the database file at `path` (which no connection may hold open): the
  // database is copied with VACUUM INTO to a private sibling file, the copy is opened and
  // checked, given the original's owner, permissions, ACL and extended attributes, and only
  // then renamed over the original. On any failure (an attribute the copy cannot be given
  // among them) the original stays as it was and the copy is removed. A path through a
  // symbolic link compacts the link's target (the link stays); a read-only file is refused.
  // The file's write lock is held from before the copy to after the rename: a file another
  // program holds in a transaction is left as it is (DatabaseError), never replaced under it.
  static void compact(const QString& path);
  // Copies the database at `source` to the new file `target` (which must not exist) with
  // SQLite's online backup: a connection of its own reads one consistent snapshot of what
  // is committed, also while another connection holds an open write. The copy is private
  // while it is filled and must pass verifyFile; then it gets what the file carries, as a copy
  // of a file does (copied_attributes.h: owner where it may be given, ACL, mode, attributes),
  // what it could not keep going to `notKept`, and it is flushed. On any failure it is removed
  // and DatabaseError raised.
  static void copyDatabase(const QString& source, const QString& target, const QStringList& requiredTables,
                           QStringList* notKept = nullptr);
  // Raises DatabaseError unless the file opens, `PRAGMA integrity_check` answers "ok" and
  // every table of `requiredTables` exists.
  static void verifyFile(const QString& path, const QStringList& requiredTables);
  // Removes what a compaction of `path` that was killed half-way left beside it (the
  // hidden copy and its journal); only names of exactly that pattern are touched.
  // Returns the number of files removed.
  static int removeCompactionLeftovers(const QString& path);

  sqlite3* handle() const { return db_; }

 private:
  friend class Transaction;
  friend class Savepoint;
  void registerFunctions();
  [[noreturn]] void fail(int rc, const QString& context = QString()) const;
  // Lets go of the write gate once no transaction of this connection is open any more.
  void leaveWriteGateIfDone();

  sqlite3* db_ = nullptr;
  QString path_;
  bool immediate_ = false;
  std::shared_ptr<LockWaits> waits_;
};

// While it lives, the connection keeps only a few pages of the database in its cache. A
// statement that reads a large table or index once (a search over every track, the list of
// every album) gains nothing from keeping the pages it has passed, and growing the cache
// for them costs fresh memory page by page. The connection's own cache size comes back
// when the scope ends; pages cached before it may be dropped.
class OnePassRead {
 public:
  explicit OnePassRead(Connection& db);
  ~OnePassRead();
  OnePassRead(const OnePassRead&) = delete;
  OnePassRead& operator=(const OnePassRead&) = delete;

  static constexpr int kCacheKiB = 2048;

 private:
  Connection& db_;
  qint64 saved_ = 0;
};

// BEGIN ... COMMIT as a scope: commit() must be called; leaving the scope otherwise
// (an early return, an exception) rolls back. BEGIN IMMEDIATE on a connection told so,
// unless begun ReadFirst: a plain BEGIN, which takes the write lock only at the first write,
// so that a transaction that finds nothing to write never waits for another program's lock.
class Transaction {
 public:
  enum class Begin { AsConnection, ReadFirst };
  explicit Transaction(Connection& db, Begin begin = Begin::AsConnection);
  // Runs work in a transaction begun ReadFirst and commits it. Where the write lock is then
  // refused (SQLite refuses a transaction that read first at once, rather than let it wait),
  // nothing of it is kept: it is rolled back and the work runs again, whole, in a transaction
  // that takes the lock at its start and waits for it as the connection waits.
  static void RunReadFirst(Connection& db, const std::function<void()>& work);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();
  void rollback();

 private:
  struct Begun {};  // the transaction is open already
  Transaction(Connection& db, Begun) : db_(db) {}
  Connection& db_;
  bool active_ = true;
};

// A nested scope inside a transaction (or on its own): release() keeps its changes,
// leaving the scope otherwise rolls back to where it began. On its own, on a connection
// whose transactions begin immediate, it is a transaction that does (release() commits it).
class Savepoint {
 public:
  explicit Savepoint(Connection& db);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  void release();
  void rollback();

 private:
  Connection& db_;
  QString name_;  // generated here, never from outside input; empty for one that is the transaction
  bool active_ = true;
};

}  // namespace platform
