#include "tags/id32_compression.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "tags/id32_error.h"

namespace id32 {

namespace {

// Deflate's best case: a zlib stream never unpacks to more than about 1032 times its own
// length (its header and check sum aside).
constexpr qint64 MaxRatio = 1032;
constexpr qint64 StreamOverhead = 6;

struct InflateEnd {
  void operator()(z_stream* Stream) const { inflateEnd(Stream); }
};

}  // namespace

QByteArray UnpackFrameData(QByteArrayView Packed, std::optional<quint32> StatedSize) {
  const qint64 Reachable = std::max<qint64>(0, Packed.size() - StreamOverhead) * MaxRatio;
  if (StatedSize && qint64(*StatedSize) > Reachable)
    throw EID32(QStringLiteral("A compressed frame of %1 bytes claims %2 bytes unpacked, more than it can hold")
                    .arg(Packed.size())
                    .arg(*StatedSize));
  const qint64 Limit = std::min({StatedSize ? qint64(*StatedSize) : MaxUnpackedFrameSize, MaxUnpackedFrameSize,
                                 std::max<qint64>(Reachable, 0)});
  z_stream Stream{};
  if (inflateInit(&Stream) != Z_OK) throw EID32(QStringLiteral("zlib could not be started"));
  const std::unique_ptr<z_stream, InflateEnd> Ended(&Stream);
  // Tag sizes are below 2^28, so the whole stream fits zlib's count of input bytes.
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Packed.data()));
  Stream.avail_in = uInt(Packed.size());
  QByteArray Unpacked;
  for (;;) {
    // Room grows with what the stream yields: doubling, from a small start, up to the limit
    // and one byte beyond it, which tells a stream that goes on past the limit.
    const qint64 Have = Unpacked.size();
    const qint64 Room = std::min<qint64>(std::max<qint64>(Have, 4096), Limit + 1 - Have);
    Unpacked.resize(Have + Room);
    Stream.next_out = reinterpret_cast<Bytef*>(Unpacked.data() + Have);
    Stream.avail_out = uInt(Room);
    const int Result = inflate(&Stream, Z_NO_FLUSH);
    Unpacked.resize(Have + Room - Stream.avail_out);
    if (Unpacked.size() > Limit)
      throw EID32(QStringLiteral("A compressed frame unpacks to more than %1 bytes").arg(Limit));
    if (Result == Z_STREAM_END) return Unpacked;
    if (Result == Z_OK) continue;
    if (Result == Z_BUF_ERROR && Stream.avail_in == 0)
      throw EID32(QStringLiteral("A compressed frame's data ends before its zlib stream does"));
    throw EID32(QStringLiteral("A compressed frame's data is no zlib stream (%1)")
                    .arg(QString::fromLatin1(Stream.msg ? Stream.msg : "unreadable")));
  }
}

}  // namespace id32
