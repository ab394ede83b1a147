/*
 * Runs the tasks in turn from a single-shot timer. Add starts the timer, and Tick starts it again
 * as long as tasks are left, so an empty list costs no wake-ups. next_ remembers whose turn it is
 * from one tick to the next, so a short slice does not favour the first tasks.
 */
#include "core/IdleTasks.h"

#include <algorithm>

TIdleTasks& TIdleTasks::Instance() {
  static TIdleTasks* instance = new TIdleTasks;  // lives as long as the program
  return *instance;
}

TIdleTasks::TIdleTasks(QObject* Parent) : QObject(Parent) {
  timer_.setInterval(0);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TIdleTasks::Tick);
}

TIdleTasks::~TIdleTasks() = default;

void TIdleTasks::Add(const void* Owner, TStep Step) {
  const auto it = std::find_if(tasks_.begin(), tasks_.end(), [Owner](const TTask& t) { return t.Owner == Owner; });
  if (it != tasks_.end())
    it->Step = std::move(Step);
  else
    tasks_.push_back({Owner, std::move(Step)});
  schedule();
}

void TIdleTasks::Remove(const void* Owner) {
  const auto it = std::find_if(tasks_.begin(), tasks_.end(), [Owner](const TTask& t) { return t.Owner == Owner; });
  if (it == tasks_.end()) return;
  const std::size_t at = std::size_t(it - tasks_.begin());
  tasks_.erase(it);
  // Tasks behind the erased one move down a place: with next_ at 2, erasing task 0 makes it 1,
  // still the same task.
  if (next_ > at) --next_;
  if (tasks_.empty()) timer_.stop();
}

bool TIdleTasks::Has(const void* Owner) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [Owner](const TTask& t) { return t.Owner == Owner; });
}

void TIdleTasks::schedule() {
  if (!tasks_.empty() && !timer_.isActive()) timer_.start();
}

void TIdleTasks::Tick() {
  QElapsedTimer clock;
  clock.start();
  // At least one step per tick, however short the slice.
  while (!tasks_.empty()) {
    if (next_ >= tasks_.size()) next_ = 0;
    const void* owner = tasks_[next_].Owner;
    // A copy: the step may remove or replace its own task (or another one).
    const TStep step = tasks_[next_].Step;
    const bool more = step();
    // Looked up again by owner, because the step may have added or removed tasks and so moved or
    // dropped this one.
    const auto it = std::find_if(tasks_.begin(), tasks_.end(), [owner](const TTask& t) { return t.Owner == owner; });
    if (it != tasks_.end()) {
      if (more)
        next_ = std::size_t(it - tasks_.begin()) + 1;
      else
        Remove(owner);
    }
    if (clock.elapsed() >= SliceMs) break;
  }
  longestTickMs_ = std::max(longestTickMs_, clock.elapsed());
  schedule();
}
