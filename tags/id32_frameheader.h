#pragma once
// The 10-byte ID3v2 frame header: four-character id, body size (sync-safe in ID3v2.4,
// plain big-endian in ID3v2.3) and two flag bytes. The flags are kept and copied but
// never acted on; both versions take them at the ID3v2.3 bit positions.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

class TID32FrameHeader {
 public:
  // The size of a frame header on disk.
  static constexpr qint64 HeaderSize = 10;

  // FrameID is upper-cased.
  explicit TID32FrameHeader(const QString& FrameID = QString());
  // An id that is upper case already (a frame's own), taken as it is: every frame made and
  // decoded makes a header.
  struct UpperCaseID {
    const QString& ID;
  };
  explicit TID32FrameHeader(UpperCaseID FrameID) : FrameID(FrameID.ID) {}

  bool Decoded = false;  // true once Decode has run
  QString FrameID;
  // The tag image Decode read from; valid only while the tag is being decoded.
  QByteArrayView TagData;
  qint64 Size = 0;  // size of the frame body, without the frame header
  bool TagAlterPreservation = false;   // flag byte 1, bit 7
  bool FileAlterPreservation = false;  // flag byte 1, bit 6
  bool ReadOnly = false;               // flag byte 1, bit 5
  bool Compression = false;            // flag byte 2, bit 7
  bool Encryption = false;             // flag byte 2, bit 6
  bool GroupingIdentity = false;       // flag byte 2, bit 5

  // Copies every field, the tag-image view and the six flags included.
  void Assign(const TID32FrameHeader& Source) { *this = Source; }

  // Reads one frame header at Position and advances Position past it. The size is
  // sync-safe when SyncSafe is true, else plain (and never negative). A header that does
  // not fit into Image raises EID32 and changes nothing. Whether the body fits is the
  // caller's check: BodyFits tells.
  void Decode(QByteArrayView Image, qint64& Position, bool SyncSafe);

  // True when a body of Size bytes starting at BodyStart lies inside Image.
  bool BodyFits(QByteArrayView Image, qint64 BodyStart) const {
    return BodyStart >= 0 && BodyStart <= Image.size() && Size <= Image.size() - BodyStart;
  }

  // Writes the header: the id, the size (sync-safe when SyncSafe, that is when ID3v2.4 is
  // written, else plain) and the two flag bytes. An id that is not four characters or a
  // size the chosen form cannot hold raises EID32 before anything is written.
  void WriteToStream(QIODevice& Stream, bool SyncSafe) const;
};
