#include "core/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <utility>
#include <vector>

#include "core/ProgressFormUnitEx.h"
#include "platform/steady_read.h"

namespace {

// How often the end looks again whether what was under way has ended: a moment the user
// does not notice, and no load on a window that waits.
constexpr int kLookAgainMs = 20;

struct Kept {
  QString Text;
  platform::MsgType Type;
};

struct State {
  int requests = 0;
  bool loopRunning = false;
  bool loopEnded = false;
  bool telling = false;
  bool watchingQuit = false;  // the application object's end of the loop is followed
  std::vector<Kept> kept;
  QTimer* steps = nullptr;  // owned by the application object
};

State& state() {
  static State s;
  return s;
}

void StopSteps() {
  if (state().steps) state().steps->stop();
}

// One look at what is under way; the loop ends once nothing is.
void Step() {
  State& s = state();
  if (!s.loopRunning || s.loopEnded) {
    StopSteps();
    return;
  }
  // A wait for another program shows its sign and may be stopped by the user; what waited
  // goes on once it is over (its command finishes whole).
  if (platform::isWaitingForFile()) return;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    return;
  }
  // A command that shows its progress in a window of its own stops as its Cancel stops it.
  if (ProgressFormEx && ProgressFormEx->isVisible() && !ProgressFormEx->CancelPressed() &&
      ProgressFormEx->CancelButton->isVisible())
    ProgressFormEx->CancelButton->click();
  // A command's own loop (a dialog's, a wait's) ends before the main loop is ended under it.
  if (QThread::currentThread()->loopLevel() > 1) return;
  StopSteps();
  s.loopEnded = true;
  QCoreApplication::exit(0);
}

// Ends what is under way, a look at a time, while the main loop runs.
void StartSteps() {
  State& s = state();
  if (!s.loopRunning || s.loopEnded || !qApp) return;
  if (!s.steps) {
    s.steps = new QTimer(qApp);
    s.steps->setInterval(kLookAgainMs);
    QObject::connect(s.steps, &QTimer::timeout, s.steps, &Step);
  }
  if (s.steps->isActive()) return;
  s.steps->start();
  // The first look at once: a request that finds nothing under way ends the loop now.
  QTimer::singleShot(0, s.steps, &Step);
}

}  // namespace

namespace ProgramEnd {

void EventLoopRunning() {
  State& s = state();
  s.loopRunning = true;
  s.loopEnded = false;
  if (!std::exchange(s.watchingQuit, true))
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
      state().loopEnded = true;
      StopSteps();
    });
  if (s.requests > 0) StartSteps();
}

void Request() {
  // A later request finds the end under way: it is counted, and changes nothing.
  if (++state().requests == 1) StartSteps();
}

bool Requested() { return state().requests > 0; }

int Requests() { return state().requests; }

bool KeepToTell(const QString& Text, platform::MsgType Type, platform::MsgButtons Buttons) {
  State& s = state();
  if (s.requests == 0 || s.telling || (Buttons != 0 && Buttons != platform::MsgButton::OK)) return false;
  s.kept.push_back({Text, Type});
  return true;
}

void TellKept() {
  State& s = state();
  s.telling = true;
  const std::vector<Kept> kept = std::exchange(s.kept, {});
  for (const Kept& message : kept)
    platform::dialogs().MessageDlg(message.Text, message.Type, platform::MsgButton::OK);
}

void Reset() {
  State& s = state();
  StopSteps();
  s.requests = 0;
  s.loopRunning = false;
  s.loopEnded = false;
  s.telling = false;
  s.kept.clear();
}

}  // namespace ProgramEnd
