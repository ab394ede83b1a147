#include "core/PlaylistEntryStore.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

#include "core/PlaylistEntryOrder.h"
#include "platform/database.h"

namespace {

const QString kPlaylists = QStringLiteral("tblPlaylists");
// The state column a build before this one kept in tblPlaylists.
const QString kOldStateColumn = QStringLiteral("ContentsState");


// Equal texts, at no cost when they share their characters (as an entry's name in memory
// and in the remembered rows mostly do).
bool Same(const QString& A, const QString& B) {
  return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
}

// A title as it is stored; a null text stores NULL.
QVariant TitleValue(const QString& Title) { return Title.isEmpty() ? QVariant() : QVariant(Title); }

// The playlist's changes are entries appended at its end, none of them stored yet, and
// nothing given up: the rows of the entries before them stay as they are. Looks at the
// appended entries alone.
bool AppendedOnly(const TPlaylistEx& Playlist) {
  if (!Playlist.Released().empty()) return false;
  const int count = Playlist.GetCount();
  const int first = count - int(Playlist.Touched().size());
  for (const TPlaylistItemEx* item : Playlist.Touched())
    if (item->EntryID != 0 || item->Index < first || Playlist.GetItem(item->Index) != item) return false;
  return true;
}

}  // namespace

TPlaylistEntryStore::TStoredEntry* TPlaylistEntryStore::Row(TStoredEntries& Entries, qint64 EntryID) {
  const auto it = Entries.find(EntryID);
  return it != Entries.end() ? &it->second : nullptr;
}

QString TPlaylistEntryStore::TableName() { return QStringLiteral("tblPlaylistEntries"); }

QString TPlaylistEntryStore::TextStatesTable() { return QStringLiteral("tblPlaylistTextStates"); }

bool TPlaylistEntryStore::Present(platform::Connection& Db) {
  return Db.tableExists(TableName()) &&
         (Db.tableExists(TextStatesTable()) || Db.columnExists(kPlaylists, kOldStateColumn));
}

void TPlaylistEntryStore::Upgrade(platform::Connection& Db) {
  const bool hadEntries = Db.tableExists(TableName());
  if (!hadEntries) {
    Db.execute(QStringLiteral("CREATE TABLE tblPlaylistEntries ("
                              " entry_id INTEGER PRIMARY KEY,"
                              " playlist_id INTEGER NOT NULL,"
                              " OrderKey INTEGER NOT NULL,"
                              " FileName TEXT NOT NULL,"
                              " Length INTEGER NOT NULL DEFAULT 0,"
                              " Title TEXT)"));
    Db.execute(QStringLiteral("CREATE INDEX IX_PlaylistEntriesOrder ON tblPlaylistEntries (playlist_id, OrderKey)"));
  }
  if (!Db.tableExists(TextStatesTable())) {
    Db.execute(QStringLiteral("CREATE TABLE tblPlaylistTextStates ("
                              " playlist_id INTEGER PRIMARY KEY,"
                              " State INTEGER NOT NULL,"
                              " BaseContents TEXT,"
                              " BaseTitles TEXT,"
                              " Generation INTEGER)"));
    // Every playlist there is was written with its texts alone.
    if (!hadEntries)
      Db.execute(QStringLiteral("INSERT INTO tblPlaylistTextStates (playlist_id, State) "
                                "SELECT playlist_id, %1 FROM tblPlaylists")
                     .arg(TextsNewer));
  }
  // A table made before the texts' base was kept: the trigger below writes those columns
  // whenever another program writes texts that wait, so they must be there.
  // The same for the number of a wait, which a writer on another connection checks.
  for (const auto& [column, type] : {std::pair{"BaseContents", "TEXT"}, {"BaseTitles", "TEXT"}, {"Generation", "INTEGER"}})
    if (!Db.columnExists(TextStatesTable(), QLatin1String(column)))
      Db.execute(QStringLiteral("ALTER TABLE tblPlaylistTextStates ADD COLUMN %1 %2")
                     .arg(QLatin1String(column), QLatin1String(type)));
  if (Db.columnExists(kPlaylists, kOldStateColumn)) {
    // That build left texts behind the entries until its exit, and its trigger marked any
    // later write of the texts alike: whether such texts were written over texts that held
    // every entry cannot be told any more, so no entry of the rows is given up for them.
    Db.execute(QStringLiteral("INSERT OR REPLACE INTO tblPlaylistTextStates (playlist_id, State) "
                              "SELECT playlist_id, CASE ContentsState WHEN 2 THEN %1 ELSE %2 END "
                              "FROM tblPlaylists WHERE ContentsState IN (1, 2)")
                   .arg(EntriesNewer)
                   .arg(BothNewer));
    Db.execute(QStringLiteral("DROP TRIGGER IF EXISTS PlaylistContentsWrittenAnew"));
    Db.execute(QStringLiteral("ALTER TABLE tblPlaylists DROP COLUMN ContentsState"));
  }
  // Plain SQL only: another program (an older build of this one, the sqlite3 shell) runs
  // them too.
  Db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS PlaylistEntriesGoWithTheirPlaylist"
                            " AFTER DELETE ON tblPlaylists BEGIN"
                            " DELETE FROM tblPlaylistEntries WHERE playlist_id = OLD.playlist_id; END"));
  Db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS PlaylistTextStatesGoWithTheirPlaylist"
                            " AFTER DELETE ON tblPlaylists BEGIN"
                            " DELETE FROM tblPlaylistTextStates WHERE playlist_id = OLD.playlist_id; END"));
  // Any write of the texts: this program's own writes remove the mark in the same
  // transaction. The trigger reads no column of the old row, so the texts of a long
  // playlist are not loaded once more for it.
  Db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS PlaylistTextsWrittenElsewhere"
                            " AFTER UPDATE OF Contents, Titles ON tblPlaylists BEGIN"
                            " UPDATE tblPlaylistTextStates SET State = %2"
                            " WHERE playlist_id = NEW.playlist_id AND State IN (%1, %2);"
                            " INSERT OR IGNORE INTO tblPlaylistTextStates (playlist_id, State) VALUES (NEW.playlist_id, %3);"
                            " END")
                 .arg(EntriesNewer)
                 .arg(BothNewer)
                 .arg(TextsNewer));
  // A build that reads only the texts writes them (at least at its exit) with the other
  // columns of the row, DisplayName among them; this program never does. Where the texts
  // wait behind the entries, what they held before (what that build read) is kept: the
  // next start then tells what that build's user removed from what it never saw.
  Db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS PlaylistTextsBeforeAnotherProgram"
                            " BEFORE UPDATE OF DisplayName ON tblPlaylists"
                            " WHEN EXISTS (SELECT 1 FROM tblPlaylistTextStates WHERE playlist_id = NEW.playlist_id"
                            " AND State = %1 AND BaseContents IS NULL) BEGIN"
                            " UPDATE tblPlaylistTextStates SET BaseContents = coalesce(OLD.Contents, ''),"
                            " BaseTitles = OLD.Titles WHERE playlist_id = NEW.playlist_id; END")
                 .arg(EntriesNewer));
}

