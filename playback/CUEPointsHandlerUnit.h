#pragma once
// TCUEPointsHandler: reads the songs of a mix file's mix tag (the XML of a "<Tracks>"
// document, one child element per song with "Artist", "Title", "Remix" and "SongLength")
// for the cue-points menu, which seeks the player to the start of a song.

#include <QObject>
#include <QString>

#include <vector>

// One entry of the cue-points menu: its caption, its hint and the song's start in seconds.
struct TCUEPointEntry {
  QString Caption;
  QString Hint;
  int StartSeconds = 0;
};

class TCUEPointsHandler : public QObject {
  Q_OBJECT

 public:
  // The main window owns the handler.
  explicit TCUEPointsHandler(QObject* MainWindow);

  // Keeps the text and reads its songs; text that is not well-formed XML gives no songs.
  void LoadMixXML(const QString& XMLText);
  QString GetMixXML() const { return MixXML; }
  int GetSongCount() const { return int(Songs.size()); }
  // "n. artist - title", with "(remix)" right after the title when there is a remix; an empty
  // artist or title reads "Unknown artist" or "Unknown title".
  QString GetSongCaption(int Index) const;
  // The sum of the lengths of the songs 0 to Index; 0 for a negative Index.
  int GetSongsLength(int Index) const;
  // The song's length as "mm:ss" (minutes may exceed 59).
  QString GetSongLengthText(int Index) const;
  // The menu's entries, in song order: caption "caption [mm:ss]", hint "mm:ss", and the start.
  std::vector<TCUEPointEntry> GetMenuEntries() const;

 private:
  struct Song {
    QString Artist, Title, Remix;
    int Length = 0;
  };
  const Song* SongAt(int Index) const;

  QString MixXML;
  std::vector<Song> Songs;
};

// Where a cue point's start lies in the player's units: 0 for a start of 0 or less, else the
// track's length scaled by start / duration; 0 while the duration is unknown.
qint64 CUEPointPosition(int StartSeconds, qint64 Length, int DurationSeconds);
