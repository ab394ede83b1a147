#include "core/KZRTreeStyle.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

namespace {

// Rows a little taller than the font: uniform rows take their height from the first row,
// and at the bare font height the accents of capitals ("Ä", "Ü") are cut off at the top.
// They also draw the grid line under themselves when the list shows one: a style sheet
// rule for the rows would replace the model's background colours with its own.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool GridLines = false;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const int room = metrics.height() + 2 * std::max(2, metrics.height() / 6);
    size.setHeight(std::max(size.height(), room));
    return size;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (!GridLines) return;
    painter->save();
    painter->setPen(option.palette.color(GridLineRole));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

void applyStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack) {
  if (!Tree) return;
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tree->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  Tree->setAllColumnsShowFocus(true);
  Tree->setUniformRowHeights(true);
  Tree->setAlternatingRowColors(false);
  Tree->setAutoScroll(true);
  Tree->setDropIndicatorShown(true);
  Tree->header()->setMinimumSectionSize(10);
  Tree->header()->setDefaultSectionSize(50);
  Tree->header()->setSectionsMovable(true);
  Tree->header()->setSectionsClickable(true);
  Tree->header()->setSortIndicatorShown(true);
  Tree->header()->setHighlightSections(HotTrack);
  Tree->header()->setSectionResizeMode(QHeaderView::Interactive);
}

}  // namespace

// The context menu stays the view's business: the view sets its policy and its menu before
// it hands the tree to a container.
void ApplyStringTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack) {
  applyStyle(Tree, MultiSelect, HotTrack);
  if (Tree && !dynamic_cast<RowDelegate*>(Tree->itemDelegate())) Tree->setItemDelegate(new RowDelegate(Tree));
}

void ApplyDrawTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack) { applyStyle(Tree, MultiSelect, HotTrack); }

void SetTreeGridLines(QTreeView* Tree, bool Shown) {
  auto* delegate = Tree ? dynamic_cast<RowDelegate*>(Tree->itemDelegate()) : nullptr;
  if (!delegate || delegate->GridLines == Shown) return;
  delegate->GridLines = Shown;
  Tree->viewport()->update();
}
