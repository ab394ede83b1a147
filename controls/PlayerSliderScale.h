#pragma once
// The position slider's scale shared by the player bars: a slider holds the player's own
// units while a track's length is at most kLargeLength units, and hundredths of them above
// (a stream's byte count would otherwise outgrow what a slider steps through sensibly).

#include <QtGlobal>

namespace PlayerSliderScale {

inline constexpr qint32 kLargeLength = 10000000;

inline bool IsHundredths(qint32 Length) { return Length > kLargeLength; }

// A player position (or the length itself) as a slider value.
inline int ToSlider(qint32 Units, qint32 Length) { return IsHundredths(Length) ? Units / 100 : Units; }

// A slider value as a player position.
inline qint32 ToPlayer(int Slider, qint32 Length) { return IsHundredths(Length) ? Slider * 100 : Slider; }

}  // namespace PlayerSliderScale
