#pragma once
// What the connections of this process share about one database file: its write gate, and
// whether a lock that refused one of them is another program's.
//
// SQLite's locks do not tell one program from another: a connection refused by another
// connection of the same process (the playlists' row writer beside the window's connection)
// hears "database is locked" just as it would from a backup tool's transaction. So the
// program's own writers of one file pass through one gate, one write transaction at a time,
// and never refuse one another; a refusal that still comes is either another program's lock
// (which the file's lock table shows, fcntl's F_GETLK seeing only other processes' locks) or a
// reader or committing writer of this process, which is let finish.

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <thread>

namespace platform {

class DatabaseFileLocks {
 public:
  // The one of the file at `path` (by its device and inode), shared by every connection of the
  // process that has it open; null for a file that is not there (an in-memory database).
  static std::shared_ptr<DatabaseFileLocks> of(const QString& path);
  ~DatabaseFileLocks();
  DatabaseFileLocks(const DatabaseFileLocks&) = delete;
  DatabaseFileLocks& operator=(const DatabaseFileLocks&) = delete;

  // The gate, entered by an owner (a connection) any number of times and left as often.
  bool tryEnter(const void* owner);
  void enter(const void* owner);  // waits for the owner before, counted as a wait of our own
  void leave(const void* owner);
  bool heldBy(const void* owner) const;
  // Held by another owner on the calling thread: waiting for it could never end.
  bool heldOnThisThreadByOther(const void* owner) const;
  // Whether the gate's owner is waiting for another program's lock now; set by that owner.
  void setOwnerWaitsForOtherProgram(const void* owner, bool waits);
  bool ownerWaitsForOtherProgram() const;

  // Whether another process holds one of SQLite's locks on the file now.
  bool otherProgramHolds() const;

 private:
  explicit DatabaseFileLocks(int fd) : fd_(fd) {}

  // Kept open while any connection of the process has the file open: closing a descriptor of
  // a file drops every lock the process holds on it.
  const int fd_;
  mutable std::mutex mutex_;
  std::condition_variable free_;
  const void* owner_ = nullptr;
  std::thread::id ownerThread_;
  int depth_ = 0;
  bool ownerWaitsForOther_ = false;
};

// How many times a statement of this process waited for another connection of the process
// (the gate, or a reader or writer of its own letting go): for the tests that count them.
quint64 ownLockWaits();
// Called, on the waiting thread, each time such a wait begins; a test lets the other
// connection go there. Null: none.
void setOwnLockWaitHook(std::function<void()> hook);
// Counts a wait of our own and calls the hook.
void noteOwnLockWait();

}  // namespace platform
