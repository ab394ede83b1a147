#pragma once
// A scope that must end within the shared event ceiling. Work that hangs on the test's own
// thread (a wait inside the code under test that nothing will end) cannot be waited out by
// that thread: a watcher beside it names what hung and ends the test program, so the run
// fails with that name instead of standing still.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "support/event_wait.h"

class HangReport {
 public:
  explicit HangReport(std::string what)
      : what_(std::move(what)), watcher_([this] {
          std::unique_lock lock(mutex_);
          if (ended_.wait_for(lock, std::chrono::milliseconds(kEventCeilingMs), [this] { return left_; })) return;
          std::fprintf(stderr, "HUNG: %s did not end within %d s\n", what_.c_str(), kEventCeilingMs / 1000);
          std::fflush(stderr);
          std::abort();
        }) {}
  ~HangReport() {
    {
      std::lock_guard lock(mutex_);
      left_ = true;
    }
    ended_.notify_one();
    watcher_.join();
  }
  HangReport(const HangReport&) = delete;
  HangReport& operator=(const HangReport&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool left_ = false;
  std::thread watcher_;
};
