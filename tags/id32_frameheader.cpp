/*
 * Translates between the ten header bytes and the header's fields. Decoding moves the caller's
 * position on only once the whole header has been read, and encoding fills a memory buffer that
 * reaches the stream in one piece.
 */
#include "tags/id32_frameheader.h"

#include <QBuffer>

#include "tags/id32_functions.h"

using namespace id32;

TID32FrameHeader::TID32FrameHeader(const QString& FrameID) : FrameID(UpperFrameID(FrameID)) {}

void TID32FrameHeader::Decode(QByteArrayView Image, qint64& Position, bool SyncSafe) {
  qint64 At = Position;
  // Read into locals first: a header cut short leaves this one as it was.
  const QString Id = ReadChars(Image, At, 4);
  // The same bytes 00 00 02 01 give 257 when sync-safe (2 * 128 + 1) and 513 when plain.
  const qint64 BodySize = SyncSafe ? ReadSyncSafe(Image, At) : ReadInt32BE(Image, At);
  const quint8 Flags1 = ReadByte(Image, At);
  const quint8 Flags2 = ReadByte(Image, At);

  FrameID = Id;
  Size = BodySize;
  TagAlterPreservation = Flags1 & 0x80;
  FileAlterPreservation = Flags1 & 0x40;
  ReadOnly = Flags1 & 0x20;
  Compression = Flags2 & 0x80;
  Encryption = Flags2 & 0x40;
  GroupingIdentity = Flags2 & 0x20;
  TagData = Image;
  Decoded = true;
  Position = At;
}

void TID32FrameHeader::WriteToStream(QIODevice& Stream, bool SyncSafe) const {
  if (FrameID.size() != 4)
    throw EID32(QStringLiteral("Frame id \"%1\" is not four characters").arg(FrameID));
  // Collected here first, so a size that cannot be encoded raises before Stream has received the
  // id.
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  WriteChars(Buffer, FrameID);
  if (SyncSafe)
    WriteSyncSafe(Buffer, Size);
  else
    WriteInt32BE(Buffer, Size);
  // Flag bits other than the six fields are not kept by Decode and go out as zero.
  WriteByte(Buffer, quint8((TagAlterPreservation ? 0x80 : 0) | (FileAlterPreservation ? 0x40 : 0) |
                           (ReadOnly ? 0x20 : 0)));
  WriteByte(Buffer, quint8((Compression ? 0x80 : 0) | (Encryption ? 0x40 : 0) | (GroupingIdentity ? 0x20 : 0)));
  WriteBytes(Stream, Bytes);
}
