// The frame header's validity test takes each byte's verdict from a table; it must accept
// exactly the headers the rules for each field accept.
#include <gtest/gtest.h>

#include "tags/mpeg_frame_header.h"

namespace {

// The rules, field by field: the sync, a known version and layer, a bit-rate index other
// than 0 and 15, a known sample rate, and an emphasis other than the reserved one.
bool acceptedByTheRules(const quint8* b) {
  const int version = (b[1] >> 3) & 3, layer = (b[1] >> 1) & 3, bitRate = b[2] >> 4, sampleRate = (b[2] >> 2) & 3;
  return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && version != 1 && layer != 0 && bitRate != 0 && bitRate != 15 &&
         sampleRate != 3 && (b[3] & 3) != 2;
}

TEST(MPEGFrameHeader, AcceptsExactlyWhatTheFieldRulesAccept) {
  int accepted = 0;
  for (const int first : {0xFF, 0xFE, 0x00}) {
    for (int rest = 0; rest < (1 << 24); ++rest) {
      const quint8 b[4] = {quint8(first), quint8(rest >> 16), quint8(rest >> 8), quint8(rest)};
      const bool expected = acceptedByTheRules(b);
      if (mpeg::IsFrameHeader(b) != expected) {
        FAIL() << std::hex << first << ' ' << rest;
      }
      accepted += expected;
    }
  }
  // 3 versions, 3 layers, 14 bit rates, 3 sample rates and 3 emphases; the protection bit,
  // the padding and private bits, the mode, its extension, copyright and original bits free.
  EXPECT_EQ(accepted, 3 * 3 * 14 * 3 * 3 * 2 * 4 * 64);
}

}  // namespace
