// A stand-in for the program's first start-up step, started as a separate process by the
// single-instance tests. Prints "second" and ends with 0 after handing over, as the
// program does. Otherwise it goes on as the program would and prints how it runs: "first"
// (the running instance), "unguarded" (no private folder for the guard) or "unanswered"
// (the running instance did not answer), followed by the trace text on the next line for
// the last two; then it keeps running until a line arrives on its standard input,
// printing "activated" for every request another start makes.
//
// "--folder-owner=N" makes the guard take user N as the owner its private folder must
// have, so that a test without root can meet a folder of another user.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#include "core/MultInst.h"
#include "platform/instance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  for (const QString& argument : QCoreApplication::arguments())
    if (argument.startsWith(QStringLiteral("--folder-owner=")))
      platform::InstanceGuard::setFolderOwnerForTests(argument.section(u'=', 1).toUInt());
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
      say(qPrintable(MultInst::UnguardedReason()));
      break;
    case MultInst::StartResult::NoAnswer:
      say("unanswered");
      say(qPrintable(MultInst::UnguardedReason()));
      break;
    case MultInst::StartResult::RunningInstance:
      MultInst::SetActivationHandler([&] { say("activated"); });
      say("first");
      break;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  // Never outlive a test that forgot to stop it.
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  const int rc = app.exec();
  MultInst::StopSingleInstanceGuard();
  return rc;
}
