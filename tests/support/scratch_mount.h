#pragma once
// A small file system of its own kind mounted for one test on a fresh folder (root only; a test
// that needs one fails without it rather than passing unchecked): a tmpfs (which keeps extended
// attributes and ACLs), or a ramfs (which keeps neither). It is taken down, lazily, when the
// object goes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class ScratchMount {
 public:
  // `type` is "tmpfs" or "ramfs".
  explicit ScratchMount(const char* type) : folder_(QDir::tempPath() + QStringLiteral("/vt2-mount-XXXXXX")) {
    if (!folder_.isValid()) {
      error_ = QStringLiteral("no folder to mount on: ") + folder_.errorString();
      return;
    }
    const QByteArray at = QFile::encodeName(folder_.path());
    if (::mount(type, at.constData(), type, MS_NOSUID | MS_NODEV, "size=64m,mode=0755") != 0)
      error_ = QStringLiteral("cannot mount a %1 (the test needs root): %2")
                   .arg(QString::fromLatin1(type), QString::fromLocal8Bit(std::strerror(errno)));
    else
      mounted_ = true;
  }
  ~ScratchMount() {
    if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return mounted_; }
  QString error() const { return error_; }
  QString path() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  bool mounted_ = false;
  QString error_;
};
