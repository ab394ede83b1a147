/*
 * Reads and writes a list's column layout, joining the settings of a column by its caption. Load
 * takes the positions from Order, then looks up visibility, alignment and width for the caption
 * found at each one. Save numbers the captions afresh from 0 and merges the new widths into the
 * stored ones.
 */
#include "explorer/KZRColumnLayout.h"

#include "explorer/KZRColumns.h"
#include "platform/registry.h"

namespace {

// The values of a key as integers, in the order the settings list them; a value that is
// not a number is left out.
std::vector<std::pair<QString, int>> integerValues(const platform::Registry& reg, const QString& key) {
  std::vector<std::pair<QString, int>> values;
  for (const QString& name : reg.valueNames(key)) {
    const auto v = reg.value(key, name);
    if (!v) continue;
    if (v->isDWord()) {
      // A DWORD above 2147483647 turns negative here: as a position it matches no column, as a
      // width it is raised to MinimumWidth.
      values.emplace_back(name, int(v->toDWord()));
    } else if (v->isText()) {
      bool ok = false;
      // " 12 " gives 12, while "12px" fails and the value is skipped.
      const int n = v->toText().trimmed().toInt(&ok);
      if (ok) values.emplace_back(name, n);
    }
  }
  return values;
}

std::optional<int> lookup(const std::vector<std::pair<QString, int>>& values, const QString& name) {
  for (const auto& [n, v] : values)
    if (n == name) return v;
  return std::nullopt;
}

}  // namespace

std::vector<TKZRColumn> TKZRColumnLayout::Load(const platform::Registry& Registry, const QString& ViewKey) {
  const auto order = integerValues(Registry, ViewKey + QStringLiteral("\\Order"));
  const auto visible = integerValues(Registry, ViewKey + QStringLiteral("\\Visible"));
  const auto align = integerValues(Registry, ViewKey + QStringLiteral("\\Align"));
  const auto width = integerValues(Registry, ViewKey + QStringLiteral("\\Width"));

  std::vector<TKZRColumn> columns;
  // Positions run from 0 to one below the number of Order values, which covers the gapless
  // numbering Save writes.
  for (int position = 0; position < int(order.size()); ++position) {
    QString caption;
    for (const auto& [name, pos] : order)
      if (pos == position) {
        caption = name;
        break;
      }
    // A caption missing from Visible counts as hidden, as does any value other than 1.
    if (caption.trimmed().isEmpty() || lookup(visible, caption).value_or(0) != 1) continue;
    TKZRColumn c;
    c.Caption = caption;
    // Out-of-range settings are pulled in: an alignment of 5 becomes 2, a width of 4 becomes 10.
    c.Align = qBound(0, lookup(align, caption).value_or(0), 2);
    c.Width = qMax(MinimumWidth, lookup(width, caption).value_or(DefaultWidth));
    c.Def = FindColumnDef(caption);
    columns.push_back(c);
  }
  return columns;
}

bool TKZRColumnLayout::Save(platform::Registry& Registry, const QString& ViewKey, const QStringList& VisibleInOrder,
                            const std::vector<std::pair<QString, int>>& Widths) {
  const QString orderKey = ViewKey + QStringLiteral("\\Order");
  const QString widthKey = ViewKey + QStringLiteral("\\Width");
  if (!Registry.createKey(orderKey) || !Registry.createKey(widthKey)) return false;

  // With A and C visible and A, B, C stored, the new positions are A 0, C 1, B 2.
  QStringList captions = VisibleInOrder;
  for (const QString& name : Registry.valueNames(orderKey))
    if (!captions.contains(name)) captions << name;
  std::vector<std::pair<QString, platform::RegValue>> orderValues;
  for (int i = 0; i < captions.size(); ++i) orderValues.emplace_back(captions[i], platform::RegValue::dword(quint32(i)));

  // Stored widths of captions not in Widths are carried over with their values unchanged.
  std::vector<std::pair<QString, platform::RegValue>> widthValues;
  for (const QString& name : Registry.valueNames(widthKey))
    if (auto v = Registry.value(widthKey, name)) widthValues.emplace_back(name, *v);
  for (const auto& [caption, w] : Widths) {
    auto it = std::find_if(widthValues.begin(), widthValues.end(), [&](const auto& p) { return p.first == caption; });
    const auto value = platform::RegValue::dword(quint32(w));
    if (it != widthValues.end())
      it->second = value;
    else
      widthValues.emplace_back(caption, value);
  }
  // The widths are written only if the order was; false means one of the two failed.
  return Registry.replaceAllValues(orderKey, orderValues) && Registry.replaceAllValues(widthKey, widthValues);
}
