/*
 * Turns the four stored name and number lists of a view into its visible columns, and writes order
 * and widths back. Load walks the display positions and joins the lists by caption; Save merges
 * the new values into what is stored, so that columns not on show keep their place in the lists.
 */
#include "core/KZRColumnLayout.h"

#include <optional>

#include "controls/KZRColumnLayoutStore.h"
#include "core/KZRColumns.h"

namespace {

using Values = QList<QPair<QString, int>>;

std::optional<int> lookup(const Values& values, const QString& name) {
  for (const auto& [n, v] : values)
    if (n == name) return v;
  return std::nullopt;
}

}  // namespace

std::vector<TKZRColumn> TKZRColumnLayout::Load(IKZRColumnLayoutStore& Store, const QString& ViewKey) {
  const Values order = ParseColumnValues(Store.ReadColumnValues(ViewKey, QStringLiteral("Order")));
  const Values visible = ParseColumnValues(Store.ReadColumnValues(ViewKey, QStringLiteral("Visible")));
  const Values align = ParseColumnValues(Store.ReadColumnValues(ViewKey, QStringLiteral("Align")));
  const Values width = ParseColumnValues(Store.ReadColumnValues(ViewKey, QStringLiteral("Width")));

  std::vector<TKZRColumn> columns;
  // With "Artist" and "Title" both at 0, position 0 yields the one listed first and position 1
  // yields nothing.
  for (int position = 0; position < order.size(); ++position) {
    QString caption;
    for (const auto& [name, pos] : order)
      if (pos == position) {
        caption = name;
        break;
      }
    // A caption missing from "Visible" counts as hidden; only the value 1 shows it.
    if (caption.trimmed().isEmpty() || lookup(visible, caption).value_or(0) != 1) continue;
    TKZRColumn c;
    c.Caption = caption;
    // Stored numbers are forced into range: an alignment of 5 becomes 2, a width of 3 becomes 10,
    // and a missing width becomes 50.
    c.Align = qBound(0, lookup(align, caption).value_or(0), 2);
    c.Width = qMax(MinimumWidth, lookup(width, caption).value_or(DefaultWidth));
    c.Def = FindColumnDef(caption);
    columns.push_back(c);
  }
  return columns;
}

void TKZRColumnLayout::Save(IKZRColumnLayoutStore& Store, const QString& ViewKey, const QStringList& VisibleInOrder,
                            const std::vector<std::pair<QString, int>>& Widths) {
  // With A, B, C stored and B, A visible, B, A, C is saved.
  QStringList captions = VisibleInOrder;
  for (const auto& [name, position] : ParseColumnValues(Store.ReadColumnValues(ViewKey, QStringLiteral("Order"))))
    if (!captions.contains(name)) captions << name;
  Store.SaveColumnOrder(captions, ViewKey);

  Values widths = ParseColumnValues(Store.ReadColumnValues(ViewKey, QStringLiteral("Width")));
  for (const auto& [caption, w] : Widths) {
    // A named copy: clang before 16 lets no lambda capture a structured binding.
    const QString& name = caption;
    auto it = std::find_if(widths.begin(), widths.end(), [&](const auto& p) { return p.first == name; });
    if (it != widths.end())
      it->second = w;
    else
      widths.append({caption, w});
  }
  QStringList lines;
  for (const auto& [name, w] : widths) lines << name + QLatin1Char('=') + QString::number(w);
  Store.SaveColumnWidths(lines, ViewKey);
}