std::unordered_map<qint32, TPlaylistEntryStore::TTextsState> TPlaylistEntryStore::TextsStates() {
  std::unordered_map<qint32, TTextsState> states;
  // A read-only file the build before this one left still has its state column.
  const bool old = !db_.tableExists(TextStatesTable());
  platform::RowSet rows = db_.query(
      old ? QStringLiteral("SELECT playlist_id, CASE ContentsState WHEN 2 THEN %1 ELSE %2 END FROM tblPlaylists "
                           "WHERE ContentsState IN (1, 2)")
                .arg(EntriesNewer)
                .arg(BothNewer)
          : QStringLiteral("SELECT playlist_id, State FROM tblPlaylistTextStates"));
  while (rows.next()) {
    const qint64 state = rows.integer(1);
    if (state >= TextsNewer && state <= BothNewer) states[qint32(rows.integer(0))] = TTextsState(state);
  }
  return states;
}

bool TPlaylistEntryStore::TextsBase(qint32 PlaylistID, QString& Contents, QString& Titles) {
  if (!db_.tableExists(TextStatesTable())) return false;
  platform::RowSet rows = db_.query(
      QStringLiteral("SELECT BaseContents, BaseTitles FROM tblPlaylistTextStates WHERE playlist_id = ?"), {PlaylistID});
  if (!rows.next() || rows.isNull(0)) return false;
  Contents = rows.text(0);
  Titles = rows.text(1);
  return true;
}

bool TPlaylistEntryStore::LoadFromTexts(TPlaylistEx& Playlist) {
  platform::RowSet texts = db_.query(QStringLiteral("SELECT Contents, %1 FROM tblPlaylists WHERE playlist_id = ?")
                                         .arg(hasTitles_ ? QStringLiteral("Titles") : QStringLiteral("NULL")),
                                     {Playlist.ID});
  if (!texts.next()) return false;
  const QByteArrayView contents = texts.utf8(0), titles = texts.utf8(1);
  // One line per row, as written: "name|length" and CR LF; a title line per row, or none.
  const auto lines = [](QByteArrayView Text) { return size_t(std::count(Text.begin(), Text.end(), '\n')); };
  const size_t count = lines(contents);
  if (!titles.isEmpty() && lines(titles) != count) return false;
  struct TLine {
    QString FileName, Title;
    qint32 Length = 0;
  };
  std::vector<TLine> read(count);
  const auto next = [](QByteArrayView Text, qsizetype& At) {
    const qsizetype end = Text.indexOf('\n', At);
    QByteArrayView line = Text.sliced(At, end - At);
    At = end + 1;
    return line.endsWith('\r') ? line.chopped(1) : line;
  };
  qsizetype at = 0, titleAt = 0;
  for (TLine& line : read) {
    const QByteArrayView text = next(contents, at);
    const qsizetype bar = text.lastIndexOf('|');
    if (bar < 0) return false;
    const auto [end, error] = std::from_chars(text.data() + bar + 1, text.data() + text.size(), line.Length);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    line.FileName = QString::fromUtf8(text.first(bar));
    if (!titles.isEmpty())
      if (const QByteArrayView title = next(titles, titleAt); !title.isEmpty()) line.Title = QString::fromUtf8(title);
  }
  // The rows' ids and keys are read when the playlist is first written: until then its
  // entries carry their places among the rows in key order, as ids of their own (-1, -2, ...).
  std::vector<TStoredEntry>& pending = unresolved_[Playlist.ID];
  pending.clear();
  pending.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TLine& line = read[i];
    TPlaylistItemEx* item = Playlist.AddStored(line.FileName, line.Length, line.Title);
    item->EntryID = -qint64(i) - 1;
    pending.push_back({0, item->FileName, line.Length, std::move(line.Title), item, 0});
  }
  textBytes_[Playlist.ID] = contents.size() + titles.size();
  return true;
}

