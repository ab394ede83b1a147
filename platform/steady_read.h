#pragma once
// Reading a file that another program may rewrite in place while it is read: an editor
// saving it, `cp` over it. Such a program takes no lock of ours; it empties the file and
// writes it again, so a reader can come upon an empty file, a part of the new text, or the
// old text with the new mixed in -- and the program may pause anywhere in between. A read
// is taken only when the file stood still while it was read: the same state (size, times
// to the nanosecond, inode) before and after. (A file put in its place whole meanwhile, as
// this program's processes write, leaves the one read whole.) And it is taken only when no
// process holds the file open for writing (writersOf): a rewrite in progress holds it from
// its emptying to its end, however long it pauses, so the read waits for it to end. Where
// the system cannot say who holds the file (another user's file, a file system without
// leases), the reader judges what it read instead: a result in doubt (the file became
// empty, lost what it held, looks cut short) is taken only once the file has stood still
// for a while, as a rewrite in progress does not; a file whose last change lies far back
// (FileState::settled) is taken at once.
//
// Every wait goes through the file waiter (setFileWaiter): a program with a window shows
// that it waits, keeps answering, and lets the user stop waiting.

#include <QString>
#include <functional>

#include "platform/file_state.h"

namespace platform {

class ReadFile;

// How far what a reader read can be trusted.
enum class ReadDoubt {
  None,  // taken once the file stood still while it was read
  Some,  // taken once the file has stood still for SteadyRead::QuietMs
  // What a rewrite in progress looks like most: the file emptied (or gone) where it held
  // something. Taken once the file has stood still for SteadyRead::EmptyQuietMs.
  Strong,
  // What a rewrite stopped part way looks like: the file written again in place lacks what
  // the reader knows it held. Never taken by standing still, however long: read again until
  // it holds it, for CeilingMs, then refused (Result::Unfinished). The wait meanwhile is a
  // wait for another program writing the file (FileWait::Writer).
  Lacking,
};

struct SteadyRead {
  enum class Result {
    Taken,         // the last read handed over is the one taken
    // The file is there but cannot be read (no permission, no regular file), or another
    // program held it with a lease for longer than the system's lease-break time.
    CannotOpen,
    KeptChanging,  // no read could be taken within CeilingMs
    // The file still lacked what the reader knows it held (ReadDoubt::Lacking) at CeilingMs:
    // another program's rewrite stopped part way. `state` is the file as last read.
    Unfinished,
    Stopped,       // the user stopped waiting (FileWaiter::wait)
  };
  Result result = Result::CannotOpen;
  FileState state;  // the file as the taken read found it; the empty state when there was none
  // The file the taken read read, held open: its writes after the read can still be seen
  // once its name leads to another file. Invalid when there was no file.
  OpenedFile opened;
  QString error;    // why it could not be opened
  // How far the read taken was in doubt where nobody could tell who writes the file (None
  // where the system said that nobody does).
  ReadDoubt doubt = ReadDoubt::None;

  // A rewrite by another program takes a moment; a file that stands still this long is
  // taken as that program left it.
  static constexpr int QuietMs = 250;
  // An empty file stands still between the emptying and the writing of every rewrite in
  // place: it must stand still longer before it is taken as the file's new content.
  static constexpr int EmptyQuietMs = 1000;
  // How long reads are tried before the file is given up as changing all the time.
  static constexpr int CeilingMs = 10000;
};

// What a wait is for.
enum class FileWait {
  Writer,  // a process holds the file open for writing: a rewrite in progress, to its end
  Quiet,   // who writes the file cannot be told: it must stand still a while
  // Another program holds the file with a lease and has not let go yet (see open_file.h):
  // the system takes it from that program after its lease-break time at the latest.
  Held,
  // Another program holds the lock of a database file (a write of its own under way, a
  // backup tool's or an SQL shell's open transaction): it may hold it for as long as it likes.
  Locked,
  // Another thread of this program is writing the database file (a long batch of rows): it
  // ends by itself. Nothing to show or stop; the window answers meanwhile.
  Ours,
  // Another save of the program's own (in another process, or another thread) has the turn in
  // the folder of the file to save (folder_turn.h): it writes a file there, to its end.
  Saving,
  // The program's own look for files (whether each is there) has not reported back: a folder
  // on a network that does not answer holds it for as long as it does not.
  Looking,
};

// How the readers and writers of a file wait for another program. The default sleeps.
class FileWaiter {
 public:
  virtual ~FileWaiter() = default;
  // Waits about `ms` for another program writing `file`; false when the user stopped
  // waiting. Called again and again while the wait goes on.
  virtual bool wait(const QString& file, FileWait why, int ms) = 0;
  // The wait that the calls of wait() made is over.
  virtual void over() {}
};
// Puts `waiter` in place of the sleeping one (null: back to sleeping); the caller keeps it.
void setFileWaiter(FileWaiter* waiter);
// Whether a waiter of the program's own is in place (one that shows the wait and lets it be
// stopped); without one, waits sleep.
bool hasFileWaiter();
// Whether a wait of this thread is going on now: code that runs meanwhile (from a window's
// event loop) is nested in a read or write of the file and must not read or write it itself.
bool isWaitingForFile();
// Whether a thread other than the window's is waiting for another program now (a writer of
// its own that the window's thread may wait for in turn).
bool workersWaitingForFile();
// Whether the calling thread is the application's main thread (the window's, in a program with
// windows).
bool onWindowThread();

// The waits of one read or write: FileWaiter::over() follows the last, once it ends.
class FileWaits {
 public:
  explicit FileWaits(const QString& file) : file_(file) {}
  ~FileWaits();
  FileWaits(const FileWaits&) = delete;
  FileWaits& operator=(const FileWaits&) = delete;
  // Waits `ms`; false when the user stopped waiting.
  bool wait(FileWait why, int ms);
  bool waited() const { return waited_; }

 private:
  QString file_;
  bool waited_ = false;
  bool worker_ = false;  // counted among the waits of threads other than the window's
};

// The pause between two looks at a file another program holds open for writing.
constexpr int kWriterPollMs = 20;

// How many times readSteadily has handed a file to its reader in this process: the reads
// of files, for the tests and benchmarks that count them.
quint64 steadyReadPasses();

// Hands `file` to `read` -- open and at its start, or null when there is no such file --
// until one read is taken (above) or CeilingMs passes. A file another program holds with a
// lease is waited for (FileWait::Held) until that program lets go, for at most the system's
// lease-break time and CeilingMs more, by the clock from the first look that found it held
// (the looks count as held time too); that wait does not count towards CeilingMs. `read` reads the whole file each
// time, afresh, and says how far its result can be trusted; the result of its last call is
// the one taken. A file that cannot be opened is not handed over. `beforeWaiting` is
// called once, before the first wait for the file to stand still: a caller whose own
// writers take a lock takes it then, so that they do not keep the file changing.
SteadyRead readSteadily(const QString& file, const std::function<ReadDoubt(ReadFile* file)>& read,
                        const std::function<void()>& beforeWaiting = {});

}  // namespace platform
