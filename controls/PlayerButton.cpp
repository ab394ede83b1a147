/*
 * Creates one auto-raised tool button owned by its parent widget.
 */
#include "controls/PlayerButton.h"

#include <QAction>
#include <QToolButton>

QToolButton* NewPlayerButton(QWidget* Parent, const char* Name, const QString& Hint, QAction* Action) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(QLatin1String(Name));
  if (Action) B->setDefaultAction(Action);
  // Must follow setDefaultAction, which puts the action's own tool tip on the button.
  B->setToolTip(Hint);
  B->setAutoRaise(true);
  return B;
}