void TPlaylistEntryStore::Resolve(TPlaylistEx& Playlist) {
  const auto found = unresolved_.find(Playlist.ID);
  if (found == unresolved_.end()) return;
  std::vector<TStoredEntry> pending = std::move(found->second);
  unresolved_.erase(found);
  // The ids and keys in key order: the index holds them, the table is not read.
  std::vector<std::pair<qint64, qint64>> rows;
  rows.reserve(pending.size());
  {
    platform::RowSet read = db_.query(
        QStringLiteral("SELECT entry_id, OrderKey FROM tblPlaylistEntries WHERE playlist_id = ? ORDER BY OrderKey"),
        {Playlist.ID});
    while (read.next()) rows.emplace_back(read.integer(0), read.integer(1));
  }
  work_.EntriesLookedAt += qint64(rows.size());
  if (rows.size() != pending.size()) {
    // The rows are not what the texts held: they are written afresh from the playlist.
    Playlist.ResolveEntryIDs([](qint64) { return qint64(0); });
    stored_.erase(Playlist.ID);
    return;
  }
  TStoredEntries& entries = stored_[Playlist.ID];
  entries.clear();
  entries.reserve(pending.size());
  for (size_t i = 0; i < pending.size(); ++i) {
    pending[i].Key = rows[i].second;
    entries.emplace(rows[i].first, std::move(pending[i]));
  }
  Playlist.ResolveEntryIDs([&rows](qint64 Place) {
    const size_t at = size_t(-Place - 1);
    return at < rows.size() ? rows[at].first : qint64(0);
  });
}

void TPlaylistEntryStore::Load(const std::vector<TPlaylistEx*>& Playlists) {
  std::unordered_map<qint32, TPlaylistEx*> wanted;
  const auto states = TextsStates();
  for (TPlaylistEx* playlist : Playlists) {
    stored_[playlist->ID].clear();
    unresolved_.erase(playlist->ID);
    textBytes_[playlist->ID] = 0;
    // Texts that hold what the rows hold are the quicker read: one text, and the rows' ids
    // and keys from their index.
    if (!states.count(playlist->ID) && LoadFromTexts(*playlist)) continue;
    wanted.emplace(playlist->ID, playlist);
  }
  if (wanted.empty()) {
    for (TPlaylistEx* p : Playlists) p->UpdateTotalLength();
    return;
  }
  // The table in its own order, sorted here: the index's order would cost a look-up in the
  // table for every row.
  struct TRow {
    qint32 PlaylistID;
    qint64 Key, EntryID;
    QString FileName, Title;
    qint32 Length;
  };
  std::vector<TRow> read;
  std::unordered_map<qint32, size_t> counts;  // rows read of each playlist
  {
    platform::RowSet rows = db_.query(
        QStringLiteral("SELECT playlist_id, entry_id, OrderKey, FileName, Length, Title FROM tblPlaylistEntries"));
    qint32 lastID = 0;
    bool wantedID = false;
    while (rows.next()) {
      const qint32 id = qint32(rows.integer(0));
      if (id != lastID || read.empty()) {
        lastID = id;
        wantedID = wanted.count(id) > 0;
      }
      if (!wantedID) continue;
      ++counts[id];
      // The texts where SQLite holds them, each converted once.
      const QByteArrayView title = rows.utf8(5);
      read.push_back({id, rows.integer(2), rows.integer(1), QString::fromUtf8(rows.utf8(3)),
                      title.isEmpty() ? QString() : QString::fromUtf8(title), qint32(rows.integer(4))});
    }
  }
  std::vector<size_t> order(read.size());
  std::iota(order.begin(), order.end(), size_t(0));
  const auto before = [&read](size_t a, size_t b) {
    return std::tie(read[a].PlaylistID, read[a].Key) < std::tie(read[b].PlaylistID, read[b].Key);
  };
  // Rows written afresh lie in key order already.
  if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
  TPlaylistEx* playlist = nullptr;
  TStoredEntries* entries = nullptr;
  for (const size_t i : order) {
    TRow& row = read[i];
    if (!playlist || playlist->ID != row.PlaylistID) {
      playlist = wanted[row.PlaylistID];
      entries = &stored_[row.PlaylistID];
      entries->reserve(counts[row.PlaylistID]);
    }
    // About what its line of the texts takes, to tell whether they are long.
    textBytes_[row.PlaylistID] += row.FileName.size() + row.Title.size() + 8;
    TPlaylistItemEx* item = playlist->AddStored(row.FileName, row.Length, row.Title);
    item->EntryID = row.EntryID;
    // The row's name and the entry's share their characters when they are the same.
    entries->emplace(row.EntryID, TStoredEntry{row.Key, item->FileName == row.FileName ? item->FileName : row.FileName,
                                               row.Length, std::move(row.Title), item, 0});
  }
  for (TPlaylistEx* p : Playlists) p->UpdateTotalLength();
}

platform::Command TPlaylistEntryStore::PrepareInsert(platform::Connection& Db, size_t Rows) {
  QString values = QStringLiteral("(?, ?, ?, ?, ?, ?)");
  values = values.repeated(qsizetype(Rows)).replace(QStringLiteral(")("), QStringLiteral("), ("));
  return Db.prepare(QStringLiteral("INSERT INTO tblPlaylistEntries (entry_id, playlist_id, OrderKey, FileName, Length, Title) "
                                   "VALUES ") + values);
}

qint64 TPlaylistEntryStore::NewEntryID() {
  if (lastEntryID_ < 0)
    lastEntryID_ = db_.scalar(QStringLiteral("SELECT coalesce(max(entry_id), 0) FROM tblPlaylistEntries")).toLongLong();
  return ++lastEntryID_;
}

