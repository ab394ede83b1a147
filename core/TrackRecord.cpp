/*
 * Turns a loaded audio file into the columns and values of a tblDetail row, and converts file
 * times to and from DOS date-time values. LoadForRecord comes first, and an empty reason from it
 * means the file can make a record. AppendFileColumns then joins path, tag, stream and file
 * columns into one row, for which InsertStatement writes the SQL. Names and values sit in two
 * parallel lists, so the order of adding is also the order of the placeholders.
 */
#include "core/TrackRecord.h"

#include <QFileInfo>

#include "platform/local_zone.h"

#include "tags/MP3Object.h"
#include "tags/MPCAudioTypeUnit.h"
#include "tags/genre_class.h"

void TTrackValues::Add(const char* Column, const QVariant& Value) {
  Columns << QLatin1StringView(Column);
  Values << Value;
}

void TTrackValues::Append(const TTrackValues& Other) {
  Columns << Other.Columns;
  Values << Other.Values;
}

void TTrackValues::Reserve() {
  constexpr qsizetype kTrackColumns = 52;  // tblDetail's
  Columns.reserve(kTrackColumns);
  Values.reserve(kTrackColumns);
}

QString InsertStatement(const TTrackValues& Row) {
  QStringList columns, marks;
  for (const QLatin1StringView column : Row.Columns) {
    columns << column;
    marks << QStringLiteral("?");
  }
  // Only the column names become SQL text; the values must be bound to the marks in the order of
  // Row.Values.
  return QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));
}

QString CleanTagText(const QString& Text) {
  const qsizetype nul = Text.indexOf(QChar(u'\0'));
  return nul < 0 ? Text : Text.left(nul);
}

namespace {

// Packs, from the top bit down, years since 1980, month, day, hour, minute and half seconds.
// 2024-03-15 10:30:45 gives 44<<25 | 3<<21 | 15<<16 | 10<<11 | 30<<5 | 22 = 1483690966, which
// reads back as 10:30:44 because odd seconds are rounded down.
qint64 PackDosDateTime(const QDate& d, const QTime& t) {
  // The year has seven bits, so 1980 + 127 = 2107 is the last that fits. An invalid date has year
  // 0 and ends here too.
  if (d.year() < 1980 || d.year() > 2107) return 0;
  // Widened before shifting: from 2044 on the year reaches bit 31, which would make a 32-bit int
  // negative, and DosDateTimeFields refuses negative values.
  return (qint64(d.year() - 1980) << 25) | (qint64(d.month()) << 21) | (qint64(d.day()) << 16) |
         (qint64(t.hour()) << 11) | (qint64(t.minute()) << 5) | qint64(t.second() / 2);
}

}  // namespace

qint64 DosDateTime(const QDateTime& Time) {
  if (!Time.isValid()) return 0;
  const QDateTime local = Time.toLocalTime();
  return PackDosDateTime(local.date(), local.time());
}

qint64 DosDateTime(qint64 MSecsSinceEpoch, const platform::LocalZone& Zone) {
  QDate d;
  QTime t;
  return Zone.toLocal(MSecsSinceEpoch, d, t) ? PackDosDateTime(d, t) : 0;
}

qint64 FileAgeOf(const TMP3Object& File, const platform::LocalZone& Zone) {
  // A negative FileDateTime counts as no time and gives 0, the value used for invalid times.
  return File.FileDateTime < 0 ? 0 : DosDateTime(File.FileDateTime, Zone);
}

int ItemTypeOf(int FileKind) {
  switch (FileKind) {
    case TMP3Object::KindMusepack:
      return 5;
    case TMP3Object::KindOggVorbis:
      return 6;
    default:
      return 0;
  }
}

QString LibraryComment(const TMP3Object& F) {
  const QString Database = F.GetCommentByDescription(QStringLiteral("DBEComment"));
  return Database.isEmpty() ? F.GetUnifiedComment() : Database;
}

