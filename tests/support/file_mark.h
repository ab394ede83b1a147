#pragma once
// Puts a mark of the file system's on a file for the life of the object (chattr +i: immutable;
// chattr +a: append-only), marks that bind root as well, and takes it off on destruction. The
// marks are kept by ext2/3/4, XFS, Btrfs and tmpfs; chattr comes with e2fsprogs.

#include <QProcess>
#include <QString>

class FileMarkForTest {
 public:
  // `mark`: 'i' or 'a'.
  FileMarkForTest(const QString& path, char mark) : path_(path), mark_(QChar::fromLatin1(mark)) {
    ok_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+") + mark_, path_}) == 0;
  }
  ~FileMarkForTest() {
    if (ok_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-") + mark_, path_});
  }
  FileMarkForTest(const FileMarkForTest&) = delete;
  FileMarkForTest& operator=(const FileMarkForTest&) = delete;

  // False when the mark could not be put on (no chattr, a file system without such marks).
  bool ok() const { return ok_; }

 private:
  QString path_;
  QString mark_;
  bool ok_ = false;
};
