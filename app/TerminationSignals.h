#pragma once
// SIGTERM, SIGINT and SIGHUP (a session ending, kill, Ctrl+C in a terminal) end the
// program the normal way: the request is carried into the event loop, which then quits,
// so the main window closes and saves as it would when the user quits. A request that
// arrives before the event loop runs is kept in a flag that the main routine checks between
// its steps; the handler sets it, so it holds at once, without the event loop's help.

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers; only one object may exist at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;  // puts the default handlers back

  bool Requested() const;

 signals:
  void TerminationRequested();

 private:
  void onSignal();

  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  bool requested_ = false;
};
