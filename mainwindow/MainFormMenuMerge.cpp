/*
 * Fills a menu of the menu bar from another menu, clearing what an earlier merge left there first.
 * MergeMenu empties the target and CopyItems walks the source, calling itself for each sub-menu.
 * Ownership ties the two together: rebuilt sub-menus are children of the target, so the next merge
 * can find and delete them, while shared actions keep their owner. A duplicate throws midway and
 * leaves the items added so far in place.
 */
#include "mainwindow/MainFormMenuMerge.h"

#include <QAction>
#include <QMenu>

namespace {

void ClearMerged(QMenu& Target) {
  // Sub-menus made by an earlier merge belong to the target; shared items do not.
  const QList<QMenu*> made = Target.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  // Deletes only actions the menu itself owns, such as its separators.
  Target.clear();
  qDeleteAll(made);
}

// Items are known by their names: two of one name in one level are one item twice.
bool HoldsName(const QMenu& Target, const QString& Name) {
  // Unnamed items never match by name; CopyItems catches a repeated one by comparing the action
  // itself.
  if (Name.isEmpty()) return false;
  for (const QAction* a : Target.actions())
    if (a->objectName() == Name || (a->menu() && a->menu()->objectName() == Name)) return true;
  return false;
}

[[noreturn]] void Duplicate(const QString& Name) {
  throw TMenuMergeError(QStringLiteral("Duplicate embedded menu items %1").arg(Name));
}

void CopyItems(QMenu& Target, const QMenu& Source) {
  for (QAction* item : Source.actions()) {
    if (item->isSeparator()) {
      Target.addSeparator();
      continue;
    }
    if (QMenu* sub = item->menu()) {
      if (HoldsName(Target, sub->objectName())) Duplicate(sub->objectName());
      auto* copy = new QMenu(sub->title(), &Target);
      copy->setObjectName(sub->objectName());
      // Copied once, at merge time: later changes to the source's sub-menu entry do not reach this
      // one.
      copy->menuAction()->setEnabled(item->isEnabled());
      copy->menuAction()->setVisible(item->isVisible());
      copy->menuAction()->setToolTip(item->toolTip());
      copy->menuAction()->setIcon(item->icon());
      CopyItems(*copy, *sub);
      Target.addMenu(copy);
      continue;
    }
    if (Target.actions().contains(item)) Duplicate(item->objectName());
    if (HoldsName(Target, item->objectName())) Duplicate(item->objectName());
    Target.addAction(item);
  }
}

}  // namespace

void MergeMenu(QMenu& Target, const QMenu* Source, const QString& FallbackCaption) {
  ClearMerged(Target);
  if (Source) CopyItems(Target, *Source);
  if (Target.title().isEmpty()) Target.setTitle(FallbackCaption);
  Target.menuAction()->setVisible(!Target.actions().isEmpty());
}
