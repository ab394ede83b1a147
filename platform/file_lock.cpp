#include "platform/file_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Polls for an exclusive flock until the deadline. The pause stays short: the lock is
// held only for one small file write at a time.
bool takeBefore(int fd, const QDeadlineTimer& deadline) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (deadline.hasExpired()) return false;
    QThread::usleep(500);
  }
}

}  // namespace

FileLock::FileLock(const QString& path) : path_(path) {}

FileLock::~FileLock() { unlock(); }

int FileLock::open(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && error_.isEmpty())
    error_ = QStringLiteral("Cannot create the lock file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
  return fd;
}

FileLock::Result FileLock::lock(std::chrono::milliseconds wait) {
  unlock();
  error_.clear();
  lockFd_ = open(path_);
  turnFd_ = lockFd_ >= 0 ? open(path_ + QStringLiteral(".queue")) : -1;
  if (lockFd_ < 0 || turnFd_ < 0) {
    unlock();
    return Result::CannotOpen;
  }
  const QDeadlineTimer deadline(wait);
  bool locked = takeBefore(turnFd_, deadline) && takeBefore(lockFd_, deadline);
  closeFd(turnFd_);  // closing releases the turnstile for the next waiter
  if (!locked) {
    closeFd(lockFd_);
    return Result::Busy;
  }
  return Result::Locked;
}

void FileLock::unlock() {
  closeFd(turnFd_);
  closeFd(lockFd_);  // closing the only descriptor releases the flock
}

}  // namespace platform
