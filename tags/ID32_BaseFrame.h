#pragma once
// The base of every ID3v2 frame the tag object keeps. A frame lives in three steps:
// Decode from the tag image, PrepareHeader before a save (it fixes the body size, which
// the tag object sums into the tag header), WriteFrame into the output stream.
//
// The version being written (WriteV24: ID3v2.4, else ID3v2.3) is passed to both
// PrepareHeader and WriteFrame: the text encoding a frame is written in, and so its
// size, depends on it. Call both with the same value; WriteFrame raises EID32 when the
// body no longer has the size PrepareHeader gave the header.
//
// Decoding never reads outside the frame's body. A body that is malformed (cut short,
// an unknown text encoding, a text without its terminator) raises EID32; the frame is
// then absent with its content emptied, and the caller may go on at the body's end
// (the position after the frame header + Header.Size).

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include "tags/id32_frameheader.h"

class TID32BaseFrame {
 public:
  explicit TID32BaseFrame(const QString& FrameID);
  virtual ~TID32BaseFrame() = default;
  TID32BaseFrame(const TID32BaseFrame&) = delete;
  TID32BaseFrame& operator=(const TID32BaseFrame&) = delete;

  QString FrameID;            // upper-cased
  bool SyncSafe = false;      // sizes were sync-safe (Decode) or ID3v2.4 is written (WriteFrame)
  TID32FrameHeader Header;
  bool Present = false;       // the frame holds a value and is written
  QByteArrayView TagData;     // the frame's body bounded view, valid only during Decode
  qint64 Position = 0;        // read position in TagData during Decode

  // Decodes the body that starts at Position (right after the 10-byte frame header read
  // into FrameHeader, whose TagData is the tag image). Returns the position after the
  // body. Earlier content is emptied first, so nothing of a previous decode survives.
  qint64 Decode(const TID32FrameHeader& FrameHeader, qint64 Position, bool SyncSafe);
  // The same for a body on its own, its flags handled already: the header becomes this
  // frame's own id with Body's size and no flags. Every frame of every listed file is
  // decoded so; no header is made for it.
  void DecodeData(QByteArrayView Body, bool SyncSafe);

  // Sets Header.Size from the content as it would be written in the given version and
  // resets the header's id and flags. Text frames without text become absent here.
  virtual void PrepareHeader(bool WriteV24);

  // Writes the frame header and the body. Writes nothing at all when !HasData().
  virtual void WriteFrame(QIODevice& Stream, bool WriteV24);

  // False for a picture, private or CD-table frame that was never given data: such a
  // frame neither counts towards the tag size nor is written, even when present.
  virtual bool HasData() const { return true; }

  // Present and holding data: the tag object writes exactly these frames.
  bool IsWritten() const { return Present && HasData(); }

  // Header.Size + 10.
  qint64 GetTotalFrameSize() const { return Header.Size + TID32FrameHeader::HeaderSize; }

 protected:
  // Empties what a decode fills in, before decoding and after a failed decode.
  virtual void ResetContent() = 0;
  // Reads the body: Body is the tag image cut at the body's end, At the body's start.
  // Present is true on entry; a frame that finds no value sets it false.
  virtual void DecodeBody(QByteArrayView Body, qint64 At) = 0;
  // The body as it is written in the given version.
  virtual QByteArray EncodeBody(bool WriteV24) const = 0;

  // The two flag bytes to write as they are, for a frame kept byte for byte; empty to
  // write the header's own flags.
  virtual QByteArray RawFlagBytes() const { return {}; }

  // The header fields PrepareHeader resets: the id and the six flags.
  void ResetHeader();

 private:
  // Reads the body from BodyStart to Image's end, content emptied beforehand; Position
  // ends at Image's end.
  void DecodeBodyOf(QByteArrayView Image, qint64 BodyStart);
};
