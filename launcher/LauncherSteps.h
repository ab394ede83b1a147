#pragma once
// What the set-up launcher starts for each of its steps. "vt2launcher.ini" in the
// launcher's folder gives every step an argument list whose first entry is the file to
// start, a path relative to that folder:
//
//   [Steps]
//   Backup=backup-settings.sh            ; step 1
//   ScriptEngine=setup.sh                ; step 2
//   Install=vt2-install-settings, --quiet ; step 3 (more entries are its arguments)
//   Readme=readme.txt
//
// A script runs with the interpreter its first line names ("#!/bin/bash", "#!/usr/bin/env
// bash": "<interpreter> [its argument] <file> <arguments>"), and a ".sh" file without such
// a line with /bin/sh, so a medium mounted without execute rights still works; any other
// file must be executable and is started itself. Programs start in the launcher's folder,
// with the list as it is: no shell ever reads it. They go on when the launcher closes.
// What a program writes to its error output goes to a file of its own in the temporary
// folder (a pipe would break under a program that outlives the launcher), so that the
// last lines of it can be told when the program fails; the file is removed when the
// program ends while the launcher runs.

#include <QString>
#include <QStringList>
#include <functional>

class TLauncherSteps {
 public:
  enum TStep { Backup, ScriptEngine, Install };

  // Folder: the launcher's folder (where "vt2launcher.ini" lies).
  explicit TLauncherSteps(const QString& Folder);

  static QString IniName() { return QStringLiteral("vt2launcher.ini"); }

  // The step's argument list as the file gives it (empty when it gives none).
  QStringList Arguments(TStep Step) const;
  // What a step runs: the program and its arguments, or why it cannot run.
  struct TCommand {
    QString Name;  // the step file's name, for messages
    QString Program;
    QStringList Arguments;
    QString Problem;  // the file is missing or not executable
  };
  TCommand Command(TStep Step) const;
  // The interpreter a script's first line names ("#!/usr/bin/env bash" gives
  // {"/usr/bin/env", "bash"}); empty when the file does not start with "#!".
  static QStringList Interpreter(const QString& File);

  // How a started program ended: its exit code (-1 when it crashed) and the last lines it
  // wrote to its error output (at most ErrorTailLines, each cut to ErrorTailWidth
  // characters), oldest first.
  struct TEnd {
    int ExitCode = 0;
    QStringList ErrorTail;
  };
  static constexpr int ErrorTailLines = 8;
  static constexpr int ErrorTailWidth = 200;
  // The last lines of Output as TEnd gives them: empty lines left out, invalid UTF-8
  // replaced, carriage returns (progress bars) taken as line ends.
  static QStringList LastLines(const QByteArray& Output);

  // Starts the step's file. Returns empty when it started, else the message to show: the
  // file is missing, not executable, or could not be started (with the reason). Ended
  // follows once, when the started program ends.
  QString Start(TStep Step, std::function<void(const TEnd& End)> Ended = {}) const;
  // The readme: its full path, or, when it is missing (or the file names none), empty with
  // the message that says so.
  struct TReadme {
    QString File;
    QString Problem;
  };
  TReadme Readme() const;

 private:
  QString Resolve(const QString& Path) const;
  QString Folder_;
};
