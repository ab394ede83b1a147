#include "core/PlaylistRowWriter.h"

#include <utility>

#include "platform/database.h"

namespace {

// Pages a batch may change before the connection has to write them into the file ahead of
// its commit (which would lock every reader out for the rest of the transaction rather than
// for the commit alone): enough for the rows of a playlist of some hundred thousand entries.
constexpr int kCacheKiB = 32 * 1024;

}  // namespace

TPlaylistRowWriter::TPlaylistRowWriter(QString DatabasePath, std::function<void()> Ready)
    : path_(std::move(DatabasePath)), ready_(std::move(Ready)), thread_([this] { Run(); }) {}

TPlaylistRowWriter::~TPlaylistRowWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

quint64 TPlaylistRowWriter::Queue(TPlaylistWriteBatch Batch) {
  quint64 number = 0;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(Batch));
    number = ++queued_;
  }
  wake_.notify_all();
  return number;
}

bool TPlaylistRowWriter::Idle() {
  std::lock_guard lock(mutex_);
  return queue_.empty() && !busy_ && !failure_;
}

void TPlaylistRowWriter::Wait(const std::function<void()>& Meanwhile) {
  if (Awaited && !Idle()) Awaited();
  std::unique_lock lock(mutex_);
  const auto through = [this] { return queue_.empty() && !busy_; };
  if (!Meanwhile) {
    idle_.wait(lock, through);
    return;
  }
  while (!idle_.wait_for(lock, std::chrono::milliseconds(kMeanwhileMs), through)) {
    lock.unlock();
    Meanwhile();
    lock.lock();
  }
}

quint64 TPlaylistRowWriter::Through() {
  std::lock_guard lock(mutex_);
  return through_;
}

std::optional<TPlaylistRowWriter::TFailure> TPlaylistRowWriter::TakeFailure() {
  std::lock_guard lock(mutex_);
  if (!failure_) return std::nullopt;
  for (const TPlaylistWriteBatch& batch : queue_) Drop(batch);
  through_ += queue_.size();
  queue_.clear();
  idle_.notify_all();
  return std::exchange(failure_, std::nullopt);
}

void TPlaylistRowWriter::Drop(const TPlaylistWriteBatch& Batch) {
  failure_->Playlists.insert(failure_->Playlists.end(), Batch.Playlists.begin(), Batch.Playlists.end());
}

bool TPlaylistRowWriter::Write(platform::Connection& Db, const TPlaylistWriteBatch& Batch, quint64 Number,
                               TFailure& Failure) {
  try {
    platform::Transaction t(Db);
    for (size_t i = 0; i < Batch.Steps.size(); ++i) {
      Batch.Steps[i](Db);
      if (StepWritten) StepWritten(Number, Batch.Steps.size() - i - 1);
    }
    t.commit();
    return true;
  } catch (const platform::DatabaseError& e) {
    Failure.Reason = e.message();
    Failure.Locked = e.isLocked();
  } catch (const std::exception& e) {
    Failure.Reason = QString::fromLocal8Bit(e.what());
  }
  return false;
}

void TPlaylistRowWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) break;  // told to stop, and everything is written
    busy_ = true;
    {
      // Open while batches follow one another; closed before the writer says it is idle.
      std::optional<platform::Connection> db;
      while (!queue_.empty()) {
        const TPlaylistWriteBatch batch = std::move(queue_.front());
        queue_.pop_front();
        const quint64 number = through_ + 1;
        if (failure_) {
          Drop(batch);
        } else {
          lock.unlock();
          TFailure failure;
          bool written = false;
          try {
            if (!db) {
              db.emplace(path_, platform::Connection::Mode::OpenExisting);
              // The window's thread writes the file beside it (a few rows, its other tables):
              // each waits for the other's commit. Another program holding the file is waited
              // for as the window's own writes wait, the window's thread showing the wait and
              // letting the user stop it.
              db->setImmediateTransactions(true);
              db->setWaitsForOtherPrograms(true);
              db->execute(QStringLiteral("PRAGMA cache_size = %1").arg(-kCacheKiB));
            }
            written = Write(*db, batch, number, failure);
          } catch (const platform::DatabaseError& e) {
            failure.Reason = e.message();  // the file could not be opened
          }
          if (!written) db.reset();
          lock.lock();
          if (written) {
            ++written_;
          } else {
            failure.Playlists = batch.Playlists;
            failure_ = std::move(failure);
          }
        }
        ++through_;
        if (ready_) {
          lock.unlock();
          ready_();
          lock.lock();
        }
      }
      lock.unlock();
    }
    lock.lock();
    busy_ = false;
    idle_.notify_all();
    if (ready_) {
      lock.unlock();
      ready_();
      lock.lock();
    }
  }
}
