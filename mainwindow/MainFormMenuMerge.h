#pragma once
// Merging a view's popup menus into the main window's menu bar. The items are the view's
// own actions, shared, not copied: a click, a check mark or a disabled state is the
// view's wherever the item shows. Sub-menus are rebuilt in the target level by level.

#include <QString>
#include <stdexcept>

class QMenu;

// A source item that the target already holds: the merge stops with this error.
class TMenuMergeError : public std::runtime_error {
 public:
  explicit TMenuMergeError(const QString& Message) : std::runtime_error(Message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// Empties Target, then adds every item of Source (none when Source is nullptr) in order.
// Raises TMenuMergeError("Duplicate embedded menu items <name>") when an item is already
// present in the target level. An empty title becomes FallbackCaption; the target's entry
// is visible only while it has items.
void MergeMenu(QMenu& Target, const QMenu* Source, const QString& FallbackCaption);
