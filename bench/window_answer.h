#pragma once
// What the window's user feels of a command: the CPU time of the window's thread, and the
// longest stretch in which that thread answered nothing.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

// The CPU time of the calling thread, in milliseconds.
inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest stretch in which the window's thread answered nothing, while it lives: a
// timer that fires every few milliseconds (when the event loop runs) notes the longest gap
// between its ticks. (A timer that fired on every turn of the loop would keep the thread
// busy while it waits for a worker.)
class Unanswered {
 public:
  Unanswered() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    clock_.start();
    timer_.start();
  }
  // Until now, with the stretch that is running.
  qint64 LongestMs() {
    tick();
    return longest_;
  }

 private:
  void tick() { longest_ = std::max(longest_, clock_.restart()); }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};
