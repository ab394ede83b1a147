/*
 * Maps colour indexes to registry value names and shipped colours through two arrays that must
 * keep the same order. Read takes the stored value when it is usable and otherwise falls back to
 * the shipped colour of the same index.
 */
#include "core/TagColorValues.h"

#include "core/RegVantor.h"
#include "platform/registry.h"

namespace TagColorValues {

const std::array<const char*, Count> ValueNames = {"NoTag", "1",   "2",   "12",    "L",   "1L",
                                                   "2L",    "12L", "TID31", "Ogg", "MIX"};

namespace {
constexpr std::array<quint32, Count> ShippedValues = {0x00e1e1ff, 0x00cdfaff, 0x00ffffff, 0x00dcf5dc,
                                                      0x00ffe1f0, 0x00cdebff, 0x00fff0e1, 0x00f0f0d2,
                                                      0x00a00000, 0x00fae6e6, 0x00c8f0ff};
// An index outside 0 to 10 becomes 0, so the -1 of a failed IndexOf yields the "NoTag" entry
// instead of reading outside the arrays.
std::size_t clamp(int i) { return std::size_t(i >= 0 && i < Count ? i : 0); }
}  // namespace

QString Key() { return TRegVantor::RootKey() + QStringLiteral("\\MP3E\\View\\Normal\\Colors"); }

int IndexOf(const QString& ValueName) {
  for (int i = 0; i < Count; ++i)
    if (ValueName == QLatin1String(ValueNames[std::size_t(i)])) return i;
  return -1;
}

quint32 Shipped(int Index) { return ShippedValues[clamp(Index)]; }

quint32 Read(platform::Registry& Registry, int Index) {
  const QString key = Key();
  Registry.createKey(key);
  const auto value = Registry.value(key, QLatin1String(ValueNames[clamp(Index)]));
  if (value && value->isDWord() && (value->toDWord() & 0xff000000u) == 0) return value->toDWord();
  return Shipped(Index);
}

}  // namespace TagColorValues
