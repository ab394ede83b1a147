#pragma once
// Byte-level helpers of the ID3v2 code: integers and texts read out of the in-memory
// image of a tag, and written to a stream.
//
// Reading helpers take the image and a position (a 0-based byte offset into it, passed
// by reference) and advance the position past what they read. Every read is bounded by
// the end of the view it is given: to keep a read inside one frame body, pass the image
// cut at the body's end (Image.first(BodyEnd)); positions stay offsets from the start of
// the image. A read that does not fit, a negative count or a missing terminator raises
// EID32 and leaves the position where it was.
//
// Single-byte texts are ISO-8859-1. Writers raise EID32 when the stream takes fewer
// bytes than given, or when a value cannot be represented in the form asked for.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <array>

#include "tags/id32_error.h"

// A growable array of bytes: the type of every binary frame body.
using DynamicArray = QByteArray;

namespace id32 {

// The largest value the 4-byte sync-safe form can hold (28 bits).
inline constexpr qint64 MaxSyncSafe = (qint64(1) << 28) - 1;
// The largest value the 4-byte plain big-endian form can hold.
inline constexpr qint64 MaxInt32BE = 0xFFFFFFFFLL;

// The frame id in upper case. An id that already is (the usual case) is shared, not
// copied: frames are made by the dozen for every tag object.
QString UpperFrameID(const QString& ID);

// Bits[i] = bit i of Value, for i = 0 to 7.
std::array<bool, 8> ByteToBits(quint8 Value);

// The bytes Text takes as a zero-terminated field. A zero-terminated field ends at the
// first NUL, so the text counts up to its first NUL character, plus the terminator:
// length + 1 for an ordinary text, 1 for an empty text or one that starts with NUL.
// WriteZText writes exactly this many bytes.
qint64 TextSizeWithNul(const QString& Text);

// Raises EID32 for a read of Count bytes at Position that does not lie wholly inside the
// image (or a negative Count).
[[noreturn]] void RefuseRead(QByteArrayView Image, qint64 Position, qint64 Count);
// The check of every read below; inline, as frames are read a few bytes at a time.
inline void RequireBytes(QByteArrayView Image, qint64 Position, qint64 Count) {
  if (Count < 0 || Position < 0 || Position > Image.size() || Count > Image.size() - Position)
    RefuseRead(Image, Position, Count);
}

// The Count bytes at Position.
DynamicArray CopyBytes(QByteArrayView Image, qint64& Position, qint64 Count);
// The same bytes where they lie in Image (checked alike, Position moved alike): for the
// decoders that read them at once.
inline QByteArrayView ViewBytes(QByteArrayView Image, qint64& Position, qint64 Count) {
  RequireBytes(Image, Position, Count);
  const QByteArrayView Bytes = Image.sliced(Position, Count);
  Position += Count;
  return Bytes;
}

// Count bytes from the stream's current position; a short read raises EID32. Reads in
// bounded chunks, so a huge Count from a damaged file never allocates more than exists.
DynamicArray ReadStreamBytes(QIODevice& Stream, qint64 Count);

// Four bytes, big-endian, all 32 bits used (so never negative).
inline quint32 ReadInt32BE(QByteArrayView Image, qint64& Position) {
  RequireBytes(Image, Position, 4);
  const auto* b = reinterpret_cast<const quint8*>(Image.data() + Position);
  Position += 4;
  return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

// Four bytes b0..b3 as b0*2^21 + b1*2^14 + b2*2^7 + b3. Bit 7 of each byte is not masked
// off: a damaged size reads as the sum above, which stays below 2^30.
inline quint32 ReadSyncSafe(QByteArrayView Image, qint64& Position) {
  RequireBytes(Image, Position, 4);
  const auto* b = reinterpret_cast<const quint8*>(Image.data() + Position);
  Position += 4;
  return (quint32(b[0]) << 21) + (quint32(b[1]) << 14) + (quint32(b[2]) << 7) + b[3];
}

// The same sum over the first four bytes of Bytes (which must hold at least four).
inline quint32 SyncSafeOfBytes(QByteArrayView Bytes) {
  qint64 Position = 0;
  return ReadSyncSafe(Bytes, Position);
}

// The bytes from Position up to the first NUL run of NulWidth (1 or 2) bytes, without
// the terminator; Position ends after it. With width 2 the terminator is looked for at
// even distances from Position (UTF-16 code units). A missing terminator raises EID32.
QByteArray ReadZBytes(QByteArrayView Image, qint64& Position, int NulWidth = 1);
// The same bytes where they lie in Image.
QByteArrayView ViewZBytes(QByteArrayView Image, qint64& Position, int NulWidth = 1);
// Where the first NUL code unit (two zero bytes at an even distance from At) lies in the
// bytes from At to End, End - At even; End when there is none.
qint64 FindNulUnit(const char* Data, qint64 At, qint64 End);

// The ISO-8859-1 characters from Position up to the first NUL byte; Position ends after
// that NUL (a NUL at Position gives an empty text and Position + 1).
QString ReadZText(QByteArrayView Image, qint64& Position);

// Exactly Count bytes as ISO-8859-1 characters, NULs included. A Count of 0 reads
// nothing; a negative Count is refused.
QString ReadChars(QByteArrayView Image, qint64& Position, qint64 Count);

// One byte.
inline quint8 ReadByte(QByteArrayView Image, qint64& Position) {
  RequireBytes(Image, Position, 1);
  return quint8(Image[Position++]);
}

// Every byte of the array.
void WriteBytes(QIODevice& Stream, QByteArrayView Bytes);
// The characters of Text as ISO-8859-1 ("?" for a character it cannot hold), no terminator.
void WriteChars(QIODevice& Stream, const QString& Text);
// The characters of Text up to its first NUL, then one NUL byte (TextSizeWithNul bytes).
void WriteZText(QIODevice& Stream, const QString& Text);
// Four bytes, big-endian; Value must lie in 0 .. MaxInt32BE.
void WriteInt32BE(QIODevice& Stream, qint64 Value);
// Four bytes of 7 bits each, most significant first; Value must lie in 0 .. MaxSyncSafe.
void WriteSyncSafe(QIODevice& Stream, qint64 Value);
// One byte.
void WriteByte(QIODevice& Stream, quint8 Value);

}  // namespace id32
