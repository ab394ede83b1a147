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
// The Contents and Titles texts of the playlist's row in tblPlaylists hold the same entries
// for a build that reads only them. They are written in the same transaction as the rows,
// so they hold what the rows hold at every commit: such a build finds every entry, also
// after this program was killed. A build that reads only the texts writes them back whole
// (at least at its exit); a trigger notes every such write in tblPlaylistTextStates, and the
// next start takes the texts in (TextsStates).
//
// Writing happens inside the caller's transaction; the store takes what it wrote as the
// rows' state only once the caller says the transaction was committed, and forgets it when
// it was rolled back, so a failed write is written again by the next one.
//
// Triggers keep the tables in step with tblPlaylists, also for a program that knows nothing
// of them: a deleted playlist row takes its entries and its texts' state with it.

#include <QString>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "playback/PlaylistClassUnit.h"

namespace platform {
class Command;
class Connection;
}

class TPlaylistEntryStore {
 public:
  static QString TableName();  // "tblPlaylistEntries"

  static QString TextStatesTable();  // "tblPlaylistTextStates"

  // How a playlist's Contents and Titles texts stand to its entries. A playlist without a
  // row in tblPlaylistTextStates has TextsCurrent.
  enum TTextsState {
    TextsCurrent = 0,  // they hold what the entries hold
    TextsNewer = 1,    // another program wrote them over texts that held every entry: they are the playlist
    EntriesNewer = 2,  // the entries changed since the texts were written (as a build before this one left them)
    // Another program wrote them over texts that lacked entries the rows hold: that program
    // never saw those entries, so they stay beside what it wrote.
    BothNewer = 3,
  };

  // Creates the tables, their index and the triggers where they are missing. A database
  // whose playlists are in their texts alone gets TextsNewer for every playlist, so that the
  // texts are taken in; the state column a build before this one kept in tblPlaylists
  // (ContentsState: 1 texts written elsewhere, 2 entries newer) becomes rows of
  // tblPlaylistTextStates, its 1 read as BothNewer, since texts behind the entries were
  // left by that build too. Inside the caller's transaction.
  static void Upgrade(platform::Connection& Db);
  // The file has entry rows this store can read (also a read-only file not upgraded yet).
  static bool Present(platform::Connection& Db);

  // HasTitles: tblPlaylists has the Titles column.
  TPlaylistEntryStore(platform::Connection& Db, bool HasTitles) : db_(Db), hasTitles_(HasTitles) {}

  // The playlists whose texts do not hold what their entries hold, with how they differ.
  std::unordered_map<qint32, TTextsState> TextsStates();

  // Appends to each playlist its stored entries, in order, and remembers them. A playlist
  // not read here (its Contents text is newer) has its rows written afresh the next time.
  void Load(const std::vector<TPlaylistEx*>& Playlists);

  // Writes what changed in Playlist's entries since they were last read or written, and
  // then its texts; only the entries Storable accepts are kept. True when anything was
  // written. Throws platform::DatabaseError; nothing is remembered until Committed.
  bool Write(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable);
  // The playlist's texts are written by its next Write, also when no entry changed.
  void TextsBehind(qint32 PlaylistID) { textsBehind_.insert(PlaylistID); }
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
  // The texts of Items, the entries as they now stand, and the state "current".
  void WriteTexts(qint32 PlaylistID, const std::vector<TPlaylistItemEx*>& Items);
  platform::Command PrepareInsert();

  platform::Connection& db_;
  bool hasTitles_;
  std::unordered_set<qint32> textsBehind_;  // playlists whose texts wait for the next Write
  std::unordered_map<qint32, TStoredEntries> stored_;  // by playlist_id; a playlist missing is not known
  std::vector<TPending> pending_;
  quint64 writes_ = 0;
};
