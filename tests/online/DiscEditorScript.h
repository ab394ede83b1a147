#pragma once
// Runs a check on the CDDB disc editor once it is shown modally; Shown tells whether it was.
// A check that leaves the editor open has it cancelled, so that no test hangs on it.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "online/CDDBDiscEditorForm.h"

struct DiscEditorScript {
  std::function<void(TCDDBDiscEditorForm&)> Check;
  bool Shown = false;
  QTimer Timer;
  DiscEditorScript() {
    Timer.setInterval(0);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      auto* Editor = qobject_cast<TCDDBDiscEditorForm*>(QApplication::activeModalWidget());
      if (!Editor || !Editor->isVisible()) return;
      Timer.stop();
      Shown = true;
      if (Check) Check(*Editor);
      if (Editor->isVisible()) Editor->CancelButton->click();
    });
    Timer.start();
  }
};
