#include "platform/open_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

bool opensWaitForHolders() {
  const QCoreApplication* const app = QCoreApplication::instance();
  return app && QThread::currentThread() != app->thread();
}

int leaseBreakMs() {
  QFile setting(QStringLiteral("/proc/sys/fs/lease-break-time"));
  bool ok = false;
  const int seconds = setting.open(QIODevice::ReadOnly) ? setting.readAll().trimmed().toInt(&ok) : 0;
  return ok && seconds >= 0 ? seconds * 1000 : 45000;
}

bool heldByAnotherProgram(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

const char* heldByAnotherProgramText() { return "another program holds the file and has not let go of it yet"; }

int openRegularAt(int folder, const char* name, int flags) {
  const int fd = ::openat(folder, name, flags | O_NONBLOCK);
  if (fd >= 0 || !heldByAnotherProgram(errno)) return fd;
  // Refused because another program holds the file (a lease being given back). A thread of
  // its own waits for it, unless the name no longer leads to a regular file; the main thread
  // never does.
  struct stat status {};
  const int noFollow = (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
  if (!opensWaitForHolders() || ::fstatat(folder, name, &status, noFollow) != 0 || !S_ISREG(status.st_mode)) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return ::openat(folder, name, flags & ~O_NONBLOCK);
}

int openRegular(const char* path, int flags) { return openRegularAt(AT_FDCWD, path, flags); }

QByteArray handlePath(int handle) { return "/proc/self/fd/" + QByteArray::number(handle); }

}  // namespace platform
