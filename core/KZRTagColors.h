#pragma once
// The row colours of the file lists: one colour per tag kind, read from the settings, with
// the half-bright shades of unavailable files and the darker shades of the sort column.

#include <QColor>
#include <array>

namespace platform {
class Registry;
}

class TKZRTagColors {
 public:
  static constexpr int Count = 11;  // tag kinds 0-7, ID3v1 values, Ogg Vorbis, mix rows
  static constexpr int FromID3v1 = 8;
  static constexpr int Ogg = 9;
  static constexpr int Mix = 10;

  TKZRTagColors();  // the shipped colours

  // Reads the colours from "...\MP3E\View\Normal\Colors" (creating the key when missing).
  // A missing or unusable value keeps its shipped colour, so the list still opens.
  void Load(platform::Registry& Registry);
  // The shipped colour of a kind, as a settings value (0x00BBGGRR).
  static quint32 DefaultValue(int Index);
  // Settings colour value (0x00BBGGRR) to colour and back.
  static QColor FromColorValue(quint32 Value);

  // Every channel halved, and every channel times 0.95 (truncated).
  static QColor Half(const QColor& c);
  static QColor Shade(const QColor& c);

  const QColor& Tag(int Index) const { return TagColors[clampIndex(Index)]; }
  const QColor& HalfTag(int Index) const { return HalfColors[clampIndex(Index)]; }
  const QColor& SortShade(int Index) const { return SortShadeColors[clampIndex(Index)]; }

 private:
  static std::size_t clampIndex(int i) { return std::size_t(i >= 0 && i < Count ? i : 0); }
  void derive();

  std::array<QColor, Count> TagColors;
  std::array<QColor, Count> HalfColors;
  std::array<QColor, Count> SortShadeColors;
};
