#pragma once
// Makes a file or folder read-only for the life of the object, in a way the tests' own
// user cannot get round: when the tests run as root (who writes into any file whatever
// its mode), the immutable attribute (chattr +i, which binds root too); otherwise the
// write bits are taken away. Put back on destruction.

#include <QFile>
#include <QProcess>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyForTest {
 public:
  explicit ReadOnlyForTest(const QString& path) : path_(path), root_(::geteuid() == 0) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
    mode_ = st.st_mode & 07777;
    ok_ = root_ ? chattr(QStringLiteral("+i")) : ::chmod(QFile::encodeName(path).constData(), mode_ & ~0222u) == 0;
  }
  ~ReadOnlyForTest() {
    if (!ok_) return;
    if (root_) chattr(QStringLiteral("-i"));
    else ::chmod(QFile::encodeName(path_).constData(), mode_);
  }
  ReadOnlyForTest(const ReadOnlyForTest&) = delete;
  ReadOnlyForTest& operator=(const ReadOnlyForTest&) = delete;

  // False when the path could not be made read-only (chattr comes with e2fsprogs).
  bool ok() const { return ok_; }

 private:
  bool chattr(const QString& flag) const {
    return QProcess::execute(QStringLiteral("chattr"), {flag, path_}) == 0;
  }

  QString path_;
  bool root_;
  unsigned mode_ = 0;
  bool ok_ = false;
};
