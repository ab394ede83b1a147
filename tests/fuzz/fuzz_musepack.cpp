// Musepack stream reader: any bytes as the stream, behind no tag and behind one the first
// input byte sizes.
#include <QBuffer>

#include "fuzz_support.h"
#include "tags/MPCAudioTypeUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  QByteArray bytes = fuzz::bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  for (const qint64 tagSize : {qint64(0), size > 0 ? qint64(data[0]) : 0}) {
    TMPCAudioType reader;
    reader.ReadFromStream(buffer, tagSize, size > 1 && (data[1] & 1), QString());
    (void)reader.GetEncoder();
    (void)reader.GetFormatText();
    (void)reader.GetBitRate();
    (void)reader.GetChannelModeText();
    if (reader.GetDuration() < 0) fuzz::fault("musepack: negative duration");
  }
  return 0;
}
