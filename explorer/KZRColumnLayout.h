#pragma once
// A list's column layout in the settings: under the list's view key, the sub-keys "Order",
// "Visible", "Align" and "Width" hold one integer per column caption.

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {
class Registry;
}

class TKZRColumnDef;

struct TKZRColumn {
  QString Caption;
  int Align = 0;  // 0 left, 1 centred, 2 right
  int Width = 50;
  const TKZRColumnDef* Def = nullptr;  // nullptr for a caption no column knows: empty cells
};

class TKZRColumnLayout {
 public:
  static constexpr int DefaultWidth = 50;
  static constexpr int MinimumWidth = 10;

  // The visible columns in display order. A missing key gives no columns; a position no
  // caption holds is left out; of two captions at one position the first listed wins.
  static std::vector<TKZRColumn> Load(const platform::Registry& Registry, const QString& ViewKey);
  // Writes the display positions of the visible captions (Order), followed by those of the
  // captions already listed there and not shown, and the widths of the given columns
  // (Width). Visibility and alignment are left as they are.
  static bool Save(platform::Registry& Registry, const QString& ViewKey, const QStringList& VisibleInOrder,
                   const std::vector<std::pair<QString, int>>& Widths);
};
