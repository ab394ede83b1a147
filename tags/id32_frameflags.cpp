/*
 * Takes a stored frame body apart by its format flags, either to hand the bare data to a frame
 * decoder or to lay the frame out again for another version. Both paths go through split, which
 * yields the same Parts for either version, so the version's bit positions and byte order matter
 * only there and where the output is built. Decoding also unpacks compressed data against the
 * caller's budget; conversion leaves it packed and moves only the bytes around it.
 */
#include "tags/id32_frameflags.h"

#include "tags/id32_compression.h"
#include "tags/id32_error.h"
#include "tags/id32_functions.h"
#include "tags/id32_unsynchronisation.h"

namespace id32 {

namespace {

namespace v23 {
constexpr quint8 Compression = 0x80, Encryption = 0x40, Grouping = 0x20;
}
namespace v24 {
constexpr quint8 Grouping = 0x40, Compression = 0x08, Encryption = 0x04, Unsynchronisation = 0x02, DataLength = 0x01;
}

// A frame body split into the bytes its flags add and the frame data.
struct Parts {
  bool Compressed = false, Encrypted = false, Grouped = false;
  quint8 Group = 0, Method = 0;
  std::optional<quint32> DataLength;  // the data's size before compression/unsynchronisation
  QByteArray Data;
};

Parts split(QByteArrayView Stored, FrameFlags Flags, int MajorVersion, bool TagUnsynchronised) {
  Parts p;
  qint64 Pos = 0;
  if (MajorVersion == 4) {
    // Undone before the added bytes are read: they are covered too, and Pos counts in the restored
    // body.
    const bool unsync = (Flags.Format & v24::Unsynchronisation) || TagUnsynchronised;
    const QByteArray Body = unsync ? UndoUnsynchronisation(Stored) : Stored.toByteArray();
    p.Compressed = Flags.Format & v24::Compression;
    p.Encrypted = Flags.Format & v24::Encryption;
    p.Grouped = Flags.Format & v24::Grouping;
    // Each read moves Pos on, so the order of these reads is the layout itself; swapping two would
    // mix up their values and still end at the same data.
    if (p.Grouped) p.Group = ReadByte(Body, Pos);
    if (p.Encrypted) p.Method = ReadByte(Body, Pos);
    if (Flags.Format & v24::DataLength) p.DataLength = ReadSyncSafe(Body, Pos);
    p.Data = Body.sliced(Pos);
  } else {
    p.Compressed = Flags.Format & v23::Compression;
    p.Encrypted = Flags.Format & v23::Encryption;
    p.Grouped = Flags.Format & v23::Grouping;
    if (p.Compressed) p.DataLength = ReadInt32BE(Stored, Pos);
    if (p.Encrypted) p.Method = ReadByte(Stored, Pos);
    if (p.Grouped) p.Group = ReadByte(Stored, Pos);
    p.Data = Stored.sliced(Pos).toByteArray();
  }
  return p;
}

// The status bits sit one place higher in v2.3 than in v2.4.
quint8 moveStatus(quint8 Status, int From, int To) {
  if (From == To) return Status;
  // Read-only is 0x20 in v2.3 and 0x10 in v2.4. The masks keep just the three status bits, so a
  // stray bit such as 0x01 is not carried over.
  return To == 3 ? quint8((Status << 1) & 0xE0) : quint8((Status >> 1) & 0x70);
}

QByteArray lengthBytes(quint32 Value, bool SyncSafe) {
  QByteArray Bytes(4, '\0');
  for (int i = 3; i >= 0; --i) {
    // The lowest bits go into the last byte first. 200 becomes 00 00 01 48 (hex) when sync-safe,
    // as 1 * 128 + 72, and 00 00 00 C8 when plain.
    Bytes[i] = char(SyncSafe ? (Value & 0x7F) : (Value & 0xFF));
    Value >>= SyncSafe ? 7 : 8;
  }
  return Bytes;
}

}  // namespace

bool IsOpaque(FrameFlags Flags, int MajorVersion) {
  return Flags.Format & (MajorVersion == 4 ? v24::Encryption : v23::Encryption);
}

bool IsCompressed(FrameFlags Flags, int MajorVersion) {
  return Flags.Format & (MajorVersion == 4 ? v24::Compression : v23::Compression);
}

std::optional<QByteArray> DecodableBody(QByteArrayView Stored, FrameFlags Flags, int MajorVersion,
                                        bool TagUnsynchronised, qint64& UnpackBudget) {
  // Tested before the split, so a frame both encrypted and compressed never reaches zlib and
  // spends none of the budget.
  if (IsOpaque(Flags, MajorVersion)) return std::nullopt;
  Parts p = split(Stored, Flags, MajorVersion, TagUnsynchronised);
  if (p.Compressed) return UnpackFrameData(p.Data, UnpackBudget);
  return std::move(p.Data);
}

StoredFrame ConvertStoredFrame(const StoredFrame& Frame, int ReadVersion, bool TagUnsynchronised, int WriteVersion) {
  // An ID3v2.4 frame from an unsynchronised tag is laid out anew even for ID3v2.4, since its bytes
  // rely on the tag's flag. One with only its own unsynchronisation bit is copied with that bit.
  if (ReadVersion == WriteVersion && !(WriteVersion == 4 && TagUnsynchronised)) return Frame;
  const Parts p = split(Frame.Body, Frame.Flags, ReadVersion, ReadVersion == 4 && TagUnsynchronised);
  StoredFrame Out;
  Out.Flags.Status = moveStatus(Frame.Flags.Status, ReadVersion, WriteVersion);
  if (WriteVersion == 4) {
    // Grouping byte, method byte, then the length; no unsynchronisation is written.
    if (p.Grouped) Out.Flags.Format |= v24::Grouping, Out.Body.append(char(p.Group));
    if (p.Encrypted) Out.Flags.Format |= v24::Encryption, Out.Body.append(char(p.Method));
    if (p.Compressed) Out.Flags.Format |= v24::Compression;
    if (p.DataLength) Out.Flags.Format |= v24::DataLength, Out.Body.append(lengthBytes(*p.DataLength, true));
  } else {
    // The length is written for compressed frames alone: an indicator on an uncompressed v2.4
    // frame has no counterpart here and is dropped.
    if (p.Compressed) {
      // v2.3 needs the decompressed size; v2.4 tells it only through the length indicator.
      if (!p.DataLength)
        throw EID32(QStringLiteral("A compressed frame without its data length cannot be written as ID3v2.3"));
      Out.Flags.Format |= v23::Compression;
      Out.Body.append(lengthBytes(*p.DataLength, false));
    }
    if (p.Encrypted) Out.Flags.Format |= v23::Encryption, Out.Body.append(char(p.Method));
    if (p.Grouped) Out.Flags.Format |= v23::Grouping, Out.Body.append(char(p.Group));
  }
  Out.Body.append(p.Data);
  return Out;
}

}  // namespace id32
