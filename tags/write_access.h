#pragma once
// The read-only rule every write of a media file follows: a file the user may not write
// (or whose owner's write permission is off, the file's read-only mark) is refused with a
// message, unless the caller allows overriding it; then it is made writable for the one
// write and its permissions are put back afterwards (on the new file when the write
// replaced it), also when the write fails.

#include <QFile>
#include <QString>

namespace platform {
struct FileSnapshot;
}

class WriteAccess {
 public:
  // Quiet: a refusal shows no message (the caller says why in its own words).
  // With Seen (the file as the load of the tag to save found it), a mark is cleared only on
  // the file as seen, and Seen then takes over the change time that clearing gives the file:
  // the program's own change of the file's status is no change of its bytes. A file no
  // longer as seen keeps its mark and is refused without a message (ChangedSinceSeen).
  WriteAccess(const QString& Name, bool Override, bool Quiet = false, platform::FileSnapshot* Seen = nullptr);
  ~WriteAccess();
  WriteAccess(const WriteAccess&) = delete;
  WriteAccess& operator=(const WriteAccess&) = delete;
  bool refused() const { return Refused_; }
  bool ChangedSinceSeen() const { return Changed_; }

 private:
  QString Name_;
  QFile::Permissions Saved_;
  bool Cleared_ = false;
  bool Refused_ = false;
  bool Changed_ = false;
};
