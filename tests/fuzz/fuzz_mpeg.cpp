// MPEG stream reader over any bytes.
#include "stream_reader_check.h"
#include "tags/MPEGAudioTypeUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::askStreamReader<TMPEGAudioType>(data, size, "mpeg");
  return 0;
}
