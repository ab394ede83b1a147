#pragma once
// The entries of the stored playlists: one row each in tblPlaylistEntries, holding its
// playlist's ID, an ordering key (PlaylistEntryOrder.h), the file name, the length in
// seconds and the title a playlist file gave it. The rows of a playlist read in key order
// are the playlist.
//
// A change writes only the rows it touches. The store remembers what each playlist's rows
// hold (as it last read or wrote them), and an entry in memory knows its row
// (TPlaylistItemEx::EntryID). The playlist notes which entries changed (TPlaylistEx::
// Touched, Released), and a write looks at those alone: a new entry is inserted with a key
// in the gap where it stands, a removed one deleted, a moved one takes a new key between its
// new neighbours, a changed one is updated; the rows of the other entries are not touched,
// nor looked at. When most of a playlist changed (a sort, a shuffle), every entry is
// compared, and its rows are written afresh (each entry keeping its row's id), which costs
// less than touching nearly every row one by one.
//
// The Contents and Titles texts of the playlist's row in tblPlaylists hold the same entries
// for a build that reads only them. A short playlist's texts are written in the same
// transaction as its rows, so they hold what the rows hold at every commit; a long one's
// follow a moment later (see Write). Such a build writes them back whole (at least at its
// exit); a trigger notes every such write in tblPlaylistTextStates (and, where the texts
// waited behind the entries, what they held before), and the next start takes the texts in
// without giving up what that build never saw.
//
// A write reads what it must on the store's connection and gathers its statements, with
// their values, in a batch (PlaylistWriteBatch.h) that the caller runs in one transaction,
// on this connection or on another thread's (TPlaylistRowWriter). The store takes what it
// wrote as the rows' state only once the caller says the batch was committed (or handed to
// the row writer, which writes batches in order), and forgets it when it was rolled back, so
// a failed write is written again by the next one; a batch the row writer could not write
// makes its playlists' rows be written afresh (Forget).
//
// Triggers keep the tables in step with tblPlaylists, also for a program that knows nothing
// of them: a deleted playlist row takes its entries and its texts' state with it.

