#pragma once
// Writes the stored playlists' entry rows on a thread of its own, through a connection of its
// own, so that a write of many rows (a long playlist sorted, a library volume added) costs
// the window's thread only the making of its batch (PlaylistWriteBatch.h).
//
// Batches are written in the order they came, each in a transaction of its own: a kill at any
// moment leaves what was committed before it plus the batches written whole, in order, and
// never part of one. A batch that fails is rolled back, and the batches queued after it
// (which were made on the understanding that it would be written) are dropped until the
// failure is taken (TakeFailure), so that the caller writes those playlists afresh.
//
// Between runs of batches the writer holds nothing of the file: its connection is opened
// when a batch comes and closed once none waits.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/PlaylistWriteBatch.h"

class TPlaylistRowWriter {
 public:
  // Ready is called on the writer's thread after every batch it took up (written, failed or
  // dropped).
  TPlaylistRowWriter(QString DatabasePath, std::function<void()> Ready);
  // Writes what is queued, then ends the thread.
  ~TPlaylistRowWriter();

  // Queues a batch; its number, counted from 1.
  quint64 Queue(TPlaylistWriteBatch Batch);
  // Nothing is queued or in hand, and no failure waits to be taken: what was queued is
  // committed.
  bool Idle();
  // Returns once nothing is queued or in hand (written, or dropped after a failure). Meanwhile,
  // when given, is called on the caller's thread every kMeanwhileMs of the wait.
  void Wait(const std::function<void()>& Meanwhile = {});
  static constexpr int kMeanwhileMs = 20;
  // The batches through (written, failed or dropped), counted from the start: every batch
  // numbered up to it.
  quint64 Through();
  // The batches committed, counted from the start.
  qint64 BatchesWritten() const { return written_.load(); }

  struct TFailure {
    QString Reason;                // the database's own words
    bool Locked = false;           // another program held the file, and the user stopped waiting for it
    std::vector<qint32> Playlists; // those of the batch that failed and of every one dropped after it
  };
  // The failure since the last call, if any. Whatever is still queued was made before the
  // caller knew of it and is dropped with it; later batches are written again.
  std::optional<TFailure> TakeFailure();

  // Called on the writer's thread after each step of a batch, inside the batch's
  // transaction, with the batch's number and the steps still to run; a test stops the
  // writer there. Set before the first batch.
  std::function<void(quint64 Batch, size_t Left)> StepWritten;
  // Called on the caller's thread when Wait finds work in hand, before it waits for it; a
  // test lets a writer it holds go there. Set before the first batch.
  std::function<void()> Awaited;

 private:
  void Run();
  // Writes one batch in a transaction of its own; false with the reason when it failed.
  bool Write(platform::Connection& Db, const TPlaylistWriteBatch& Batch, quint64 Number, TFailure& Failure);
  void Drop(const TPlaylistWriteBatch& Batch);  // under the lock

  const QString path_;
  const std::function<void()> ready_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<TPlaylistWriteBatch> queue_;
  bool busy_ = false, stop_ = false;
  quint64 queued_ = 0, through_ = 0;
  std::optional<TFailure> failure_;
  std::atomic<qint64> written_{0};
  std::thread thread_;  // last: started once everything else is there
};
