#pragma once
// The read-only rule every write of a media file follows: a file the user may not write
// (or whose owner's write permission is off, the file's read-only mark) is refused with a
// message, unless the caller allows overriding it; then it is made writable for the one
// write and its permissions are put back afterwards (on the new file when the write
// replaced it), also when the write fails.

#include <QFile>
#include <QString>

class WriteAccess {
 public:
  // Quiet: a refusal shows no message (the caller says why in its own words).
  WriteAccess(const QString& Name, bool Override, bool Quiet = false);
  ~WriteAccess();
  WriteAccess(const WriteAccess&) = delete;
  WriteAccess& operator=(const WriteAccess&) = delete;
  bool refused() const { return Refused_; }

 private:
  QString Name_;
  QFile::Permissions Saved_;
  bool Cleared_ = false;
  bool Refused_ = false;
};
