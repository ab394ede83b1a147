#pragma once
// The main window as the benchmarks start it: as the program started without arguments,
// with no CD drive looked for, its sound pulled by nobody instead of played, and no library
// chosen when the start would ask for one.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <memory>

#include "core/IdleTasks.h"

#include "mainwindow/VantorMainFormUnit.h"
#include "platform/sound.h"

inline TMainFormStartup BenchMainFormStartup() {
  TMainFormStartup startup;
  startup.Standard.Arguments = QStringList{QStringLiteral("Vantor2")};
  startup.Standard.ProbeCDDrives = [] { return QStringList(); };
  startup.Standard.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
  startup.Library.Arguments = startup.Standard.Arguments;
  startup.Library.ChooseLibrary = [](TVantorDataModule*, int, const QString&) { return qint64(-1); };
  return startup;
}

// That main window made, shown and activated, as at the program's start.
inline std::unique_ptr<TVantorMainForm> BenchMainForm() {
  auto form = std::make_unique<TVantorMainForm>(nullptr, BenchMainFormStartup());
  form->show();
  form->FirstActivation();
  return form;
}

// Until the window has nothing left to do (a minute at the most).
inline void SettleBenchWindow() {
  const QDeadlineTimer deadline(60000);
  QCoreApplication::processEvents();
  while (!TIdleTasks::Instance().IsEmpty() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
