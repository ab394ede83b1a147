/*
 * Holds the list's tag colours, one per index, with a halved and a slightly darker variant of
 * each. The constructor starts from the built-in table and Load replaces that with the registry's
 * values. Both end in derive, which has to run after every change to the base colours or the
 * variants go stale.
 */
#include "explorer/KZRTagColors.h"

#include "core/RegVantor.h"
#include "platform/registry.h"

// A name's position is the index of its colour in the built-in table and in TagColors, so the
// lists must be reordered together.
const std::array<const char*, TKZRTagColors::Count> TKZRTagColors::ValueNames = {
    "NoTag", "1", "2", "12", "L", "1L", "2L", "12L", "TID31", "Ogg", "MIX"};

namespace {
// The colours the settings tree ships with, in the same order.
constexpr std::array<quint32, TKZRTagColors::Count> Shipped = {0x00e1e1ff, 0x00cdfaff, 0x00ffffff, 0x00dcf5dc,
                                                              0x00ffe1f0, 0x00cdebff, 0x00fff0e1, 0x00f0f0d2,
                                                              0x00a00000, 0x00fae6e6, 0x00c8f0ff};
}  // namespace

TKZRTagColors::TKZRTagColors() {
  for (int i = 0; i < Count; ++i) TagColors[std::size_t(i)] = FromColorValue(Shipped[std::size_t(i)]);
  derive();
}

quint32 TKZRTagColors::DefaultValue(int Index) { return Shipped[clampIndex(Index)]; }

// Red sits in the lowest byte and the top byte is ignored: 0x00cdfaff gives red 255, green 250,
// blue 205.
QColor TKZRTagColors::FromColorValue(quint32 Value) {
  return QColor(int(Value & 0xff), int((Value >> 8) & 0xff), int((Value >> 16) & 0xff));
}

QColor TKZRTagColors::Half(const QColor& c) { return QColor(c.red() >> 1, c.green() >> 1, c.blue() >> 1); }

// The fraction is cut off, not rounded: 255 becomes 242.
QColor TKZRTagColors::Shade(const QColor& c) {
  return QColor(int(c.red() * 0.95), int(c.green() * 0.95), int(c.blue() * 0.95));
}

void TKZRTagColors::Load(platform::Registry& Registry) {
  const QString key = TRegVantor::RootKey() + QStringLiteral("\\MP3E\\View\\Normal\\Colors");
  Registry.createKey(key);
  for (int i = 0; i < Count; ++i) {
    const auto value = Registry.value(key, QLatin1String(ValueNames[std::size_t(i)]));
    // Starting from the built-in colour means that a missing or refused value resets the entry
    // instead of keeping the one loaded before.
    quint32 number = Shipped[std::size_t(i)];
    // A system colour (high byte set) has no meaning outside the platform it came from.
    if (value && value->isDWord() && (value->toDWord() & 0xff000000u) == 0) number = value->toDWord();
    TagColors[std::size_t(i)] = FromColorValue(number);
  }
  derive();
}

void TKZRTagColors::derive() {
  for (std::size_t i = 0; i < std::size_t(Count); ++i) {
    HalfColors[i] = Half(TagColors[i]);
    SortShadeColors[i] = Shade(TagColors[i]);
  }
}
