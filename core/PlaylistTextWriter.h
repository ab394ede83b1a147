#pragma once
// The Contents and Titles texts of long playlists (see TPlaylistEntryStore::Write), written
// on a thread of its own through a connection of its own, so that the window never waits
// for them: a text of millions of characters takes a good part of a second to make and to
// write.
//
// The texts are made from the playlist's rows as they are committed, not from the playlist
// in memory, which the window's thread goes on changing. The rows are read a slice at a
// time, each slice in a read of its own, so that a write of the window's thread waits for
// one slice at most. Every change of a long playlist numbers its wait anew in
// tblPlaylistTextStates (Generation) in the transaction of its rows: the texts are written
// only when, in the writer's write transaction, the number is still the one read before the
// rows, so they hold what the rows hold when that transaction commits, and the mark of the
// wait goes in the same transaction. A kill at any moment leaves either the texts with
// their mark gone, or the mark with the texts as they were: the next start brings them up
// to the rows, or takes in what another program wrote over them.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
class Connection;
}

class TPlaylistTextWriter {
 public:
  struct TResult {
    qint32 PlaylistID = 0;
    qint64 Generation = 0;  // the number of the wait the texts were written for
    qsizetype Bytes = 0;    // the texts' size
  };

  // DatabasePath: the database file; HasTitles: tblPlaylists has the Titles column. Ready
  // is called on the writer's thread after every request it took up and was not halted in,
  // whether it wrote the texts (the result waits to be taken, TakeResults) or not (they
  // were written already, a change came in between every time, or the file refused).
  TPlaylistTextWriter(QString DatabasePath, bool HasTitles, std::function<void()> Ready);
  // Halts, and ends the thread.
  ~TPlaylistTextWriter();

  // The texts of that playlist are to be written, if they still wait.
  void Request(qint32 PlaylistID);
  // Drops the requests not begun, breaks off a write under way (nothing of it is
  // committed) and returns when the thread has nothing in hand. Later requests run again.
  void Halt();
  // The texts written since the last call.
  std::vector<TResult> TakeResults();
  // The texts written, counted from the start.
  qint64 TextsWritten() const { return written_.load(); }
  // Called on the writer's thread after the rows were read and before the write begins;
  // a test changes the rows there. Set before the first request.
  std::function<void()> RowsRead;

 private:
  void Run();
  // Writes the playlist's texts if they still wait: true with the result when written.
  bool Write(platform::Connection& Db, qint32 PlaylistID, quint64 Epoch, TResult& Result);
  bool Halted(quint64 Epoch);

  const QString path_;
  const bool hasTitles_;
  const std::function<void()> ready_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<qint32> requests_;
  std::vector<TResult> results_;
  bool busy_ = false, stop_ = false;
  quint64 epoch_ = 0;                       // raised by every Halt: the work begun before it ends
  platform::Connection* db_ = nullptr;      // the request's connection while it is open
  std::atomic<qint64> written_{0};
  QByteArray contents_, titles_;            // their room, used again
  std::thread thread_;                      // last: started once everything else is there
};
