// Mix entries (tblMix with tblDetail_mix), album lists and album pictures (tblPictures).
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

#include "core/MixTagReader.h"
#include "core/PictureThumbnail.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"

namespace {

constexpr int kPictureSize = 64;
constexpr int kPictureQuality = 40;

// One row per album (case-blind, as the column compares) and volume: the album as its
// first track there spells it. Grouped first, the grouping is read from the album index
// alone, and the joins only see the groups; the groups are joined as they are made (the
// joins written in that order), so that none is kept in between. The order (NULL first,
// then by album case-blind, then by that first track: what a DISTINCT over every track in
// album order gives) is put right afterwards; the index gives it nearly as it stands.
const QString kAlbumListQuery = QStringLiteral(
    "SELECT tblCollections.DisplayName AS Library, tblAliases.DisplayName AS Folder, tblDetail.album, "
    "tblDetail.alias_id, tblDetail.first_id, tblDetail.album IS NULL FROM (SELECT album, alias_id, min(id) AS "
    "first_id FROM tblDetail GROUP BY album, alias_id) AS tblDetail CROSS JOIN tblAliases ON tblAliases.alias_id = "
    "tblDetail.alias_id CROSS JOIN tblCollections ON tblCollections.collection_id = tblAliases.collection_id %1");
const QString kArtistAlbumListQuery = QStringLiteral(
    "SELECT DISTINCT tblDetail.artist, tblCollections.DisplayName AS Library, tblAliases.DisplayName AS Folder, "
    "tblDetail.alias_id, tblDetail.album FROM (tblCollections INNER JOIN tblAliases ON tblCollections.collection_id "
    "= tblAliases.collection_id) INNER JOIN tblDetail ON tblAliases.alias_id = tblDetail.alias_id %1 ORDER BY "
    "tblDetail.artist ASC");

platform::RowSet QueryWithCondition(platform::Connection& Db, const QString& Query, const QString& Condition,
                                    const QVariantList& Values) {
  platform::Command command =
      Db.prepare(Query.arg(Condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + Condition));
  for (qsizetype i = 0; i < Values.size(); ++i) command.bind(int(i + 1), Values[i]);
  return command.query();
}

}  // namespace

int TVantorDataModule::ImportMixTag(qint64 DetailID, const QString& MixTagXML) {
  const std::vector<TMixEntry> entries = ReadMixTag(MixTagXML);
  platform::Savepoint all(*Connection);
  for (const TMixEntry& entry : entries) {
    QStringList marks;
    for (qsizetype i = 0; i < entry.Columns.size(); ++i) marks << QStringLiteral("?");
    platform::Command insert = Connection->prepare(
        QStringLiteral("INSERT INTO tblMix (%1) VALUES (%2)").arg(entry.Columns.join(u','), marks.join(u',')));
    for (qsizetype i = 0; i < entry.Values.size(); ++i) insert.bind(int(i + 1), entry.Values[i]);
    insert.execute();
    Connection->execute(QStringLiteral("INSERT INTO tblDetail_mix (detail_id, mix_id) VALUES (?, ?)"),
                        {DetailID, Connection->lastInsertId()});
  }
  all.release();
  return int(entries.size());
}

void TVantorDataModule::DeleteTrackMixes(qint64 DetailID) {
  Connection->execute(QStringLiteral("DELETE FROM tblMix WHERE mix_id IN (SELECT mix_id FROM tblDetail_mix WHERE "
                                     "detail_id = ?)"),
                      {DetailID});
}

void TVantorDataModule::DeleteOrphanMixes() {
  Connection->execute(QStringLiteral("DELETE FROM tblMix WHERE NOT EXISTS (SELECT 1 FROM tblDetail_mix WHERE "
                                     "tblDetail_mix.mix_id = tblMix.mix_id)"));
}

namespace {

// The library and volume names of the rows, read once per volume: every row of a volume
// joins the same two names.
class TVolumeNames {
 public:
  TVolumeNames(const platform::RowSet& Rows, int Library, int Volume, int VolumeID)
      : rows_(Rows), library_(Library), volume_(Volume), volumeID_(VolumeID) {}
  const std::pair<QString, QString>& Current() {
    const qint64 id = rows_.integer(volumeID_);
    auto found = names_.find(id);
    if (found == names_.end()) found = names_.insert(id, {rows_.text(library_), rows_.text(volume_)});
    return *found;
  }

 private:
  const platform::RowSet& rows_;
  int library_, volume_, volumeID_;
  QHash<qint64, std::pair<QString, QString>> names_;
};

}  // namespace

