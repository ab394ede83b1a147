// The audio-frame search reads a small first block at the audio start and settles the usual
// stream from it alone; everything else reads the whole search window. Whatever settles it,
// the frame found and its VBR header must be the ones the whole window gives.
#include <QBuffer>
#include <gtest/gtest.h>

#include "mpeg_stream_compare.h"
#include "stream_peer.h"
#include "tags/mpeg_stream_data.h"

namespace {

// What the search gives for `bytes` read through a device, as the loads read files.
TMPEGStreamData searchedThroughDevice(QByteArray bytes) {
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  TMPEGStreamData data;
  data.Read(device, 0, false);
  return data;
}

TEST(MPEGFirstBlock, SettlesTheSearchAsTheWholeWindowDoes) {
  // Leading bytes that put the first frame at, across and beyond the end of the first block.
  const int junkSizes[] = {0, 1, 600, 1100, 1500, 1600, 1729};
  const char* streams[] = {"cbr_mpeg1_l3.mp3", "vbr_mpeg1_l3_xing.mp3", "cbr_mpeg2_l3.mp3",
                           "vbr_mpeg2_l3_mono_xing.mp3", "cbr_mpeg25_l3_mono.mp3", "mpeg1_l2.mp2",
                           "mpeg2_l2.mp2", "vbri_mpeg1_l3.mp3"};
  int settledEarly = 0, settledLate = 0;
  for (const char* name : streams) {
    const QByteArray audio = streamFixtureBytes(QString::fromLatin1(name));
    ASSERT_FALSE(audio.isEmpty()) << name;
    for (const int junk : junkSizes) {
      SCOPED_TRACE(std::string(name) + " behind " + std::to_string(junk) + " bytes of junk");
      const QByteArray bytes = QByteArray(junk, 'U') + audio;
      QByteArray window = bytes.left(TMPEGStreamData::kWindowSize);
      window.append(QByteArray(TMPEGStreamData::kWindowSize - window.size(), '\0'));
      TMPEGStreamData whole;
      ASSERT_TRUE(whole.SearchWindow(window, 0));
      const TMPEGStreamData read = searchedThroughDevice(bytes);
      ASSERT_TRUE(read.Frame.Found);
      expectSameFrameAndVBR(read, whole);
      // The search at the end of the file only adds a signature the window lacked.
      if (!whole.EncoderID.isEmpty()) {
        EXPECT_EQ(read.EncoderID, whole.EncoderID);
      }
      const qint64 needed = whole.Frame.Position + std::max<qint64>(whole.Frame.Size + 4, TMPEGStreamData::kVBRHeaderReach);
      ++(needed <= TMPEGStreamData::kFirstBlock ? settledEarly : settledLate);
    }
  }
  // Both ways were taken.
  EXPECT_GT(settledEarly, 0);
  EXPECT_GT(settledLate, 0);
}

// A false sync in the first block whose confirming header lies beyond it must not be taken
// or refused on a guess: the whole window decides, as for a stream read all at once.
TEST(MPEGFirstBlock, ACandidateConfirmedBeyondTheBlockIsJudgedOnTheWholeWindow) {
  const QByteArray audio = streamFixtureBytes(QStringLiteral("cbr_mpeg1_l3.mp3"));
  ASSERT_FALSE(audio.isEmpty());
  // A 320 kbit/s MPEG-1 header (a 1044-byte frame) near the end of the block, its side
  // information not empty, then junk up to the real stream.
  QByteArray lure = QByteArray(1500, 'U');
  lure += QByteArray("\xFF\xFB\xE0\x64", 4) + QByteArray(200, 'V');
  const QByteArray bytes = lure + audio;
  QByteArray window = bytes.left(TMPEGStreamData::kWindowSize);
  TMPEGStreamData whole;
  ASSERT_TRUE(whole.SearchWindow(window, 0));
  const TMPEGStreamData read = searchedThroughDevice(bytes);
  EXPECT_EQ(read.Frame.Position, whole.Frame.Position);
  EXPECT_EQ(read.Frame.Position, lure.size());
}

}  // namespace
