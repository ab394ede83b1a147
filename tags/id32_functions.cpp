#include "tags/id32_functions.h"

#include <QtAlgorithms>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace id32 {

QString UpperFrameID(const QString& ID) {
  // Every frame made passes here, its id nearly always in upper case already.
  const char16_t* const Units = QStringView(ID).utf16();
  for (qsizetype i = 0; i < ID.size(); ++i)
    if (Units[i] >= 0x80 || char16_t(Units[i] - u'a') < 26) return ID.toUpper();
  return ID;
}

namespace {

// Text up to (not including) its first NUL character.
QStringView beforeNul(const QString& Text) {
  const qsizetype nul = Text.indexOf(QChar(0));
  return nul < 0 ? QStringView(Text) : QStringView(Text).first(nul);
}

void writeAll(QIODevice& Stream, QByteArrayView Bytes) {
  if (Bytes.isEmpty()) return;
  if (Stream.write(Bytes.data(), Bytes.size()) != Bytes.size())
    throw EID32(QStringLiteral("Could not write %1 bytes: %2").arg(Bytes.size()).arg(Stream.errorString()));
}

}  // namespace

void RefuseRead(QByteArrayView Image, qint64 Position, qint64 Count) {
  if (Count < 0)
    throw EID32(QStringLiteral("Negative byte count %1 at offset %2").arg(Count).arg(Position));
  throw EID32(QStringLiteral("Read of %1 bytes at offset %2 runs past the end of the tag data (%3 bytes)")
                  .arg(Count)
                  .arg(Position)
                  .arg(Image.size()));
}

std::array<bool, 8> ByteToBits(quint8 Value) {
  std::array<bool, 8> Bits{};
  for (int i = 0; i < 8; ++i) Bits[i] = (Value >> i) & 1;
  return Bits;
}

qint64 TextSizeWithNul(const QString& Text) { return beforeNul(Text).size() + 1; }

DynamicArray CopyBytes(QByteArrayView Image, qint64& Position, qint64 Count) {
  return ViewBytes(Image, Position, Count).toByteArray();
}

DynamicArray ReadStreamBytes(QIODevice& Stream, qint64 Count) {
  if (Count < 0) throw EID32(QStringLiteral("Negative byte count %1").arg(Count));
  // Where the stream holds them all, they are read into room of their size: a large tag
  // (a cover of many megabytes, a tag of millions of frames) is not copied again as room
  // grows. From any other stream they are read a chunk at a time, so that a size no stream
  // holds costs no more than the stream does hold.
  if (!Stream.isSequential() && Count <= Stream.size() - Stream.pos()) {
    DynamicArray Bytes(Count, Qt::Uninitialized);
    for (qint64 Got = 0; Got < Count;) {
      const qint64 Read = Stream.read(Bytes.data() + Got, Count - Got);
      if (Read <= 0) throw EID32(QStringLiteral("Stream ended after %1 of %2 bytes").arg(Got).arg(Count));
      Got += Read;
    }
    return Bytes;
  }
  constexpr qint64 Chunk = 64 * 1024;
  DynamicArray Bytes;
  while (Bytes.size() < Count) {
    const QByteArray got = Stream.read(qMin(Chunk, Count - Bytes.size()));
    if (got.isEmpty())
      throw EID32(QStringLiteral("Stream ended after %1 of %2 bytes").arg(Bytes.size()).arg(Count));
    Bytes += got;
  }
  return Bytes;
}

QByteArray ReadZBytes(QByteArrayView Image, qint64& Position, int NulWidth) {
  return ViewZBytes(Image, Position, NulWidth).toByteArray();
}

QByteArrayView ViewZBytes(QByteArrayView Image, qint64& Position, int NulWidth) {
  if (NulWidth != 1 && NulWidth != 2)
    throw EID32(QStringLiteral("Unsupported terminator width %1").arg(NulWidth));
  RequireBytes(Image, Position, 0);
  // Every user text and comment of every listed file passes here: the terminator is found
  // by the C library's search for a byte, or by a step over two-byte units.
  const char* const Data = Image.data();
  qint64 At = -1;
  if (NulWidth == 1) {
    if (const void* Found = Image.size() > Position ? std::memchr(Data + Position, 0, size_t(Image.size() - Position)) : nullptr)
      At = static_cast<const char*>(Found) - Data;
  } else {
    const qint64 End = Position + ((Image.size() - Position) & ~qint64(1));
    if (const qint64 Nul = FindNulUnit(Data, Position, End); Nul < End) At = Nul;
  }
  if (At >= 0) {
    const QByteArrayView Bytes = Image.sliced(Position, At - Position);
    Position = At + NulWidth;
    return Bytes;
  }
  throw EID32(QStringLiteral("Text at offset %1 has no terminating NUL").arg(Position));
}

qint64 FindNulUnit(const char* Data, qint64 At, qint64 End) {
  // Eight units are looked at at once: every UTF-16 text of every listed file passes here.
#if defined(__SSE2__)
  const __m128i Zero = _mm_setzero_si128();
  for (; End - At >= 16; At += 16) {
    const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + At));
    if (const int Nul = _mm_movemask_epi8(_mm_cmpeq_epi16(Units, Zero)))
      return At + qCountTrailingZeroBits(unsigned(Nul));
  }
#endif
  for (; At < End; At += 2)
    if (Data[At] == 0 && Data[At + 1] == 0) return At;
  return End;
}

QString ReadZText(QByteArrayView Image, qint64& Position) {
  return QString::fromLatin1(ViewZBytes(Image, Position, 1));
}

QString ReadChars(QByteArrayView Image, qint64& Position, qint64 Count) {
  RequireBytes(Image, Position, Count);
  const QString Text = QString::fromLatin1(Image.sliced(Position, Count));
  Position += Count;
  return Text;
}


void WriteBytes(QIODevice& Stream, QByteArrayView Bytes) { writeAll(Stream, Bytes); }

void WriteChars(QIODevice& Stream, const QString& Text) { writeAll(Stream, Text.toLatin1()); }

void WriteZText(QIODevice& Stream, const QString& Text) {
  QByteArray Bytes = beforeNul(Text).toLatin1();
  Bytes.append('\0');
  writeAll(Stream, Bytes);
}

void WriteInt32BE(QIODevice& Stream, qint64 Value) {
  if (Value < 0 || Value > MaxInt32BE)
    throw EID32(QStringLiteral("%1 does not fit a 32-bit size field").arg(Value));
  const char Bytes[4] = {char(Value >> 24), char(Value >> 16), char(Value >> 8), char(Value)};
  writeAll(Stream, QByteArrayView(Bytes, 4));
}

void WriteSyncSafe(QIODevice& Stream, qint64 Value) {
  if (Value < 0 || Value > MaxSyncSafe)
    throw EID32(QStringLiteral("%1 does not fit a sync-safe size field (at most %2)").arg(Value).arg(MaxSyncSafe));
  const char Bytes[4] = {char((Value >> 21) & 0x7F), char((Value >> 14) & 0x7F), char((Value >> 7) & 0x7F),
                         char(Value & 0x7F)};
  writeAll(Stream, QByteArrayView(Bytes, 4));
}

void WriteByte(QIODevice& Stream, quint8 Value) {
  const char Byte = char(Value);
  writeAll(Stream, QByteArrayView(&Byte, 1));
}

}  // namespace id32
