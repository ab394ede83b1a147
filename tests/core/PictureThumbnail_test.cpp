/*
 * Checks the size and corner colour ScaleGraphicToBitmap gives for pictures above and within the
 * asked size, and its null result when there is nothing to scale.
 */
#include "core/PictureThumbnail.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureThumbnail, LongerSideBecomesTheSize) {
  struct Case { QSize source; int size; QSize want; };
  const Case cases[] = {
      {{200, 100}, 64, {64, 32}},
      {{100, 200}, 64, {32, 64}},
      {{100, 100}, 64, {64, 64}},
      {{300, 200}, 64, {64, 43}},   // 42.67 rounds to 43
      {{64, 30}, 64, {64, 30}},     // fits: copied unscaled
      {{40, 50}, 64, {40, 50}},
      {{65, 10}, 64, {64, 10}},     // 9.85 rounds to 10
      {{1000, 1}, 64, {64, 1}},     // never thinner than one pixel
  };
  for (const Case& c : cases) {
    QImage source(c.source, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the colour check below depends on this fill.
    source.fill(Qt::red);
    const QImage result = ScaleGraphicToBitmap(source, c.size);
    EXPECT_EQ(result.size(), c.want) << c.source.width() << "x" << c.source.height();
    EXPECT_EQ(result.pixelColor(0, 0), QColor(Qt::red));
  }
}

TEST(PictureThumbnail, NothingToScaleGivesNoPicture) {
  EXPECT_TRUE(ScaleGraphicToBitmap(QImage(), 64).isNull());
  // The picture is valid here, so only the size of 0 can account for the null result.
  QImage source(10, 10, QImage::Format_RGB32);
  source.fill(Qt::blue);
  EXPECT_TRUE(ScaleGraphicToBitmap(source, 0).isNull());
}

}  // namespace
