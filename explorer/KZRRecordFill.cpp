/*
 * Copies what an already read audio file object holds into the record behind one list row, and
 * works out the few values the object does not supply: the split path, the date and length texts
 * and the fallback sort names. The object is only read. Order matters in two places: the sort
 * names fall back on the artist, album and title set earlier, and the length text is made from the
 * seconds stored just before it.
 */
#include "explorer/KZRRecordFill.h"

#include <QDateTime>
#include <QFileInfo>

#include "explorer/KZRContainer.h"
#include "tags/MP3Object.h"

void FillRecordFromObject(TKZRNodeData& d, const TMP3Object& o, const QString& FullPath, const QString& DateMask) {
  d.TagsRead = true;
  d.Available = true;
  // A time of zero or less leaves the record's date text as it was.
  if (o.FileDateTime > 0)
    TKZRContainer::FileDateToText(DateMask, QDateTime::fromMSecsSinceEpoch(o.FileDateTime), d.FileDateText);
  // For "/music/a.mp3" the slash is at 6, giving the name "a.mp3" and the path "/music/" with its
  // slash kept. Without a slash the index is -1, so the whole string becomes the name and the path
  // is empty.
  const qsizetype slash = FullPath.lastIndexOf(QLatin1Char('/'));
  d.FileName = FullPath.mid(slash + 1);
  d.Path = FullPath.left(slash + 1);
  // A kind outside this range leaves the record's earlier kind in place; the test relies on the
  // order of the kind constants.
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
  d.EncodingDate = o.GetEncodedDateText();
  d.FileOwner = o.GetFileOwner();
  d.OriginalFileName = o.GetOriginalFileName();
  d.Studio = o.GetStudio();
  d.ChannelMode = quint8(o.GetChannelMode());
  d.Encoder = o.GetEncoder();
  d.ArtistSortOrder = o.GetArtistSortOrder();
  d.AlbumSortOrder = o.GetAlbumSortOrder();
  d.TitleSortOrder = o.GetTitleSortOrder();
  // A file without sort names sorts by its shown ones, so these three lines must stay below the
  // reads of artist, album and title.
  if (d.ArtistSortOrder.isEmpty()) d.ArtistSortOrder = d.Artist;
  if (d.AlbumSortOrder.isEmpty()) d.AlbumSortOrder = d.Album;
  if (d.TitleSortOrder.isEmpty()) d.TitleSortOrder = d.Title;
  d.Bitrate = o.GetBitrate();
  d.Band = o.GetBand();
  d.BPM = o.GetBPM();
  d.CD = o.GetCD();
  d.Composer = o.GetComposer();
  d.Conductor = o.GetConductor();
  d.Copyright = o.GetCopyright();
  d.EncodingType = quint8(o.GetEncodingType());
  d.EncodedBy = o.GetEncodedBy();
  d.FeaturedArtist = o.GetFeaturedArtist();
  d.Frequency = o.GetFrequency();
  d.LengthSeconds = int(o.GetSongLength());
  d.LengthText = TKZRContainer::SecondsToText(d.LengthSeconds, false);
  d.Language = o.GetLanguage();
  d.Lyricist = o.GetLyricist();
  d.Media = o.GetMediaType();
  d.Mood = o.GetUnifiedMood();
  d.OriginalYear = o.GetOriginalReleaseYearValue();
  d.OriginalArtist = o.GetOriginalArtist();
  d.OriginalTitle = o.GetOriginalAlbum();
  d.OriginalLyricist = o.GetOriginalLyricist();
  d.PictureCount = o.GetPictureCount();
  d.Produced = o.GetProducedNote();
  d.Publisher = o.GetPublisher();
  d.Preference = o.GetMusicMatchPreference();
  d.ReleaseYear = o.GetReleaseYearValue();
  d.Remix = o.GetUnifiedRemix();
  d.FileSize = o.GetFileSize();
  d.Situation = o.GetMusicMatchSituation();
  d.SetSubtitle = o.GetSetSubtitle();
  d.SoftwareSettings = o.GetSoftwareSettings();
  d.Subtitle = o.GetSubtitle();
  d.TagKinds = o.GetTagTypes();
  d.Tempo = o.GetMusicMatchTempo();
  // Bounded before the narrowing to eight bits: 300 becomes 255 here, while a bare cast would wrap
  // it to 44.
  d.Rating = quint8(qBound(0, o.GetRating(), 255));
  d.HasMixTag = o.HasMixTag();
}
