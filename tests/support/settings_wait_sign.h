#pragma once
// The sign a wait for the settings file shows (core/SettingsWaitSign.h), as a test finds it
// from the window's events while the wait goes on.

#include <QApplication>
#include <QPushButton>
#include <QWidget>

// The "Stop Waiting" button of the settings wait's sign when the sign is on screen; null
// while it is not.
inline QPushButton* SettingsWaitStopButton() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != QStringLiteral("SettingsWaitForm") || !w->isVisible()) continue;
    auto* stop = w->findChild<QPushButton*>();
    if (stop && stop->text().contains(QStringLiteral("Stop"))) return stop;
  }
  return nullptr;
}
