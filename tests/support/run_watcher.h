#pragma once
// What the user sees whenever the program gets to handle its events during a run: a timer
// that is due at every turn of the event loop records the shared progress window and the
// cursor.

#include <QGuiApplication>
#include <QLabel>
#include <QSet>
#include <QTimer>

#include "core/ProgressFormUnitEx.h"

struct RunWatcher {
  RunWatcher() {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      ++turns;
      if (QGuiApplication::overrideCursor()) cursors.insert(QGuiApplication::overrideCursor()->shape());
      if (!ProgressFormEx) return;
      headers.insert(ProgressFormEx->HeaderLabel->text());
      texts.insert(ProgressFormEx->FilenameLabel->text());
    });
    timer.start();
  }
  int turns = 0;
  QSet<int> cursors;
  QSet<QString> headers, texts;
  QTimer timer;
};
