// The CD table-of-contents frame MCDI and the table read from a (fake) CD drive.
#include <gtest/gtest.h>

#include <limits>

#include "platform/cd_toc.h"
#include "tests/support/scripted_dialogs.h"
#include "tags/CDInfo.h"
#include "tags/id32_MCDI.h"
#include "id32_frame_testing.h"

namespace {

// Two tracks of 19850 and 20000 CD frames; the first starts after the lead-in.
const QByteArray kTwoTracks = QByteArray::fromHex(
    "001A0102"
    "0010010000000000"
    "0010020000004D8A"
    "0010AA0000009BAA");

// The frame keeps addresses without the 150-frame lead-in and holds one entry more than the track
// count, the lead-out 0xAA. Start values therefore land one entry further on: 20000 for track 1 is
// written into the entry of track 2 as 19850 (0x4D8A), and 40000 for track 2 into the lead-out as
// 39850 (0x9BAA).
TEST(Id32MCDIFrame, WritesTheStandardTable) {
  TMCDIFrame frame;
  EXPECT_FALSE(frame.HasData());
  frame.Present = true;
  EXPECT_TRUE(frametest::writeFrame(frame, true).isEmpty());  // no table yet

  frame.SetTrackCount(2);
  frame.SetTrackStart(1, 20000);
  frame.SetTrackStart(2, 40000);
  frame.SetTrackStart(7, 1);  // outside: ignored
  EXPECT_EQ(frametest::writtenBody(frame, false).toHex(' '), kTwoTracks.toHex(' '));
  // 4 header bytes plus 3 entries of 8. The table's own length field says 26, as it leaves out its
  // 2 bytes.
  EXPECT_EQ(frame.Header.Size, 28);
}

TEST(Id32MCDIFrame, ReadsTracksWithinItsBody) {
  TMCDIFrame frame;
  ASSERT_GE(frametest::decodeBody(frame, "MCDI", kTwoTracks).end, 0);
  // After a read the count includes the lead-out entry, unlike the 2 given to SetTrackCount above.
  EXPECT_EQ(frame.TrackCount, 3);
  ASSERT_EQ(frame.Tracks.size(), 3);
  // Address 0 stays 0 here, while later entries get the 150 added back; GetTOCText still gives 150
  // for it.
  EXPECT_EQ(frame.Tracks[0].Offset, 0);
  EXPECT_EQ(frame.Tracks[1].Offset, 20000);
  EXPECT_EQ(frame.Tracks[2].Offset, 40000);
  EXPECT_EQ(frame.Tracks[2].TrackNumber, 0xAA);
  // 20000 - 150 = 19850 frames, at 75 a second 264 whole seconds. The last entry has no next one
  // to measure against, so its length is empty.
  EXPECT_EQ(frame.GetTrackLengthText(1), "04:24");
  EXPECT_EQ(frame.GetTrackLengthText(3), "");
  EXPECT_EQ(frame.GetTrackStartText(2), "40000");
  EXPECT_EQ(frame.GetTOCText(), "150 20000 40000");
}

TEST(Id32MCDIFrame, AddressAtTheTopOfTheRangeDoesNotWrap) {
  TMCDIFrame frame;
  const QByteArray body = QByteArray::fromHex("00120101" "0010010000000000" "001002007FFFFFFF");
  ASSERT_GE(frametest::decodeBody(frame, "MCDI", body).end, 0);
  ASSERT_EQ(frame.Tracks.size(), 2);
  // 0x7FFFFFFF plus the lead-in of 150 would overflow a signed 32-bit number, so the offset stops
  // at the maximum.
  EXPECT_EQ(frame.Tracks[1].Offset, std::numeric_limits<qint32>::max());
}

TEST(Id32MCDIFrame, OddBodies) {
  struct Case {
    const char* name;
    QByteArray body;
    bool ok;
    int entries;
  };
  // Entries are counted by the bytes present, not by the length field: 24 bytes are the header,
  // two whole entries and 4 spare bytes. The text table has 12 bytes, so 8 of them pass as one
  // binary entry.
  const Case cases[] = {
      {"header only", QByteArray::fromHex("00020101"), true, 0},
      {"too short for the header", QByteArray::fromHex("0002"), false, 0},
      {"a cut entry is not read", kTwoTracks.left(24), true, 2},
      {"more than 100 entries", QByteArray(4 + 8 * 150, '\0'), true, TMCDIFrame::MaxEntries},
      {"a text table of another program", QByteArray("\x01\xFF\xFE" "1+96+2D4B", 12), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMCDIFrame frame;
    const auto result = frametest::decodeBody(frame, "MCDI", c.body);
    EXPECT_EQ(result.end >= 0, c.ok);
    EXPECT_EQ(frame.TrackCount, c.entries);
    EXPECT_EQ(frame.Tracks.size(), c.entries);
    // A table read and not changed is written back as it was.
    if (c.ok) {
      EXPECT_EQ(frametest::writtenBody(frame, true), c.body);
    }
  }
}

TEST(Id32CDInfo, MinutesSecondsFrames) {
  TMSF msf;
  TCDInfo::FramesToMSF(100, msf);
  EXPECT_EQ(msf.Minutes, 0);
  EXPECT_EQ(msf.Seconds, 1);
  EXPECT_EQ(msf.Frames, 25);
  // 20000 / 75 is 266 seconds and 50 frames, and 266 seconds are 4:26.
  TCDInfo::FramesToMSF(20000, msf);
  EXPECT_EQ(msf.Minutes, 4);
  EXPECT_EQ(msf.Seconds, 26);
  EXPECT_EQ(msf.Frames, 50);
  EXPECT_EQ(TCDInfo::MSFToFrames(msf), 20000);
}

class FakeDisc final : public platform::CdToc {
 public:
  bool isOpen() const override { return true; }
  QString errorString() const override { return {}; }
  int trackCount() const override { return 2; }
  int trackStart(int track) const override { return track == 1 ? 150 : track == 2 ? 20000 : 0; }
  int trackLength(int track) const override { return track == 1 ? 19850 : track == 2 ? 20000 : 0; }
  // Deliberately not start + length + 1: the lead-out is what the disc states.
  int leadOut() const override { return 40000; }
};

class Id32CDInfoDrive : public testing::Test {
 protected:
  // The factory is global, so it is cleared or the fake disc would leak into later tests.
  void TearDown() override { platform::setCdTocFactory({}); }
};

TEST_F(Id32CDInfoDrive, DiscTableIntoTheFrame) {
  platform::setCdTocFactory([](const QString&) { return std::make_unique<FakeDisc>(); });
  ScriptedDialogs dialogs;
  TCDInfo cd;
  EXPECT_TRUE(dialogs.shown.isEmpty());
  ASSERT_EQ(cd.GetTrackCount(), 2);
  TMSF length;
  cd.GetTrackLength(1, length);
  EXPECT_EQ(length.Minutes, 4);
  EXPECT_EQ(length.Seconds, 24);

  // The advanced editor stores each track's end: the next track's start or the lead-out.
  TMCDIFrame frame;
  frame.SetTrackCount(cd.GetTrackCount());
  for (int i = 1; i <= cd.GetTrackCount(); ++i) {
    TMSF next;
    cd.GetTrackPosition(i + 1, next);
    // For the last track the position asked for above belongs to no track and is not used; the
    // lead-out takes its place.
    frame.SetTrackStart(i, i < cd.GetTrackCount() ? TCDInfo::MSFToFrames(next) : cd.GetLeadOut());
  }
  EXPECT_EQ(frametest::writtenBody(frame, true).toHex(' '), kTwoTracks.toHex(' '));
}

TEST_F(Id32CDInfoDrive, NoDiscShowsTheMessageAndReadsAsEmpty) {
  ScriptedDialogs dialogs;
  TCDInfo cd("/nonexistent/cdrom");
  EXPECT_EQ(dialogs.shown, QStringList{"Error opening MCI"});
  EXPECT_FALSE(cd.IsOpen());
  EXPECT_EQ(cd.GetTrackCount(), 0);
  EXPECT_EQ(cd.GetLeadOut(), 0);
  // Starts nonzero to prove that a failed lookup clears the result instead of leaving it
  // untouched.
  TMSF msf{1, 2, 3};
  cd.GetTrackPosition(1, msf);
  EXPECT_EQ(TCDInfo::MSFToFrames(msf), 0);
}

}  // namespace
