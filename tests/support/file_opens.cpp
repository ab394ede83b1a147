/*
 * Counts opens in one folder by reading an inotify queue on a non-blocking descriptor. Without a
 * watch fd_ is -1, which makes the wait return at once and the destructor close nothing.
 */
#include "support/file_opens.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

FileOpens::FileOpens(const QString& Folder) {
  fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd_ < 0 || ::inotify_add_watch(fd_, Folder.toLocal8Bit().constData(), IN_OPEN) < 0) {
    // The text is built before the close below, which could change errno.
    error_ = QStringLiteral("the opens in %1 cannot be watched: %2")
                 .arg(Folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
}

FileOpens::~FileOpens() {
  if (fd_ >= 0) ::close(fd_);
}

qint64 FileOpens::WaitFor(qint64 Count, int TimeoutMs) {
  const QDeadlineTimer ceiling(TimeoutMs);
  alignas(inotify_event) char buffer[64 * 1024];
  while (fd_ >= 0 && opens_ < Count) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      pollfd ready{fd_, POLLIN, 0};
      // The queue is read before the ceiling is looked at, so a timeout of 0 still counts what is
      // already waiting.
      if (ceiling.hasExpired() || ::poll(&ready, 1, int(ceiling.remainingTime())) == 0) break;
      continue;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_OPEN) && !(event->mask & IN_ISDIR)) ++opens_;
      // Events lie back to back, each header followed by len bytes of name.
      at += ssize_t(sizeof(inotify_event)) + event->len;
    }
  }
  return opens_;
}
