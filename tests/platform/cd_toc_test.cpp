#include <gtest/gtest.h>

#include <QTemporaryDir>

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
  platform::setCdTocFactory({});
  EXPECT_FALSE(platform::openCdToc("/nonexistent/cdrom")->isOpen());
}

}  // namespace
