#pragma once
// SIGTERM, SIGINT and SIGHUP (a session ending, kill, Ctrl+C in a terminal) end the
// program the normal way: the request is carried into the event loop, where the program ends
// what is under way and then the loop (core/ProgramEnd.h), so the main window closes and
// saves as it would when the user quits; a later signal is only counted. A request that
// arrives before the event loop runs is kept in a flag that the main routine checks between
// its steps; the handler sets it, so it holds at once, without the event loop's help. A step
// of the start that keeps such a request waiting longer than a moment (a huge file being
// read) is cut short by a watchdog thread, which ends the process with exit code 0: before
// the event loop runs nothing needs saving, and every file the start writes is replaced
// whole, safe against an end at any moment.

#include <QObject>
#include <thread>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers; only one object may exist at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;  // puts the default handlers back

  bool Requested() const;
  // Called just before the event loop starts: from then on the loop answers a request,
  // ending what is under way, then closing the window and saving as a user's quit does, and
  // the watchdog stands aside.
  void EventLoopRunning();

 signals:
  void TerminationRequested();

 private:
  void onSignal();
  static void Watch(int fd);

  int pipe_[2] = {-1, -1};
  int watch_[2] = {-1, -1};  // from the handler (and the destructor) to the watchdog
  std::thread watchdog_;
  QSocketNotifier* notifier_ = nullptr;
  bool requested_ = false;
};
