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

platform::Command TPlaylistEntryStore::PrepareInsert(size_t Rows) {
  QString values = QStringLiteral("(?, ?, ?, ?, ?, ?)");
  values = values.repeated(qsizetype(Rows)).replace(QStringLiteral(")("), QStringLiteral("), ("));
  return db_.prepare(QStringLiteral("INSERT INTO tblPlaylistEntries (entry_id, playlist_id, OrderKey, FileName, Length, Title) "
                                    "VALUES ") + values);
}

platform::Command TPlaylistEntryStore::PrepareUpdate() {
  return db_.prepare(
      QStringLiteral("UPDATE tblPlaylistEntries SET OrderKey = ?, FileName = ?, Length = ?, Title = ? WHERE entry_id = ?"));
}

void TPlaylistEntryStore::WriteAfresh(const std::vector<TPlaylistItemEx*>& Items, TPending& Pending) {
  Pending.Afresh = true;
  db_.execute(QStringLiteral("DELETE FROM tblPlaylistEntries WHERE playlist_id = ?"), {Pending.PlaylistID});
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

void TPlaylistEntryStore::InsertRows(const std::vector<std::pair<TPlaylistItemEx*, qint64>>& Rows, TPending& Pending) {
  // Many rows to a statement, their ids given (after the greatest one, as SQLite gives them):
  // a statement run for every row of a long playlist costs about a third more than its rows.
  if (Rows.empty()) return;
  qint64 nextID = db_.scalar(QStringLiteral("SELECT coalesce(max(entry_id), 0) FROM tblPlaylistEntries")).toLongLong();
  std::optional<platform::Command> full;
  for (size_t first = 0; first < Rows.size(); first += kRowsPerInsert) {
    const size_t count = std::min(kRowsPerInsert, Rows.size() - first);
    std::optional<platform::Command> last;
    platform::Command& insert = count == kRowsPerInsert ? (full ? *full : full.emplace(PrepareInsert(count)))
                                                        : last.emplace(PrepareInsert(count));
    for (size_t i = first; i < first + count; ++i) {
      TPlaylistItemEx* item = Rows[i].first;
      TStoredEntry entry{Rows[i].second, item->FileName, item->Length, StoredTitle(item->Title), item, 0};
      const qint64 id = ++nextID;
      const int at = int(6 * (i - first));  // the row's first parameter, less one
      insert.bind(at + 1, id).bind(at + 2, Pending.PlaylistID).bind(at + 3, entry.Key).bind(at + 4, entry.FileName);
      insert.bind(at + 5, entry.Length).bind(at + 6, TitleValue(entry.Title));
      Pending.Put.emplace_back(id, std::move(entry));
      Pending.NewIDs.emplace_back(item, id);
    }
    insert.execute();
  }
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
    WriteAfresh(items, Pending);
    return true;
  }

  if (removed > 0) {
    work_.EntriesLookedAt += qint64(Entries.size());
    platform::Command remove = db_.prepare(QStringLiteral("DELETE FROM tblPlaylistEntries WHERE entry_id = ?"));
    for (const auto& [id, row] : Entries) {
      if (row.Seen == write) continue;
      remove.bindAll({id}).execute();
      Pending.Removed.push_back(id);
    }
  }
  std::optional<platform::Command> update;
  std::vector<std::pair<TPlaylistItemEx*, qint64>> inserted;
  for (const size_t i : changed) {
    TPlaylistItemEx* item = items[i];
    if (rowOf[i]) {
      if (!update) update = PrepareUpdate();
      UpdateRow(*update, item, placed[i], Pending);
    } else {
      inserted.emplace_back(item, placed[i]);
    }
  }
  InsertRows(inserted, Pending);
  return true;
}

void TPlaylistEntryStore::UpdateRow(platform::Command& Statement, TPlaylistItemEx* Item, qint64 Key, TPending& Pending) {
  TStoredEntry entry{Key, Item->FileName, Item->Length, StoredTitle(Item->Title), Item, 0};
  Statement.bindAll({entry.Key, entry.FileName, entry.Length, TitleValue(entry.Title), Item->EntryID}).execute();
  Pending.Put.emplace_back(Item->EntryID, std::move(entry));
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
  if (!removed.empty()) {
    platform::Command remove = db_.prepare(QStringLiteral("DELETE FROM tblPlaylistEntries WHERE entry_id = ?"));
    for (const qint64 id : removed) {
      remove.bindAll({id}).execute();
      Pending.Removed.push_back(id);
    }
  }
  // A touched item that takes no key has no row any more.
  for (size_t k = 0; k < changed.size(); ++k)
    if (!stored[k]) Pending.Unstored.push_back(changed[k].second);
  std::optional<platform::Command> update;
  std::vector<std::pair<TPlaylistItemEx*, qint64>> inserted;
  for (const auto& [place, w] : writes) {
    if (unchanged(w)) {
      if (w.Row->Holder != w.Item) Pending.Holders.emplace_back(w.Item->EntryID, w.Item);
      continue;
    }
    if (w.Row) {
      if (!update) update = PrepareUpdate();
      UpdateRow(*update, w.Item, w.Key, Pending);
    } else {
      inserted.emplace_back(w.Item, w.Key);
    }
  }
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
  PutTexts(db_, hasTitles_, Pending.PlaylistID, contents, titles);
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
  db_.execute(QStringLiteral("INSERT INTO tblPlaylistTextStates (playlist_id, State, Generation) VALUES (?1, %1, ?2)"
                             " ON CONFLICT (playlist_id) DO UPDATE SET Generation = ?2,"
                             " BaseContents = CASE WHEN State = %1 THEN BaseContents END,"
                             " BaseTitles = CASE WHEN State = %1 THEN BaseTitles END, State = %1")
                  .arg(EntriesNewer),
              {Pending.PlaylistID, Pending.Generation});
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
  } else if (Thorough || (Playlist.Touched().size() * 3 > size_t(Playlist.GetCount()) && !AppendedOnly(Playlist))) {
    // Most of it changed (a sort, a shuffle): every entry is compared. (Many entries appended
    // at its end are no such change: their rows are inserted after the others'.)
    rows = WriteWhole(Playlist, Storable, known->second, pending);
  } else if (const std::optional<bool> changes = WriteChanges(Playlist, Storable, known->second, pending)) {
    rows = *changes;
  } else {
    rows = WriteWhole(Playlist, Storable, known->second, pending);
  }
  const bool due = textsDue_.count(Playlist.ID) > 0;
  if (rows || due) TextsAfterRows(Playlist, Storable, pending);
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
  pending_.push_back(std::move(pending));
}

void TPlaylistEntryStore::Committed() {
  for (TPending& pending : pending_) {
    TStoredEntries& entries = stored_[pending.PlaylistID];
    if (pending.Afresh) {
      entries.clear();
      entries.reserve(pending.Put.size());
    }
    for (const qint64 id : pending.Removed) entries.erase(id);
    for (auto& [id, entry] : pending.Put) entries.insert_or_assign(id, std::move(entry));
    for (const auto& [id, item] : pending.Holders)
      if (TStoredEntry* row = Row(entries, id)) row->Holder = item;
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

void TPlaylistEntryStore::Discarded() { pending_.clear(); }

void TPlaylistEntryStore::Forget(qint32 PlaylistID) {
  stored_.erase(PlaylistID);
  unresolved_.erase(PlaylistID);
  textsWaiting_.erase(PlaylistID);
}
