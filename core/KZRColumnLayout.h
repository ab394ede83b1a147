#pragma once
// A list's column layout in the settings: under the list's view key, the sub-keys "Order",
// "Visible", "Align" and "Width" hold one whole number per column caption. It is read and
// written through the settings store's column layout seam.

#include <QString>
#include <QStringList>
#include <vector>

class IKZRColumnLayoutStore;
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
  static std::vector<TKZRColumn> Load(IKZRColumnLayoutStore& Store, const QString& ViewKey);
  // Writes the display positions of the visible captions (Order), followed by those of the
  // captions already listed there and not shown, and the widths of the given columns
  // (Width; the other captions keep theirs). Visibility and alignment are left as they are.
  static void Save(IKZRColumnLayoutStore& Store, const QString& ViewKey, const QStringList& VisibleInOrder,
                   const std::vector<std::pair<QString, int>>& Widths);
};
