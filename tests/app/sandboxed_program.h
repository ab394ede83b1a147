#pragma once
// The real Vantor2 started as a user starts it, in a sandboxed user's folders (XdgSandbox
// sets the configuration, data and cache folders in the test's environment): with a private
// runtime folder, so that a running instance elsewhere is not asked to take over; with its
// start-up trace (-LOG_STARTUP) in a state folder of the sandbox; and unattended
// (VANTOR2_UNATTENDED=1): no message box waits for a user who is not there, the messages go
// to standard error.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

#include "program_path.h"
#include "support/event_wait.h"

class SandboxedProgram {
 public:
  explicit SandboxedProgram(const QString& SandboxPath) : sandbox_(SandboxPath) {
    QDir().mkpath(RuntimeFolder());
    QFile::setPermissions(RuntimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString RuntimeFolder() const { return sandbox_ + QStringLiteral("/runtime"); }
  QString StateFolder() const { return sandbox_ + QStringLiteral("/state"); }
  QString TraceFile() const { return StateFolder() + QStringLiteral("/Vantor2/vt2log.txt"); }

  // Base (which has the sandbox's XDG folders) with the folders and the switch above.
  QProcessEnvironment Environment(QProcessEnvironment Base = QProcessEnvironment::systemEnvironment()) const {
    Base.insert(QStringLiteral("XDG_STATE_HOME"), StateFolder());
    Base.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeFolder());
    Base.insert(QStringLiteral("VANTOR2_UNATTENDED"), QStringLiteral("1"));
    return Base;
  }

  // The program started in Environment(Base), writing its start-up trace; not running when
  // it could not start.
  std::unique_ptr<QProcess> Start(const QProcessEnvironment& Base = QProcessEnvironment::systemEnvironment()) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment(Base));
    process->start(kProgram, {QStringLiteral("-LOG_STARTUP")});
    process->waitForStarted(kEventCeilingMs);
    return process;
  }

  // The start has been through the main window's first activation (its placement is
  // applied then, and its start's write of the settings done).
  bool FirstActivationDone() const {
    QFile trace(TraceFile());
    return trace.open(QIODevice::ReadOnly) && trace.readAll().contains("[Vantor2][Startup]Systray inited");
  }

 private:
  QString sandbox_;
};
