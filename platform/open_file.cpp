#include "platform/open_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

int openRegularAt(int folder, const char* name, int flags) {
  const int fd = ::openat(folder, name, flags | O_NONBLOCK);
  if (fd >= 0 || (errno != EWOULDBLOCK && errno != EAGAIN)) return fd;
  // Refused because another program holds the file (a lease being given back): wait for it,
  // unless the name no longer leads to a regular file.
  struct stat status {};
  const int noFollow = (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
  if (::fstatat(folder, name, &status, noFollow) != 0 || !S_ISREG(status.st_mode)) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return ::openat(folder, name, flags & ~O_NONBLOCK);
}

int openRegular(const char* path, int flags) { return openRegularAt(AT_FDCWD, path, flags); }

}  // namespace platform
