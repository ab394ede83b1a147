/*
 * Holds the base colours of the lists and two darker tables computed from them. The constructor
 * fills the base colours with the shipped values and Load replaces them from the settings; both
 * end with derive(), which keeps the three tables in step.
 */
#include "core/KZRTagColors.h"

#include "core/TagColorValues.h"
#include "platform/registry.h"

TKZRTagColors::TKZRTagColors() {
  for (int i = 0; i < Count; ++i) TagColors[std::size_t(i)] = FromColorValue(TagColorValues::Shipped(i));
  derive();
}

quint32 TKZRTagColors::DefaultValue(int Index) { return TagColorValues::Shipped(Index); }

QColor TKZRTagColors::FromColorValue(quint32 Value) {
  // Red is the lowest byte: 0x00FF8040 gives red 64, green 128, blue 255.
  return QColor(int(Value & 0xff), int((Value >> 8) & 0xff), int((Value >> 16) & 0xff));
}

QColor TKZRTagColors::Half(const QColor& c) { return QColor(c.red() >> 1, c.green() >> 1, c.blue() >> 1); }

QColor TKZRTagColors::Shade(const QColor& c) {
  return QColor(int(c.red() * 0.95), int(c.green() * 0.95), int(c.blue() * 0.95));
}

void TKZRTagColors::Load(platform::Registry& Registry) {
  for (int i = 0; i < Count; ++i) TagColors[std::size_t(i)] = FromColorValue(TagColorValues::Read(Registry, i));
  derive();
}

void TKZRTagColors::derive() {
  for (std::size_t i = 0; i < std::size_t(Count); ++i) {
    HalfColors[i] = Half(TagColors[i]);
    SortShadeColors[i] = Shade(TagColors[i]);
  }
}
