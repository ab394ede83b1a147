#pragma once
// What the quick tag editor reads from and writes into one audio file, without any window:
// the field values it shows, their load from a loaded audio-file object, and the write
// through the tag cache files and the commit (or, for Ogg Vorbis, the comment rewrite).
//
// A write changes only the fields it is given and reads the file afresh first, so every
// other frame, comment and value stays as the file has it, whatever the editor showed.

#include <QFlags>
#include <QString>

#include "platform/file_snapshot.h"

class TCacheHandler;
class TMP3Object;

struct TQuickTagValues {
  QString Artist, FeatArtist, Title, Subtitle, Remix, Album, Comment, Lyricist, Genre;
  QString Mood, Preference, Situation, Tempo;
  int Rating = 0;  // 0 ("-") to 5
  int RecYear = 0, RelYear = 0;
  int Track = 0, TrackCount = 0, CD = 0, CDCount = 0;
};

enum class TQuickTagField : quint32 {
  Artist = 1u << 0,
  FeatArtist = 1u << 1,
  Title = 1u << 2,
  Subtitle = 1u << 3,
  Remix = 1u << 4,
  Album = 1u << 5,
  Comment = 1u << 6,
  Lyricist = 1u << 7,
  Genre = 1u << 8,
  Mood = 1u << 9,
  Preference = 1u << 10,
  Situation = 1u << 11,
  Tempo = 1u << 12,
  Rating = 1u << 13,
  RecYear = 1u << 14,
  RelYear = 1u << 15,
  Track = 1u << 16,
  TrackCount = 1u << 17,
  CD = 1u << 18,
  CDCount = 1u << 19,
};
Q_DECLARE_FLAGS(TQuickTagFields, TQuickTagField)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQuickTagFields)

// Every field; the fields an Ogg Vorbis file carries (its comments have no place for the
// others, and TRACKNUMBER holds no count).
TQuickTagFields QuickTagAllFields();
TQuickTagFields QuickTagOggFields();

// The fields whose values differ between A and B.
TQuickTagFields QuickTagDifferences(const TQuickTagValues& A, const TQuickTagValues& B);

// The description of the comment the quick tag editor adds when the file has none.
inline const QString QuickTagCommentDescription = QStringLiteral("Quick Tag Editor");

// The values of a loaded file: unified values (ID3v2, then ID3v1, or the Ogg comments) where
// there are such, the ID3v2 frames for the rest. The comment is the file's first comment
// that is not one of the mood, preference, situation and tempo comments; the mood is the
// mood comment, else the mood frame.
TQuickTagValues LoadQuickTagValues(const TMP3Object& File);

// Sets the fields named by Fields into Tag's ID3v2 tag: an empty text or a zero year makes
// its frame absent, a comment keeps its language and description, a track or disc number
// keeps the count it has (and the other way round).
void SetQuickTagValues(TMP3Object& Tag, const TQuickTagValues& Values, TQuickTagFields Fields);

// The ID3v1 tag: a tag the file has gets the fields named by Fields; a new one gets every
// field of Values.
void SetQuickTagID3v1Values(TMP3Object& Tag, const TQuickTagValues& Values, TQuickTagFields Fields);

// The ID3v1 genre code of a genre text: the part before ", " among the standard genres,
// 255 when it is not one of them.
quint8 QuickTagID3v1Genre(const QString& GenreText);

struct TQuickTagWrite {
  bool MergeWithOld = true;  // keep every frame the editor does not show
  bool SaveID3v1 = true;
  bool WriteID3v24 = false;
  QString CacheBase;  // folder and base name of the cache files, e.g. ".../~qtetmp.ID32"
  // The file as the editor's load found it (TMP3Object::LoadedFile), or as its last write
  // left it. Without MergeWithOld the new tag is made of the values shown alone, read then:
  // a file another program changed since is not written (the user is told, and the file is
  // left as it is). A merging write reads the file afresh and keeps what it holds now.
  platform::FileSnapshot Loaded;
};

// Writes the fields named by Fields from Values into FileName. With MergeWithOld off the
// new ID3v2 tag holds the editor's fields alone (every field, whatever Fields says). True
// when the file was written (Written then holds the file as written); an Ogg Vorbis file's
// comment rewrite reports its own failure (shown to the user), an MPEG file's commit
// through Handler. Handler's read-only override holds for both.
bool WriteQuickTagValues(const QString& FileName, const TQuickTagValues& Values, TQuickTagFields Fields,
                         const TQuickTagWrite& Options, TCacheHandler& Handler,
                         platform::FileSnapshot* Written = nullptr);
