#pragma once
// The first-character keys of the database explorer's lists ("*", "@", "A".."Z", "0".."9").
// Each key is a command of its tool bar, shown there by a button: the keys a narrow pane has
// no room for are offered in the bar's overflow menu (»), and a key chosen there filters as
// its button does. Buttons put on a bar as widgets of their own are left out of that menu,
// which then stays grey and opens nothing.

#include <QList>
#include <QString>
#include <functional>

class QButtonGroup;
class QToolBar;

struct TDBEKey {
  QString Caption;
  int Id = 0;      // the key's number in the button group
  QString Name;    // its button's object name; its command's is "act" followed by it
  QString Hint;    // the tool tip; none when empty
};

// Puts Keys on Bar, one command and button each, in their order, and their buttons into
// Buttons under their ids; the first key is the pressed one. Pressed runs with a key's id
// whenever the user chooses the key, on its button or in the overflow menu.
void AddKeys(QToolBar* Bar, QButtonGroup* Buttons, const QList<TDBEKey>& Keys, std::function<void(int)> Pressed);

// Shows the key Id as the pressed one, without running Pressed; an unknown id changes nothing.
void PressKey(const QButtonGroup* Buttons, int Id);
