#pragma once
// The values a track record takes from an audio file: which getter of the audio-file
// object fills which column of tblDetail, for the add routes and for a re-read.

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

namespace platform {
class LocalZone;
}
class TMP3Object;
class TMediaObject;

// Column names (fixed here, never from outside) with their values, in step. A name is a
// string literal, used where it stands: a large add makes its columns for every file.
struct TTrackValues {
  QList<QLatin1StringView> Columns;
  QVariantList Values;
  void Add(const char* Column, const QVariant& Value);
  void Append(const TTrackValues& Other);
  // Room for every column of a track record, made once.
  void Reserve();
};

// "INSERT INTO tblDetail (columns) VALUES (?, ...)" for the row's columns.
QString InsertStatement(const TTrackValues& Row);

// A text cut before its first NUL character.
QString CleanTagText(const QString& Text);
// The file's time as a DOS date-time value (local time; 0 before 1980 or when invalid).
qint64 DosDateTime(const QDateTime& Time);
// The same for a moment in milliseconds since the epoch, through a zone read once: a loop
// over many files makes one zone for all of them.
qint64 DosDateTime(qint64 MSecsSinceEpoch, const platform::LocalZone& Zone);
// The modification time of the loaded file as a DOS date-time value.
qint64 FileAgeOf(const TMP3Object& File, const platform::LocalZone& Zone);
// ItemType of a file kind: 0 MPEG, 5 Musepack, 6 Ogg Vorbis.
int ItemTypeOf(int FileKind);

// The comment a track record keeps: the one the database explorer's tag editor writes
// (described "DBEComment") when the file has it, else the file's own comment (the first
// comment frame, whatever its description, or the ID3v1 or Vorbis comment). Every route
// reads it so, adding and re-reading alike.
QString LibraryComment(const TMP3Object& File);
// The tag columns. The add routes cut texts at a NUL and use the plain remix; a re-read
// cuts nothing and takes the unified remix.
enum class TTrackRoute { Add, Batch, Reread };
TTrackValues TagColumnValues(const TMP3Object& File, const TMediaObject& Media, TTrackRoute Route);
// The columns of the stream and the file: length, encoding, bit rate, sample rate, item
// type and time stamp (local time through Zone); then the tag mask, the size and the
// picture count.
TTrackValues StreamColumnValues(const TMP3Object& File, const platform::LocalZone& Zone);
// The size is the file's own, also for a stream the reader does not decode.
TTrackValues FileInfoColumnValues(const TMP3Object& File);
// Why a file just loaded (Loaded: what the load returned) can make no track record: it
// could not be opened, or it holds neither a tag nor an audio stream of its kind (random
// bytes under an audio name). Empty for a file that can. A Musepack SV8 stream is known by
// its mark, whatever its packets hold.
QString UnreadableReason(const TMP3Object& File, bool Loaded);
// Loads FileName into File as every add reads a file for its record (its ID3v1 and ID3v2
// tags and its stream, not Lyrics3): empty, or why it can make no record.
QString LoadForRecord(TMP3Object& File, const QString& FileName);
// The columns an added file gives its record, in the order every add writes them: its
// folder and name, then the tag, stream and file columns of File, loaded from it.
void AppendFileColumns(TTrackValues& Row, const QString& FileName, const TMP3Object& File, TTrackRoute Route,
                       const platform::LocalZone& Zone);
// The time of a DOS date-time value (local time); invalid for 0 or a value that is no date.
QDateTime DosDateTimeToDateTime(qint64 Value);
// The day and the clock time a DOS date-time value holds, as they stand; false (both left
// unchanged) for 0 or a value that is no date.
bool DosDateTimeFields(qint64 Value, QDate& Day, QTime& Time);
