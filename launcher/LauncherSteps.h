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
// A ".sh" file is started as "/bin/sh <file> <arguments>" (so a medium mounted without
// execute rights still works); any other file must be executable and is started itself.
// Programs start detached, in the launcher's folder, with the list as it is: no shell ever
// reads it.

#include <QString>
#include <QStringList>

class TLauncherSteps {
 public:
  enum TStep { Backup, ScriptEngine, Install };

  // Folder: the launcher's folder (where "vt2launcher.ini" lies).
  explicit TLauncherSteps(const QString& Folder);

  static QString IniName() { return QStringLiteral("vt2launcher.ini"); }

  // The step's argument list as the file gives it (empty when it gives none).
  QStringList Arguments(TStep Step) const;
  // Starts the step's file. Returns empty when it started, else the message to show: the
  // file is missing, not executable, or could not be started (with the reason).
  QString Start(TStep Step) const;
  // The readme file's full path, or empty when there is none.
  QString Readme() const;

 private:
  QString Resolve(const QString& Path) const;
  QString Folder_;
};
