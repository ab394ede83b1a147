// Track rows that come from no file read here: audio-CD tracks from the CDDB result grid,
// and list items copied to another volume. They are collected and written in one go.
#include <QDateTime>

#include "core/KZRNodeData.h"
#include "core/TrackRecord.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "tags/genre_class.h"

namespace {

// The columns of the CDDB result grid.
enum Grid {
  // The numbering starts at 0 and follows the grid's column order, so a new column must be put in
  // at its place in the grid. GColumns comes last and so equals the number of columns, 26.
  GTrack, GCD, GAlbum, GAlbumSort, GAlbumSubtitle, GArtist, GArtistSort, GFeatArtist, GTitle, GTitleSort, GSubtitle,
  GRemix, GRelYear, GGenre, GTempo, GMood, GPreference, GSituation, GLanguage, GComment, GCopyright, GPublisher,
  GProduced, GComposer, GLyrics, GBPM, GColumns
};

}  // namespace

// The statement is built from the row itself, because CD rows and copied rows carry different
// columns. Values are bound in the order they were added, and SQL parameters count from 1, so
// Values[0] goes to parameter 1.
void TVantorDataModule::InsertRow(const TTrackValues& Row) {
  platform::Command insert = Connection->prepare(InsertStatement(Row));
  for (qsizetype i = 0; i < Row.Values.size(); ++i) insert.bind(int(i + 1), Row.Values[i]);
  insert.execute();
}

void TVantorDataModule::InsertCDTrackRecords(qint64 VolumeID, const QList<QStringList>& Grid,
                                             const QList<int>& TrackLengths) {
  // Starting at 1 skips the header row and makes r the track number as well. An empty grid, or one
  // with just a header, collects nothing.
  for (qsizetype r = 1; r < Grid.size(); ++r) {
    if (OnStep) OnStep();
    // A copy is taken, so the padding below does not change the caller's grid.
    QStringList g = Grid[r];
    while (g.size() < GColumns) g << QString();  // a short row reads as empty texts
    bool ok = false;
    // Text that is not a plain whole number counts as no year: " 1998 " gives 1998, while "1998?"
    // or an empty text gives 0. The result goes into both recyear and relyear.
    const int year = g[GRelYear].trimmed().toInt(&ok);
    TTrackValues v;
    v.Add("alias_id", VolumeID);
    // A drive letter "D" gives the path "D:", without a trailing slash like every stored folder.
    v.Add("path", CDDriveLetter + u':');
    // The number is padded to two digits: row 1 becomes "track01.cda" and row 12 "track12.cda".
    v.Add("filename", QStringLiteral("track%1.cda").arg(r, 2, 10, QChar(u'0')));
    v.Add("artist", g[GArtist]);
    v.Add("title", g[GTitle]);
    v.Add("album", g[GAlbum]);
    v.Add("subtitle", g[GSubtitle]);
    v.Add("remix", g[GRemix]);
    v.Add("recyear", ok ? year : 0);
    // TrackLengths has no header entry, so grid row 1 belongs to length 0. value() gives 0 when
    // the list is shorter than the grid, where an index operator would run past its end.
    v.Add("songlength", TrackLengths.value(r - 1));
    // No file is read here, so the size, bit rate and frequency are fixed values, the same for
    // every track.
    v.Add("filesize", 0);
    // With no file to take a time from, the row gets the moment it was collected.
    v.Add("file_timestamp", DosDateTime(QDateTime::currentDateTime()));
    v.Add("vbr_cbr", 0);
    v.Add("bitrate", 192);
    v.Add("frequency", 48000);
    v.Add("bpm", g[GBPM]);
    v.Add("genre", g[GGenre]);
    v.Add("tags", 0);
    v.Add("track", g[GTrack]);
    v.Add("cd", g[GCD]);
    v.Add("tempo", g[GTempo]);
    v.Add("mood", g[GMood]);
    v.Add("preference", g[GPreference]);
    v.Add("situation", g[GSituation]);
    v.Add("featured_artist", g[GFeatArtist]);
    v.Add("artistsortorder", g[GArtistSort]);
    v.Add("titlesortorder", g[GTitleSort]);
    v.Add("albumsortorder", g[GAlbumSort]);
    v.Add("ItemType", 3);
    v.Add("comment", g[GComment]);
    v.Add("composer", g[GComposer]);
    v.Add("copyright", g[GCopyright]);
    v.Add("media", QStringLiteral("CD"));
    v.Add("produced", g[GProduced]);
    v.Add("publisher", g[GPublisher]);
    v.Add("band_orch", g[GPublisher]);  // the grid has no band column
    v.Add("relyear", ok ? year : 0);
    v.Add("lyricist", g[GLyrics]);
    v.Add("set_subtitle", g[GAlbumSubtitle]);
    v.Add("lang", g[GLanguage]);
    // The row is only held in memory here; PostPendingBatch writes it.
    PendingRows.push_back(v);
  }
}

