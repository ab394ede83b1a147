#pragma once
// Holds the playlists' row writer (TPlaylistRowWriter::StepWritten) inside one batch, after
// its first statement, until the test lets it go: the test then knows the writer is in the
// middle of that batch, and queues or ends what it likes meanwhile.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include <QtGlobal>

#include "tests/support/event_wait.h"

class RowWriterGate {
 public:
  // Batch 0 holds none until HoldAt names one.
  explicit RowWriterGate(quint64 Batch = 0) : batch_(Batch) {}
  RowWriterGate(const RowWriterGate&) = delete;
  RowWriterGate& operator=(const RowWriterGate&) = delete;

  // What the writer calls after each statement (on its own thread).
  void operator()(quint64 Batch, size_t) {
    std::unique_lock lock(mutex_);
    if (Batch != batch_ || released_) return;
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  void HoldAt(quint64 Batch) {
    std::lock_guard lock(mutex_);
    batch_ = Batch;
  }
  // The writer is held now.
  bool Held() {
    std::lock_guard lock(mutex_);
    return held_ && !released_;
  }
  // Waits (the tests' ceiling at most) until the writer is held.
  bool WaitHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kEventCeilingMs), [this] { return held_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  quint64 batch_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false;
};
