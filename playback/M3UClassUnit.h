#pragma once
// M3U playlist files, plain or extended. An extended file can name the playlist's
// picture in its header line: #EXTM3U (VT2_PIC_FILENAME="path").
// A file that names no path but holds other lines ("#EXTINF:" lines, comments) fails,
// saying so; one of blank lines or of its header alone is an empty playlist, as written
// here for one.

#include "playback/PlaylistIOClassUnit.h"

class TM3UClass : public TPlaylistIOClass {
 public:
  bool Extended = false;       // header line and a title/length line per entry
  bool RelativePaths = false;  // paths relative to the playlist file's folder

  bool LoadFromFile(const QString& fileName) override;
  bool SaveToFile(const QString& fileName) override;
};