void TPlaylistEntryStore::DeleteRows(TPending& Pending, qsizetype Rows) {
  const qint32 id = Pending.PlaylistID;
  batch_.Rows += Rows;
  batch_.Steps.push_back([id](platform::Connection& Db) {
    Db.execute(QStringLiteral("DELETE FROM tblPlaylistEntries WHERE playlist_id = ?"), {id});
  });
}

void TPlaylistEntryStore::DeleteRows(std::vector<qint64> IDs) {
  if (IDs.empty()) return;
  batch_.Rows += qint64(IDs.size());
  batch_.Steps.push_back([ids = std::move(IDs)](platform::Connection& Db) {
    platform::Command remove = Db.prepare(QStringLiteral("DELETE FROM tblPlaylistEntries WHERE entry_id = ?"));
    for (const qint64 id : ids) remove.bindAll({id}).execute();
  });
}

void TPlaylistEntryStore::WriteAfresh(const std::vector<TPlaylistItemEx*>& Items, TPending& Pending) {
  Pending.Afresh = true;
  DeleteRows(Pending, qsizetype(Items.size()));
  Pending.Put.reserve(Items.size());
  Pending.NewIDs.reserve(Items.size());
  work_.EntriesLookedAt += qint64(Items.size());
  Pending.RowBytes = 0;
  std::vector<std::pair<TPlaylistItemEx*, qint64>> rows;
  rows.reserve(Items.size());
  for (size_t i = 0; i < Items.size(); ++i) {
    Pending.RowBytes += Items[i]->FileName.size() + Items[i]->Title.size() + 8;
    rows.emplace_back(Items[i], playlist_order::FreshKey(qsizetype(i)));
  }
  InsertRows(rows, Pending);
}

void TPlaylistEntryStore::WriteAfreshKeeping(const std::vector<TPlaylistItemEx*>& Items,
                                             const std::vector<TStoredEntry*>& RowOf, TStoredEntries& Entries,
                                             quint64 Write, TPending& Pending) {
  // A row an item keeps is inserted again as it was, with its new key: its id, and what the
  // store remembers of it, stay; only its key changes in memory, where the row is at hand.
  DeleteRows(Pending, qsizetype(Entries.size()));
  work_.EntriesLookedAt += qint64(Items.size());
  Pending.RowBytes = 0;
  std::vector<TRowValues> rows;
  rows.reserve(Items.size());
  Pending.Rekeyed.reserve(Items.size());
  size_t held = 0;  // rows an item holds
  for (size_t i = 0; i < Items.size(); ++i) {
    TPlaylistItemEx* item = Items[i];
    Pending.RowBytes += item->FileName.size() + item->Title.size() + 8;
    const qint64 key = playlist_order::FreshKey(qsizetype(i));
    TStoredEntry* row = RowOf[i];
    held += row != nullptr;
    if (row && row->Length == item->Length && Same(row->FileName, item->FileName) &&
        Same(row->Title, StoredTitle(item->Title))) {
      rows.push_back({item->EntryID, key, row->FileName, row->Length, row->Title});
      Pending.Rekeyed.push_back({row, key, item});
      continue;
    }
    TStoredEntry entry{key, item->FileName, item->Length, StoredTitle(item->Title), item, 0};
    const qint64 id = row ? item->EntryID : NewEntryID();
    rows.push_back({id, key, entry.FileName, entry.Length, entry.Title});
    Pending.Put.emplace_back(id, std::move(entry));
    if (!row) Pending.NewIDs.emplace_back(item, id);
  }
  if (held < Entries.size()) {
    // The rows no item holds any more.
    work_.EntriesLookedAt += qint64(Entries.size());
    for (const auto& [id, row] : Entries)
      if (row.Seen != Write) Pending.Removed.push_back(id);
  }
  InsertValues(Pending.PlaylistID, std::move(rows));
}

void TPlaylistEntryStore::InsertRows(const std::vector<std::pair<TPlaylistItemEx*, qint64>>& Rows, TPending& Pending) {
  if (Rows.empty()) return;
  std::vector<TRowValues> values;
  values.reserve(Rows.size());
  Pending.Put.reserve(Pending.Put.size() + Rows.size());
  Pending.NewIDs.reserve(Pending.NewIDs.size() + Rows.size());
  for (const auto& [item, key] : Rows) {
    TStoredEntry entry{key, item->FileName, item->Length, StoredTitle(item->Title), item, 0};
    const qint64 id = NewEntryID();
    values.push_back({id, key, entry.FileName, entry.Length, entry.Title});
    Pending.Put.emplace_back(id, std::move(entry));
    Pending.NewIDs.emplace_back(item, id);
  }
  InsertValues(Pending.PlaylistID, std::move(values));
}

void TPlaylistEntryStore::InsertValues(qint32 PlaylistID, std::vector<TRowValues> Rows) {
  if (Rows.empty()) return;
  batch_.Rows += qint64(Rows.size());
  // Many rows to a statement, their ids given: a statement run for every row of a long
  // playlist costs about a third more than its rows.
  batch_.Steps.push_back([PlaylistID, rows = std::move(Rows)](platform::Connection& Db) {
    std::optional<platform::Command> full;
    for (size_t first = 0; first < rows.size(); first += kRowsPerInsert) {
      const size_t count = std::min(kRowsPerInsert, rows.size() - first);
      std::optional<platform::Command> last;
      platform::Command& insert = count == kRowsPerInsert ? (full ? *full : full.emplace(PrepareInsert(Db, count)))
                                                          : last.emplace(PrepareInsert(Db, count));
      for (size_t i = first; i < first + count; ++i) {
        const TRowValues& row = rows[i];
        const int at = int(6 * (i - first));  // the row's first parameter, less one
        insert.bind(at + 1, row.ID).bind(at + 2, PlaylistID).bind(at + 3, row.Key).bind(at + 4, row.FileName);
        insert.bind(at + 5, row.Length).bind(at + 6, TitleValue(row.Title));
      }
      insert.execute();
    }
  });
}

