// Unpacking the zlib data of compressed ID3v2 frames: what a frame states of its size caps
// the result, and data that is no whole zlib stream, or unpacks to more than a frame may, is
// refused rather than read.
#include <gtest/gtest.h>

#include "tags/id32_compression.h"
#include "tags/id32_error.h"

using namespace id32;

namespace {

// The zlib stream of Data (qCompress less its own size prefix).
QByteArray packed(const QByteArray& Data) { return qCompress(Data).sliced(4); }

TEST(Id32Compression, UnpacksWhatTheStreamHolds) {
  const QByteArray text = QByteArray("\0Squeezed subtitle", 18);
  const QByteArray repeated = QByteArray(100000, 'x');
  const struct {
    const char* name;
    QByteArray packed;
    std::optional<quint32> stated;
    QByteArray data;
  } cases[] = {
      {"a text, its size stated", packed(text), quint32(text.size()), text},
      {"a text, no size stated", packed(text), std::nullopt, text},
      {"a text, a larger size stated", packed(text), quint32(text.size() + 10), text},
      {"nothing", QByteArray::fromHex("789c030000000001"), 0u, QByteArray()},
      {"more than one step of room", packed(repeated), quint32(repeated.size()), repeated},
      {"bytes after the stream's end", packed(text) + "junk", quint32(text.size()), text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnpackFrameData(c.packed, c.stated), c.data);
  }
}

TEST(Id32Compression, DataThatCannotBeUnpackedAsStatedIsRefused) {
  const QByteArray text = QByteArray("\0Squeezed subtitle", 18);
  const QByteArray stream = packed(text);
  const struct {
    const char* name;
    QByteArray packed;
    std::optional<quint32> stated;
  } cases[] = {
      {"more than its stated size", stream, quint32(text.size() - 1)},
      {"a stream cut short", stream.first(stream.size() - 5), quint32(text.size())},
      {"no zlib stream", QByteArray("\0Plain text", 11), quint32(10)},
      {"nothing at all", QByteArray(), std::nullopt},
      // No stream of 20 bytes unpacks to a gigabyte: refused before any room is made.
      {"a size no stream of its length reaches", stream, quint32(1) << 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(UnpackFrameData(c.packed, c.stated), EID32);
  }
}

// A small stream of zeros that unpacks to more than any frame holds: without a stated size
// it is read only up to the frames' cap, with one it is read up to that size.
TEST(Id32Compression, AStreamThatUnpacksBeyondTheCapIsRefused) {
  const QByteArray bomb = packed(QByteArray(MaxUnpackedFrameSize + 1, '\0'));
  ASSERT_LT(bomb.size(), 100000);
  EXPECT_THROW(UnpackFrameData(bomb, std::nullopt), EID32);
  EXPECT_THROW(UnpackFrameData(bomb, quint32(MaxUnpackedFrameSize + 1)), EID32);
  EXPECT_THROW(UnpackFrameData(bomb, quint32(4096)), EID32);
}

}  // namespace
