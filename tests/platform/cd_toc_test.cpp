/*
 * Checks reading a CD's table of contents and computing its freedb disc id, with small images
 * written to a temporary folder in place of a drive. Positions are in frames, 75 to a second, and
 * the first track starts at 150. An offset list holds each track's start and then the lead-out, so
 * it is one longer than the track count. The ids are compared with libdiscid's and with values
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <discid/discid.h>

#include "platform/cd_toc.h"
#include "support/cd_image.h"

namespace {

TEST(CdToc, MissingDriveIsAClosedTableWithAReason) {
  auto toc = platform::openCdToc("/nonexistent/cdrom");
  ASSERT_NE(toc, nullptr);
  EXPECT_FALSE(toc->isOpen());
  EXPECT_FALSE(toc->errorString().isEmpty());
  EXPECT_EQ(toc->trackCount(), 0);
  EXPECT_EQ(toc->trackStart(1), 0);
  EXPECT_EQ(toc->trackLength(1), 0);
  EXPECT_EQ(toc->leadOut(), 0);
}

TEST(CdToc, ImageOpensAsADrive) {
  QTemporaryDir dir;
  auto toc = platform::openCdToc(WriteAudioCdImage(dir.path(), 2, 3));
  ASSERT_TRUE(toc->isOpen()) << toc->errorString().toStdString();
  EXPECT_EQ(toc->trackCount(), 2);
  EXPECT_EQ(toc->trackStart(1), 150);
  // Two tracks of 3 seconds: the second starts at 150 + 225 = 375 and the lead-out is at 150 + 450
  // = 600.
  EXPECT_EQ(toc->trackStart(2), 150 + 3 * 75);
  EXPECT_EQ(toc->trackLength(2), 3 * 75);
  EXPECT_EQ(toc->leadOut(), 150 + 6 * 75);
}

class OneTrack final : public platform::CdToc {
 public:
  bool isOpen() const override { return true; }
  QString errorString() const override { return {}; }
  int trackCount() const override { return 1; }
  int trackStart(int) const override { return 150; }
  int trackLength(int) const override { return 1000; }
  int leadOut() const override { return 1150; }
};

TEST(CdToc, FactoryReplacesTheDriveAndCanBeRestored) {
  platform::setCdTocFactory([](const QString&) { return std::make_unique<OneTrack>(); });
  EXPECT_EQ(platform::openCdToc()->leadOut(), 1150);
  // The factory is shared by the whole process, so it is reset here. OneTrack ignores the device
  // name and is open for any, so a closed table below proves that it is gone.
  platform::setCdTocFactory({});
  EXPECT_FALSE(platform::openCdToc("/nonexistent/cdrom")->isOpen());
}


// The disc id against libdiscid's own computation of the same table of contents.
std::string PeerDiscId(const QVector<int>& offsets) {
  // libdiscid takes the lead-out at index 0 and track n at index n, so 100 entries hold the limit
  // of 99 tracks.
  int table[100] = {};
  const int tracks = int(offsets.size()) - 1;
  table[0] = offsets.last();
  for (int i = 0; i < tracks; ++i) table[i + 1] = offsets[i];
  DiscId* disc = discid_new();
  EXPECT_TRUE(discid_put(disc, 1, tracks, table)) << discid_get_error_msg(disc);
  // The string belongs to the disc handle, so it is copied before discid_free.
  const std::string id = discid_get_freedb_id(disc);
  discid_free(disc);
  return id;
}

QVector<int> EvenDisc(int tracks, int framesPerTrack) {
  QVector<int> offsets;
  // The bound is inclusive: the extra entry is the lead-out.
  for (int i = 0; i <= tracks; ++i) offsets.append(150 + i * framesPerTrack);
  return offsets;
}

TEST(CdToc, DiscIdEqualsTheIndependentPeer) {
  const struct {
    const char* name;
    QVector<int> offsets;
  } cases[] = {
      {"one track", {150, 150 + 4 * 60 * 75}},
      {"two tracks", {150, 15075, 24375}},
      {"twelve tracks, odd lengths", {150, 17013, 33912, 51230, 69001, 82345, 99876, 115002, 131313, 150000, 166700,
                                       181234, 199999}},
      {"ninety-nine tracks", EvenDisc(99, 3 * 75 + 17)},
      // A long disc with a high digit sum: the top bit of the id is set.
      {"id above 0x80000000", EvenDisc(10, 4 * 60 * 75 + 59 * 75)},
  };
  for (const auto& c : cases) {
    const quint32 id = platform::discId(c.offsets);
    // Padded to eight digits because libdiscid keeps leading zeros: 0x05014302 would otherwise
    // print as 5014302.
    EXPECT_EQ(QString::number(id, 16).rightJustified(8, '0').toStdString(), PeerDiscId(c.offsets)) << c.name;
  }
  // Index 4 is tied to the order of the table. That disc's tracks start every 299 seconds from
  // second 2, and the digits of the ten starts add up to 155, or 0x9b, in the top byte.
  EXPECT_GE(platform::discId(cases[4].offsets), 0x80000000u) << "the last case must reach the top bit";
  // The starts are at seconds 2 and 201, with digit sum 2 + 3 = 5. The lead-out at 325 leaves 323
  // seconds, or 0x143, and there are 2 tracks.
  EXPECT_EQ(platform::discId(QVector<int>{150, 15075, 24375}), 0x05014302u);
  EXPECT_EQ(platform::discId(QVector<int>{150}), 0u) << "no lead-out, no disc";
}

TEST(CdToc, DiscIdOfAnImageEqualsTheIdOfItsOffsets) {
  QTemporaryDir dir;
  const QString image = WriteAudioCdImage(dir.path(), 2, 3);
  const auto toc = platform::openCdToc(image);
  EXPECT_EQ(platform::tocOffsets(*toc), (QVector<int>{150, 375, 600}));
  EXPECT_EQ(platform::discId(image), platform::discId(platform::tocOffsets(*toc)));
  // Starts at seconds 2 and 5 give 7, the length is 8 - 2 = 6 seconds, and there are 2 tracks.
  EXPECT_EQ(platform::discId(image), 0x07000602u);
  EXPECT_EQ(platform::discId(dir.filePath("none.cue")), 0u);
}

}  // namespace
