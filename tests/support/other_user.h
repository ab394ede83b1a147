#pragma once
// Runs a check in a child process as a user without privileges, so that file permissions
// hold for it even when the tests run as root (root may write into read-only files and
// folders). Without root the child simply keeps the current user, for whom read-only
// files are read-only already.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t kUnprivilegedId = 65534;  // "nobody"

// True when `check` returned true in the child. Keep `check` free of gtest assertions:
// they would be lost with the child; return false (and print) instead.
inline bool runUnprivileged(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
         ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0))
      ::_exit(3);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sets the permission bits of a file or folder (as in 0755).
inline bool setMode(const QString& path, unsigned mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