void TPlaylistEntryStore::UpdateRows(std::vector<TRowValues> Updates) {
  if (Updates.empty()) return;
  batch_.Rows += qint64(Updates.size());
  batch_.Steps.push_back([rows = std::move(Updates)](platform::Connection& Db) {
    platform::Command update = Db.prepare(
        QStringLiteral("UPDATE tblPlaylistEntries SET OrderKey = ?, FileName = ?, Length = ?, Title = ? WHERE entry_id = ?"));
    for (const TRowValues& row : rows)
      update.bindAll({row.Key, row.FileName, row.Length, TitleValue(row.Title), row.ID}).execute();
  });
}

bool TPlaylistEntryStore::WriteWhole(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable,
                                     TStoredEntries& Entries, TPending& Pending) {
  // Which remembered row each entry is; an entry without one (or a second entry claiming
  // the same row, or one from another playlist) is new. A name a row holds was accepted
  // when it was written: only the other names are looked at.
  const quint64 write = ++writes_;
  std::vector<TPlaylistItemEx*> items;
  std::vector<TStoredEntry*> rowOf;
  std::vector<qint64> keys;
  items.reserve(size_t(Playlist.GetCount()));
  rowOf.reserve(size_t(Playlist.GetCount()));
  keys.reserve(size_t(Playlist.GetCount()));
  size_t found = 0;
  for (int i = 0; i < Playlist.GetCount(); ++i) {
    TPlaylistItemEx* item = Playlist.GetItem(i);
    TStoredEntry* row = nullptr;
    if (item->EntryID != 0)
      if (TStoredEntry* stored = Row(Entries, item->EntryID); stored && stored->Seen != write) row = stored;
    if (!(row && Same(row->FileName, item->FileName)) && Storable && !Storable(*item)) continue;
    if (row) {
      row->Seen = write;
      ++found;
    }
    items.push_back(item);
    rowOf.push_back(row);
    keys.push_back(row ? row->Key : playlist_order::kNoKey);
  }
  const std::vector<qint64> placed = playlist_order::PlaceEntries(keys);
  work_.EntriesLookedAt += Playlist.GetCount();

  std::vector<size_t> changed;  // entries to insert or update
  for (size_t i = 0; i < items.size(); ++i) {
    const TStoredEntry* row = rowOf[i];
    if (!row || row->Key != placed[i] || row->Length != items[i]->Length || !Same(row->FileName, items[i]->FileName) ||
        !Same(row->Title, StoredTitle(items[i]->Title)))
      changed.push_back(i);
    else if (row->Holder != items[i])
      Pending.Holders.emplace_back(items[i]->EntryID, items[i]);
  }
  const size_t removed = Entries.size() - found;
  if (changed.empty() && removed == 0) return false;

  // Touching one row in place costs about three times what deleting and inserting it
  // costs when the whole playlist is written anew (the rows it touches lie scattered):
  // past that share of the playlist (a sort, a shuffle), its rows are written afresh.
  if ((changed.size() + removed) * 3 > items.size() + Entries.size()) {
    Pending.Holders.clear();
    WriteAfreshKeeping(items, rowOf, Entries, write, Pending);
    return true;
  }

  if (removed > 0) {
    work_.EntriesLookedAt += qint64(Entries.size());
    std::vector<qint64> gone;
    for (const auto& [id, row] : Entries)
      if (row.Seen != write) gone.push_back(id);
    Pending.Removed.insert(Pending.Removed.end(), gone.begin(), gone.end());
    DeleteRows(std::move(gone));
  }
  std::vector<TRowValues> updates;
  std::vector<std::pair<TPlaylistItemEx*, qint64>> inserted;
  for (const size_t i : changed) {
    TPlaylistItemEx* item = items[i];
    if (rowOf[i])
      UpdateRow(updates, item, placed[i], Pending);
    else
      inserted.emplace_back(item, placed[i]);
  }
  UpdateRows(std::move(updates));
  InsertRows(inserted, Pending);
  return true;
}

void TPlaylistEntryStore::UpdateRow(std::vector<TRowValues>& Updates, TPlaylistItemEx* Item, qint64 Key,
                                    TPending& Pending) {
  TStoredEntry entry{Key, Item->FileName, Item->Length, StoredTitle(Item->Title), Item, 0};
  Updates.push_back({Item->EntryID, entry.Key, entry.FileName, entry.Length, entry.Title});
  Pending.Put.emplace_back(Item->EntryID, std::move(entry));
}

