// MPEG stream reader: any bytes as the audio part, behind no tag and behind a tag the
// first input byte sizes; every question the program asks of the reader is asked.
#include <QBuffer>

#include "fuzz_support.h"
#include "tags/MPEGAudioTypeUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  QByteArray bytes = fuzz::bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  for (const qint64 tagSize : {qint64(0), size > 0 ? qint64(data[0]) : 0}) {
    TMPEGAudioType reader;
    reader.ReadFromStream(buffer, tagSize, size > 1 && (data[1] & 1), QString());
    (void)reader.GetEncoder();
    (void)reader.GetFormatText();
    (void)reader.GetBitRate();
    (void)reader.GetSampleRate();
    (void)reader.GetChannelModeText();
    if (reader.GetDuration() < 0) fuzz::fault("mpeg: negative duration");
    const qint64 first = reader.GetFirstFramePosition();
    if (first < 0 || first > qint64(size)) fuzz::fault("mpeg: first frame outside the stream");
  }
  return 0;
}
