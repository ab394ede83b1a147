#pragma once
// Colour shades for owner-drawn controls (the outlook bar, lists, trees). The library has no
// GUI types, so a colour is a plain RGB value; a widget turns it into a QColor with
// QColor(c.Red, c.Green, c.Blue). Every result channel stays within 0 to 255.
//
// The screens Qt draws on show every 24-bit colour, so a shade is already the nearest
// colour a device can show; no separate "nearest" step exists.

#include <QtGlobal>

struct TRGBColor {
  int Red = 0;
  int Green = 0;
  int Blue = 0;

  friend bool operator==(const TRGBColor&, const TRGBColor&) = default;
};

// Each channel c becomes c + round((255 - c) * Percent / 100), Percent capped at 100: 100
// gives white, 0 the colour itself; a negative Percent darkens (down to black at most).
TRGBColor LightenColor(TRGBColor Color, int Percent);

// Red and blue lose Amount, green loses Amount - 2 (so black stays a faint green).
TRGBColor DarkenColor(TRGBColor Color, int Amount);

// A grey whose level is the integer mean of the channels plus Percent (Percent capped at
// 100), kept at most 240 so that it never turns into white.
TRGBColor GrayColor(TRGBColor Color, int Percent);
