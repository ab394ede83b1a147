#pragma once
// What the two flag bytes of an ID3v2 frame header do to the frame's body.
//
// ID3v2.3 and ID3v2.4 place the flags at different bits and add different bytes in front
// of the frame data:
//   v2.3 format byte: bit 7 compression (4-byte plain decompressed size follows the
//        header), bit 6 encryption (1 method byte), bit 5 grouping (1 group byte); the
//        added bytes come in that order.
//   v2.4 format byte: bit 6 grouping (1 group byte), bit 3 compression, bit 2 encryption
//        (1 method byte), bit 1 unsynchronisation of this frame, bit 0 data-length
//        indicator (4-byte sync-safe length); the added bytes come in the order group,
//        method, length, and unsynchronisation covers them as well.
// Grouping bytes and length indicators are stripped, unsynchronisation is undone and
// compressed data is unpacked (id32_compression.h), so a frame class sees only its data.
// An encrypted frame cannot be decoded: it is kept as stored, with its flags, and re-framed
// only when another version is written.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace id32 {

// The two flag bytes of a frame header as stored, meaningful with the version read.
struct FrameFlags {
  quint8 Status = 0;  // first byte: preservation and read-only bits
  quint8 Format = 0;  // second byte: compression, encryption, grouping, ...
  bool operator==(const FrameFlags&) const = default;
};

// True when the frame is encrypted in the given major version (3 or 4).
bool IsOpaque(FrameFlags Flags, int MajorVersion);
// True when the frame's data is compressed in the given major version (3 or 4).
bool IsCompressed(FrameFlags Flags, int MajorVersion);

// The data a frame class decodes, from the body as stored; nullopt when the frame is
// opaque. TagUnsynchronised is the tag header's flag: in ID3v2.4 it means every frame is
// unsynchronised (in ID3v2.3 the whole tag is undone before frames are read). Compressed
// data is unpacked within UnpackBudget, the bytes the tag's compressed frames may still
// unpack to (UnpackFrameData). Raises EID32 when the body is shorter than the bytes its
// flags announce, and for compressed data that cannot be unpacked within the budget.
std::optional<QByteArray> DecodableBody(QByteArrayView Stored, FrameFlags Flags, int MajorVersion,
                                        bool TagUnsynchronised, qint64& UnpackBudget);

// A frame kept as stored: its flags and body in the version it was read with.
struct StoredFrame {
  FrameFlags Flags;
  QByteArray Body;
};

// The same frame as it must be stored in WriteVersion: the same bytes when the version
// is the one read, else the flags moved to the other version's bits and the added bytes
// re-laid (a v2.3 decompressed size becomes a v2.4 data-length indicator and back;
// frame unsynchronisation, which v2.3 lacks per frame, is undone). Raises EID32 when the
// body is too short for its flags or a compressed frame's size cannot be known.
StoredFrame ConvertStoredFrame(const StoredFrame& Frame, int ReadVersion, bool TagUnsynchronised, int WriteVersion);

}  // namespace id32
