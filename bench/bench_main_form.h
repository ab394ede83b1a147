#pragma once
// The main window as the benchmarks start it: as the program started without arguments,
// with no CD drive looked for, its sound pulled by nobody instead of played, and no library
// chosen when the start would ask for one.
#include <QStringList>
#include <memory>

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