std::optional<bool> TPlaylistEntryStore::WriteAppended(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable,
                                                       TStoredEntries& Entries, TPending& Pending) {
  const int count = Playlist.GetCount();
  const int first = count - int(Playlist.Touched().size());
  work_.EntriesLookedAt += qint64(count - first) + 1;
  // The key of the entry before them, which stays; none at the playlist's start.
  qint64 low = playlist_order::kNoKey;
  if (first > 0) {
    const TPlaylistItemEx* before = Playlist.GetItem(first - 1);
    const TStoredEntry* row = before->EntryID != 0 ? Row(Entries, before->EntryID) : nullptr;
    if (!row || row->Holder != before) return std::nullopt;
    low = row->Key;
  }
  std::vector<TPlaylistItemEx*> items;
  items.reserve(size_t(count - first));
  for (int i = first; i < count; ++i)
    if (TPlaylistItemEx* item = Playlist.GetItem(i); !Storable || Storable(*item)) items.push_back(item);
  const auto keys =
      playlist_order::PlaceBetween(std::vector<qint64>(items.size(), playlist_order::kNoKey), low, playlist_order::kNoKey);
  if (!keys) return std::nullopt;
  std::vector<std::pair<TPlaylistItemEx*, qint64>> rows;
  rows.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) rows.emplace_back(items[i], (*keys)[i]);
  InsertRows(rows, Pending);
  return !rows.empty();
}

std::optional<bool> TPlaylistEntryStore::WriteChanges(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable,
                                                      TStoredEntries& Entries, TPending& Pending) {
  const auto& touched = Playlist.Touched();
  work_.EntriesLookedAt += qint64(touched.size() + Playlist.Released().size());
  // Where each touched item stands: its Index, which the playlist keeps in step.
  std::vector<std::pair<int, TPlaylistItemEx*>> changed;
  changed.reserve(touched.size());
  for (TPlaylistItemEx* item : touched) {
    if (Playlist.GetItem(item->Index) != item) return std::nullopt;
    changed.emplace_back(item->Index, item);
  }
  std::sort(changed.begin(), changed.end());

  // The row each touched item keeps. A row is free for it when it held it at the last
  // write, or its holder then gave it up (removed, overwritten) or is touched itself; the
  // first item in list order that claims a free row takes it. A copy of an entry whose
  // holder is still there untouched is a new entry.
  const std::vector<qint64>& released = Playlist.Released();
  const std::unordered_set<qint64> givenUp(released.begin(), released.end());
  std::unordered_set<qint64> claimed;
  std::vector<TStoredEntry*> rowOf(changed.size(), nullptr);
  std::vector<char> stored(changed.size(), 0);
  std::vector<qint64> dropped;  // rows of touched items that can no longer be stored
  for (size_t i = 0; i < changed.size(); ++i) {
    TPlaylistItemEx* item = changed[i].second;
    TStoredEntry* row = item->EntryID != 0 ? Row(Entries, item->EntryID) : nullptr;
    const bool holds = row && (row->Holder == item || givenUp.count(item->EntryID) ||
                               touched.count(const_cast<TPlaylistItemEx*>(row->Holder)));
    if (row && !(holds && Same(row->FileName, item->FileName)) && Storable && !Storable(*item)) {
      if (row->Holder == item) dropped.push_back(item->EntryID);
      continue;
    }
    if (!row && Storable && !Storable(*item)) continue;
    stored[i] = 1;
    if (holds && claimed.insert(item->EntryID).second) rowOf[i] = row;
  }

  // The rows no item holds any more.
  std::vector<qint64> removed;
  for (const qint64 id : released)
    if (Entries.count(id) && !claimed.count(id)) removed.push_back(id);
  for (const qint64 id : dropped)
    if (!claimed.count(id)) removed.push_back(id);
  std::sort(removed.begin(), removed.end());
  removed.erase(std::unique(removed.begin(), removed.end()), removed.end());

  // Keys: each stretch of touched places takes keys between the keys of the entries around
  // it, which stay; where the gap is too narrow, the stretch takes in its neighbours, whose
  // rows then take new keys as well. Stretches are placed from the top, so a stretch's
  // neighbour above it holds its final key already.
  struct TPlaced {
    TPlaylistItemEx* Item;
    TStoredEntry* Row;  // the row it keeps; none for a new one
    qint64 Key;
  };
  std::map<int, TPlaced> writes;  // by place
  const auto keyAt = [&](int Position) -> std::optional<qint64> {
    if (const auto it = writes.find(Position); it != writes.end()) return it->second.Key;
    ++work_.EntriesLookedAt;
    TPlaylistItemEx* item = Playlist.GetItem(Position);
    if (!item || touched.count(item) || item->EntryID == 0) return std::nullopt;
    const TStoredEntry* row = Row(Entries, item->EntryID);
    if (!row || row->Holder != item) return std::nullopt;
    return row->Key;
  };
  size_t i = 0;
  while (i < changed.size()) {
    // The touched places from changed[i] on, side by side; those that are not stored take
    // no key.
    size_t j = i + 1;
    while (j < changed.size() && changed[j].first == changed[j - 1].first + 1) ++j;
    std::vector<std::pair<int, TStoredEntry*>> stretch;  // place, row kept
    for (size_t k = i; k < j; ++k)
      if (stored[k]) stretch.emplace_back(changed[k].first, rowOf[k]);
    i = j;
    if (stretch.empty()) continue;
    for (;;) {
      // The entries around the stretch that keep (or were just given) their keys; items
      // without a row are passed over.
      int below = stretch.front().first - 1, above = stretch.back().first + 1;
      std::optional<qint64> low, high;
      while (below >= 0 && !(low = keyAt(below))) --below;
      while (above < Playlist.GetCount() && !(high = keyAt(above))) ++above;
      std::vector<qint64> keys;
      keys.reserve(stretch.size());
      for (const auto& [place, row] : stretch) keys.push_back(row ? row->Key : playlist_order::kNoKey);
      const auto placed = playlist_order::PlaceBetween(keys, low.value_or(playlist_order::kNoKey),
                                                       high.value_or(playlist_order::kNoKey));
      if (placed) {
        for (size_t k = 0; k < stretch.size(); ++k) {
          TPlaylistItemEx* item = Playlist.GetItem(stretch[k].first);
          writes[stretch[k].first] = {item, stretch[k].second, (*placed)[k]};
        }
        break;
      }
      if (!low && !high) return std::nullopt;
      // The gap is too narrow: the neighbours' rows take new keys as well.
      const auto rowAt = [&](int Position) -> TStoredEntry* {
        if (const auto it = writes.find(Position); it != writes.end()) return it->second.Row;
        return Row(Entries, Playlist.GetItem(Position)->EntryID);
      };
      if (low) stretch.insert(stretch.begin(), {below, rowAt(below)});
      if (high) stretch.emplace_back(above, rowAt(above));
    }
  }

  const auto unchanged = [](const TPlaced& Write) { return Write.Row && Unchanged(*Write.Row, *Write.Item, Write.Key); };
  if (removed.empty() && std::all_of(writes.begin(), writes.end(), [&](const auto& w) { return unchanged(w.second); }))
    return false;
  Pending.Removed.insert(Pending.Removed.end(), removed.begin(), removed.end());
  DeleteRows(std::move(removed));
  // A touched item that takes no key has no row any more.
  for (size_t k = 0; k < changed.size(); ++k)
    if (!stored[k]) Pending.Unstored.push_back(changed[k].second);
  std::vector<TRowValues> updates;
  std::vector<std::pair<TPlaylistItemEx*, qint64>> inserted;
  for (const auto& [place, w] : writes) {
    if (unchanged(w)) {
      if (w.Row->Holder != w.Item) Pending.Holders.emplace_back(w.Item->EntryID, w.Item);
      continue;
    }
    if (w.Row)
      UpdateRow(updates, w.Item, w.Key, Pending);
    else
      inserted.emplace_back(w.Item, w.Key);
  }
  UpdateRows(std::move(updates));
  InsertRows(inserted, Pending);
  return true;
}

