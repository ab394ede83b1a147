/*
 * Runs a local event loop in which a 20 ms timer counts clock changes and polls stop.
 */
#include "app/StartupClock.h"

#include <QEventLoop>
#include <QTime>
#include <QTimer>

void WaitForClockSecondsToChangeTwice(const std::function<bool()>& stop) {
  QEventLoop loop;
  QTimer poll;
  int seconds = QTime::currentTime().second();
  int changes = 0;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const int now = QTime::currentTime().second();
    // Inequality also counts the wrap from 59 to 0. Starting at 10.9 s, the wait ends just after
    // 12.0 s.
    if (now != seconds) {
      seconds = now;
      ++changes;
    }
    if (changes >= 2 || (stop && stop())) loop.quit();
  });
  poll.start(20);
  loop.exec();
}
