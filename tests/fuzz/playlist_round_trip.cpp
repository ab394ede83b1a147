/*
 * Writes three tiny neighbour files on the first call; later calls return at once.
 */
#include "playlist_round_trip.h"

namespace fuzz {

void makePlaylistNeighbours() {
  static bool made = false;
  if (made) return;
  made = true;
  for (const char* name : {"a.mp3", "b.MP3", "c.mp2"}) writeFile(scratchPath(QLatin1String(name)), "ID3");
}

}  // namespace fuzz
