#pragma once
// The start-up the probe programs give the main window: the program's own arguments, no
// CD drive probed, the player into an output nobody pulls.
#include <memory>

#include "mainwindow/VantorMainFormUnit.h"
#include "platform/sound.h"

inline TMainFormStartup ProbeStartup() {
  TMainFormStartup startup;
  startup.Standard.Arguments = QStringList{QStringLiteral("Vantor2")};
  startup.Standard.ProbeCDDrives = [] { return QStringList{}; };
  startup.Standard.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
  startup.Library.Arguments = startup.Standard.Arguments;
  return startup;
}
