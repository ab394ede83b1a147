#pragma once
// The program's one owner of background work done while the event loop is idle: the
// playlist view's tag reader, the album view's picture reader and the like. Each user adds
// and removes only its own task, keyed by the user's address. A zero-interval timer runs
// the tasks in turn for a few milliseconds per tick and then yields, so pending input and
// paint events are handled between ticks and the window stays responsive.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class TIdleTasks : public QObject {
  Q_OBJECT

 public:
  // One step of work; true while the task has more to do. A task that answers false is
  // removed after that step.
  using TStep = std::function<bool()>;

  // The program's instance (created on first use, on the thread that first asks).
  static TIdleTasks& Instance();

  explicit TIdleTasks(QObject* Parent = nullptr);
  ~TIdleTasks() override;

  // Adds Owner's task, or replaces the one it has.
  void Add(const void* Owner, TStep Step);
  // Removes Owner's task; a no-op when it has none (also from inside a step).
  void Remove(const void* Owner);
  bool Has(const void* Owner) const;
  bool IsEmpty() const { return tasks_.empty(); }

  // How long one tick runs steps before it yields, in milliseconds.
  int SliceMs = 4;
  // The longest tick so far, in milliseconds (the benchmarks read it).
  qint64 LongestTickMs() const { return longestTickMs_; }
  void ResetLongestTick() { longestTickMs_ = 0; }

  // Runs one tick now (what the timer does); for tests that step the work themselves.
  void Tick();

 private:
  struct TTask {
    const void* Owner;
    TStep Step;
  };
  void schedule();

  std::vector<TTask> tasks_;
  QTimer timer_;
  std::size_t next_ = 0;
  qint64 longestTickMs_ = 0;
};
