#pragma once
// Watching work that must run off the window's thread (core/OffThreadWork.h): a gate
// that holds each job of Qt's pool at its start until the test lets it go, and a check that
// the window's thread answers events meanwhile. A test states the order of events (held,
// window free, nothing delivered yet; let go, delivered), never a time.

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>

#include "core/OffThreadWork.h"

// Holds every off-thread job at its start until let go (one at a time, or all), and notes
// a job that came to it on the window's thread, which it never holds (that would freeze
// the window, the very fault it is there to show). Lets everything go when it goes.
class OffThreadGate {
 public:
  OffThreadGate() {
    SetOffThreadWorkGate([this] {
      std::unique_lock lock(mutex_);
      ++held_;
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        onWindowThread_ = true;
        return;
      }
      open_.wait(lock, [this] { return released_ || passes_ > 0; });
      if (!released_) --passes_;
    });
  }
  ~OffThreadGate() {
    Release();
    SetOffThreadWorkGate({});
  }
  OffThreadGate(const OffThreadGate&) = delete;
  OffThreadGate& operator=(const OffThreadGate&) = delete;

  // How many jobs have come to the gate so far.
  int Held() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  // Waits (a minute at most) until Count jobs have come to the gate.
  bool WaitHeld(int Count) {
    return QTest::qWaitFor([&] { return Held() >= Count; }, 60000);
  }
  bool OnWindowThread() {
    std::lock_guard lock(mutex_);
    return onWindowThread_;
  }
  // Lets one held job (or the next to come) go on.
  void ReleaseOne() {
    {
      std::lock_guard lock(mutex_);
      ++passes_;
    }
    open_.notify_all();
  }
  // Lets every job go on, now and later.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  int held_ = 0;
  int passes_ = 0;
  bool released_ = false;
  bool onWindowThread_ = false;
};

// True when an event posted now is handled while the test waits (a minute at most): the
// window's thread is free.
inline bool AnswersEvents() {
  bool handled = false;
  QTimer::singleShot(0, [&handled] { handled = true; });
  return QTest::qWaitFor([&handled] { return handled; }, 60000);
}
