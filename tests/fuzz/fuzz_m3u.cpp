// M3U playlist reader and writer: load, save, load, save must give the same file twice.
#include "playback/M3UClassUnit.h"
#include "playlist_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::playlistRoundTrip<TM3UClass>(data, size, "m3u");
  return 0;
}
