#pragma once
// Another connection that holds a database file's write lock on a thread of its own, as the
// playlists' text writer does while it writes, until the test lets it commit. The hand-off
// goes by signals, never by a time: the waits end at the shared event ceiling.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/database.h"
#include "support/event_wait.h"

class WriteLockHolder {
 public:
  // Opens a connection of its own to Path, takes the write lock (BEGIN IMMEDIATE) and runs
  // Write in it; then holds the lock until Commit.
  WriteLockHolder(const QString& Path, std::function<void(platform::Connection&)> Write)
      : thread_([this, Path, Write = std::move(Write)] { Run(Path, Write); }) {}
  // Lets it commit (what it wrote is kept) and ends its thread.
  ~WriteLockHolder() {
    Commit();
    thread_.join();
  }
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;

  // Waits until the lock is held and the write made; false when the holder failed.
  bool Held() { return WaitFor([this] { return held_; }); }
  void Commit() {
    {
      std::lock_guard lock(mutex_);
      commit_ = true;
    }
    changed_.notify_all();
  }
  // Waits until it committed; false when it did not (it failed, or was not let).
  bool Committed() { return WaitFor([this] { return committed_; }); }
  QString Error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  void Run(const QString& Path, const std::function<void(platform::Connection&)>& Write) {
    try {
      platform::Connection db(Path, platform::Connection::Mode::OpenExisting);
      db.execute(QStringLiteral("BEGIN IMMEDIATE"));
      Write(db);
      Note(held_);
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return commit_; });
      }
      db.execute(QStringLiteral("COMMIT"));
      Note(committed_);
    } catch (const platform::DatabaseError& e) {
      std::lock_guard lock(mutex_);
      error_ = e.message();
      failed_ = true;
      changed_.notify_all();
    }
  }
  void Note(bool& What) {
    {
      std::lock_guard lock(mutex_);
      What = true;
    }
    changed_.notify_all();
  }
  template <typename Done>
  bool WaitFor(Done done) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(kEventCeilingMs), [&] { return failed_ || done(); });
    return done();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, commit_ = false, committed_ = false, failed_ = false;
  QString error_;
  std::thread thread_;  // last: started once everything else is there
};
