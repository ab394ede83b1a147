#pragma once
// Constant name tables shared read-only by lists, reports, editors and the player: tag
// kinds, stream properties, ratings, encoders and the ID3v2 picture types. Each table is
// indexed by the code it names; NameAt gives an empty text for a code outside a table.

#include <QString>
#include <QStringList>

#include <array>

// Tag-kind code 0-9: 1 ID3v1, 2 ID3v2, 4 Lyrics3, summed; 8 reserved; 9 Ogg Vorbis comments.
extern const std::array<QString, 10> TagKindNames;
extern const std::array<QString, 10> TagKindLongNames;
extern const std::array<QString, 10> TagKindCodes;
// MPEG channel mode 0-4.
extern const std::array<QString, 5> ChannelModeNames;
// Channel mode 0-2 of the other stream kinds.
extern const std::array<QString, 3> ChannelModeNames2;
extern const std::array<QString, 3> ChannelCountNames;
// 0 constant, 1 variable bit rate.
extern const std::array<QString, 2> BitRateModeNames;
// Rating 0-5.
extern const std::array<QString, 6> RatingNames;
extern const std::array<QString, 6> RatingNamesUnrated;
// MPEG encoder code 0-6.
extern const std::array<QString, 7> EncoderNames;
// ID3v2 attached-picture type 0-20.
extern const std::array<QString, 21> PictureTypeNames;

template <std::size_t N>
QString NameAt(const std::array<QString, N>& table, int index) {
  return index >= 0 && std::size_t(index) < N ? table[std::size_t(index)] : QString();
}

// A table's names as a list, in their order (the items of a combo box).
template <std::size_t N>
QStringList NameList(const std::array<QString, N>& table) {
  return QStringList(table.begin(), table.end());
}

// The picture-type names as a list object, in type order.
class TPictureFormats {
 public:
  TPictureFormats();
  // Clears `Strings` and adds the 21 names in order.
  void FillStrings(QStringList& Strings) const;
  const QStringList& Names() const { return Formats; }

 private:
  QStringList Formats;
};
