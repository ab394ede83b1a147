#include "core/PlaylistEntryStore.h"

#include <algorithm>
#include <optional>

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

}  // namespace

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
                              " State INTEGER NOT NULL)"));
    // Every playlist there is was written with its texts alone.
    if (!hadEntries)
      Db.execute(QStringLiteral("INSERT INTO tblPlaylistTextStates (playlist_id, State) "
                                "SELECT playlist_id, %1 FROM tblPlaylists")
                     .arg(TextsNewer));
  }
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
                            " INSERT OR REPLACE INTO tblPlaylistTextStates (playlist_id, State) VALUES (NEW.playlist_id,"
                            " CASE WHEN EXISTS (SELECT 1 FROM tblPlaylistTextStates WHERE playlist_id = NEW.playlist_id"
                            " AND State IN (%1, %2)) THEN %2 ELSE %3 END); END")
                 .arg(EntriesNewer)
                 .arg(BothNewer)
                 .arg(TextsNewer));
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

void TPlaylistEntryStore::Load(const std::vector<TPlaylistEx*>& Playlists) {
  std::unordered_map<qint32, TPlaylistEx*> wanted;
  for (TPlaylistEx* playlist : Playlists) {
    wanted.emplace(playlist->ID, playlist);
    stored_[playlist->ID].clear();
  }
  platform::RowSet rows = db_.query(
      QStringLiteral("SELECT playlist_id, entry_id, OrderKey, FileName, Length, Title FROM tblPlaylistEntries "
                     "ORDER BY playlist_id, OrderKey"));
  qint32 lastID = 0;
  TPlaylistEx* playlist = nullptr;
  TStoredEntries* entries = nullptr;
  while (rows.next()) {
    const qint32 id = qint32(rows.integer(0));
    if (!playlist || id != lastID) {
      lastID = id;
      const auto it = wanted.find(id);
      playlist = it == wanted.end() ? nullptr : it->second;
      entries = playlist ? &stored_[id] : nullptr;
    }
    if (!playlist) continue;
    const QString fileName = rows.text(3);
    TStoredEntry entry{rows.integer(2), fileName, qint32(rows.integer(4)), rows.text(5), 0};
    playlist->Add(fileName, entry.Length, entry.Title);
    TPlaylistItemEx* item = playlist->GetItem(playlist->GetCount() - 1);
    item->EntryID = rows.integer(1);
    // The row's name and the entry's share their characters when they are the same.
    if (item->FileName == entry.FileName) entry.FileName = item->FileName;
    entries->emplace(item->EntryID, std::move(entry));
  }
  for (TPlaylistEx* p : Playlists) p->UpdateTotalLength();
}

platform::Command TPlaylistEntryStore::PrepareInsert() {
  return db_.prepare(QStringLiteral("INSERT INTO tblPlaylistEntries (playlist_id, OrderKey, FileName, Length, Title) "
                                    "VALUES (?, ?, ?, ?, ?)"));
}

void TPlaylistEntryStore::WriteAfresh(qint32 PlaylistID, const std::vector<TPlaylistItemEx*>& Items,
                                      TPending& Pending) {
  Pending.Afresh = true;
  db_.execute(QStringLiteral("DELETE FROM tblPlaylistEntries WHERE playlist_id = ?"), {PlaylistID});
  platform::Command insert = PrepareInsert();
  Pending.Put.reserve(Items.size());
  Pending.NewIDs.reserve(Items.size());
  for (size_t i = 0; i < Items.size(); ++i) {
    const TPlaylistItemEx& item = *Items[i];
    TStoredEntry entry{playlist_order::FreshKey(qsizetype(i)), item.FileName, item.Length, StoredTitle(item.Title), 0};
    insert.bindAll({PlaylistID, entry.Key, entry.FileName, entry.Length, TitleValue(entry.Title)}).execute();
    const qint64 id = db_.lastInsertId();
    Pending.Put.emplace_back(id, std::move(entry));
    Pending.NewIDs.emplace_back(Items[i], id);
  }
}

void TPlaylistEntryStore::WriteTexts(qint32 PlaylistID, const std::vector<TPlaylistItemEx*>& Items) {
  QByteArray contents, titles;
  bool titled = false;
  for (const TPlaylistItemEx* item : Items) {
    contents += ContentsLine(*item);
    titled = titled || !item->Title.isEmpty();
  }
  if (titled)
    for (const TPlaylistItemEx* item : Items) titles += TitlesLine(*item);
  // An empty playlist has an empty text, as a build that reads the texts writes it.
  QVariantList values{QString::fromUtf8(contents)};
  if (hasTitles_) values << (titled ? QVariant(QString::fromUtf8(titles)) : QVariant());
  values << PlaylistID;
  db_.prepare(QStringLiteral("UPDATE tblPlaylists SET Contents = ?%1 WHERE playlist_id = ?")
                  .arg(hasTitles_ ? QStringLiteral(", Titles = ?") : QString()))
      .bindList(values)
      .execute();
  // The trigger took this write for another program's.
  db_.execute(QStringLiteral("DELETE FROM tblPlaylistTextStates WHERE playlist_id = ?"), {PlaylistID});
}

