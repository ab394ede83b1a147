// PLS playlist reader and writer: load, save, load, save must give the same file twice.
#include "playback/PLSClassUnit.h"
#include "playlist_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::playlistRoundTrip<TPLSClass>(data, size, "pls");
  return 0;
}
