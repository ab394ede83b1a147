#pragma once
// The actions of the advanced tag editor's list, look-up and stored-tag units: named as
// designed (the tests and the window find them by object name), with caption and hint, and
// run by a slot of their owner.

#include <QAction>

#include "core/MainFormTexts.h"

template <class Owner>
QAction* MakeATEAction(Owner* Receiver, const char* Name, const QString& Caption, const QString& Hint,
                       void (Owner::*Slot)()) {
  auto* Action = new QAction(Caption, Receiver);
  Action->setObjectName(QLatin1String(Name));
  Action->setToolTip(Hint.isEmpty() ? Caption : Hint);
  Action->setStatusTip(Hint);
  if (Slot) QObject::connect(Action, &QAction::triggered, Receiver, Slot);
  return Action;
}

// An action of a tool that later versions bring: present, disabled, saying so.
inline QAction* MakeUnavailableATEAction(QObject* Receiver, const char* Name, const QString& Caption) {
  auto* Action = new QAction(Caption, Receiver);
  Action->setObjectName(QLatin1String(Name));
  Action->setEnabled(false);
  Action->setToolTip(MainFormTexts::NotAvailableText());
  return Action;
}