bool TPlaylistEntryStore::Write(TPlaylistEx& Playlist, const TPlaylistEx::ItemFilter& Storable) {
  TPending pending;
  pending.PlaylistID = Playlist.ID;
  std::vector<TPlaylistItemEx*> items;
  items.reserve(size_t(Playlist.GetCount()));
  // A playlist written once already in this transaction: what the store remembers of its
  // rows is not what they hold now until the commit, so they are written afresh.
  const bool writtenAlready = std::any_of(pending_.begin(), pending_.end(),
                                          [&Playlist](const TPending& p) { return p.PlaylistID == Playlist.ID; });
  const auto known = writtenAlready ? stored_.end() : stored_.find(Playlist.ID);
  if (known == stored_.end()) {
    // Rows the store did not read (or none yet): the playlist's rows are written afresh.
    for (int i = 0; i < Playlist.GetCount(); ++i)
      if (TPlaylistItemEx* item = Playlist.GetItem(i); !Storable || Storable(*item)) items.push_back(item);
    WriteAfresh(Playlist.ID, items, pending);
    WriteTexts(Playlist.ID, items);
    pending_.push_back(std::move(pending));
    return true;
  }
  TStoredEntries& entries = known->second;

  // Which remembered row each entry is; an entry without one (or a second entry claiming
  // the same row, or one from another playlist) is new. A name a row holds was accepted
  // when it was written: only the other names are looked at.
  const quint64 write = ++writes_;
  std::vector<TStoredEntry*> rowOf;
  std::vector<qint64> keys;
  rowOf.reserve(size_t(Playlist.GetCount()));
  keys.reserve(size_t(Playlist.GetCount()));
  size_t found = 0;
  for (int i = 0; i < Playlist.GetCount(); ++i) {
    TPlaylistItemEx* item = Playlist.GetItem(i);
    TStoredEntry* row = nullptr;
    if (item->EntryID != 0)
      if (const auto it = entries.find(item->EntryID); it != entries.end() && it->second.Seen != write)
        row = &it->second;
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

  std::vector<size_t> changed;  // entries to insert or update
  for (size_t i = 0; i < items.size(); ++i) {
    const TStoredEntry* row = rowOf[i];
    if (!row || row->Key != placed[i] || row->Length != items[i]->Length || !Same(row->FileName, items[i]->FileName) ||
        !Same(row->Title, StoredTitle(items[i]->Title)))
      changed.push_back(i);
  }
  const size_t removed = entries.size() - found;
  if (changed.empty() && removed == 0) {
    if (!textsBehind_.count(Playlist.ID)) return false;
    WriteTexts(Playlist.ID, items);
    pending_.push_back(std::move(pending));
    return true;
  }

  // Touching one row in place costs about three times what deleting and inserting it
  // costs when the whole playlist is written anew (the rows it touches lie scattered):
  // past that share of the playlist (a sort, a shuffle), its rows are written afresh.
  if ((changed.size() + removed) * 3 > items.size() + entries.size()) {
    WriteAfresh(Playlist.ID, items, pending);
    WriteTexts(Playlist.ID, items);
    pending_.push_back(std::move(pending));
    return true;
  }

  if (removed > 0) {
    platform::Command remove = db_.prepare(QStringLiteral("DELETE FROM tblPlaylistEntries WHERE entry_id = ?"));
    for (const auto& [id, row] : entries)
      if (row.Seen != write) {
        remove.bindAll({id}).execute();
        pending.Removed.push_back(id);
      }
  }
  std::optional<platform::Command> update, insert;
  for (const size_t i : changed) {
    const TPlaylistItemEx& item = *items[i];
    TStoredEntry entry{placed[i], item.FileName, item.Length, StoredTitle(item.Title), 0};
    qint64 id = item.EntryID;
    if (rowOf[i]) {
      if (!update)
        update = db_.prepare(QStringLiteral(
            "UPDATE tblPlaylistEntries SET OrderKey = ?, FileName = ?, Length = ?, Title = ? WHERE entry_id = ?"));
      update->bindAll({entry.Key, entry.FileName, entry.Length, TitleValue(entry.Title), id}).execute();
    } else {
      if (!insert) insert = PrepareInsert();
      insert->bindAll({Playlist.ID, entry.Key, entry.FileName, entry.Length, TitleValue(entry.Title)}).execute();
      id = db_.lastInsertId();
      pending.NewIDs.emplace_back(items[i], id);
    }
    pending.Put.emplace_back(id, std::move(entry));
  }
  WriteTexts(Playlist.ID, items);
  pending_.push_back(std::move(pending));
  return true;
}

void TPlaylistEntryStore::Committed() {
  for (TPending& pending : pending_) {
    TStoredEntries& entries = stored_[pending.PlaylistID];
    if (pending.Afresh) entries.clear();
    for (const qint64 id : pending.Removed) entries.erase(id);
    for (auto& [id, entry] : pending.Put) entries[id] = std::move(entry);
    for (const auto& [item, id] : pending.NewIDs) item->EntryID = id;
    textsBehind_.erase(pending.PlaylistID);
  }
  pending_.clear();
}

void TPlaylistEntryStore::Discarded() { pending_.clear(); }

void TPlaylistEntryStore::Forget(qint32 PlaylistID) { stored_.erase(PlaylistID); }
