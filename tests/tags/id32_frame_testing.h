#pragma once
// Small helpers for frame tests: decode one frame from a tag image made of its header and
// body, and write a frame the way the tag object does.
#include <QBuffer>

#include "tags/ID32_BaseFrame.h"
#include "tags/id32_error.h"
#include "tags/id32_frameheader.h"

namespace frametest {

// A text beyond ISO-8859-1: only the Unicode encodings carry it.
inline const QString kCyrillic = QString::fromUtf8("\u0416\u0443\u043a");

// The frame header (plain size, flag bytes as given) followed by Body and Trailing.
inline QByteArray frameImage(const char* Id, const QByteArray& Body, const QByteArray& Trailing = {},
                             const QByteArray& Flags = QByteArray(2, '\0')) {
  const quint32 n = quint32(Body.size());
  QByteArray Image(Id, 4);
  for (int s = 24; s >= 0; s -= 8) Image.append(char(n >> s));
  return Image + Flags + Body + Trailing;
}

struct Decoded {
  qint64 end = -1;       // what Decode returned; -1 when it raised
  QString error;         // the EID32 message when it raised
};

// Decodes Frame from Image (one frame header at 0). The image must outlive nothing:
// frames copy what they keep.
inline Decoded decodeImage(TID32BaseFrame& Frame, const QByteArray& Image) {
  TID32FrameHeader Header;
  qint64 Position = 0;
  Header.Decode(Image, Position, false);
  Decoded Result;
  try {
    Result.end = Frame.Decode(Header, Position, false);
  } catch (const EID32& e) {
    Result.error = e.Message();
  }
  return Result;
}

inline Decoded decodeBody(TID32BaseFrame& Frame, const char* Id, const QByteArray& Body) {
  return decodeImage(Frame, frameImage(Id, Body));
}

// PrepareHeader and WriteFrame as the tag object calls them; the frame's bytes.
inline QByteArray writeFrame(TID32BaseFrame& Frame, bool WriteV24) {
  Frame.PrepareHeader(WriteV24);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Frame.WriteFrame(Buffer, WriteV24);
  return Bytes;
}

// The body of a written frame (everything after its 10-byte header).
inline QByteArray writtenBody(TID32BaseFrame& Frame, bool WriteV24) {
  return writeFrame(Frame, WriteV24).mid(TID32FrameHeader::HeaderSize);
}

}  // namespace frametest
