#include "core/KZRRecordFill.h"

#include <QDateTime>
#include <QFileInfo>
#include <ctime>

#include "core/KZRContainer.h"
#include "tags/MP3Object.h"

namespace {

// The file's time as the local clock showed it. Qt has the C library read the time-zone
// file again on every local-time conversion (a status call on a path per file, a large
// share of a whole scan); localtime_r uses the zone already loaded, which is the one Qt
// loaded last, so the fields are the same. They are carried in a zone-free value: the
// date text needs the fields alone.
QDateTime localFields(qint64 MSecs) {
  const qint64 Millis = ((MSecs % 1000) + 1000) % 1000;
  const std::time_t Seconds = std::time_t((MSecs - Millis) / 1000);
  std::tm Local{};
  if (!::localtime_r(&Seconds, &Local)) return {};
  return QDateTime(QDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday),
                   QTime(Local.tm_hour, Local.tm_min, qMin(Local.tm_sec, 59), int(Millis)), Qt::UTC);
}

// The fields only an ID3v2 tag holds; a file without one leaves them empty.
void fillID3v2Fields(TKZRNodeData& d, const TMP3Object& o) {
  d.EncodingDate = o.GetEncodedDateText();
  d.FileOwner = o.GetFileOwner();
  d.OriginalFileName = o.GetOriginalFileName();
  d.Studio = o.GetStudio();
  d.ArtistSortOrder = o.GetArtistSortOrder();
  d.AlbumSortOrder = o.GetAlbumSortOrder();
  d.TitleSortOrder = o.GetTitleSortOrder();
  d.Band = o.GetBand();
  d.BPM = o.GetBPM();
  d.CD = o.GetCD();
  d.Composer = o.GetComposer();
  d.Conductor = o.GetConductor();
  d.Copyright = o.GetCopyright();
  d.EncodedBy = o.GetEncodedBy();
  d.FeaturedArtist = o.GetFeaturedArtist();
  d.Language = o.GetLanguage();
  d.Lyricist = o.GetLyricist();
  d.Media = o.GetMediaType();
  d.OriginalYear = o.GetOriginalReleaseYearValue();
  d.OriginalArtist = o.GetOriginalArtist();
  d.OriginalTitle = o.GetOriginalAlbum();
  d.OriginalLyricist = o.GetOriginalLyricist();
  d.PictureCount = o.GetPictureCount();
  d.Produced = o.GetProducedNote();
  d.Publisher = o.GetPublisher();
  d.Preference = o.GetMusicMatchPreference();
  d.ReleaseYear = o.GetReleaseYearValue();
  d.Situation = o.GetMusicMatchSituation();
  d.SetSubtitle = o.GetSetSubtitle();
  d.SoftwareSettings = o.GetSoftwareSettings();
  d.Subtitle = o.GetSubtitle();
  d.Tempo = o.GetMusicMatchTempo();
  d.Rating = quint8(qBound(0, o.GetRating(), 255));
  d.HasMixTag = o.HasMixTag();
}

}  // namespace

void FillRecordFromObject(TKZRNodeData& d, const TMP3Object& o, const QString& FullPath, const QString& DateMask) {
  d.TagsRead = true;
  d.Available = true;
  if (o.FileDateTime > 0)
    TKZRContainer::FileDateToText(DateMask, localFields(o.FileDateTime), d.FileDateText);
  const qsizetype slash = FullPath.lastIndexOf(QLatin1Char('/'));
  d.FileName = FullPath.mid(slash + 1);
  d.Path = FullPath.left(slash + 1);
  if (o.FileKind >= TMP3Object::KindMPEG && o.FileKind <= TMP3Object::KindOggVorbis) d.FileKind = o.FileKind;
  d.RowKind = 0;

  d.FormatText = o.GetFormat();
  d.Artist = o.GetUnifiedArtistEx(d.ArtistFromV1);
  d.Album = o.GetUnifiedAlbumEx(d.AlbumFromV1);
  d.Title = o.GetUnifiedTitleEx(d.TitleFromV1);
  d.Comment = o.GetUnifiedCommentEx(d.CommentFromV1);
  d.Genre = o.GetUnifiedGenreEx(d.GenreFromV1);
  d.RecordingYear = o.GetUnifiedYearValueEx(d.YearFromV1);
  d.Track = o.GetUnifiedTrackEx(d.TrackFromV1);
  d.Mood = o.GetUnifiedMood();
  d.Remix = o.GetUnifiedRemix();
  d.ChannelMode = quint8(o.GetChannelMode());
  d.Encoder = o.GetEncoder();
  d.Bitrate = o.GetBitrate();
  d.EncodingType = quint8(o.GetEncodingType());
  d.Frequency = o.GetFrequency();
  d.LengthSeconds = int(o.GetSongLength());
  d.LengthText = TKZRContainer::SecondsToText(d.LengthSeconds, false);
  d.FileSize = o.GetFileSize();
  d.TagKinds = o.GetTagTypes();
  d.FramesPastListBound = o.ID3v2Tag->QuickLoadLeftFrames();
  if (o.HasID3v2Tag()) fillID3v2Fields(d, o);
  if (d.ArtistSortOrder.isEmpty()) d.ArtistSortOrder = d.Artist;
  if (d.AlbumSortOrder.isEmpty()) d.AlbumSortOrder = d.Album;
  if (d.TitleSortOrder.isEmpty()) d.TitleSortOrder = d.Title;
}
