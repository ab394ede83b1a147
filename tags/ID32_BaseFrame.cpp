#include "tags/ID32_BaseFrame.h"

#include <QBuffer>

#include "tags/id32_error.h"
#include "tags/id32_functions.h"

TID32BaseFrame::TID32BaseFrame(const QString& FrameID)
    : FrameID(id32::UpperFrameID(FrameID)), Header(TID32FrameHeader::UpperCaseID{this->FrameID}) {}

namespace {

// The header's id and six flags as a frame of the id FrameID writes them. Taken into the
// decode, which every frame of every listed file passes through.
[[gnu::always_inline]] inline void resetHeaderOf(TID32FrameHeader& Header, QString& FrameID) {
  // A frame decoded again (the frames of every listed file are) holds its own id in its
  // header already: the text is the same one, and taking it again would change nothing.
  if (Header.FrameID.data_ptr().d_ptr() != FrameID.data_ptr().d_ptr() ||
      Header.FrameID.constData() != FrameID.constData() || Header.FrameID.size() != FrameID.size())
    Header.FrameID = FrameID;
  Header.TagAlterPreservation = false;
  Header.FileAlterPreservation = false;
  Header.ReadOnly = false;
  Header.Compression = false;
  Header.Encryption = false;
  Header.GroupingIdentity = false;
}

}  // namespace

// Taken into its callers: every frame of every listed file is decoded through here.
[[gnu::always_inline]] inline void TID32BaseFrame::DecodeBodyOf(QByteArrayView Image, qint64 BodyStart) {
  TagData = Image;
  try {
    Present = true;
    DecodeBody(Image, BodyStart);
  } catch (...) {
    Present = false;
    ResetContent();
    TagData = {};
    throw;
  }
  TagData = {};
  Position = Image.size();
}

void TID32BaseFrame::DecodeData(QByteArrayView Body, bool SyncSafe) {
  this->SyncSafe = SyncSafe;
  Position = 0;
  Header.Decoded = true;
  Header.TagData = {};
  Header.Size = Body.size();
  resetHeaderOf(Header, FrameID);
  Present = false;
  ResetContent();
  DecodeBodyOf(Body, 0);
}

qint64 TID32BaseFrame::Decode(const TID32FrameHeader& FrameHeader, qint64 Position, bool SyncSafe) {
  this->SyncSafe = SyncSafe;
  this->Position = Position;
  Header.Assign(FrameHeader);
  Present = false;
  ResetContent();
  const QByteArrayView Image = FrameHeader.TagData;
  if (!FrameHeader.BodyFits(Image, Position)) {
    TagData = {};
    throw EID32(QStringLiteral("Frame %1 runs past the end of the tag").arg(FrameHeader.FrameID));
  }
  const qint64 End = Position + FrameHeader.Size;
  Header.TagData = {};
  DecodeBodyOf(Image.first(End), Position);
  return End;
}

void TID32BaseFrame::ResetHeader() { resetHeaderOf(Header, FrameID); }

void TID32BaseFrame::PrepareHeader(bool WriteV24) {
  Header.Size = HasData() ? EncodeBody(WriteV24).size() : 0;
  ResetHeader();
}

void TID32BaseFrame::WriteFrame(QIODevice& Stream, bool WriteV24) {
  if (!HasData()) return;
  SyncSafe = WriteV24;
  const QByteArray Body = EncodeBody(WriteV24);
  if (Body.size() != Header.Size)
    throw EID32(QStringLiteral("Frame %1 changed after its header was prepared").arg(FrameID));
  const QByteArray Flags = RawFlagBytes();
  if (Flags.size() == 2) {
    QByteArray HeaderBytes;
    QBuffer Buffer(&HeaderBytes);
    Buffer.open(QIODevice::WriteOnly);
    Header.WriteToStream(Buffer, WriteV24);
    HeaderBytes.replace(TID32FrameHeader::HeaderSize - 2, 2, Flags);
    id32::WriteBytes(Stream, HeaderBytes);
  } else {
    Header.WriteToStream(Stream, WriteV24);
  }
  id32::WriteBytes(Stream, Body);
}
