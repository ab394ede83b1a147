// A stream without a VBR header may name its encoder in its last frames; the signature
// nearest to the end of the file is the one taken. A listed file is read through a file's
// reader, whose bytes the search takes without the device's seek and read; any other device
// must give the same.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mpeg_stream_compare.h"
#include "platform/read_file.h"
#include "stream_peer.h"
#include "tags/mpeg_stream_data.h"

namespace {

// What the search gives for `bytes`, through a file's reader and through a buffer; both
// must agree, and the file's is handed back.
TMPEGStreamData readThroughBoth(const QByteArray& bytes, bool hasID3v1) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stream.mp3"));
  {
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  platform::ReadFile file(path);
  EXPECT_TRUE(file.open());
  TMPEGStreamData fromFile;
  const bool fileFound = fromFile.Read(file, 0, hasID3v1);

  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  TMPEGStreamData fromBuffer;
  EXPECT_EQ(fromBuffer.Read(buffer, 0, hasID3v1), fileFound);
  expectSameFrameAndVBR(fromFile, fromBuffer);
  EXPECT_EQ(fromFile.ID3v2Size, fromBuffer.ID3v2Size);
  EXPECT_EQ(fromFile.FileSize, fromBuffer.FileSize);
  EXPECT_EQ(fromFile.EncoderID, fromBuffer.EncoderID);
  return fromFile;
}

// `text` written over `bytes` so that it starts `fromEnd` bytes before `end`, cut where it
// would pass the end.
void putBefore(QByteArray& bytes, qsizetype end, qsizetype fromEnd, const QByteArray& text) {
  const QByteArray part = text.left(fromEnd);
  bytes.replace(end - fromEnd, part.size(), part);
}

TEST(MPEGEndSignature, TheSignatureNearestTheEndNamesTheEncoder) {
  const QByteArray audio = streamFixtureBytes(QStringLiteral("mpeg1_l2.mp2"));
  ASSERT_GT(audio.size(), 1000);
  QByteArray id3v1 = QByteArray("TAG") + QByteArray(125, ' ');
  id3v1.replace(10, 4, "GOGO");  // in the tag's title: no signature of the stream's
  const struct {
    const char* name;
    std::vector<std::pair<qsizetype, const char*>> texts;  // each starting that far before the audio's end
    const char* encoderID;
  } cases[] = {
      {"none", {}, ""},
      {"LAME alone", {{300, "LAME3.99r"}}, "LAME3.99"},
      {"GOGO alone", {{40, "GOGO"}}, "GOGO"},
      {"LAME nearer the end", {{20, "LAME3.99r"}, {200, "GOGO"}}, "LAME3.99"},
      {"GOGO nearer the end", {{200, "LAME3.99r"}, {20, "GOGO"}}, "GOGO"},
      {"LAME in the last four bytes", {{4, "LAME"}, {100, "GOGO"}}, "LAME"},
      {"the later of two LAMEs", {{400, "LAME3.98r"}, {100, "LAME3.100"}}, "LAME3.100"},
      {"the later of two GOGOs behind a LAME", {{400, "LAME3.99r"}, {300, "GOGO"}, {100, "GOGO"}}, "GOGO"},
      {"first letters that start no signature", {{300, "LAME3.99r"}, {120, "LAMX"}, {90, "GOGX"}, {60, "LLLL"},
                                                  {30, "GGGG"}, {3, "LAM"}}, "LAME3.99"},
      {"GOGO cut by the end", {{200, "LAME3.99r"}, {3, "GOGO"}}, "LAME3.99"},
  };
  for (const bool hasID3v1 : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (hasID3v1 ? " before an ID3v1 tag" : ""));
      QByteArray bytes = audio;
      for (const auto& [fromEnd, text] : c.texts) putBefore(bytes, bytes.size(), fromEnd, text);
      if (hasID3v1) bytes += id3v1;
      const TMPEGStreamData data = readThroughBoth(bytes, hasID3v1);
      ASSERT_TRUE(data.Frame.Found);
      ASSERT_FALSE(data.VBR.Found);
      EXPECT_EQ(data.EncoderID, QLatin1String(c.encoderID));
    }
  }
}

// Only the last two frames and the next header's room are searched: a signature at their
// first byte counts, one a byte earlier does not. Frames of 1440 bytes make that more than
// a block the file's reader keeps, so it is read straight from the file.
TEST(MPEGEndSignature, OnlyTheLastTwoFramesAreSearched) {
  // MPEG-1 Layer III at 320 kbit/s and 32 kHz: 1440-byte frames, no VBR header.
  QByteArray frame = QByteArray("\xFF\xFB\xE8\x44", 4) + QByteArray(1436, 'U');
  const QByteArray longFrames = frame.repeated(12);
  const QByteArray audio = streamFixtureBytes(QStringLiteral("mpeg1_l2.mp2"));
  ASSERT_GT(audio.size(), 1000);
  for (const QByteArray& stream : {audio, longFrames}) {
    QByteArray probe = stream;
    const TMPEGStreamData plain = readThroughBoth(probe, false);
    ASSERT_TRUE(plain.Frame.Found);
    const qsizetype searched = 2 * qsizetype(plain.Frame.Size) + 4;
    SCOPED_TRACE("frames of " + std::to_string(plain.Frame.Size) + " bytes");
    for (const auto& [fromEnd, encoderID] :
         std::vector<std::pair<qsizetype, const char*>>{{searched, "LAME3.99"}, {searched + 1, ""}}) {
      QByteArray bytes = stream;
      putBefore(bytes, bytes.size(), fromEnd, "LAME3.99r");
      EXPECT_EQ(readThroughBoth(bytes, false).EncoderID, QLatin1String(encoderID)) << fromEnd;
    }
  }
}

}  // namespace