bool TPlaylistEntryStore::Unchanged(const TStoredEntry& Row, const TPlaylistItemEx& Item, qint64 Key) {
  return Row.Key == Key && Row.Length == Item.Length && Same(Row.FileName, Item.FileName) &&
         Same(Row.Title, StoredTitle(Item.Title));
}

void TPlaylistEntryStore::PutTexts(platform::Connection& Db, bool HasTitles, qint32 PlaylistID,
                                   const QByteArray& Contents, const QByteArray& Titles) {
  platform::Command update = Db.prepare(QStringLiteral("UPDATE tblPlaylists SET Contents = ?%1 WHERE playlist_id = ?")
                                            .arg(HasTitles ? QStringLiteral(", Titles = ?") : QString()));
  // An empty playlist has an empty text, as a build that reads the texts writes it.
  update.bindText(1, Contents);
  if (HasTitles) {
    if (Titles.isEmpty())
      update.bind(2, QVariant());
    else
      update.bindText(2, Titles);
  }
  update.bind(HasTitles ? 3 : 2, PlaylistID).execute();
  // The trigger took this write for another program's; the texts wait no more.
  Db.execute(QStringLiteral("DELETE FROM tblPlaylistTextStates WHERE playlist_id = ?"), {PlaylistID});
}

void TPlaylistEntryStore::WriteTexts(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable,
                                     TPending& Pending) {
  QByteArray& contents = contentsText_;
  QByteArray& titles = titlesText_;
  Playlist.ContentsText(contents, Storable);
  Playlist.TitlesText(titles, Storable);
  // The step holds the texts as they are now; the next write makes them in room of its own.
  batch_.Steps.push_back([hasTitles = hasTitles_, id = Pending.PlaylistID, contents, titles](platform::Connection& Db) {
    PutTexts(Db, hasTitles, id, contents, titles);
  });
  Pending.Texts = TPending::TextsWritten;
  Pending.TextBytes = contents.size() + titles.size();
  if (Pending.TextBytes > kTextsWrittenWithEveryChange) ++work_.LongTextsWritten;
}

void TPlaylistEntryStore::TextsAfterRows(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable,
                                         TPending& Pending) {
  const auto size = textBytes_.find(Playlist.ID);
  const qsizetype bytes = Pending.RowBytes >= 0 ? Pending.RowBytes : size != textBytes_.end() ? size->second : -1;
  if (bytes < 0 || bytes <= kTextsWrittenWithEveryChange) {
    WriteTexts(Playlist, Storable, Pending);
    return;
  }
  // Long texts follow a moment later (WriteWaitingTexts, or a writer of its own): one write
  // of them for the changes of that moment, not one for every change. Every change numbers
  // the wait anew, so that a writer that read the rows before it does not take them for
  // the texts. A mark another program's write of the texts left (a start's settling of it)
  // gives way, with what that program read.
  if (generation_ < 0)
    generation_ = db_.scalar(QStringLiteral("SELECT coalesce(max(Generation), 0) FROM tblPlaylistTextStates")).toLongLong();
  Pending.Generation = ++generation_;
  batch_.Steps.push_back([id = Pending.PlaylistID, generation = Pending.Generation](platform::Connection& Db) {
    Db.execute(QStringLiteral("INSERT INTO tblPlaylistTextStates (playlist_id, State, Generation) VALUES (?1, %1, ?2)"
                              " ON CONFLICT (playlist_id) DO UPDATE SET Generation = ?2,"
                              " BaseContents = CASE WHEN State = %1 THEN BaseContents END,"
                              " BaseTitles = CASE WHEN State = %1 THEN BaseTitles END, State = %1")
                   .arg(EntriesNewer),
               {id, generation});
  });
  Pending.Texts = TPending::TextsWaiting;
}

