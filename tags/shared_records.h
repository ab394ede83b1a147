#pragma once
// Plain records that views, wizards and the file-list container hand each other. They
// have no behaviour; each owns its texts and pictures, which go with it when it is freed.
//
// The pictures are QImage: code that includes this header draws or scales them and so
// links Qt Gui; the tag library itself only declares the records.

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <array>

// A picture chosen in the dynamic tag editor, waiting to be attached to files.
struct TAttachedPicture {
  QString Description;
  QString PictureTypeName;  // a picture-type name ("Other", "Cover (front)", ...)
  QString Extension;        // picture file extension, decides the MIME type
  QString FileName;         // the picture file
};

// A selected file handed from a file list to the playlist code.
class TViewToPlaylistItem {
 public:
  QString FileName;  // folder with trailing separator + file name
  int Length = 0;    // song length in seconds
};

// One row of the playlist manager's list of playlists.
struct TPlaylistListItem {
  QImage Picture;  // 64-pixel thumbnail; null when the playlist has no picture file
  QString Name;
  QString Description;
  int TrackCount = 0;
  QString TotalLengthText;
  int PlaylistID = 0;
  QString CreatedText;  // the creation date as a date text
  QString PictureFile;
};

// One node of the library's custom tree view.
struct TNodeStruct {
  int ID = -1;
  quint8 ImageIndex = 0;
  quint8 SelectedIndex = 0;
  bool ChildrenRead = false;  // the node has been expanded once
  int Kind = 0;
  QString Caption;
};

// One result row of a CDDB look-up: the track and disc numbers, then one text per
// column of the result grid, in grid order.
class TCDDBTrackItem {
 public:
  enum Column {
    Track,
    CD,
    Album,
    AlbumSortOrder,
    AlbumSubtitle,
    Artist,
    ArtistSortOrder,
    FeatArtist,
    Title,
    TitleSortOrder,
    Subtitle,
    Remix,
    RelYear,
    Genre,
    Tempo,
    Mood,
    Preference,
    Situation,
    Language,
    Comment,
    Copyright,
    Publisher,
    ProducedNote,
    Composer,
    Lyrics,
    BPM,
    ColumnCount
  };

  quint8 TrackNumber = 0;
  quint8 TrackCount = 0;
  quint8 CDNumber = 0;
  quint8 CDCount = 0;
  std::array<QString, ColumnCount> Texts;

  QString& operator[](Column c) { return Texts[c]; }
  const QString& operator[](Column c) const { return Texts[c]; }
};
