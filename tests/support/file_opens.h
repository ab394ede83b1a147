#pragma once
// Counts the opens of the files in a folder by any process from now on, as the system tells
// them (inotify): what a program outside the test reads, seen as it reads it. The folder
// itself opened (for its list) does not count.

#include <QString>

class FileOpens {
 public:
  explicit FileOpens(const QString& Folder);
  ~FileOpens();
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  // The watch stands; else why not.
  bool Watching() const { return fd_ >= 0; }
  QString Error() const { return error_; }

  // Waits until at least Count opens were told, at most TimeoutMs; the opens told so far.
  // Once the system's queue of them overflowed, opens may be left out of the count.
  qint64 WaitFor(qint64 Count, int TimeoutMs);

 private:
  int fd_ = -1;
  qint64 opens_ = 0;
  QString error_;
};
