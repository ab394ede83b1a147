#include "library/DBEAlbumViewEntries.h"

#include <QHashFunctions>
#include <unordered_set>

#include "core/VantorDataModule.h"
#include "library/InitialLetter.h"
#include "platform/database.h"

namespace {

// "column = ?" with Value bound, or, for an empty Value, the NULL-or-empty test: an untitled
// album or unnamed artist takes both. The column keeps its own collation.
void addTextCondition(QStringList& Parts, QVariantList& Values, const QString& Column, const QString& Value) {
  if (Value.isEmpty()) {
    Parts << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(Column);
  } else {
    Parts << QStringLiteral("%1 = ?").arg(Column);
    Values << Value;
  }
}

// The tracks of an entry as condition and values: the album in its volume, in artist mode
// of the entry's artist.
void entryCondition(TAlbumViewMode Mode, const TDBPictureItem& Entry, QStringList& Parts, QVariantList& Values) {
  addTextCondition(Parts, Values, QStringLiteral("tblDetail.album"), Entry.Album);
  if (Mode == TAlbumViewMode::Artists) addTextCondition(Parts, Values, QStringLiteral("tblDetail.artist"), Entry.Artist);
  Parts << QStringLiteral("tblDetail.alias_id = ?");
  Values << Entry.VolumeID;
}

platform::RowSet run(TVantorDataModule& Module, const QString& Sql, const QVariantList& Values) {
  return Module.Database().prepare(Sql).bindList(Values).query();
}

// The entry's picture: the one stored for its album (album mode: and artist); of several,
// the lowest id in the entry's volume; none: -1.
qint64 choosePicture(TVantorDataModule& Module, TAlbumViewMode Mode, const TDBPictureItem& Entry) {
  QStringList parts;
  QVariantList values;
  addTextCondition(parts, values, QStringLiteral("Album"), Entry.Album);
  if (Mode == TAlbumViewMode::Albums) addTextCondition(parts, values, QStringLiteral("artist"), Entry.Artist);
  platform::RowSet rows = run(
      Module, QStringLiteral("SELECT Pic_ID, Alias_ID FROM tblPictures WHERE %1 ORDER BY Pic_ID").arg(parts.join(" AND ")),
      values);
  qint64 only = -1, inVolume = -1;
  int count = 0;
  while (rows.next()) {
    if (++count == 1) only = rows.integer(0);
    if (inVolume == -1 && rows.integer(1) == Entry.VolumeID) inVolume = rows.integer(0);
  }
  return count == 1 ? only : inVolume;
}

}  // namespace

int TDBPictureItem::Height() const { return qMax(DefaultHeight, Thumbnail.isNull() ? 0 : Thumbnail.height() + 4); }

QString TAlbumLocationFilter::Condition() const {
  if (LibraryType <= 0) return {};
  QString condition = QStringLiteral("tblCollections.CollectionType = ?");
  if (!Library.isEmpty()) {
    condition += QStringLiteral(" AND tblCollections.DisplayName = ?");
    if (!Volume.isEmpty()) condition += QStringLiteral(" AND tblAliases.DisplayName = ?");
  }
  return u'(' + condition + u')';
}

QVariantList TAlbumLocationFilter::Values() const {
  if (LibraryType <= 0) return {};
  QVariantList values{LibraryType - 1};
  if (!Library.isEmpty()) {
    values << Library;
    if (!Volume.isEmpty()) values << Volume;
  }
  return values;
}

TDBPictureItem TAlbumEntryList::Entry(int Row) const {
  const TDBAlbumItem& item = Item(Row);
  TDBPictureItem entry;
  entry.Album = item.Album;
  entry.Artist = item.Artist;
  entry.Library = item.Library;
  entry.Volume = item.Volume;
  entry.VolumeID = item.VolumeID;
  return entry;
}

TAlbumEntryList LoadAlbumEntries(TVantorDataModule& Module, TAlbumViewMode Mode, const TAlbumLocationFilter& Location,
                                 int InitialTag) {
  if (Mode == TAlbumViewMode::Albums)
    Module.LoadAlbumList(Location.Condition(), Location.Values());
  else
    Module.LoadArtistAlbumList(Location.Condition(), Location.Values());
  TAlbumEntryList list;
  list.Items = std::move(Module.AlbumItems);
  Module.AlbumItems.clear();
  const QList<TDBAlbumItem>& items = list.Items;
  const auto nameOf = [&items, Mode](int I) -> const QString& {
    return Mode == TAlbumViewMode::Albums ? items[I].Album : items[I].Artist;
  };
  list.Order.reserve(std::size_t(items.size()));
  for (int i = 0; i < int(items.size()); ++i)
    if (initial_letter::Matches(InitialTag, nameOf(i))) list.Order.push_back(i);
  // In the order of the letters the entries are grouped by (accents and case aside).
  initial_letter::Sort(list.Order, nameOf);
  // NULL and empty read as the same text: one entry for both, the first item's. Equal items
  // have equal names, so they stand together in that order; only such runs are looked into.
  const auto sameEntry = [&items](int A, int B) {
    return items[A].VolumeID == items[B].VolumeID && items[A].Album == items[B].Album &&
           items[A].Artist == items[B].Artist;
  };
  const auto entryHash = [&items](int I) {
    return std::size_t(qHashMulti(0, items[I].Album, items[I].Artist, items[I].VolumeID));
  };
  std::unordered_set<int, decltype(entryHash), decltype(sameEntry)> run(8, entryHash, sameEntry);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.Order.size(); ++i) {
    const int item = list.Order[i];
    if (i == 0 || nameOf(item) != nameOf(list.Order[i - 1])) {
      if (!run.empty()) run.clear();
    } else {
      // The second item of a run or later: the run's first was kept.
      if (run.empty()) run.insert(list.Order[i - 1]);
      if (!run.insert(item).second) continue;
    }
    list.Order[kept++] = item;
  }
  list.Order.resize(kept);
  return list;
}

