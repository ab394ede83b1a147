#pragma once
// What the main window's views share in building their menus and tool bars from commands
// found by name: the entry lists, the filling of a menu or tool bar, and the look-up of a
// command of the main window or the action data module (never the view's own one of the
// same name). A command that does not exist is left out, with the separators it leaves.

#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "core/ViewFrameSupport.h"

class QAction;
class QObject;
class QWidget;

using TMenuEntry = TViewMenuEntry;
using TMenuEntries = TViewMenuEntries;

// The entry lists the views' menus have in common.
namespace ViewMenus {
TMenuEntries TagEditors();
TMenuEntries SwitchTags();
TMenuEntries RemoveTags(bool WithOgg, bool WithWipe);
}  // namespace ViewMenus

// Gives the actions for a name: the view's own ones, "#..." expansions or the main
// window's commands; empty when there is none.
using TActionResolver = std::function<std::vector<QAction*>(const QString& Name)>;

// Appends the entries to a menu or tool bar, then drops leading, trailing and doubled
// separators. An empty sub-menu is left out.
void FillWithEntries(QWidget* Target, const TMenuEntries& Entries, const TActionResolver& Resolve);

// The six rating entries, "Awesome" (5) down to "No Rating" (0) with their shortcuts, named
// "actRating<n>", owned by Owner and added to it; each runs Rate with its rating.
QList<QAction*> MakeRatingActions(QWidget* Owner, const std::function<void(int Rating)>& Rate);