void TVantorDataModule::LoadAlbumList(const QString& Condition, const QVariantList& Values) {
  AlbumItems.clear();
  // Where each item stands in the order: NULL first, the album case-blind (as NOCASE_U
  // compares), the first track.
  struct TPlace {
    bool Null;
    qint64 FirstID;
  };
  QList<TPlace> places;
  {
    // The album index is read once from end to end.
    platform::OnePassRead scan(*Connection);
    platform::RowSet rows = QueryWithCondition(*Connection, kAlbumListQuery, Condition, Values);
    TVolumeNames names(rows, 0, 1, 3);
    while (rows.next()) {
      const auto& [library, volume] = names.Current();
      AlbumItems.append({rows.text(2), QString(), library, volume, rows.integer(3)});
      places.append({rows.integer(5) != 0, rows.integer(4)});
    }
  }
  const auto before = [&](qsizetype A, qsizetype B) {
    if (places[A].Null != places[B].Null) return places[A].Null;
    if (const int order = AlbumItems[A].Album.compare(AlbumItems[B].Album, Qt::CaseInsensitive); order != 0)
      return order < 0;
    return places[A].FirstID < places[B].FirstID;
  };
  bool ordered = true;
  for (qsizetype i = 1; i < AlbumItems.size() && ordered; ++i) ordered = !before(i, i - 1);
  if (ordered) return;
  std::vector<qsizetype> order(size_t(AlbumItems.size()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = qsizetype(i);
  std::sort(order.begin(), order.end(), before);
  QList<TDBAlbumItem> sorted;
  sorted.reserve(AlbumItems.size());
  for (const qsizetype i : order) sorted.append(std::move(AlbumItems[i]));
  AlbumItems = std::move(sorted);
}

void TVantorDataModule::LoadArtistAlbumList(const QString& Condition, const QVariantList& Values) {
  AlbumItems.clear();
  // Every track is read once.
  platform::OnePassRead scan(*Connection);
  platform::RowSet rows = QueryWithCondition(*Connection, kArtistAlbumListQuery, Condition, Values);
  TVolumeNames names(rows, 1, 2, 3);
  while (rows.next()) {
    const auto& [library, volume] = names.Current();
    AlbumItems.append({rows.text(4), rows.text(0), library, volume, rows.integer(3)});
  }
}

qint64 TVantorDataModule::SetAlbumPicture(const QString& FileName, const QString& Album, const QString& Artist,
                                          qint64 VolumeID, qint64 PicID) {
  const QImage picture(FileName);
  if (picture.isNull()) throw platform::DatabaseError(QStringLiteral("The picture %1 cannot be read").arg(FileName));
  const QImage small = ScaleGraphicToBitmap(picture.convertToFormat(QImage::Format_RGB32), kPictureSize);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!small.save(&buffer, "JPEG", kPictureQuality))
    throw platform::DatabaseError(QStringLiteral("The picture %1 cannot be stored").arg(FileName));
  if (PicID != -1 &&
      Connection->execute(QStringLiteral("UPDATE tblPictures SET Album = ?, artist = ?, Alias_ID = ?, "
                                         "OriginalLocation = ?, Picture = ? WHERE Pic_ID = ?"),
                          {Album, Artist, VolumeID, FileName, jpeg, PicID}) > 0)
    return PicID;
  Connection->execute(QStringLiteral("INSERT INTO tblPictures (Album, artist, Alias_ID, OriginalLocation, Picture) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {Album, Artist, VolumeID, FileName, jpeg});
  return Connection->lastInsertId();
}

void TVantorDataModule::DeleteAlbumPicture(const QString& Album, qint64 VolumeID) {
  Connection->execute(QStringLiteral("DELETE FROM tblPictures WHERE Album = ? AND Alias_ID = ?"), {Album, VolumeID});
}

QString TVantorDataModule::GetAlbumPictureLocation(const QString& Album, qint64 VolumeID) {
  return Connection
      ->scalar(QStringLiteral("SELECT OriginalLocation FROM tblPictures WHERE Alias_ID = ? AND Album = ? "
                              "ORDER BY Pic_ID LIMIT 1"),
               {VolumeID, Album})
      .toString();
}

QByteArray TVantorDataModule::GetAlbumPicture(qint64 PicID) {
  if (PicID == -1) return {};
  return Connection->scalar(QStringLiteral("SELECT Picture FROM tblPictures WHERE Pic_ID = ?"), {PicID}).toByteArray();
}

QString TVantorDataModule::ExtractAlbumPicture(qint64 PicID, const QString& Folder) {
  const QByteArray data = GetAlbumPicture(PicID);
  if (data.isEmpty()) return {};
  const QString name = QDir(Folder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"));
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) return {};
  return name;
}
