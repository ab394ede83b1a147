#pragma once
// What the quick tag editor reads from and writes into one audio file, without any window:
// the field values it shows, their load from a loaded audio-file object, and the write
// through the tag cache files and the commit (or, for Ogg Vorbis, the comment rewrite).

#include <QString>

class TCacheHandler;
class TMP3Object;

struct TQuickTagValues {
  QString Artist, FeatArtist, Title, Subtitle, Remix, Album, Comment, Lyricist, Genre;
  QString Mood, Preference, Situation, Tempo;
  int Rating = 0;  // 0 ("-") to 5
  int RecYear = 0, RelYear = 0;
  int Track = 0, TrackCount = 0, CD = 0, CDCount = 0;
};

// The description of the comment the quick tag editor writes.
inline const QString QuickTagCommentDescription = QStringLiteral("Quick Tag Editor");

// The values of a loaded file: unified values (ID3v2, then ID3v1, or the Ogg comments) where
// there are such, the ID3v2 frames for the rest.
TQuickTagValues LoadQuickTagValues(const TMP3Object& File);

// Sets the values into Tag's ID3v2 tag (and, with ID3v1, its ID3v1 tag); empty texts and
// zero years make their frames absent.
void SetQuickTagValues(TMP3Object& Tag, const TQuickTagValues& Values, bool ID3v1);

// The ID3v1 genre code of a genre text: the part before ", " among the standard genres,
// 255 when it is not one of them.
quint8 QuickTagID3v1Genre(const QString& GenreText);

struct TQuickTagWrite {
  bool MergeWithOld = true;  // keep every frame the editor does not show
  bool SaveID3v1 = true;
  bool WriteID3v24 = false;
  QString CacheBase;  // folder and base name of the cache files, e.g. ".../~qtetmp.ID32"
};

// Writes Values into FileName. True when the file was written; an Ogg Vorbis file's comment
// rewrite reports its own failure (shown to the user), an MPEG file's commit through Handler.
bool WriteQuickTagValues(const QString& FileName, const TQuickTagValues& Values, const TQuickTagWrite& Options,
                         TCacheHandler& Handler);
