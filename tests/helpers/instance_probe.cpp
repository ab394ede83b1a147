// A stand-in for the program's first start-up step, started as a separate process by the
// single-instance tests. Prints "first" and keeps running until a line arrives on its
// standard input (printing "activated" for every request another start makes), or prints
// "second" and ends with 0 after handing over, as the program does.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#include "core/MultInst.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto say = [](const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  switch (MultInst::StartSingleInstanceGuard()) {
    case MultInst::StartResult::HandedOver:
      say("second");
      return 0;
    case MultInst::StartResult::Unguarded:
      say("unguarded");
      return 2;
    case MultInst::StartResult::RunningInstance:
      break;
  }
  MultInst::SetActivationHandler([&] { say("activated"); });
  say("first");
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  // Never outlive a test that forgot to stop it.
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  const int rc = app.exec();
  MultInst::StopSingleInstanceGuard();
  return rc;
}