bool TPlaylistEntryStore::Write(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable, bool Thorough) {
  Resolve(Playlist);
  TPending pending;
  pending.PlaylistID = Playlist.ID;
  pending.Playlist = &Playlist;
  // A playlist written once already in this transaction: what the store remembers of its
  // rows is not what they hold now until the commit, so they are written afresh.
  const bool writtenAlready = std::any_of(pending_.begin(), pending_.end(),
                                          [&Playlist](const TPending& p) { return p.PlaylistID == Playlist.ID; });
  const auto known = writtenAlready ? stored_.end() : stored_.find(Playlist.ID);
  bool rows = false;
  if (known == stored_.end()) {
    // Rows the store did not read (or none yet): the playlist's rows are written afresh.
    std::vector<TPlaylistItemEx*> items;
    items.reserve(size_t(Playlist.GetCount()));
    for (int i = 0; i < Playlist.GetCount(); ++i)
      if (TPlaylistItemEx* item = Playlist.GetItem(i); !Storable || Storable(*item)) items.push_back(item);
    WriteAfresh(items, pending);
    rows = true;
  } else if (const bool appended = !Thorough && !Playlist.Reordered() && AppendedOnly(Playlist);
             !appended && (Thorough || Playlist.Reordered() || Playlist.Touched().size() * 3 > size_t(Playlist.GetCount()))) {
    // Most of it changed (a sort, a shuffle): every entry is compared. (Many entries appended
    // at its end are no such change: their rows are inserted after the others'.)
    rows = WriteWhole(Playlist, Storable, known->second, pending);
  } else {
    std::optional<bool> changes;
    if (appended) changes = WriteAppended(Playlist, Storable, known->second, pending);
    if (!changes) changes = WriteChanges(Playlist, Storable, known->second, pending);
    rows = changes ? *changes : WriteWhole(Playlist, Storable, known->second, pending);
  }
  const bool due = textsDue_.count(Playlist.ID) > 0;
  if (rows || due) TextsAfterRows(Playlist, Storable, pending);
  if (rows || due) batch_.Playlists.push_back(Playlist.ID);
  pending_.push_back(std::move(pending));
  return rows || due;
}

std::vector<qint32> TPlaylistEntryStore::TextsWaiting() const {
  std::vector<qint32> ids;
  ids.reserve(textsWaiting_.size());
  for (const auto& [id, generation] : textsWaiting_) ids.push_back(id);
  return ids;
}

void TPlaylistEntryStore::TextsWrittenElsewhere(qint32 PlaylistID, qint64 Generation, qsizetype Bytes) {
  const auto waiting = textsWaiting_.find(PlaylistID);
  if (waiting == textsWaiting_.end() || waiting->second != Generation) return;
  textsWaiting_.erase(waiting);
  textsDue_.erase(PlaylistID);
  textBytes_[PlaylistID] = Bytes;
}

void TPlaylistEntryStore::WriteWaitingTexts(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable) {
  TPending pending;
  pending.PlaylistID = Playlist.ID;
  WriteTexts(Playlist, Storable, pending);
  batch_.Playlists.push_back(Playlist.ID);
  pending_.push_back(std::move(pending));
}

void TPlaylistEntryStore::Committed() {
  for (TPending& pending : pending_) {
    TStoredEntries& entries = stored_[pending.PlaylistID];
    if (pending.Afresh) {
      entries.clear();
      entries.reserve(pending.Put.size());
    } else if (pending.Put.size() > 64) {
      entries.reserve(entries.size() + pending.Put.size());
    }
    for (const qint64 id : pending.Removed) entries.erase(id);
    for (auto& [id, entry] : pending.Put) entries.insert_or_assign(id, std::move(entry));
    for (const auto& [id, item] : pending.Holders)
      if (TStoredEntry* row = Row(entries, id)) row->Holder = item;
    for (const TPending::TRekeyed& kept : pending.Rekeyed) {
      kept.Row->Key = kept.Key;
      kept.Row->Holder = kept.Holder;
    }
    for (TPlaylistItemEx* item : pending.Unstored) item->EntryID = 0;
    for (const auto& [item, id] : pending.NewIDs) item->EntryID = id;
    if (pending.Texts == TPending::TextsWritten) {
      textsDue_.erase(pending.PlaylistID);
      textsWaiting_.erase(pending.PlaylistID);
      textBytes_[pending.PlaylistID] = pending.TextBytes;
    } else if (pending.Texts == TPending::TextsWaiting) {
      textsWaiting_[pending.PlaylistID] = pending.Generation;
      textsDue_.erase(pending.PlaylistID);
      // Until the texts are written, the rows tell about how long they are.
      if (pending.RowBytes >= 0) textBytes_[pending.PlaylistID] = pending.RowBytes;
    }
    if (pending.Playlist) pending.Playlist->ChangesTaken();
  }
  pending_.clear();
}

void TPlaylistEntryStore::Discarded() {
  pending_.clear();
  batch_ = {};
}

void TPlaylistEntryStore::Forget(qint32 PlaylistID) {
  // A write not committed yet holds rows of it (Committed): it is dropped with them.
  std::erase_if(pending_, [PlaylistID](const TPending& p) { return p.PlaylistID == PlaylistID; });
  stored_.erase(PlaylistID);
  unresolved_.erase(PlaylistID);
  textsWaiting_.erase(PlaylistID);
}
