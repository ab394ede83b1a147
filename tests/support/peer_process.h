#pragma once
// Runs an independent program (python's standard library, xmllint, ...) that checks what
// the program wrote.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct PeerResult {
  bool ran = false;
  bool crashed = false;  // ended by a signal (an abort, say) rather than by exiting
  int exitCode = -1;
  QString out;
  QString err;
};
// `ran` is false when the program is missing or did not finish.
PeerResult runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// Runs /usr/bin/python3 with the script and arguments.
PeerResult runPython(const char* script, const QStringList& args);
// The first column of the first row that `sql` (with `values` bound) gives in the SQLite file
// `database`, as python's sqlite3 reads it, in `out` (empty for no row).
PeerResult sqliteScalarByPython(const QString& database, const QString& sql, const QStringList& values = {});
