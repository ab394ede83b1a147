#pragma once
// Sub-tracks of a mix from a cue sheet: each TRACK block of the sheet's audio file gives one
// sub-track starting at its INDEX 01, with the block's own TITLE and PERFORMER. The sheet's
// album lines before its FILE line are not used.

#include <QByteArray>
#include <QString>
#include <vector>

#include "templates/MixTagFormat.h"

struct TCueSheetTrack {
  int Start = 0;  // seconds from the start of the file
  QString Title;
  QString Performer;
};

// The tracks of a sheet's bytes (UTF-8 when valid, else Windows-1252), in sheet order. A
// block without INDEX 01 gives nothing; a pregap (INDEX 00) is no track of its own. Times
// are minutes, seconds and frames split at the colons, so minutes may pass 99; a time past
// what a start can hold (MaxMixSeconds) counts as no INDEX 01.
std::vector<TCueSheetTrack> ReadCueSheet(const QByteArray& Bytes);

// One sub-track per cue track: its artist and title, and its length up to the next start;
// the last one lasts to PlayLength (the file's length in seconds). A length that would be
// negative (starts out of order, a start past the end) is 0; lengths that would add up past
// what a start can hold give no sub-tracks.
std::vector<TMixTrack> CueSheetMixTracks(const std::vector<TCueSheetTrack>& Cues, int PlayLength);
