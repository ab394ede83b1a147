#pragma once
// The 10-byte ID3v2 tag header: "ID3", major version, revision, flag byte, and the size
// of the tag after the header in sync-safe form.

#include <QByteArrayView>
#include <QIODevice>

class TID32Header {
 public:
  // The size of the header itself on disk.
  static constexpr qint64 HeaderSize = 10;

  quint8 Revision = 0;
  quint8 MajorVersion = 4;  // 3 for ID3v2.3, 4 for ID3v2.4
  // Size of the tag after its header (extended header, frames and padding); -1 until
  // read or set. Held in 64 bits so that no size given to SetForWrite is ever cut short.
  qint64 Size = -1;
  bool Unsynchronisation = false;  // flag bit 7
  bool ExtendedHeader = false;     // flag bit 6
  bool Experimental = false;       // flag bit 5
  bool OtherFlags = false;         // any of flag bits 4 to 0

  // Reads the header from a stream positioned just after the three marker bytes "ID3".
  // A truncated header raises EID32 and leaves every field as it was.
  void ReadFromStream(QIODevice& Stream);
  // The same from the seven bytes after the marker, wherever they lie; fewer raise EID32
  // and change nothing.
  void ReadFromBytes(QByteArrayView Bytes);

  bool IsSupportedVersion() const { return MajorVersion == 3 || MajorVersion == 4; }
  bool IsVersion22() const { return MajorVersion == 2; }
  // The whole tag on disk: Size + the header.
  qint64 GetTotalSize() const { return Size + HeaderSize; }

  // Prepares a header for writing: the given size, version 2.4 or 2.3, revision 0, no flags.
  void SetForWrite(qint64 Size, bool WriteV24);

  // Writes the 10 header bytes. A size that the sync-safe form cannot hold (negative, or
  // 2^28 and more) raises EID32 before anything is written.
  void WriteToStream(QIODevice& Stream) const;
};
