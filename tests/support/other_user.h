#pragma once
// Runs a check in a child process as a user without privileges, so that file permissions
// hold for it even when the tests run as root (root may write into read-only files and
// folders). Without root the child simply keeps the current user, for whom read-only
// files are read-only already.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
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

// Whether a user without privileges may pass through every folder down to `folder`.
inline bool othersMayReach(const QString& folder) {
  for (QString p = QFileInfo(folder).canonicalFilePath(); !p.isEmpty(); p = QFileInfo(p).path()) {
    struct stat st {};
    if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
    if (p == QLatin1String("/")) return true;
  }
  return false;
}

// A temporary folder the unprivileged check can reach: in the temporary folder where others
// may pass into it, else in the system's shared one. The tests' own temporary folder may
// lie in a home folder closed to other users, where the child could not even look.
class TemporaryDirOthersReach : public QTemporaryDir {
 public:
  TemporaryDirOthersReach() : QTemporaryDir(templatePath()) {}

  // The template of such a folder's name, for the helpers that make their own.
  static QString templatePath() { return folderFor() + QStringLiteral("/vt2-test-XXXXXX"); }

 private:
  static QString folderFor() {
    if (::geteuid() != 0) return QDir::tempPath();
    for (const QString& folder : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")})
      if (othersMayReach(folder)) return folder;
    return QDir::tempPath();  // the check then fails, naming no folder it could not reach
  }
};
