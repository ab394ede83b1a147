#pragma once
// BPL playlist files: the XML playlist of the external media player, one "entry"
// element per file with the path in its "Playstring" attribute after "file:", the title
// in "Name" and the length in milliseconds in "Length".

#include "playback/PlaylistIOClassUnit.h"

class TBPLClass : public TPlaylistIOClass {
 public:
  // An unreadable or unparsable file, or one whose playlist element lacks a numeric
  // "num_entries", gives 0 over entry elements or states entries but names none (no entry
  // element with a "Playstring"), is reported to the user here (dialogs
  // seam) and yields no entries; the call then returns true, since the caller has nothing
  // left to report. A count of 0 without entries is an empty playlist, as written here.
  // A relative "Playstring" path is taken from the playlist's folder, and entries are kept
  // or skipped by their kind, as in M3U and PLS.
  bool LoadFromFile(const QString& fileName) override;
  bool SaveToFile(const QString& fileName) override;

  static const QString kInvalidDataMessage;  // takes the file name as %1
};
