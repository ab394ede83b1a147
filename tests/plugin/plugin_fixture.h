#pragma once
// The plug-in in a host: the built library (or the plug-in's own record in the test's
// process) with its settings in a sandbox, the renderer's "Temporary" folder named with a
// space and an accented letter, and audio files to play.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "plugin/host/OquinTestHost.h"
#include "support/xdg_sandbox.h"

QString BuiltPluginLibrary();

class PluginInHost : public ::testing::Test {
 protected:
  void SetUp() override;

  // A copy of the fixture tone (".mp3", ".ogg") or a file of other bytes, in the sandbox.
  QString Audio(const QString& Name) const;
  // The requests logged from `From` on with the given command.
  std::vector<HostCommand> Sent(int Command, size_t From = 0) const;
  // Runs the host until a page has been shown; false after a bounded wait.
  bool RunUntilShown(size_t Pages);
  // Runs the host for `Ticks` periods of the plug-in's timer.
  void RunTicks(int Ticks);

  XdgSandbox Sandbox;
  QString Temporary;  // with a trailing "/"
  OquinTestHost Host;
};
