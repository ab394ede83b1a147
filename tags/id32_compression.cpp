#include "tags/id32_compression.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "tags/id32_error.h"

namespace id32 {

namespace {

struct InflateEnd {
  void operator()(z_stream* Stream) const { inflateEnd(Stream); }
};

// zlib's state, made once per thread and reset for every stream: a tag may hold thousands
// of small compressed frames, and zlib's start (its state and window) would cost more than
// unpacking them.
struct ThreadInflater {
  z_stream Stream{};
  std::unique_ptr<z_stream, InflateEnd> Ended;
  bool Started = false;
};

// zlib over the stream Packed, unpacked into the room each call gives.
struct Inflater {
  z_stream& Stream;

  explicit Inflater(QByteArrayView Packed) : Stream(started()) {
    // Tag sizes are below 2^28, so the whole stream fits zlib's count of input bytes.
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Packed.data()));
    Stream.avail_in = uInt(Packed.size());
  }

  static z_stream& started() {
    thread_local ThreadInflater Thread;
    if (!Thread.Started) {
      if (inflateInit(&Thread.Stream) != Z_OK) throw EID32(QStringLiteral("zlib could not be started"));
      Thread.Ended.reset(&Thread.Stream);
      Thread.Started = true;
    } else if (inflateReset(&Thread.Stream) != Z_OK) {
      throw EID32(QStringLiteral("zlib could not be started"));
    }
    return Thread.Stream;
  }

  // Unpacks into Room (RoomSize bytes) as far as it goes; true at the stream's end, false
  // when the room is full first. The bytes written: RoomSize - Stream.avail_out.
  bool Into(char* Room, qint64 RoomSize) {
    Stream.next_out = reinterpret_cast<Bytef*>(Room);
    Stream.avail_out = uInt(RoomSize);
    for (;;) {
      const int Result = inflate(&Stream, Z_NO_FLUSH);
      if (Result == Z_STREAM_END) return true;
      if (Result == Z_OK && Stream.avail_out == 0) return false;
      if (Result == Z_OK) continue;
      if (Result == Z_BUF_ERROR && Stream.avail_in == 0)
        throw EID32(QStringLiteral("A compressed frame's data ends before its zlib stream does"));
      throw EID32(QStringLiteral("A compressed frame's data is no zlib stream (%1)")
                      .arg(QString::fromLatin1(Stream.msg ? Stream.msg : "unreadable")));
    }
  }
};

// The room each step of the count unpacks into.
constexpr qint64 CountRoom = 64 * 1024;
thread_local char Room[CountRoom];

// The size the stream Packed unpacks to, counted without keeping what it yields: a frame
// that goes past the budget costs no memory. Spends the budget whole (-1) and raises EID32
// when the stream yields more than Budget; a damaged stream raises EID32, what it yielded
// before taken from the budget. InRoom: the stream ended in the count's first step, and
// Room holds all it yields (most frames: it need not be unpacked again).
qint64 unpackedSize(QByteArrayView Packed, qint64& Budget, bool& InRoom) {
  const qint64 Limit = Budget;
  Inflater Inflate(Packed);
  qint64 Size = 0;
  InRoom = false;
  try {
    for (bool First = true;; First = false) {
      // Up to one byte past the budget, which tells a stream that goes on past it.
      const qint64 Step = std::min(CountRoom, Limit + 1 - Size);
      const bool End = Inflate.Into(Room, Step);
      Size += Step - Inflate.Stream.avail_out;
      if (Size > Limit) break;
      InRoom = End && First;
      if (End) return Size;
    }
  } catch (const EID32&) {
    Budget = Limit - std::min(Size, Limit);
    throw;
  }
  throw WentPastBudget(Budget);
}

}  // namespace

qint64 DataUnpackBudgetFor(qint64 FileSize) {
  return std::clamp(FileSize, MinDataUnpackBudget, MaxUnpackedTagSize - TextUnpackBudget);
}

EID32 WentPastBudget(qint64& Budget) {
  const bool Before = Budget < 0;
  Budget = -1;
  if (Before)
    return EID32(QStringLiteral("A compressed frame after one that went past what this tag's compressed frames may "
                                "unpack to is kept as stored and not shown"));
  return EID32(QStringLiteral("A compressed frame unpacks to more than this tag's compressed frames may (what its "
                              "file can plausibly hold); it and the compressed frames of its kind after it are kept "
                              "as stored and not shown"));
}

QByteArray UnpackFrameData(QByteArrayView Packed, qint64& Budget) {
  if (Budget < 0) throw WentPastBudget(Budget);
  // Counted first, then unpacked into room of that size: the memory is what the frame
  // really holds, taken once, never more than the budget.
  bool InRoom = false;
  const qint64 Size = unpackedSize(Packed, Budget, InRoom);
  if (InRoom) {
    Budget -= Size;
    return QByteArray(Room, Size);
  }
  Inflater Inflate(Packed);
  // One byte of room more than counted, which the stream (read the same way again) leaves.
  QByteArray Room(Size + 1, Qt::Uninitialized);
  if (!Inflate.Into(Room.data(), Room.size()) || Inflate.Stream.avail_out != 1)
    throw EID32(QStringLiteral("A compressed frame's data unpacked otherwise the second time"));
  Room.truncate(Size);
  Budget -= Size;
  return Room;
}

}  // namespace id32