void InitializeAlbumEntry(TVantorDataModule& Module, TAlbumViewMode Mode, bool WithSummary, TDBPictureItem& Entry) {
  if (Mode == TAlbumViewMode::Albums) {
    QStringList parts;
    QVariantList values;
    addTextCondition(parts, values, QStringLiteral("album"), Entry.Album);
    values << Entry.VolumeID;
    platform::RowSet rows = run(Module,
                                QStringLiteral("SELECT DISTINCT COALESCE(artist, '') FROM tblDetail WHERE %1 AND "
                                               "alias_id = ? LIMIT 2")
                                    .arg(parts.join(" AND ")),
                                values);
    QStringList artists;
    while (rows.next()) artists << rows.text(0);
    if (artists.size() == 1) Entry.Artist = artists.first();
    if (artists.size() == 2) Entry.Artist = QStringLiteral("Various Artists");
  }
  if (WithSummary) {
    QStringList parts;
    QVariantList values;
    entryCondition(Mode, Entry, parts, values);
    platform::RowSet rows = run(
        Module,
        QStringLiteral("SELECT COALESCE(SUM(songlength), 0), COUNT(id) FROM tblDetail WHERE %1").arg(parts.join(" AND ")),
        values);
    if (rows.next()) {
      Entry.TotalLength = rows.integer(0);
      Entry.TrackCount = rows.integer(1);
    }
  }
  Entry.PictureID = choosePicture(Module, Mode, Entry);
  Entry.Thumbnail = QImage();
  if (Entry.PictureID >= 0) {
    const QByteArray data =
        Module.Database().scalar(QStringLiteral("SELECT Picture FROM tblPictures WHERE Pic_ID = ?"), {Entry.PictureID})
            .toByteArray();
    // Decoded in memory; a picture that does not decode leaves the entry without a thumbnail.
    if (!data.isEmpty()) Entry.Thumbnail = QImage::fromData(data);
  }
  Entry.Initialized = true;
}

TItemQuery AlbumEntryQuery(TAlbumViewMode Mode, const TDBPictureItem& Entry) {
  QStringList parts;
  TItemQuery query;
  entryCondition(Mode, Entry, parts, query.Values);
  query.Condition = parts.join(QStringLiteral(" AND "));
  return query;
}

void RemoveAlbumEntry(TVantorDataModule& Module, TAlbumViewMode Mode, const TDBPictureItem& Entry) {
  QStringList parts;
  QVariantList values;
  entryCondition(Mode, Entry, parts, values);
  platform::Savepoint all(Module.Database());
  Module.Database()
      .prepare(QStringLiteral("DELETE FROM tblDetail WHERE %1").arg(parts.join(" AND ")))
      .bindList(values)
      .execute();
  Module.DeleteOrphanMixes();
  // In artist mode other artists' tracks may keep the album (and its picture) in the volume.
  QStringList left;
  QVariantList leftValues;
  addTextCondition(left, leftValues, QStringLiteral("album"), Entry.Album);
  leftValues << Entry.VolumeID;
  if (!run(Module, QStringLiteral("SELECT 1 FROM tblDetail WHERE %1 AND alias_id = ? LIMIT 1").arg(left.join(" AND ")),
           leftValues)
           .next())
    Module.DeleteAlbumPicture(Entry.Album, Entry.VolumeID);
  all.release();
}

QStringList AlbumFilterLibraries(TVantorDataModule& Module, int LibraryType) {
  QStringList names;
  if (LibraryType > 0) Module.GetLibraryNamesOfType(LibraryType - 1, names);
  return names;
}

QStringList AlbumFilterVolumes(TVantorDataModule& Module, const QString& Library) {
  QStringList names;
  platform::RowSet rows = Module.Database().query(
      QStringLiteral("SELECT tblAliases.DisplayName FROM tblCollections INNER JOIN tblAliases ON "
                     "tblCollections.collection_id = tblAliases.collection_id WHERE tblCollections.DisplayName = ?"),
      {Library});
  while (rows.next()) names << rows.text(0);
  return names;
}
