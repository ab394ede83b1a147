/*
 * Checks the low-level readers and writers for bytes, sizes and text that tag code builds on.
 * Readers over an image take a position by reference and move it past what they consumed, so
 * nearly every read is followed by a check of that position. Writers go to a QBuffer whose array
 * is then compared byte for byte. Values that do not fit, short reads and failed writes must raise
 * EID32.
 */
#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

#include "tags/id32_functions.h"

using namespace id32;

namespace {

// Runs one or more writes against a fresh buffer and returns the bytes. QBuffer stores straight
// into the array, so nothing needs flushing before the return.
QByteArray writtenBy(const std::function<void(QIODevice&)>& write) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  write(buffer);
  return out;
}

TEST(Id32Functions, ByteToBitsTakesBitIAtIndexI) {
  const auto bits = ByteToBits(0xA5);  // 1010 0101
  const std::array<bool, 8> expected{true, false, true, false, false, true, false, true};
  EXPECT_EQ(bits, expected);
}

// Four size bytes read both ways. Bit 7 of a sync-safe byte is not masked, so damaged
// sizes read as the plain sum; plain sizes use all 32 bits and are never negative.
TEST(Id32Functions, FourByteIntegers) {
  // Sync-safe bytes weigh 2^21, 2^14, 128 and 1, plain ones 2^24, 2^16, 256 and 1. So 00000201 is
  // 2 * 128 + 1 = 257 in the first form and 2 * 256 + 1 = 513 in the second.
  struct Case {
    QByteArray bytes;
    quint32 syncSafe;
    quint32 plain;
  };
  const Case cases[] = {
      {QByteArray::fromHex("00000201"), 257, 513},
      {QByteArray::fromHex("000001FF"), 383, 511},
      {QByteArray::fromHex("00000100"), 128, 256},
      {QByteArray::fromHex("7F7F7F7F"), (1u << 28) - 1, 0x7F7F7F7Fu},
      {QByteArray::fromHex("FFFFFFFF"), 255u * (1u << 21) + 255u * (1u << 14) + 255u * 128u + 255u, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    const QByteArray image = "xx" + c.bytes + "yy";  // read from the middle of an image
    qint64 pos = 2;
    EXPECT_EQ(ReadSyncSafe(image, pos), c.syncSafe);
    EXPECT_EQ(pos, 6);
    // The first read moved the position to 6, so it is set back to read the same four bytes in the
    // other form.
    pos = 2;
    EXPECT_EQ(ReadInt32BE(image, pos), c.plain);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(SyncSafeOfBytes(c.bytes), c.syncSafe);
  }
}

// 1000 is 7 * 128 + 104, hence 0768 in sync-safe form, against 03E8 plain. The rows on either side
// of each maximum pin down where refusal begins.
TEST(Id32Functions, SizeWriters) {
  struct Case {
    qint64 value;
    bool syncSafe;
    const char* hex;  // nullptr: refused
  };
  const Case cases[] = {
      {0, true, "00000000"},
      {257, true, "00000201"},
      {1000, true, "00000768"},
      {MaxSyncSafe, true, "7F7F7F7F"},
      {MaxSyncSafe + 1, true, nullptr},  // 256 MiB: the sync-safe form cannot hold it
      {-1, true, nullptr},
      {1000, false, "000003E8"},
      {MaxSyncSafe + 1, false, "10000000"},
      {MaxInt32BE, false, "FFFFFFFF"},
      {MaxInt32BE + 1, false, nullptr},
      {-1, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << (c.syncSafe ? " sync-safe" : " plain"));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const auto write = [&] { c.syncSafe ? WriteSyncSafe(buffer, c.value) : WriteInt32BE(buffer, c.value); };
    if (!c.hex) {
      EXPECT_THROW(write(), EID32);
      EXPECT_TRUE(out.isEmpty()) << "nothing is written for a refused size";
      continue;
    }
    write();
    EXPECT_EQ(out.toHex().toUpper(), QByteArray(c.hex));
    qint64 pos = 0;
    // Negative values were refused above, so the cast to unsigned cannot change the value
    // compared.
    EXPECT_EQ(c.syncSafe ? ReadSyncSafe(out, pos) : ReadInt32BE(out, pos), quint64(c.value)) << "round trip";
  }
}

// With a NUL width of 2 the terminator is a whole zero pair, counted from the start position and
// not from the image's beginning. In 41 00 00 42 00 00 the zeros at offsets 1 and 2 belong to
// different pairs, so the text runs on and the position ends at 6. The terminator is consumed but
// not returned.
TEST(Id32Functions, ZeroTerminatedReads) {
  struct Case {
    QByteArray image;
    qint64 start;
    int nulWidth;
    QByteArray expected;
    qint64 endPos;
  };
  const Case cases[] = {
      {QByteArray("\0abc", 4), 0, 1, "", 1},                          // NUL at Position: empty, one on
      {QByteArray("abc\0def\0", 8), 0, 1, "abc", 4},
      {QByteArray("abc\0def\0", 8), 4, 1, "def", 8},
      {QByteArray("A\0B\0\0\0C\0", 8), 0, 2, QByteArray("A\0B\0", 4), 6},  // UTF-16LE "AB"
      {QByteArray("A\0\0B\0\0", 6), 0, 2, QByteArray("A\0\0B", 4), 6},  // the NUL pair must be aligned
      {QByteArray("x\0\0", 3), 1, 2, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image.toHex().toStdString());
    qint64 pos = c.start;
    EXPECT_EQ(ReadZBytes(c.image, pos, c.nulWidth), c.expected);
    EXPECT_EQ(pos, c.endPos);
  }
}

TEST(Id32Functions, TextReadsAreLatin1) {
  // The length is given explicitly because the data holds NULs, at which a plain literal would be
  // cut off.
  const QByteArray image("Caf\xE9\0x\0y", 8);
  qint64 pos = 0;
  EXPECT_EQ(ReadZText(image, pos), QString::fromUtf8("Café"));
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(ReadChars(image, pos, 3), QString::fromLatin1("x\0y", 3)) << "NULs are kept";
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(ReadChars(image, pos, 0), QString());
  EXPECT_EQ(pos, 8);
  pos = 3;
  // The byte must come back as 233; a signed char would make it negative.
  EXPECT_EQ(ReadByte(image, pos), 0xE9);
  EXPECT_EQ(pos, 4);
  pos = 1;
  EXPECT_EQ(CopyBytes(image, pos, 3), QByteArray("af\xE9"));
  EXPECT_EQ(pos, 4);
}

// A zero-terminated field ends at its first NUL, so what TextSizeWithNul counts is
// exactly what WriteZText writes: frame sizes computed from it always match the bytes.
TEST(Id32Functions, ZeroTerminatedWritesMatchTheirSize) {
  // A character outside ISO-8859-1 becomes a single question mark, so the three characters of the
  // euro row take 4 bytes with the NUL. Text with an inner NUL counts only up to it: 3 bytes, not
  // 6.
  struct Case {
    QString text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"", QByteArray(1, '\0')},
      {QString(QChar(0)), QByteArray(1, '\0')},
      {"Title", QByteArray("Title\0", 6)},
      {QString::fromUtf8("Café"), QByteArray("Caf\xE9\0", 5)},
      {QString::fromUtf8("5 €"), QByteArray("5 ?\0", 4)},  // not in ISO-8859-1
      {QString::fromLatin1("ab\0cd", 5), QByteArray("ab\0", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QByteArray out = writtenBy([&](QIODevice& s) { WriteZText(s, c.text); });
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(TextSizeWithNul(c.text), out.size());
  }
  // Unlike WriteZText, WriteChars adds no terminator, so empty text writes nothing at all.
  EXPECT_EQ(writtenBy([](QIODevice& s) { WriteChars(s, QString::fromUtf8("Né 5 €")); }), QByteArray("N\xE9 5 ?"));
  EXPECT_EQ(writtenBy([](QIODevice& s) { WriteChars(s, ""); }), QByteArray());
  EXPECT_EQ(writtenBy([](QIODevice& s) {
              WriteByte(s, 0xFF);
              WriteBytes(s, QByteArray("\0\1", 2));
            }),
            QByteArray("\xFF\0\1", 3));
}

TEST(Id32Functions, StreamReadsAndWritesFailCleanly) {
  QByteArray data("0123456789");
  QBuffer in(&data);
  in.open(QIODevice::ReadOnly);
  in.seek(2);
  EXPECT_EQ(ReadStreamBytes(in, 3), QByteArray("234"));
  EXPECT_EQ(ReadStreamBytes(in, 0), QByteArray());
  // The seek to 2 and the read of 3 leave the stream at 5 of its 10 bytes, so asking for 6 is one
  // too many.
  EXPECT_THROW(ReadStreamBytes(in, 6), EID32) << "only 5 bytes are left";
  in.seek(0);
  EXPECT_THROW(ReadStreamBytes(in, qint64(1) << 40), EID32) << "a huge count from a damaged size";
  EXPECT_THROW(ReadStreamBytes(in, -1), EID32);

  // A QBuffer opened read-only rejects writes, which stands in for a failing device; the data must
  // stay as it was.
  QBuffer readOnly(&data);
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_THROW(WriteByte(readOnly, 1), EID32) << "a failed write is reported";
  EXPECT_THROW(WriteZText(readOnly, "x"), EID32);
  EXPECT_EQ(data, "0123456789");
}

}  // namespace
