/*
 * Gives tree views a common selection, row and header behaviour through one helper; the string
 * tree variant also sets the context menu policy.
 */
#include "explorer/KZRTreeStyle.h"

#include <QHeaderView>
#include <QTreeView>

namespace {

void applyStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack) {
  if (!Tree) return;
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tree->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  Tree->setAllColumnsShowFocus(true);
  // Qt then measures one row and uses its height for all, which keeps long lists fast but requires
  // rows of equal height.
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

void ApplyStringTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack) {
  applyStyle(Tree, MultiSelect, HotTrack);
  // Tested again because the helper's early return on null does not end this function.
  if (Tree) Tree->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ApplyDrawTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack) { applyStyle(Tree, MultiSelect, HotTrack); }
