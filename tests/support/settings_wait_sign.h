#pragma once
// The sign a wait for another program shows (core/SettingsWaitSign.h), as a test finds it
// from the window's events while the wait goes on: the settings file's, or the database's.

#include <QApplication>
#include <QPushButton>
#include <QWidget>

// The "Stop Waiting" button of the wait's sign named FormName when the sign is on screen;
// null while it is not.
inline QPushButton* WaitStopButton(const QString& FormName) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != FormName || !w->isVisible()) continue;
    auto* stop = w->findChild<QPushButton*>();
    if (stop && stop->text().contains(QStringLiteral("Stop"))) return stop;
  }
  return nullptr;
}

inline QPushButton* SettingsWaitStopButton() { return WaitStopButton(QStringLiteral("SettingsWaitForm")); }
inline QPushButton* DatabaseWaitStopButton() { return WaitStopButton(QStringLiteral("DatabaseWaitForm")); }
