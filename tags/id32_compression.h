#pragma once
// The zlib data of a compressed ID3v2 frame, unpacked. Other taggers compress long texts
// and pictures; the frame's data is then a zlib stream, and the bytes the frame's flags add
// in front of it say how long the unpacked data is (ID3v2.3 always, ID3v2.4 when it sets its
// data-length indicator, as it should with compression).

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace id32 {

// The most a frame may unpack to: far more than any text or picture a tag holds, far less
// than a stream of a few bytes can claim.
constexpr qint64 MaxUnpackedFrameSize = 64 * 1024 * 1024;

// The data the zlib stream Packed unpacks to. StatedSize, when the frame tells it, caps
// the result: the memory taken grows with what the stream really yields, never with what
// a size field claims. Raises EID32 for a stream zlib cannot read or that ends early, one
// that yields more than StatedSize or than MaxUnpackedFrameSize, and a StatedSize no zlib
// stream of Packed's length can reach.
QByteArray UnpackFrameData(QByteArrayView Packed, std::optional<quint32> StatedSize);

}  // namespace id32
