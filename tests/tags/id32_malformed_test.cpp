// Damaged tag data: every read that does not fit what is really there raises EID32 and
// leaves the reader where it was, so a decoder can end the frame or tag cleanly.
#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

#include "tags/id32_extendedheader.h"
#include "tags/id32_frameheader.h"
#include "tags/id32_functions.h"
#include "tags/id32_header.h"

using namespace id32;

namespace {

// Feeds damaged input to the image and stream readers and expects EID32 from each bad read. Image
// reads share a position passed by reference, which must still equal its start after the throw;
// stream reads each get a fresh buffer, and only the throw is checked. An oversized frame size is
// no decoding error: Decode succeeds, and BodyFits and CopyBytes reject the body. The last test
// checks that a failed tag header read leaves the header's fields alone.
TEST(Id32Malformed, ImageReadsEndCleanly) {
  struct Case {
    const char* name;
    QByteArray image;
    qint64 start;
    std::function<void(QByteArrayView, qint64&)> read;
  };
  // The explicit length keeps the NULs: 10 header bytes, then the encoding byte 0, "A" and "b".
  const QByteArray frameImage = QByteArray("TIT2\0\0\0\x05\0\0\0Ab", 13);  // body of 5 declared, 3 there
  // Each row isolates one limit. A position past the end fails even for a count of 0, and 3 +
  // INT64_MAX would wrap, so a count has to be compared with the bytes left. UTF-16 terminators
  // count only on even offsets: in "A\0\0B" the NULs sit at 1 and 2, in different pairs.
  const Case cases[] = {
      {"int32 cut short", QByteArray::fromHex("000001"), 0, [](auto i, auto& p) { ReadInt32BE(i, p); }},
      {"sync-safe cut short", QByteArray::fromHex("0000000001"), 2, [](auto i, auto& p) { ReadSyncSafe(i, p); }},
      {"sync-safe of 3 bytes", QByteArray::fromHex("000001"), 0, [](auto i, auto&) { SyncSafeOfBytes(i); }},
      {"byte at the end", "abc", 3, [](auto i, auto& p) { ReadByte(i, p); }},
      {"byte of empty image", QByteArray(), 0, [](auto i, auto& p) { ReadByte(i, p); }},
      {"negative position", "abc", -1, [](auto i, auto& p) { ReadByte(i, p); }},
      {"position past the end", "abc", 4, [](auto i, auto& p) { ReadChars(i, p, 0); }},
      {"negative char count", "abcdef", 3, [](auto i, auto& p) { ReadChars(i, p, -1); }},
      {"negative copy count", "abcdef", 3, [](auto i, auto& p) { CopyBytes(i, p, -5); }},
      {"chars past the end", "abcdef", 3, [](auto i, auto& p) { ReadChars(i, p, 4); }},
      {"huge copy count", "abcdef", 0, [](auto i, auto& p) { CopyBytes(i, p, 0xFFFFFFFFLL); }},
      {"count that overflows", "abcdef", 3, [](auto i, auto& p) { CopyBytes(i, p, INT64_MAX); }},
      {"text without NUL", "abcdef", 0, [](auto i, auto& p) { ReadZText(i, p); }},
      {"text whose NUL lies past the body", QByteArray("abc\0", 4), 0,
       [](auto i, auto& p) { ReadZText(i.first(3), p); }},
      {"UTF-16 text without NUL pair", QByteArray("A\0B\0\0", 5), 0, [](auto i, auto& p) { ReadZBytes(i, p, 2); }},
      {"UTF-16 text with unaligned NULs only", QByteArray("A\0\0B", 4), 0,
       [](auto i, auto& p) { ReadZBytes(i, p, 2); }},
      {"frame header cut short", QByteArray("TIT2\0\0\0", 7), 0,
       [](auto i, auto& p) { TID32FrameHeader().Decode(i, p, false); }},
      {"frame body past the end", frameImage, 10,
       [](auto i, auto& p) {
         TID32FrameHeader h;
         // A position of its own, so that decoding the header does not move p, which already
         // stands at the body, byte 10.
         qint64 headerPos = 0;
         h.Decode(i, headerPos, true);
         EXPECT_FALSE(h.BodyFits(i, p));
         // BodyFits only reports; the copy has to raise by itself, since 10 + 5 passes the 13
         // bytes there are.
         CopyBytes(i, p, h.Size);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qint64 pos = c.start;
    EXPECT_THROW(c.read(c.image, pos), EID32);
    EXPECT_EQ(pos, c.start) << "position unchanged";
  }
}

// Size fields of all ones: the plain form reads as a large positive number, the sync-safe
// form as its unmasked sum; neither is negative, and neither body fits.
TEST(Id32Malformed, AllOnesFrameSize) {
  const QByteArray image = QByteArray("TXXX\xFF\xFF\xFF\xFF\0\0", 10) + QByteArray(20, 'x');
  for (const bool syncSafe : {false, true}) {
    SCOPED_TRACE(syncSafe ? "sync-safe" : "plain");
    TID32FrameHeader h;
    qint64 pos = 0;
    h.Decode(image, pos, syncSafe);
    // Sync-safe: 255 * (2^21 + 2^14 + 2^7 + 1) = 538984575. With the top bits masked off it would
    // be 268435455.
    EXPECT_EQ(h.Size, syncSafe ? 538984575 : 4294967295LL);
    EXPECT_FALSE(h.BodyFits(image, pos));
    EXPECT_THROW(CopyBytes(image, pos, h.Size), EID32);
    // Decode moved the position past the 10 header bytes; the failed copy adds nothing to that.
    EXPECT_EQ(pos, 10);
  }
}

TEST(Id32Malformed, StreamHeadersEndCleanly) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::function<void(QIODevice&)> read;
  };
  const auto extended = [](int version) {
    // The version is captured by value because the inner lambda is kept in the table after this
    // call has returned.
    return [version](QIODevice& s) { TID32ExtendedHeader().GetLength(s, version); };
  };
  // Tag headers start after the "ID3" marker, so five bytes end inside the size. The 16 zero bytes
  // after an extended size let the size itself be read in full, so its value is what must be
  // refused.
  const Case cases[] = {
      {"empty tag header", QByteArray(), [](QIODevice& s) { TID32Header().ReadFromStream(s); }},
      {"tag header without size", QByteArray::fromHex("0400000000"), [](QIODevice& s) { TID32Header().ReadFromStream(s); }},
      {"extended size cut short", QByteArray::fromHex("000000"), extended(3)},
      {"v2.3 extended size all ones", QByteArray::fromHex("FFFFFFFF") + QByteArray(16, 0), extended(3)},
      {"v2.4 extended size all ones", QByteArray::fromHex("FFFFFFFF") + QByteArray(16, 0), extended(4)},
      {"v2.4 extended size of 0", QByteArray::fromHex("00000000") + QByteArray(16, 0), extended(4)},
      {"v2.4 extended size of 3", QByteArray::fromHex("00000003") + QByteArray(16, 0), extended(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // QBuffer needs a mutable array, and the table is const.
    QByteArray data = c.bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(c.read(buffer), EID32);
  }
}

TEST(Id32Malformed, TruncatedTagHeaderKeepsTheHeader) {
  QByteArray data = QByteArray::fromHex("03008000");
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  TID32Header header;
  EXPECT_THROW(header.ReadFromStream(buffer), EID32);
  // The stream's bytes say version 3 and set the unsynchronisation flag 0x80, but the size breaks
  // off after one byte. None of them may reach the fields.
  EXPECT_EQ(header.MajorVersion, 4);
  EXPECT_EQ(header.Size, -1);
  EXPECT_FALSE(header.Unsynchronisation);
}

}  // namespace
