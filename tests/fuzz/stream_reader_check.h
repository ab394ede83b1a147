#pragma once
// The check the stream-reader targets share: the input is read as the audio part, behind
// no tag and behind one the first input byte sizes (with an ID3v1 tag or not by the
// second), and the reader is asked every question the program asks of it.

#include <QBuffer>
#include <cstdio>

#include "fuzz_support.h"

namespace fuzz {

template <class Reader>
void askStreamReader(const std::uint8_t* data, std::size_t size, const char* name) {
  quietDialogs();
  QByteArray input = bytes(data, size);
  QBuffer buffer(&input);
  buffer.open(QIODevice::ReadOnly);
  for (const qint64 tagSize : {qint64(0), size > 0 ? qint64(data[0]) : 0}) {
    Reader reader;
    reader.ReadFromStream(buffer, tagSize, size > 1 && (data[1] & 1), QStringLiteral("fuzz"));
    (void)reader.GetEncoder();
    (void)reader.GetFormatText();
    (void)reader.GetBitRate();
    (void)reader.GetSampleRate();
    (void)reader.GetChannelModeText();
    (void)reader.IsVBR();
    if (reader.GetDuration() < 0) {
      std::fprintf(stderr, "%s: ", name);
      fault("negative duration");
    }
    const qint64 first = reader.GetFirstFramePosition();
    if (first < -1 || first > qint64(size)) {
      std::fprintf(stderr, "%s: ", name);
      fault("first frame outside the stream");
    }
  }
}

}  // namespace fuzz
