/*
 * Pins exact results of the colour helpers, including amounts above 100 and channels that would
 * drop below zero.
 */
#include <QColor>
#include <gtest/gtest.h>

#include "controls/KZRFlatUnit.h"

namespace {

TEST(KZRFlatUnit, Shades) {
  EXPECT_EQ(LightenColor(Qt::black, 100), QColor(Qt::white));
  EXPECT_EQ(LightenColor(Qt::black, 150), QColor(Qt::white));
  // Halfway to white: 0 gives 127.5, rounded to 128; 100 gives 177.5, rounded to 178.
  EXPECT_EQ(LightenColor(QColor(0, 100, 255), 50), QColor(128, 178, 255));
  EXPECT_EQ(DarkenColor(QColor(0xA0, 0x96, 0x83), 50), QColor(0x6E, 0x66, 0x51));
  EXPECT_EQ(DarkenColor(QColor(10, 0, 255), 20), QColor(0, 0, 235));
  EXPECT_EQ(GrayColor(QColor(255, 255, 255), 0), QColor(240, 240, 240));
  EXPECT_EQ(GrayColor(QColor(30, 60, 90), 200), QColor(160, 160, 160));
}

}  // namespace
