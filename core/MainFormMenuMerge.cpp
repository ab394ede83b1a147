/*
 * Rebuilds a menu from a source menu. MergeMenu first empties the target, then copies the source
 * into it level by level. Plain actions are shared, so their state stays live in both menus, while
 * sub-menus are made anew and keep the caption, icon and state they had at the merge.
 */
#include "core/MainFormMenuMerge.h"

#include <QAction>
#include <QMenu>

namespace {

void ClearMerged(QMenu& Target) {
  // Sub-menus made by an earlier merge belong to the target; shared items do not.
  const QList<QMenu*> made = Target.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  // clear() deletes the separators, which the target owns, but just detaches the shared actions.
  Target.clear();
  qDeleteAll(made);
}

void CopyItems(QMenu& Target, const QMenu& Source) {
  for (QAction* item : Source.actions()) {
    if (item->isSeparator()) {
      Target.addSeparator();
      continue;
    }
    if (QMenu* sub = item->menu()) {
      if (Target.findChild<QMenu*>(sub->objectName(), Qt::FindDirectChildrenOnly) && !sub->objectName().isEmpty())
        throw TMenuMergeError(QStringLiteral("Duplicate embedded menu items %1").arg(sub->objectName()));
      auto* copy = new QMenu(sub->title(), &Target);
      copy->setObjectName(sub->objectName());
      copy->menuAction()->setEnabled(item->isEnabled());
      copy->menuAction()->setVisible(item->isVisible());
      copy->menuAction()->setToolTip(item->toolTip());
      copy->menuAction()->setIcon(item->icon());
      CopyItems(*copy, *sub);
      Target.addMenu(copy);
      continue;
    }
    // Qt would move an action added twice instead of showing it twice, so a repeat is reported.
    // The check covers one menu level.
    if (Target.actions().contains(item))
      throw TMenuMergeError(QStringLiteral("Duplicate embedded menu items %1").arg(item->objectName()));
    Target.addAction(item);
  }
}

}  // namespace

void MergeMenu(QMenu& Target, const QMenu* Source, const QString& FallbackCaption) {
  ClearMerged(Target);
  if (Source) CopyItems(Target, *Source);
  if (Target.title().isEmpty()) Target.setTitle(FallbackCaption);
  // With a null or empty Source the menu has no items and is hidden.
  Target.menuAction()->setVisible(!Target.actions().isEmpty());
}
