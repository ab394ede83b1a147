#include <gtest/gtest.h>

#include "tags/id32_error.h"
#include "tags/id32_frameflags.h"

using namespace id32;

namespace {
// "ABC" in encoding 0 as zlib packs it (qCompress less its size prefix).
QByteArray packedText() { return qCompress(QByteArray::fromHex("00414243")).sliced(4); }
// The bytes 00 FF E0 FF E0 as zlib packs them (789c63f8ffe0ff0300097f03bf), unsynchronised:
// the stream holds FF E0, which unsynchronisation parts with a 00.
const char* const packedSyncBytesUnsynchronised = "789c63f8ff00e0ff0300097f03bf";
// The data a frame's decoder reads, with a budget that holds every frame here.
std::optional<QByteArray> decodable(QByteArrayView Stored, FrameFlags Flags, int Version, bool TagUnsync) {
  qint64 Budget = 1000;
  return DecodableBody(Stored, Flags, Version, TagUnsync, Budget);
}
}  // namespace

TEST(Id32FrameFlags, DecodableBodyStripsWhatTheFlagsAdd) {
  struct Case {
    const char* name;
    int version;
    FrameFlags flags;
    bool tagUnsync;
    QByteArray stored;
    const char* data;  // nullptr: kept opaque
  };
  const QByteArray packed = packedText().toHex();
  const Case cases[] = {
      {"plain v2.3", 3, {0, 0}, false, "00414243", "00414243"},
      {"v2.3 grouping byte", 3, {0, 0x20}, false, "0700414243", "00414243"},
      {"v2.3 compressed", 3, {0, 0x80}, false, "00000004" + packed, "00414243"},
      // The stated size plays no part: the stream is read whole, as other readers read it.
      {"v2.3 compressed, its size stated too small", 3, {0, 0x80}, false, "00000002" + packed, "00414243"},
      {"v2.3 compressed, its size stated too large", 3, {0, 0x80}, false, "40000000" + packed, "00414243"},
      {"v2.3 compressed and grouped", 3, {0, 0xA0}, false, "00000004" "07" + packed, "00414243"},
      {"v2.3 compressed and encrypted", 3, {0, 0xC0}, false, "00000004" "05" + packed, nullptr},
      {"v2.3 encrypted", 3, {0, 0x40}, false, "8000", nullptr},
      {"v2.4 data length", 4, {0, 0x01}, false, "0000000300ffe3", "00ffe3"},
      {"v2.4 grouping then data length", 4, {0, 0x41}, false, "09000000030041", "0041"},
      {"v2.4 frame unsynchronised", 4, {0, 0x02}, false, "00ff00e3", "00ffe3"},
      {"v2.4 tag unsynchronised", 4, {0, 0}, true, "00ff00e3", "00ffe3"},
      {"v2.4 unsynchronised length indicator", 4, {0, 0x03}, false, "0000000300ff00e0", "00ffe0"},
      {"v2.4 compressed", 4, {0, 0x09}, false, "00000004" + packed, "00414243"},
      {"v2.4 compressed without its length", 4, {0, 0x08}, false, packed, "00414243"},
      {"v2.4 compressed, its size stated too small", 4, {0, 0x09}, false, "00000001" + packed, "00414243"},
      {"v2.4 compressed and encrypted", 4, {0, 0x0D}, false, "05" "00000004" + packed, nullptr},
      // Unsynchronisation is undone before the data is unpacked.
      {"v2.4 compressed, unsynchronised", 4, {0, 0x0B}, false,
       QByteArray("00000005") + packedSyncBytesUnsynchronised, "00ffe0ffe0"},
      {"v2.4 compressed, its tag unsynchronised", 4, {0, 0x09}, true,
       QByteArray("00000005") + packedSyncBytesUnsynchronised, "00ffe0ffe0"},
      {"v2.4 encrypted", 4, {0, 0x04}, false, "80", nullptr},
      {"v2.3 status bits do nothing", 3, {0xE0, 0}, false, "0041", "0041"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = decodable(QByteArray::fromHex(c.stored), c.flags, c.version, c.tagUnsync);
    ASSERT_EQ(body.has_value(), c.data != nullptr);
    if (body) {
      EXPECT_EQ(body->toHex(), QByteArray(c.data));
    }
  }
}

TEST(Id32FrameFlags, TagUnsynchronisationIsUndoneWhenWrittenAgain) {
  // The tag written again carries no unsynchronisation flag, so its frames must not either.
  const StoredFrame out = ConvertStoredFrame({{0, 0x04}, QByteArray::fromHex("05ff00e0")}, 4, true, 4);
  EXPECT_EQ(out.Flags, (FrameFlags{0, 0x04}));
  EXPECT_EQ(out.Body.toHex(), "05ffe0");
}

TEST(Id32FrameFlags, BodyTooShortForItsFlagsIsRefused) {
  EXPECT_THROW(decodable(QByteArray(), {0, 0x20}, 3, false), EID32);
  EXPECT_THROW(decodable(QByteArray::fromHex("000001"), {0, 0x01}, 4, false), EID32);
  EXPECT_THROW(decodable(QByteArray::fromHex("000004"), {0, 0x80}, 3, false), EID32);
  // Data that is no zlib stream, behind a well-formed size.
  EXPECT_THROW(decodable(QByteArray::fromHex("00000004") + "ABC", {0, 0x80}, 3, false), EID32);
  EXPECT_THROW(ConvertStoredFrame({{0, 0x80}, QByteArray::fromHex("0000")}, 3, false, 4), EID32);
}

TEST(Id32FrameFlags, StoredFramesMoveBetweenVersions) {
  const QByteArray zlib = QByteArray::fromHex("789c");
  struct Case {
    const char* name;
    int from, to;
    StoredFrame in, out;
  };
  const Case cases[] = {
      {"same version unchanged", 3, 3, {{0x40, 0xE0}, "abc"}, {{0x40, 0xE0}, "abc"}},
      {"v2.3 compressed to v2.4", 3, 4,
       {{0x80, 0x80}, QByteArray::fromHex("00000100") + zlib},
       {{0x40, 0x09}, QByteArray::fromHex("00000200") + zlib}},
      {"v2.4 compressed to v2.3", 4, 3,
       {{0x20, 0x09}, QByteArray::fromHex("00000200") + zlib},
       {{0x40, 0x80}, QByteArray::fromHex("00000100") + zlib}},
      {"v2.3 all three to v2.4", 3, 4,
       {{0, 0xE0}, QByteArray::fromHex("0000000a" "05" "07") + zlib},
       {{0, 0x4D}, QByteArray::fromHex("07" "05" "0000000a") + zlib}},
      {"v2.4 encrypted, unsynchronised, to v2.3", 4, 3,
       {{0, 0x06}, QByteArray::fromHex("05ff00e0")},
       {{0, 0x40}, QByteArray::fromHex("05ffe0")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StoredFrame out = ConvertStoredFrame(c.in, c.from, false, c.to);
    EXPECT_EQ(out.Flags, c.out.Flags);
    EXPECT_EQ(out.Body.toHex(), c.out.Body.toHex());
  }
}