// Collects one row per call, so a caller can gather many list items and then write them with a
// single PostPendingBatch. Apart from the volume, the folder and the media code, the values are
// taken from the item as they are.
void TVantorDataModule::CopyNodeToVolume(qint64 VolumeID, const TKZRNodeData& d) {
  // Built on the first call and shared by all later ones, as it is only used to look up codes.
  static const TMediaObject media;
  // Trailing slashes are cut to keep the stored form: "/music/a//" becomes "/music/a". The size
  // test leaves the root "/" whole instead of emptying it.
  QString folder = d.Path;
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  TTrackValues v;
  v.Add("alias_id", VolumeID);
  v.Add("path", folder);
  v.Add("filename", d.FileName);
  // The order of the pairs is free, since the statement and the bound values both come from the
  // same row. The media name is turned into its code before it is stored.
  for (const auto& [column, value] :
       std::initializer_list<std::pair<const char*, QVariant>>{
           {"artist", d.Artist}, {"title", d.Title}, {"album", d.Album}, {"subtitle", d.Subtitle}, {"remix", d.Remix},
           {"recyear", d.RecordingYear}, {"songlength", d.LengthSeconds}, {"filesize", d.FileSize},
           {"file_timestamp", d.FileDate}, {"vbr_cbr", d.EncodingType}, {"bitrate", d.Bitrate},
           {"frequency", d.Frequency}, {"bpm", d.BPM}, {"genre", d.Genre}, {"tags", d.TagKinds}, {"track", d.Track},
           {"cd", d.CD}, {"tempo", d.Tempo}, {"mood", d.Mood}, {"preference", d.Preference},
           {"situation", d.Situation}, {"featured_artist", d.FeaturedArtist}, {"artistsortorder", d.ArtistSortOrder},
           {"titlesortorder", d.TitleSortOrder}, {"albumsortorder", d.AlbumSortOrder}, {"ItemType", d.ItemType},
           {"comment", d.Comment}, {"composer", d.Composer}, {"copyright", d.Copyright}, {"encoded_by", d.EncodedBy},
           {"media", media.NameToCode(d.Media)}, {"produced", d.Produced}, {"publisher", d.Publisher},
           {"band_orch", d.Band}, {"conductor", d.Conductor}, {"relyear", d.ReleaseYear},
           {"software_settings", d.SoftwareSettings}, {"lyricist", d.Lyricist}, {"set_subtitle", d.SetSubtitle},
           {"lang", d.Language}, {"org_artist", d.OriginalArtist}, {"org_title", d.OriginalTitle},
           {"org_lyricist", d.OriginalLyricist}, {"orgyear", d.OriginalYear}, {"rating", d.Rating},
           {"pics", d.PictureCount}})
    v.Add(column, value);
  PendingRows.push_back(v);
}

void TVantorDataModule::PostPendingBatch() {
  std::vector<TTrackValues> rows;
  rows.swap(PendingRows);  // sent or failed, they are not sent twice
  // When an insert throws, release() is not reached and none of the batch is kept. Inside
  // AddAudioCD this savepoint is nested in the outer one, so the rows still depend on that one
  // being released.
  platform::Savepoint all(*Connection);
  for (const TTrackValues& row : rows) InsertRow(row);
  all.release();
}

bool TVantorDataModule::AddAudioCD(qint64 LibraryID, const QString& VolumeName, const QList<int>& TrackLengths,
                                   const QList<QStringList>& Grid, qint64 CDID) {
  // Rows collected earlier but never posted would otherwise be written together with this CD.
  PendingRows.clear();
  try {
    // Opened before the volume is created, so a failing track row takes the new volume with it and
    // no empty volume stays behind.
    platform::Savepoint all(*Connection);
    const qint64 volume = AddCDVolume(LibraryID, VolumeName, 0, CDID);
    // The count passed is the last track's position counted from 0: a header and 12 tracks make 13
    // rows, which gives 11.
    if (OnProgress) OnProgress(QStringLiteral("Reading Items"), int(Grid.size()) - 2);
    InsertCDTrackRecords(volume, Grid, TrackLengths);
    if (OnProgress) OnProgress(QStringLiteral("Posting Items (This might take a while)"), int(Grid.size()) - 2);
    PostPendingBatch();
    all.release();
  } catch (const platform::DatabaseError& e) {
    PendingRows.clear();
    platform::dialogs().MessageDlg(QStringLiteral("DBInsert: ") + e.message(), platform::MsgType::Error,
                                   platform::MsgButton::OK);
    return false;
  }
  if (OnProgress) OnProgress(QStringLiteral("Commiting database changes. Please wait."), -1);
  return true;
}
