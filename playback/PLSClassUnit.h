#pragma once
// PLS playlist files: an INI-like "[playlist]" section with File, Title and Length keys
// numbered from 1, then NumberOfEntries and Version. Read as INI readers read them (keys in
// any case, blanks around "=" taken off, entries by their numbers); a file that names no
// file fails, saying so, unless it says it is an empty playlist ("NumberOfEntries=0" and no
// keys of entries, as written here for one).

#include "playback/PlaylistIOClassUnit.h"

class TPLSClass : public TPlaylistIOClass {
 public:
  bool Extended = false;       // Title and Length keys per entry, and version 2
  bool RelativePaths = false;  // paths relative to the playlist file's folder

  bool LoadFromFile(const QString& fileName) override;
  bool SaveToFile(const QString& fileName) override;
};
