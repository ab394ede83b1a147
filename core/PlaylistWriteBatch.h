#pragma once
// What one write of the stored playlists changes in the standard database: its statements
// as steps that carry their own values, run in order inside one transaction. The playlists'
// logic decides on the window's thread what to write; the steps may run there (a write of a
// few rows) or on the row writer's thread through a connection of its own
// (TPlaylistRowWriter), so they hold copies of what they write, never the playlists in
// memory, which the window's thread goes on changing.

#include <QtGlobal>
#include <functional>
#include <vector>

namespace platform {
class Connection;
}

struct TPlaylistWriteBatch {
  using TStep = std::function<void(platform::Connection& Db)>;

  std::vector<TStep> Steps;
  std::vector<qint32> Playlists;  // the playlists whose rows it writes
  qint64 Rows = 0;                // about how many entry rows it inserts, updates or deletes

  bool Empty() const { return Steps.empty(); }
  // Inside the caller's transaction; throws platform::DatabaseError.
  void Run(platform::Connection& Db) const {
    for (const TStep& step : Steps) step(Db);
  }
};
