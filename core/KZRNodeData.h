#pragma once
// The item record of every file list: what one row knows of its file. The explorer fills
// it from a quick load of the audio file; the library and playlist lists fill it from
// their own sources. Sizes are 64-bit, so files beyond 2 GB show and add up correctly.

#include <QString>
#include <QtGlobal>

struct TKZRNodeData {
  int LibraryRef = 0;
  int FileKind = 0;  // 0 MPEG, 1 Musepack, 2 Ogg Vorbis
  QString FormatText;
  bool ArtistFromV1 = false;
  bool AlbumFromV1 = false;
  bool TitleFromV1 = false;
  bool CommentFromV1 = false;
  bool GenreFromV1 = false;
  bool YearFromV1 = false;
  bool TrackFromV1 = false;
  QString EncodingDate;
  QString FileOwner;
  QString OriginalFileName;
  QString Studio;
  quint8 ChannelMode = 0;
  QString Encoder;
  QString Volume;
  QString Library;
  QString ArtistSortOrder;
  QString AlbumSortOrder;
  QString TitleSortOrder;
  QString Album;
  QString Artist;
  int Bitrate = 0;
  QString Band;
  QString BPM;
  QString CD;
  QString Comment;
  QString Composer;
  QString Conductor;
  QString Copyright;
  quint8 EncodingType = 0;  // 0 CBR, 1 VBR
  QString EncodedBy;
  QString FeaturedArtist;
  QString FileName;  // without folder
  int Frequency = 0;
  QString Genre;
  int ID = 0;
  quint8 ItemType = 0;  // 0 plain file; other values are the library's item types
  int LengthSeconds = 0;
  QString Language;
  QString LengthText;
  QString Lyricist;
  QString Media;
  QString Mood;
  int OriginalYear = 0;
  QString OriginalArtist;
  QString OriginalTitle;
  QString OriginalLyricist;
  QString Path;  // folder of the file, with a trailing separator
  int PictureCount = 0;
  QString Produced;
  QString Publisher;
  QString Preference;
  int RecordingYear = 0;
  int ReleaseYear = 0;
  QString Remix;
  qint64 FileSize = 0;
  QString Situation;
  QString SetSubtitle;
  QString SoftwareSettings;
  QString Subtitle;
  quint8 TagKinds = 0;  // 1 ID3v1, 2 ID3v2, 4 Lyrics3, summed; 9 an Ogg file with comments
  QString Tempo;
  QString Title;
  QString Track;
  quint8 Rating = 0;
  QString FileDateText;
  qint64 FileDate = 0;
  bool Available = false;
  bool TagsRead = false;
  // Another program holds the file (a lease it has not given back yet): the row shows it busy
  // until the file is read, once that program lets go.
  bool Held = false;
  bool HasMixTag = false;
  // The list read only the first frames of the file's ID3v2 tag (it holds more than a list
  // reads): a field may stand past them.
  bool FramesPastListBound = false;
  int RowKind = 0;  // 1 when a library row stands for a mix record

  // Path with a separator added when missing, followed by FileName.
  QString FullPath() const;
};
