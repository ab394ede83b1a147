#include <gtest/gtest.h>

#include "tags/ColorShades.h"

// Found by the test library through the colour's namespace, for readable failures.
static void PrintTo(const TRGBColor& c, std::ostream* os) {
  *os << "RGB(" << c.Red << ", " << c.Green << ", " << c.Blue << ")";
}

namespace {

constexpr TRGBColor kBlack{0, 0, 0};
constexpr TRGBColor kWhite{255, 255, 255};
constexpr TRGBColor kBorder{0xA0, 0x96, 0x83};

TEST(ColorShades, Lighten) {
  struct Case { TRGBColor color; int percent; TRGBColor want; };
  const Case cases[] = {
      {kBorder, 100, kWhite},
      {kBlack, 150, kWhite},               // capped at 100
      {kBorder, 0, kBorder},
      {kBlack, 50, {128, 128, 128}},       // 127.5 rounds up
      {{100, 200, 255}, 10, {116, 206, 255}},
      {{200, 200, 200}, -20, {189, 189, 189}},   // a negative percent darkens
      {{10, 10, 10}, -1000, kBlack},             // but never below black
      {{300, -5, 128}, 0, {255, 0, 128}},        // channels out of range are clamped
  };
  for (const Case& c : cases) EXPECT_EQ(LightenColor(c.color, c.percent), c.want) << c.percent;
}

TEST(ColorShades, Darken) {
  struct Case { TRGBColor color; int amount; TRGBColor want; };
  const Case cases[] = {
      {kBlack, 0, {0, 2, 0}},
      {kWhite, 10, {245, 247, 245}},
      {kBorder, 50, {0x6E, 0x66, 0x51}},
      {kBorder, 1000, kBlack},
      {kBorder, -1000, kWhite},
      {kWhite, 0, kWhite},  // green + 2 stays within 255
      {kBorder, INT32_MIN, kWhite},
  };
  for (const Case& c : cases) EXPECT_EQ(DarkenColor(c.color, c.amount), c.want) << c.amount;
}

TEST(ColorShades, Gray) {
  struct Case { TRGBColor color; int percent; int level; };
  const Case cases[] = {
      {kWhite, 10, 240},
      {kBlack, 10, 10},
      {{10, 20, 31}, 0, 20},    // the integer mean
      {kBlack, 500, 100},       // percent capped at 100
      {{30, 30, 30}, -50, 0},   // never below black
  };
  for (const Case& c : cases) {
    const TRGBColor want{c.level, c.level, c.level};
    EXPECT_EQ(GrayColor(c.color, c.percent), want) << c.percent;
  }
}

}  // namespace
