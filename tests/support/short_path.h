#pragma once
// Short names for the files of a folder of any depth: "/proc/self/fd/N/<name>", through the
// folder held open while the object lives. For a test that stores a file's path where only
// a few characters fit (a playlist's picture), whatever the length of the temporary folder
// it runs in.

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

class ShortPaths {
 public:
  explicit ShortPaths(const QString& folder)
      : fd_(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
  ~ShortPaths() {
    if (fd_ >= 0) ::close(fd_);
  }
  ShortPaths(const ShortPaths&) = delete;
  ShortPaths& operator=(const ShortPaths&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The file `name` of the folder, by the short name.
  QString path(const QString& name) const { return QStringLiteral("/proc/self/fd/%1/%2").arg(fd_).arg(name); }

 private:
  int fd_;
};
