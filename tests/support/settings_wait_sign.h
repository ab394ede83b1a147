#pragma once
// The sign a wait for another program shows (core/SettingsWaitSign.h), as a test finds it
// from the window's events while the wait goes on: the settings file's, the database's, or
// another save's in a folder.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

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

// Watches the window's events while a command runs: counts them, and each time the wait sign
// FormName (by default the database's) shows, runs OnSign (which lets the other program go, or
// presses Stop Waiting).
class WaitSignWatch {
 public:
  explicit WaitSignWatch(std::function<void(QPushButton* Stop)> OnSign,
                         const QString& FormName = QStringLiteral("DatabaseWaitForm"))
      : onSign_(std::move(OnSign)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, FormName] {
      ++answered;
      QPushButton* stop = WaitStopButton(FormName);
      if (!stop) {
        actedOnShown_ = false;
        return;
      }
      if (actedOnShown_) return;
      actedOnShown_ = true;
      ++signs;
      seen = true;
      onSign_(stop);
    });
    timer_.start();
  }
  int answered = 0;
  int signs = 0;  // the times the sign showed
  bool seen = false;

 private:
  std::function<void(QPushButton*)> onSign_;
  QTimer timer_;
  bool actedOnShown_ = false;
};
