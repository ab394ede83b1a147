#include "platform/steady_read.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>

#include "platform/open_file.h"
#include "platform/read_file.h"

namespace platform {

namespace {

// The pause before a read is made again after the file changed while it was read: the
// other program is writing, and a moment lets it go on.
constexpr int kChangedPauseMs = 10;
// The pause between two reads of a file that lacks what the reader knows it held: each read
// reads it whole.
constexpr int kLackingPauseMs = 100;

std::atomic<FileWaiter*>& currentWaiter() {
  static std::atomic<FileWaiter*> waiter{nullptr};
  return waiter;
}

// Per thread: a worker's wait nests nothing of the window's.
int& waitDepth() {
  static thread_local int depth = 0;
  return depth;
}

std::atomic<int> workerWaits{0};

std::atomic<quint64> passes{0};

}  // namespace

quint64 steadyReadPasses() { return passes.load(); }

void setFileWaiter(FileWaiter* waiter) { currentWaiter() = waiter; }

bool hasFileWaiter() { return currentWaiter() != nullptr; }

bool isWaitingForFile() { return waitDepth() > 0; }

bool workersWaitingForFile() { return workerWaits.load() > 0; }

bool onWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

FileWaits::~FileWaits() {
  if (FileWaiter* waiter = currentWaiter(); waited_ && waiter) waiter->over();
  if (worker_) --workerWaits;
}

bool FileWaits::wait(FileWait why, int ms) {
  waited_ = true;
  if (!worker_ && why != FileWait::Ours && !onWindowThread()) {
    worker_ = true;
    ++workerWaits;
  }
  FileWaiter* waiter = currentWaiter();
  if (!waiter) {
    QThread::msleep(std::max(1, ms));
    return true;
  }
  ++waitDepth();
  const bool goOn = waiter->wait(file_, why, ms);
  --waitDepth();
  return goOn;
}

SteadyRead readSteadily(const QString& file, const std::function<ReadDoubt(ReadFile* file)>& read,
                        const std::function<void()>& beforeWaiting) {
  SteadyRead result;
  QElapsedTimer clock;
  clock.start();
  FileWaits waits(file);
  // The state a read in doubt found, and when that read ended: the file has stood still
  // since then while a later read finds the same state before and after.
  bool isStanding = false;
  FileState standing;
  qint64 standingSince = 0;
  bool waited = false;
  // Only a wait for the file to stand still, or for the rest of a rewrite stopped part way,
  // asks this program's other processes to keep from replacing it; they never hold it open
  // for writing.
  const auto wait = [&](FileWait why, qint64 ms, bool keepOthersOff) {
    if (keepOthersOff && beforeWaiting && !waited) {
      beforeWaiting();
      waited = true;
    }
    return waits.wait(why, int(ms));
  };
  ReadFile opened;
  // How long the file was held by another program, and how long it may be: the system's
  // lease-break time, read once the file is first found held. The time held is the time
  // from the first look that found it held to the last, the looks themselves included: the
  // system takes the lease back by its own clock, whatever the reader did meanwhile.
  qint64 heldMs = 0;
  qint64 heldBeforeMs = 0;  // held in earlier spells
  qint64 heldFromMs = -1;   // the start of the spell going on, if any
  qint64 heldCeilingMs = -1;
  // A spell of the file held ends with the first look that does not find it held.
  const auto endHeldSpell = [&] {
    if (heldFromMs < 0) return;
    heldMs = heldBeforeMs + clock.elapsed() - heldFromMs;
    heldBeforeMs = heldMs;
    heldFromMs = -1;
  };
  // The last read lacked what the reader knows the file held.
  bool lacking = false;
  for (;;) {
    if (clock.elapsed() - heldMs > SteadyRead::CeilingMs) {
      result.result = lacking ? SteadyRead::Result::Unfinished : SteadyRead::Result::KeptChanging;
      return result;
    }
    // While the file is held, the look that follows each wait counts as held time too.
    if (heldFromMs >= 0) heldMs = heldBeforeMs + clock.elapsed() - heldFromMs;
    FileState before = FileState::at(file), after;
    ReadDoubt doubt = ReadDoubt::None;
    OpenedFile held;
    FileWriters writers = FileWriters::Unknown;
    if (before.size < 0) {
      endHeldSpell();
      opened.close();
      ++passes;
      doubt = read(nullptr);
      after = FileState::at(file);
    } else if (!opened.open(file)) {
      if (opened.held()) {
        // Another program holds the file with a lease: the open asked it to let go, and is
        // made again until it has (the system takes the lease from it in the end).
        if (heldCeilingMs < 0) heldCeilingMs = qint64(leaseBreakMs()) + SteadyRead::CeilingMs;
        if (heldFromMs < 0) heldFromMs = clock.elapsed();
        heldMs = heldBeforeMs + clock.elapsed() - heldFromMs;
        if (heldMs > heldCeilingMs) {
          result.error = opened.errorString();
          result.result = SteadyRead::Result::CannotOpen;
          return result;
        }
        if (!waits.wait(FileWait::Held, kWriterPollMs)) {
          result.result = SteadyRead::Result::Stopped;
          return result;
        }
        heldMs = heldBeforeMs + clock.elapsed() - heldFromMs;
        continue;
      }
      endHeldSpell();
      // Gone or replaced meanwhile: look again. Else it cannot be read at all.
      if (FileState::at(file) != before) {
        // Through the waiter, as every other pause of the read: on the window's thread it
        // keeps the window answering.
        if (!waits.wait(FileWait::Writer, kChangedPauseMs)) {
          result.result = SteadyRead::Result::Stopped;
          return result;
        }
        continue;
      }
      result.error = opened.errorString();
      result.result = SteadyRead::Result::CannotOpen;
      return result;
    } else {
      endHeldSpell();
      before = opened.state();
      // The file read, held for the writers' question and for the caller: opened by its
      // name once more, it is the same file unless another was put in its place meanwhile.
      held = OpenedFile::open(file);
      ++passes;
      doubt = read(&opened);
      // The file read did not change while it was read. (Its name may lead to another by
      // now, put in its place whole: what was read is still the whole of the one read.)
      after = opened.stateNow();
      opened.close();
      const FileState heldState = held.state();
      if (heldState.device != before.device || heldState.inode != before.inode) {
        held = OpenedFile();
        after = FileState{};
      } else {
        writers = writersOf(held.handle());
        // A writer that came and went since: its writes are not all in what was read.
        if (held.state() != after) after = FileState{};
      }
    }
    lacking = false;
    if (after != before) {
      isStanding = false;
      if (!waits.wait(FileWait::Writer, kChangedPauseMs)) {
        result.result = SteadyRead::Result::Stopped;
        return result;
      }
      continue;
    }
    if (writers == FileWriters::Some) {
      // A rewrite in progress, paused or not: what it has written so far is no version of
      // the file. Its end is waited for.
      isStanding = false;
      if (!wait(FileWait::Writer, kWriterPollMs, false)) {
        result.result = SteadyRead::Result::Stopped;
        return result;
      }
      continue;
    }
    result.state = before;
    result.opened = std::move(held);
    result.result = SteadyRead::Result::Taken;
    result.doubt = ReadDoubt::None;
    if (writers == FileWriters::None) return result;
    result.doubt = doubt;
    if (doubt == ReadDoubt::Lacking) {
      // However long it stood still: a rewrite that stopped part way stands still too. It is
      // read again now and then, until it holds what it lacked or CeilingMs has passed: a
      // wait for another program writing the file, as its rewrite's end is waited for.
      lacking = true;
      isStanding = false;
      if (!wait(FileWait::Writer, kLackingPauseMs, true)) {
        result = SteadyRead{};
        result.result = SteadyRead::Result::Stopped;
        return result;
      }
      continue;
    }
    if (doubt == ReadDoubt::None || (before.size >= 0 && before.settled())) return result;
    const qint64 quiet = doubt == ReadDoubt::Strong ? SteadyRead::EmptyQuietMs : SteadyRead::QuietMs;
    if (isStanding && standing == before && clock.elapsed() - standingSince >= quiet) return result;
    if (!isStanding || standing != before) {
      isStanding = true;
      standing = before;
      standingSince = clock.elapsed();
    }
    if (!wait(FileWait::Quiet, std::max<qint64>(1, quiet - (clock.elapsed() - standingSince)), true)) {
      result = SteadyRead{};
      result.result = SteadyRead::Result::Stopped;
      return result;
    }
  }
}

}  // namespace platform
