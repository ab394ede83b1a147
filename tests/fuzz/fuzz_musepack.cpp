// Musepack stream reader over any bytes.
#include "stream_reader_check.h"
#include "tags/MPCAudioTypeUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::askStreamReader<TMPCAudioType>(data, size, "musepack");
  return 0;
}
