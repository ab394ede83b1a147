/*
 * Turns the seven bytes after the "ID3" marker into fields, and the fields back into a full
 * ten-byte header. Both readers end in ReadFromBytes. WriteToStream takes the fields as they
 * stand, so flags from an earlier read are written again unless SetForWrite has cleared them.
 */
#include "tags/id32_header.h"

#include <QBuffer>

#include "tags/id32_functions.h"

using namespace id32;

void TID32Header::ReadFromStream(QIODevice& Stream) {
  // Major version, revision, flags and the 4 size bytes follow the marker.
  char Read[HeaderSize - 3];
  if (Stream.read(Read, sizeof Read) != qint64(sizeof Read)) throw EID32(QStringLiteral("Stream ended within the tag header"));
  ReadFromBytes(QByteArrayView(Read, sizeof Read));
}

void TID32Header::ReadFromBytes(QByteArrayView Bytes) {
  qint64 Position = 0;
  const quint8 Major = ReadByte(Bytes, Position);
  const quint8 Rev = ReadByte(Bytes, Position);
  const quint8 Flags = ReadByte(Bytes, Position);
  const quint32 TagSize = ReadSyncSafe(Bytes, Position);

  // Fields are set only once all four reads have succeeded, since each may raise EID32 on short
  // input.
  MajorVersion = Major;
  Revision = Rev;
  Unsynchronisation = Flags & 0x80;
  ExtendedHeader = Flags & 0x40;
  Experimental = Flags & 0x20;
  OtherFlags = Flags & 0x1F;
  Size = TagSize;
}

void TID32Header::SetForWrite(qint64 Size, bool WriteV24) {
  this->Size = Size;
  MajorVersion = WriteV24 ? 4 : 3;
  Revision = 0;
  Unsynchronisation = ExtendedHeader = Experimental = OtherFlags = false;
}

void TID32Header::WriteToStream(QIODevice& Stream) const {
  // Built in memory first, so a size that cannot be written leaves the stream untouched.
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  WriteChars(Buffer, QStringLiteral("ID3"));
  WriteByte(Buffer, MajorVersion);
  WriteByte(Buffer, Revision);
  WriteByte(Buffer, quint8((Unsynchronisation ? 0x80 : 0) | (ExtendedHeader ? 0x40 : 0) |
                           (Experimental ? 0x20 : 0) | (OtherFlags ? 0x10 : 0)));
  // Refuses a size outside 28 bits; 300 becomes 00 00 02 2C, as 2 * 128 + 44.
  WriteSyncSafe(Buffer, Size);
  WriteBytes(Stream, Bytes);
}
