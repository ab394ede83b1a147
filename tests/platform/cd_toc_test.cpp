#include <gtest/gtest.h>

#include "platform/cd_toc.h"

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