#include <QString>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/PlaylistWriteBatch.h"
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
    EntriesNewer = 2,  // the entries changed since the texts were written: they wait (or were left so)
    // Another program wrote them over texts that waited behind the entries: what it never saw
    // stays beside what it wrote.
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
  // Writes a playlist's Contents and Titles texts (UTF-8; empty titles as NULL, Titles only
  // where HasTitles) and ends their wait, inside the caller's transaction.
  static void PutTexts(platform::Connection& Db, bool HasTitles, qint32 PlaylistID, const QByteArray& Contents,
                       const QByteArray& Titles);

  // HasTitles: tblPlaylists has the Titles column.
  TPlaylistEntryStore(platform::Connection& Db, bool HasTitles) : db_(Db), hasTitles_(HasTitles) {}

  // The playlists whose texts do not hold what their entries hold, with how they differ.
  std::unordered_map<qint32, TTextsState> TextsStates();
  // For a playlist with BothNewer: the texts as they were before the other program wrote
  // them (what it read). False when they are not known.
  bool TextsBase(qint32 PlaylistID, QString& Contents, QString& Titles);

  // Appends to each playlist its stored entries, in order, and remembers them. A playlist
  // not read here has its rows written afresh the next time.
  void Load(const std::vector<TPlaylistEx*>& Playlists);

  // Gathers in the batch (TakeBatch) what changed in Playlist's entries since they were last
  // read or written, and their texts; only the entries Storable accepts are kept. True when
  // anything is to be written. Throws platform::DatabaseError (a read); nothing is
  // remembered until Committed.
  //
  // What changed is what the playlist noted (TPlaylistEx::Touched, Released): a change of a
  // few entries costs what those entries cost, however long the playlist. When most of it
  // changed, or its notes do not fit it, every entry is compared instead.
  //
  // The texts of a playlist up to kTextsWrittenWithEveryChange long are written with its
  // rows. A longer one's texts cost far more than a change of a few entries: they wait, the
  // playlist marked EntriesNewer meanwhile (the wait numbered anew), to be written a moment
  // later from the rows by a writer of their own (TextsWrittenElsewhere), by
  // WriteWaitingTexts, or by the next start after a kill, so that a run of changes writes
  // them once. A playlist whose texts' size is not known yet is sized by its rows when they
  // are written afresh.
  // Thorough compares every entry whatever the notes say (the exit's write: a change a
  // caller did not note is stored then at the latest).
  bool Write(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable, bool Thorough = false);
  static constexpr qsizetype kTextsWrittenWithEveryChange = 512 * 1024;
  // The playlist's texts are written by its next Write, also when no entry changed (a long
  // one's are left waiting then).
  void TextsBehind(qint32 PlaylistID) { textsDue_.insert(PlaylistID); }
  // The playlists whose texts wait, and the write of one's texts.
  std::vector<qint32> TextsWaiting() const;
  void WriteWaitingTexts(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable);
  // Texts that wait may be written by another connection from the rows
  // (TPlaylistTextWriter): each wait is numbered in the playlist's row of
  // tblPlaylistTextStates (Generation), and a writer writes the texts only while the number
  // it read with the rows is still there. The playlist's texts were written so, with the
  // wait numbered Generation, Bytes long: they wait no more unless a later change made
  // them wait again.
  void TextsWrittenElsewhere(qint32 PlaylistID, qint64 Generation, qsizetype Bytes);

  // The work the writes did, to be counted: the entries of playlists (and their rows)
  // looked at, and the texts over kTextsWrittenWithEveryChange written through this store.
  struct TWork {
    qint64 EntriesLookedAt = 0;
    qint64 LongTextsWritten = 0;
  };
  const TWork& Work() const { return work_; }

  // The statements gathered since the last call, to be run in one transaction; a step of
  // the caller's own goes in among them with AddStep.
  TPlaylistWriteBatch TakeBatch() { return std::exchange(batch_, {}); }
  void AddStep(TPlaylistWriteBatch::TStep Step) { batch_.Steps.push_back(std::move(Step)); }
  // Every row written since becomes (Committed) or stops being (Discarded) what the store
  // takes the rows to hold; a committed playlist's notes of its changes are taken.
  void Committed();
  void Discarded();
  // The playlist's row is gone (its entries went with it), or its rows are to be written
  // afresh.
  void Forget(qint32 PlaylistID);
  // New rows are numbered after the greatest entry_id the table holds, read again at the next
  // insert: to be called when every batch handed on is committed (or a failed one dropped).
  // Until then new rows are numbered on from the last one given, so that batches that wait
  // to be written never share a number.
  void IdsFromTable() { lastEntryID_ = -1; }

 private:
  struct TStoredEntry {
    qint64 Key = 0;
    QString FileName;
    qint32 Length = 0;
    QString Title;
    // The item in memory that held the row when it was last read or written.
    const TPlaylistItemEx* Holder = nullptr;
    quint64 Seen = 0;  // the write that last found the entry in its playlist
  };
  // The remembered rows of one playlist, by entry_id.
  using TStoredEntries = std::unordered_map<qint64, TStoredEntry>;
  static TStoredEntry* Row(TStoredEntries& Entries, qint64 EntryID);
  // What one write changes in the remembered rows, applied when it is committed.
  struct TPending {
    qint32 PlaylistID = 0;
    TPlaylistEx* Playlist = nullptr;  // whose notes are taken at the commit
    bool Afresh = false;              // the rows were written anew: Put holds them all
    std::vector<qint64> Removed;
    std::vector<std::pair<qint64, TStoredEntry>> Put;
    std::vector<std::pair<TPlaylistItemEx*, qint64>> NewIDs;
    std::vector<std::pair<qint64, const TPlaylistItemEx*>> Holders;  // rows unchanged, held by another item
    std::vector<TPlaylistItemEx*> Unstored;                          // items whose row is gone
    // Rows kept whole with a new key, written afresh (a new order): the row, its key, its item.
    struct TRekeyed {
      TStoredEntry* Row;
      qint64 Key;
      const TPlaylistItemEx* Holder;
    };
    std::vector<TRekeyed> Rekeyed;
    enum { TextsUntouched, TextsWritten, TextsWaiting } Texts = TextsUntouched;
    qsizetype TextBytes = 0;
    qint64 Generation = 0;   // the wait's number (TextsWaiting)
    qsizetype RowBytes = -1;  // about what the texts of the rows written afresh take; -1: not known
  };

  // Reads the playlist from its texts, which hold what its rows hold; false (nothing read)
  // when they cannot be read back. The rows' ids and keys follow at the first write
  // (Resolve).
  bool LoadFromTexts(TPlaylistEx& Playlist);
  // The ids and keys of the rows of a playlist read from its texts; rows that do not fit the
  // texts are written afresh.
  void Resolve(TPlaylistEx& Playlist);
  // The values of one row as a write gives them to the database.
  struct TRowValues {
    qint64 ID = 0;
    qint64 Key = 0;
    QString FileName;
    qint32 Length = 0;
    QString Title;  // as stored: empty stores NULL
  };
  // Every row of the playlist deleted first (in the batch).
  void DeleteRows(TPending& Pending, qsizetype Rows);
  void WriteAfresh(const std::vector<TPlaylistItemEx*>& Items, TPending& Pending);
  // The same for a playlist whose rows the store remembers: each item that holds one of them
  // keeps it (its id, name, length and title) with a new key; the rows no item holds go.
  void WriteAfreshKeeping(const std::vector<TPlaylistItemEx*>& Items, const std::vector<TStoredEntry*>& RowOf,
                          TStoredEntries& Entries, quint64 Write, TPending& Pending);
  // Compares every entry with the remembered rows. True when a row was written.
  bool WriteWhole(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable, TStoredEntries& Entries,
                  TPending& Pending);
  // Entries appended at the playlist's end and nothing else (AppendedOnly): their rows take
  // keys after the row before them. True when a row was written; none when that row is not
  // known as the one before them.
  std::optional<bool> WriteAppended(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable,
                                    TStoredEntries& Entries, TPending& Pending);
  // Looks at the entries the playlist noted as changed only. True when a row was written;
  // none when the notes do not fit the playlist.
  std::optional<bool> WriteChanges(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable,
                                   TStoredEntries& Entries, TPending& Pending);
  // Updates the item's row (its EntryID) with that key: its values go to Updates.
  void UpdateRow(std::vector<TRowValues>& Updates, TPlaylistItemEx* Item, qint64 Key, TPending& Pending);
  void UpdateRows(std::vector<TRowValues> Updates);
  // Deletes the rows of these ids.
  void DeleteRows(std::vector<qint64> IDs);
  // Inserts a row for each item, with its key, in the order given, each with a new id.
  void InsertRows(const std::vector<std::pair<TPlaylistItemEx*, qint64>>& Rows, TPending& Pending);
  // The step that inserts these rows of the playlist.
  void InsertValues(qint32 PlaylistID, std::vector<TRowValues> Rows);
  // The id of a new row.
  qint64 NewEntryID();
  static bool Unchanged(const TStoredEntry& Row, const TPlaylistItemEx& Item, qint64 Key);
  // The texts now, and the state "current".
  void WriteTexts(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable, TPending& Pending);
  // The texts with the rows, or marked waiting.
  void TextsAfterRows(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable, TPending& Pending);
  // An insert of Rows rows at once, each with its entry_id first.
  static platform::Command PrepareInsert(platform::Connection& Db, size_t Rows);
  static constexpr size_t kRowsPerInsert = 64;

  platform::Connection& db_;
  bool hasTitles_;
  std::unordered_map<qint32, TStoredEntries> stored_;  // by playlist_id; a playlist missing is not known
  // Playlists read from their texts whose rows' ids and keys are not read yet: the entries
  // by their places in key order.
  std::unordered_map<qint32, std::vector<TStoredEntry>> unresolved_;
  std::vector<TPending> pending_;
  quint64 writes_ = 0;
  std::unordered_set<qint32> textsDue_;                // written by the next Write whatever their size
  std::unordered_map<qint32, qint64> textsWaiting_;   // marked EntriesNewer, written later: the wait's number
  qint64 generation_ = -1;                            // the last wait's number; -1: not read yet
  TWork work_;
  TPlaylistWriteBatch batch_;  // the statements gathered, not taken yet
  qint64 lastEntryID_ = -1;    // the last entry_id given; -1: read the table's greatest
  std::unordered_map<qint32, qsizetype> textBytes_;    // the size of the texts as last written
  QByteArray contentsText_, titlesText_;                // their room, used again
};
