// A stream without a VBR header may name its encoder in its last frames; the signature
// nearest to the end of the file is the one taken.
#include <QBuffer>
#include <gtest/gtest.h>

#include "stream_peer.h"
#include "tags/mpeg_stream_data.h"

namespace {

TEST(MPEGEndSignature, TheSignatureNearestTheEndNamesTheEncoder) {
  const QByteArray audio = streamFixtureBytes(QStringLiteral("mpeg1_l2.mp2"));
  ASSERT_GT(audio.size(), 1000);
  const struct {
    const char* name;
    qsizetype lameFromEnd;  // where the signature starts, counted from the end; 0: none
    qsizetype gogoFromEnd;
    const char* encoderID;
  } cases[] = {
      {"none", 0, 0, ""},
      {"LAME alone", 300, 0, "LAME3.99"},
      {"GOGO alone", 0, 40, "GOGO"},
      {"LAME nearer the end", 20, 200, "LAME3.99"},
      {"GOGO nearer the end", 200, 20, "GOGO"},
      {"LAME in the last four bytes", 4, 100, "LAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = audio;
    if (c.gogoFromEnd) bytes.replace(bytes.size() - c.gogoFromEnd, 4, "GOGO");
    if (c.lameFromEnd) {
      const QByteArray lame = QByteArray("LAME3.99r").left(c.lameFromEnd);
      bytes.replace(bytes.size() - c.lameFromEnd, lame.size(), lame);
    }
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    TMPEGStreamData data;
    ASSERT_TRUE(data.Read(device, 0, false));
    ASSERT_FALSE(data.VBR.Found);
    EXPECT_EQ(data.EncoderID, QLatin1String(c.encoderID));
  }
}

}  // namespace
