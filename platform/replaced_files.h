#pragma once
// Files that a save put another file in the place of, where nobody can tell whether another
// program still writes them (writersOf answers Unknown: a FUSE or network file system, a file
// of another user). A program that was rewriting such a file in place and paused writes the
// rest into the file replaced, where nobody would read it. Each is watched here for a while,
// off the window's thread: a change found there is reported once the file has stood still,
// so that its owner takes in what was written and writes again. A watch runs as long as its
// owner (a program paused for minutes still writes there in the end); the oldest of those
// whose files never changed make way when more than MaxWatches run.

#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file_state.h"

namespace platform {

class ReplacedFiles {
 public:
  using Id = quint64;
  // How many watches run at most: each holds a file open and looks at it at every poll.
  static constexpr int MaxWatches = 32;
  // The pause between two looks at the files watched.
  static constexpr int PollMs = 100;
  // How long a changed file must stand still before it is reported. (A FUSE file system may
  // show a file's status as it was up to a second before.)
  static constexpr int QuietMs = 1500;

  // `changed` is called on the watching thread whenever takeChanged() has something new.
  explicit ReplacedFiles(std::function<void()> changed);
  ~ReplacedFiles();
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;

  // Watches the file open as `handle` (a handle of its own is kept) for changes from `state`.
  Id watch(int handle, const FileState& state);
  // A file whose writes (its size, its modification time) changed from the state last taken
  // in and that has stood still since, with a handle of its own to read it through. Or, with
  // `ended`, a watch that ran out (or whose file system was taken away).
  struct Report {
    Id id = 0;
    OpenedFile file;
    bool ended = false;
  };
  std::vector<Report> takeReports();
  // What was read of watch `id` was taken in: its file stood in `state`. It is watched on
  // from there.
  void taken(Id id, const FileState& state);
  // How watch `id` stands now.
  struct Look {
    bool watched = false;   // it runs
    bool changed = false;   // its file was written since it was watched
    bool awaiting = false;  // its file was written since it was last taken in
    // Its file has stood still for QuietMs and its last change lies so far back that any
    // later write would show (FileState::settled).
    bool settled = false;
  };
  Look look(Id id) const;
  // The number of watches running.
  int running() const;

 private:
  struct Watch {
    Id id = 0;
    OpenedFile file;
    FileState replacedState;  // as replaced
    FileState takenState;     // as last taken in (or as replaced)
    FileState seen;           // as last seen
    qint64 seenAtMs = 0;      // when `seen` was first seen
    bool reported = false;  // its change is reported, and not yet taken in or changed again
  };
  void run();
  qint64 nowMs() const;

  std::function<void()> changed_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::vector<Watch> watches_;
  std::vector<Report> reports_;
  Id next_ = 1;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace platform
