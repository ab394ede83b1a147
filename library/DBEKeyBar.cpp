#include "library/DBEKeyBar.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QToolBar>
#include <QToolButton>

void AddKeys(QToolBar* Bar, QButtonGroup* Buttons, const QList<TDBEKey>& Keys, std::function<void(int)> Pressed) {
  // One key pressed at a time, in the bar and in its overflow menu alike.
  auto* Commands = new QActionGroup(Bar);
  Commands->setExclusive(true);
  for (const TDBEKey& Key : Keys) {
    auto* Command = new QAction(Key.Caption, Commands);
    Command->setObjectName(QStringLiteral("act") + Key.Name);
    Command->setCheckable(true);
    Command->setData(Key.Id);
    if (!Key.Hint.isEmpty()) Command->setToolTip(Key.Hint);
    Bar->addAction(Command);
    auto* Button = qobject_cast<QToolButton*>(Bar->widgetForAction(Command));
    Button->setObjectName(Key.Name);
    // The key takes the focus as a button does: a tool bar's buttons take none, and the
    // window's first focus would then fall to the list below, which answers it by choosing
    // its first entry (and running its query).
    Button->setFocusPolicy(Qt::TabFocus);
    Buttons->addButton(Button, Key.Id);
  }
  if (!Commands->actions().isEmpty()) Commands->actions().constFirst()->setChecked(true);
  // A click on a button triggers its command, so the command alone runs the key: once per
  // choice, wherever it was made.
  QObject::connect(Commands, &QActionGroup::triggered, Bar,
                   [Pressed = std::move(Pressed)](QAction* Command) { Pressed(Command->data().toInt()); });
}

void PressKey(const QButtonGroup* Buttons, int Id) {
  // The button shows its command's state: the command is what is pressed.
  auto* Button = qobject_cast<QToolButton*>(Buttons->button(Id));
  if (Button && Button->defaultAction()) Button->defaultAction()->setChecked(true);
}
