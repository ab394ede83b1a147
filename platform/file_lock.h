#pragma once
// A lock between processes that take turns fairly. Two files beside each other: the lock
// itself and a turnstile. A waiter first takes the turnstile and holds it while it waits
// for the lock, so a process that has just released the lock cannot take it straight back
// ahead of the one already waiting (it has to pass the turnstile first). Both are kernel
// locks on open files (flock): a holder that dies, even by SIGKILL, releases them at once,
// so there is no stale lock to recognise.

#include <QString>

#include <chrono>

namespace platform {

class FileLock {
 public:
  explicit FileLock(const QString& path);  // the lock file; the turnstile is path + ".queue"
  ~FileLock();                             // releases the lock
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  enum class Result {
    Locked,
    Busy,       // another process held it for the whole wait
    CannotOpen  // the lock files cannot be created or opened (read-only folder, full disk, ...)
  };
  Result lock(std::chrono::milliseconds wait);
  void unlock();
  // The reason of a CannotOpen, as the system gives it.
  QString errorString() const { return error_; }

 private:
  int open(const QString& path);

  QString path_;
  QString error_;
  int lockFd_ = -1;
  int turnFd_ = -1;
};

}  // namespace platform
