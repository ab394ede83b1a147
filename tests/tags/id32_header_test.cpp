/*
 * Checks the tag header and the length of the extended header. Reading starts after the "ID3"
 * mark, which the caller has already consumed, while writing puts the mark out itself, so seven
 * bytes read become ten written. A header gets its version, flags and size from ReadFromStream or
 * SetForWrite, and one of these must come before WriteToStream. Sizes here are sync-safe, except
 * in the v2.3 extended header.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "tags/id32_error.h"
#include "tags/id32_extendedheader.h"
#include "tags/id32_header.h"

namespace {

TEST(Id32Header, CreatedDefaults) {
  const TID32Header h;
  EXPECT_EQ(h.MajorVersion, 4);
  EXPECT_EQ(h.Revision, 0);
  // The size -1 marks a header that was neither read nor set; WriteToStream refuses it.
  EXPECT_EQ(h.Size, -1);
  EXPECT_FALSE(h.Unsynchronisation || h.ExtendedHeader || h.Experimental || h.OtherFlags);
}

// The seven bytes after "ID3": version, revision, flags, sync-safe size.
TEST(Id32Header, ReadFromStream) {
  // In the flag byte 80 is unsynchronisation, 40 the extended header and 20 experimental; other
  // bits are gathered in one value, so 01 sets only that. Versions 2 and 5 are still read without
  // an error, and the caller has to ask whether they are supported.
  struct Case {
    const char* hex;
    int major, revision;
    bool unsync, extended, experimental, other;
    qint64 size;
    bool supported, v22;
  };
  const Case cases[] = {
      {"03000000000201", 3, 0, false, false, false, false, 257, true, false},
      {"04010000000768", 4, 1, false, false, false, false, 1000, true, false},
      {"04008000000001", 4, 0, true, false, false, false, 1, true, false},
      {"03004000000001", 3, 0, false, true, false, false, 1, true, false},
      {"03002000000001", 3, 0, false, false, true, false, 1, true, false},
      {"0300017F7F7F7F", 3, 0, false, false, false, true, (1 << 28) - 1, true, false},
      {"0300FF00000000", 3, 0, true, true, true, true, 0, true, false},
      {"02000000000100", 2, 0, false, false, false, false, 128, false, true},
      {"05000000000100", 5, 0, false, false, false, false, 128, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    QByteArray data = QByteArray::fromHex(c.hex) + "rest";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TID32Header h;
    h.ReadFromStream(buffer);
    // The stream must stop right behind the size, with the bytes that follow left for the next
    // reader.
    EXPECT_EQ(buffer.pos(), 7);
    EXPECT_EQ(h.MajorVersion, c.major);
    EXPECT_EQ(h.Revision, c.revision);
    EXPECT_EQ(h.Unsynchronisation, c.unsync);
    EXPECT_EQ(h.ExtendedHeader, c.extended);
    EXPECT_EQ(h.Experimental, c.experimental);
    EXPECT_EQ(h.OtherFlags, c.other);
    EXPECT_EQ(h.Size, c.size);
    // The stated size leaves out the ten header bytes, "ID3" included: 257 gives 267.
    EXPECT_EQ(h.GetTotalSize(), c.size + 10);
    EXPECT_EQ(h.IsSupportedVersion(), c.supported);
    EXPECT_EQ(h.IsVersion22(), c.v22);
  }
}

TEST(Id32Header, WriteAfterSetForWrite) {
  struct Case {
    qint64 size;
    bool v24;
    const char* hex;  // nullptr: refused
  };
  const Case cases[] = {
      {1000, false, "4944330300000000 0768"},
      {1000, true, "4944330400000000 0768"},
      {0, true, "4944330400000000 0000"},
      {(1 << 28) - 1, false, "494433030000 7F7F7F7F"},
      {1 << 28, true, nullptr},  // 256 MiB and more cannot be written sync-safe
      {-1, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.v24 ? " v2.4" : " v2.3"));
    // Start from a header read with every flag and a revision, which SetForWrite clears.
    QByteArray in = QByteArray::fromHex("0407F000000001");
    QBuffer inBuffer(&in);
    inBuffer.open(QIODevice::ReadOnly);
    TID32Header h;
    h.ReadFromStream(inBuffer);
    // Called outside the throw check, so it has to accept even a size that cannot be written; the
    // refusal comes from WriteToStream.
    h.SetForWrite(c.size, c.v24);
    QByteArray out;
    QBuffer outBuffer(&out);
    outBuffer.open(QIODevice::WriteOnly);
    if (!c.hex) {
      EXPECT_THROW(h.WriteToStream(outBuffer), EID32);
      EXPECT_TRUE(out.isEmpty());
      continue;
    }
    h.WriteToStream(outBuffer);
    EXPECT_EQ(out, QByteArray::fromHex(c.hex));
  }
}

// Without SetForWrite in between, version, revision and flags must come back as read. That
// includes bit 10, which has no member of its own and survives through OtherFlags.
TEST(Id32Header, FlagsRoundTrip) {
  for (const char* hex : {"03008000000201", "03004000000201", "03002000000201", "03001000000201", "0403F00000007F"}) {
    SCOPED_TRACE(hex);
    QByteArray in = QByteArray::fromHex(hex);
    QBuffer inBuffer(&in);
    inBuffer.open(QIODevice::ReadOnly);
    TID32Header h;
    h.ReadFromStream(inBuffer);
    QByteArray out;
    QBuffer outBuffer(&out);
    outBuffer.open(QIODevice::WriteOnly);
    h.WriteToStream(outBuffer);
    EXPECT_EQ(out, "ID3" + in);
  }
  TID32Header never;
  QByteArray out;
  QBuffer outBuffer(&out);
  outBuffer.open(QIODevice::WriteOnly);
  EXPECT_THROW(never.WriteToStream(outBuffer), EID32) << "a header never read or set has no size";
}

// The result always includes the four size bytes. For v2.3 they are added, so 0000000A gives 10 +
// 4 = 14; for v2.4 the value already counts them, and 00000100 is 128.
TEST(Id32ExtendedHeader, LengthCountsTheSizeField) {
  struct Case {
    const char* hex;
    int version;
    qint64 length;
  };
  const Case cases[] = {
      {"00000006", 3, 10},   // v2.3: the field does not count itself
      {"0000000A", 3, 14},
      {"00000006", 4, 6},    // v2.4: sync-safe and counts itself
      {"00000100", 4, 128},
      {"00000004", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    QByteArray data = QByteArray::fromHex(c.hex) + QByteArray(200, 0);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(TID32ExtendedHeader().GetLength(buffer, c.version), c.length);
    // Only the size field may be consumed, although 200 more bytes follow it.
    EXPECT_EQ(buffer.pos(), 4);
  }
}

}  // namespace
