#pragma once
// The entries of the stored playlists: one row each in tblPlaylistEntries, holding its
// playlist's ID, an ordering key (PlaylistEntryOrder.h), the file name, the length in
// seconds and the title a playlist file gave it. The rows of a playlist read in key order
// are the playlist.
//
// A change writes only the rows it touches. The store remembers what each playlist's rows
// hold (as it last read or wrote them), and an entry in memory knows its row
// (TPlaylistItemEx::EntryID). Writing a playlist compares the two: a new entry is inserted
// with a key in the gap where it stands, a removed one deleted, a moved one takes a new key
// between its new neighbours, a changed one is updated; the rows of the other entries are
// not touched. When most of a playlist changed (a sort, a shuffle), its rows are written
// afresh instead, which costs less than touching nearly every row one by one.
//
// Writing happens inside the caller's transaction; the store takes what it wrote as the
// rows' state only once the caller says the transaction was committed, and forgets it when
// it was rolled back, so a failed write is written again by the next one.
//
// Triggers keep the table in step with tblPlaylists, also for a program that knows nothing
// of it: a deleted playlist row takes its entries with it, and a Contents or Titles text
// written anew marks the row (ContentsState 1: the text is newer than the entries).

#include <QString>
#include <unordered_map>
#include <vector>

#include "playback/PlaylistClassUnit.h"

namespace platform {
class Command;
class Connection;
}

class TPlaylistEntryStore {
 public:
  static QString TableName();  // "tblPlaylistEntries"

  // What the ContentsState column of tblPlaylists says about the row's Contents and Titles.
  enum TContentsState {
    ContentsCurrent = 0,   // they hold what the entries hold
    ContentsNewer = 1,     // written by a program that does not keep the entries: read them
    EntriesNewer = 2,      // the entries changed since: they are written again at exit
  };

  // Creates the table, its index, the triggers and tblPlaylists' ContentsState column where
  // they are missing; the rows that are there already get ContentsNewer, so that their
  // texts are read into entries. Inside the caller's transaction.
  static void Upgrade(platform::Connection& Db);
  static bool Present(platform::Connection& Db);

  explicit TPlaylistEntryStore(platform::Connection& Db) : db_(Db) {}

  // Appends to each playlist its stored entries, in order, and remembers them. A playlist
  // not read here (its Contents text is newer) has its rows written afresh the next time.
  void Load(const std::vector<TPlaylistEx*>& Playlists);

  // Writes what changed in Playlist's entries since they were last read or written; only
  // the entries Storable accepts are kept. True when any row changed. Throws
  // platform::DatabaseError; nothing is remembered until Committed.
  bool Write(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable);
  // Every row written since becomes (Committed) or stops being (Discarded) what the store
  // takes the rows to hold.
  void Committed();
  void Discarded();
  // The playlist's row is gone (its entries went with it).
  void Forget(qint32 PlaylistID);

 private:
  struct TStoredEntry {
    qint64 Key = 0;
    QString FileName;
    qint32 Length = 0;
    QString Title;
    quint64 Seen = 0;  // the write that last found the entry in its playlist
  };
  using TStoredEntries = std::unordered_map<qint64, TStoredEntry>;  // by entry_id
  // What one write changes in the remembered rows, applied when it is committed.
  struct TPending {
    qint32 PlaylistID = 0;
    bool Afresh = false;  // the rows were written anew: Put holds them all
    std::vector<qint64> Removed;
    std::vector<std::pair<qint64, TStoredEntry>> Put;
    std::vector<std::pair<TPlaylistItemEx*, qint64>> NewIDs;
  };

  void WriteAfresh(qint32 PlaylistID, const std::vector<TPlaylistItemEx*>& Items, TPending& Pending);
  platform::Command PrepareInsert();

  platform::Connection& db_;
  std::unordered_map<qint32, TStoredEntries> stored_;  // by playlist_id; a playlist missing is not known
  std::vector<TPending> pending_;
  quint64 writes_ = 0;
};
