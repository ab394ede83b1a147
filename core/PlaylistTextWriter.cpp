#include "core/PlaylistTextWriter.h"

#include <charconv>
#include <limits>
#include <optional>
#include <utility>

#include "core/PlaylistEntryStore.h"
#include "platform/database.h"

namespace {

// The rows read in one read of the file: a write of the window's thread waits for no more.
constexpr int kRowsPerSlice = 2048;
// How long the writer waits for the file: not long. The window's thread's transactions take
// the write lock at their start and wait there for the writer's commit (a transaction that
// read first could not: SQLite would refuse its write at once rather than let both wait);
// the writer waits for the window's lock or its reads: it gives way soon, rolls back, and is
// asked again a moment later.
constexpr int kBusyTimeoutMs = 250;

void AppendLineEnd(QByteArray& Text) { Text.append("\r\n", 2); }

}  // namespace

TPlaylistTextWriter::TPlaylistTextWriter(QString DatabasePath, bool HasTitles, std::function<void()> Ready)
    : path_(std::move(DatabasePath)), hasTitles_(HasTitles), ready_(std::move(Ready)), thread_([this] { Run(); }) {}

TPlaylistTextWriter::~TPlaylistTextWriter() {
  Halt();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TPlaylistTextWriter::Request(qint32 PlaylistID) {
  {
    std::lock_guard lock(mutex_);
    for (const qint32 id : requests_)
      if (id == PlaylistID) return;
    requests_.push_back(PlaylistID);
  }
  wake_.notify_all();
}

void TPlaylistTextWriter::Halt() {
  std::unique_lock lock(mutex_);
  ++epoch_;
  requests_.clear();
  if (db_) db_->interrupt();
  idle_.wait(lock, [this] { return !busy_; });
}

std::vector<TPlaylistTextWriter::TResult> TPlaylistTextWriter::TakeResults() {
  std::lock_guard lock(mutex_);
  return std::exchange(results_, {});
}

bool TPlaylistTextWriter::Halted(quint64 Epoch) {
  std::lock_guard lock(mutex_);
  return Epoch != epoch_;
}

void TPlaylistTextWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !requests_.empty(); });
    if (stop_) break;
    const qint32 id = requests_.front();
    requests_.pop_front();
    const quint64 epoch = epoch_;
    busy_ = true;
    lock.unlock();
    TResult result;
    bool written = false;
    {
      // A connection for the request alone: between requests the writer holds nothing of
      // the file (which a restore may put another file in the place of).
      std::optional<platform::Connection> db;
      try {
        db.emplace(path_, platform::Connection::Mode::OpenExisting);
        db->setBusyTimeout(kBusyTimeoutMs);
        {
          std::lock_guard opened(mutex_);
          db_ = &*db;
        }
        written = Write(*db, id, epoch, result);
      } catch (const platform::DatabaseError&) {
        // Broken off or refused: the texts wait on, for the next change's write, the
        // exit's or the next start's.
      }
      std::lock_guard closing(mutex_);
      db_ = nullptr;
    }
    lock.lock();
    busy_ = false;
    if (written) {
      results_.push_back(result);
      ++written_;
    }
    idle_.notify_all();
    if (epoch == epoch_ && ready_) {
      lock.unlock();
      ready_();
      lock.lock();
    }
  }
}

bool TPlaylistTextWriter::Write(platform::Connection& Db, qint32 PlaylistID, quint64 Epoch, TResult& Result) {
  const auto waitNumber = [&]() -> std::optional<qint64> {
    platform::RowSet rows = Db.query(
        QStringLiteral("SELECT Generation FROM tblPlaylistTextStates WHERE playlist_id = ? AND State = %1")
            .arg(TPlaylistEntryStore::EntriesNewer),
        {PlaylistID});
    if (!rows.next() || rows.isNull(0)) return std::nullopt;
    return rows.integer(0);
  };
  platform::Command slice = Db.prepare(
      QStringLiteral("SELECT OrderKey, FileName, Length, Title FROM tblPlaylistEntries"
                     " WHERE playlist_id = ? AND OrderKey > ? ORDER BY OrderKey LIMIT %1")
          .arg(kRowsPerSlice));
  // A change made while the rows were read numbers the wait anew: read again, a few times
  // (the window's user may still be at it; the next change asks again anyway).
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<qint64> generation = waitNumber();
    if (!generation) return false;  // written already, or the playlist is gone
    QByteArray& contents = contents_;
    QByteArray& titles = titles_;
    contents.resize(0);
    titles.resize(0);
    bool titled = false;
    // As the playlist writes them (TPlaylistEx::ContentsText, TitlesText): the rows hold
    // the names and titles as UTF-8 already.
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
      if (Halted(Epoch)) return false;
      int read = 0;
      platform::RowSet rows = slice.bindAll({PlaylistID, after}).query();
      while (rows.next()) {
        ++read;
        after = rows.integer(0);
        contents.append(rows.utf8(1));
        char number[16] = {'|'};
        const auto end = std::to_chars(number + 1, number + sizeof number, qint32(rows.integer(2))).ptr;
        contents.append(number, end - number);
        AppendLineEnd(contents);
        const QByteArrayView title = rows.utf8(3);
        titled = titled || !title.isEmpty();
        titles.append(title);
        AppendLineEnd(titles);
      }
      if (read < kRowsPerSlice) break;
    }
    if (!titled) titles.resize(0);
    if (RowsRead) RowsRead();
    if (Halted(Epoch)) return false;

    Db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
      if (waitNumber() != generation) {
        Db.execute(QStringLiteral("ROLLBACK"));
        continue;
      }
      TPlaylistEntryStore::PutTexts(Db, hasTitles_, PlaylistID, contents, titles);
      Db.execute(QStringLiteral("COMMIT"));
    } catch (...) {
      try {
        if (Db.inTransaction()) Db.execute(QStringLiteral("ROLLBACK"));
      } catch (const platform::DatabaseError&) {
      }
      throw;
    }
    Result = {PlaylistID, *generation, contents.size() + titles.size()};
    return true;
  }
  return false;
}