TTrackValues TagColumnValues(const TMP3Object& F, const TMediaObject& Media, TTrackRoute Route) {
  const bool cut = Route != TTrackRoute::Reread;
  // Applied to the columns down to albumsortorder; from comment on, texts are stored as the
  // getters return them on every route.
  const auto text = [cut](const QString& Value) { return cut ? CleanTagText(Value) : Value; };
  const QString artist = text(F.GetUnifiedArtist());
  const QString title = text(F.GetUnifiedTitle());
  const QString album = text(F.GetUnifiedAlbum());
  const auto orElse = [](const QString& Value, const QString& Fallback) { return Value.isEmpty() ? Fallback : Value; };
  const int year = F.GetUnifiedYearValue();
  const int release = F.GetReleaseYearValue();
  const int rating = F.GetRating();
  TTrackValues v;
  v.Reserve();
  v.Add("artist", artist);
  v.Add("title", title);
  v.Add("album", album);
  v.Add("subtitle", text(F.GetSubtitle()));
  // Only Add reads the plain remix; Batch takes the unified one, as Reread does.
  v.Add("remix", text(Route == TTrackRoute::Add ? F.GetRemix() : F.GetUnifiedRemix()));
  v.Add("recyear", year);
  v.Add("bpm", F.GetBPM());
  v.Add("genre", text(F.GetUnifiedGenre()));
  v.Add("track", F.GetUnifiedTrack());
  v.Add("cd", F.GetCD());
  v.Add("tempo", text(F.GetMusicMatchTempo()));
  v.Add("mood", text(F.GetMusicMatchMood()));
  v.Add("preference", text(F.GetMusicMatchPreference()));
  v.Add("situation", text(F.GetMusicMatchSituation()));
  v.Add("featured_artist", text(F.GetFeaturedArtist()));
  // The fallback is chosen after cutting, so on the add routes a sort text that starts with a NUL
  // counts as empty and the artist stands in.
  v.Add("artistsortorder", orElse(text(F.GetArtistSortOrder()), artist));
  v.Add("titlesortorder", orElse(text(F.GetTitleSortOrder()), title));
  v.Add("albumsortorder", orElse(text(F.GetAlbumSortOrder()), album));
  v.Add("comment", LibraryComment(F));
  v.Add("composer", F.GetComposer());
  v.Add("copyright", F.GetCopyright());
  v.Add("encoded_by", F.GetEncodedBy());
  v.Add("media", Media.GetCode(F.GetMediaTypeIndex()));
  v.Add("produced", F.GetProducedNote());
  v.Add("publisher", Route == TTrackRoute::Batch ? F.GetUnifiedPublisher() : F.GetPublisher());
  v.Add("band_orch", F.GetBand());
  v.Add("conductor", F.GetConductor());
  // Without a release year the recording year is used, so relyear is 0 only when both are.
  v.Add("relyear", release == 0 ? year : release);
  v.Add("software_settings", F.GetSoftwareSettings());
  v.Add("lyricist", F.GetLyricist());
  v.Add("set_subtitle", F.GetSetSubtitle());
  v.Add("lang", F.GetLanguage());
  v.Add("org_artist", F.GetOriginalArtist());
  v.Add("org_title", F.GetOriginalAlbum());
  v.Add("org_lyricist", F.GetOriginalLyricist());
  v.Add("orgyear", F.GetOriginalReleaseYearValue());
  // A negative rating is stored as 0, the same as a rating of zero.
  v.Add("rating", rating < 0 ? 0 : rating);
  return v;
}

TTrackValues StreamColumnValues(const TMP3Object& F, const platform::LocalZone& Zone) {
  TTrackValues v;
  v.Add("songlength", F.GetSongLength());
  v.Add("vbr_cbr", F.GetEncodingType());
  v.Add("bitrate", F.GetBitrate());
  v.Add("frequency", F.GetFrequency());
  v.Add("ItemType", ItemTypeOf(F.FileKind));
  v.Add("file_timestamp", FileAgeOf(F, Zone));
  return v;
}

TTrackValues FileInfoColumnValues(const TMP3Object& F) {
  const int pictures = F.GetPictureCount();
  TTrackValues v;
  v.Add("tags", F.GetTagTypes());
  v.Add("filesize", F.GetFileSize());
  // A count outside 0 to 65535 is stored as 0, not clamped to the nearest limit.
  v.Add("pics", pictures < 0 || pictures > 65535 ? 0 : pictures);
  return v;
}

namespace {

// Whether the loaded file holds an audio stream of its kind.
bool HoldsKnownStream(const TMP3Object& F) {
  // Other kinds are judged by their sample rate alone. For Musepack the reader itself is asked,
  // and a missing reader or one of another type counts as no stream.
  if (F.FileKind != TMP3Object::KindMusepack) return F.GetFrequency() > 0;
  const auto* reader = dynamic_cast<const TMPCAudioType*>(F.StreamReader.get());
  return reader && reader->IsValid();
}

}  // namespace

QString UnreadableReason(const TMP3Object& F, bool Loaded) {
  if (!Loaded) return QStringLiteral("the file cannot be opened");
  // Either one is enough: a file with a tag but no readable stream still makes a record, and so
  // does an untagged stream.
  if (F.TagBits != 0 || HoldsKnownStream(F)) return {};
  return QStringLiteral("the file holds neither a tag nor an audio stream that can be read");
}

QString LoadForRecord(TMP3Object& File, const QString& FileName) {
  File.Clear();
  // File is passed by reference, so the reason is worked out from its state after the load,
  // although it stands before the load in the argument list.
  return UnreadableReason(File, File.LoadFromFile(FileName, true, true, false, true));
}

void AppendFileColumns(TTrackValues& Row, const QString& FileName, const TMP3Object& File, TTrackRoute Route,
                       const platform::LocalZone& Zone) {
  // Built on the first call and shared by all later ones, so a long add does not make it again for
  // each file.
  static const TMediaObject media;
  const QFileInfo info(FileName);
  // Never with a trailing "/", except the root itself.
  Row.Add("path", info.absolutePath());
  Row.Add("filename", info.fileName());
  Row.Append(TagColumnValues(File, media, Route));
  Row.Append(StreamColumnValues(File, Zone));
  Row.Append(FileInfoColumnValues(File));
}

bool DosDateTimeFields(qint64 Value, QDate& Day, QTime& Time) {
  if (Value <= 0) return false;
  // Undoes PackDosDateTime: for 1483690966 the fields are 44, 3 and 15, hence 2024-03-15.
  const QDate d(int((Value >> 25) & 0x7F) + 1980, int((Value >> 21) & 0x0F), int((Value >> 16) & 0x1F));
  const QTime t(int((Value >> 11) & 0x1F), int((Value >> 5) & 0x3F), int(Value & 0x1F) * 2);
  // The masks let through impossible fields, such as month 0 or 15, hour 31 or second 62; Qt's own
  // validity checks catch them before the outputs are written.
  if (!d.isValid() || !t.isValid()) return false;
  Day = d;
  Time = t;
  return true;
}

QDateTime DosDateTimeToDateTime(qint64 Value) {
  QDate d;
  QTime t;
  return DosDateTimeFields(Value, d, t) ? QDateTime(d, t) : QDateTime();
}
