/*
 * Derives lighter, darker and grey shades of a colour. Channels are clamped to 0 to 255 before the
 * arithmetic and again after it, and the wider types in between keep extreme arguments from
 * overflowing.
 */
#include "tags/ColorShades.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxGrayLevel = 240;

int clampChannel(qint64 value) {
  return int(std::clamp<qint64>(value, 0, 255));
}

TRGBColor clamped(TRGBColor c) {
  return {clampChannel(c.Red), clampChannel(c.Green), clampChannel(c.Blue)};
}

}  // namespace

TRGBColor LightenColor(TRGBColor Color, int Percent) {
  const qint64 percent = std::min(Percent, 100);
  const TRGBColor c = clamped(Color);
  auto lighten = [&](int channel) {
    // Channel 100 at 50 percent: 155 * 0.5 = 77.5, rounded to 78, gives 178.
    return clampChannel(channel + std::llround(double(255 - channel) * double(percent) / 100.0));
  };
  return {lighten(c.Red), lighten(c.Green), lighten(c.Blue)};
}

TRGBColor DarkenColor(TRGBColor Color, int Amount) {
  const TRGBColor c = clamped(Color);
  const qint64 amount = Amount;
  return {clampChannel(c.Red - amount), clampChannel(c.Green - amount + 2), clampChannel(c.Blue - amount)};
}

TRGBColor GrayColor(TRGBColor Color, int Percent) {
  const TRGBColor c = clamped(Color);
  const qint64 level = (qint64(c.Red) + c.Green + c.Blue) / 3 + std::min(Percent, 100);
  // Channels 200, 220 and 240 with Percent 30: 220 + 30 = 250, cut to 240.
  const int v = clampChannel(std::min<qint64>(level, kMaxGrayLevel));
  return {v, v, v};
}
