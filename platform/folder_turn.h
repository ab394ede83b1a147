#pragma once
// The turn of the program's saves in one folder: one save at a time writes into the songs of a
// folder, looks at them last before it does, or puts back old bytes a save cut short left
// there, in any process of the program, for any user. The turn is a lock (flock) on the folder
// itself, open for reading: every user who may list a folder may take it, a process that dies
// lets it go at once, and no file of the folder is held open for it (a song held with a lease
// must have no other opener). Within a process one open of the folder holds it, passed from
// thread to thread (two opens of one process would lock each other out); a thread that holds
// the turn may take it again.
//
// A save that finds the turn taken waits for it through the file waiter (steady_read.h): the
// window shows the wait and lets the user stop it, and never sleeps meanwhile. A folder that
// cannot be opened, or whose file system takes no locks, gives the process's own turn alone.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <utility>

namespace platform {

class FolderTurn {
 public:
  enum class Wait { UntilFree, Not };

  FolderTurn() = default;
  ~FolderTurn() { end(); }
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;

  // Takes the turn in `folder`. With Wait::UntilFree, waits while another save has it
  // (`waiting` is called once when the wait begins); false only when the user stopped the
  // wait. With Wait::Not, false at once when another save has it.
  bool take(const QString& folder, Wait wait, const std::function<void()>& waiting = {});
  // Lets the turn go (nothing when it is not taken).
  void end();
  bool taken() const { return taken_; }

 private:
  bool taken_ = false;
  std::pair<quint64, quint64> folder_{};
};

}  // namespace platform
