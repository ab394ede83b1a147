#pragma once
// Another program that holds a database file's write lock, as a backup tool or an SQL shell
// with a transaction open does: python's sqlite3 in a process of its own, in a transaction
// begun BEGIN IMMEDIATE, until the test lets it go.

#include <QProcess>
#include <QString>
#include <functional>

class QPushButton;

class DatabaseLockHolder {
 public:
  DatabaseLockHolder() = default;
  ~DatabaseLockHolder();
  DatabaseLockHolder(const DatabaseLockHolder&) = delete;
  DatabaseLockHolder& operator=(const DatabaseLockHolder&) = delete;

  // Starts the holder on `file`; true once it holds the lock.
  bool hold(const QString& file);
  // Ends its transaction (nothing written) and so lets go of the lock; true once it has.
  bool letGo();

 private:
  QString line();
  QProcess process_;
};

// What a test does when the sign of a wait for `holder` shows: presses Stop Waiting (`stop`),
// or lets the holder go, `letGo` telling whether it did.
std::function<void(QPushButton* Stop)> StopOrLetGo(bool stop, DatabaseLockHolder& holder, bool& letGo);
