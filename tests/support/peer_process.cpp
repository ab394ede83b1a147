/*
 * Runs a program to its end and gathers what it left; the python helpers only build arguments for
 * runProgram.
 */
#include "peer_process.h"

#include <QFileInfo>
#include <QProcess>

PeerResult runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& environment) {
  PeerResult r;
  if (!QFileInfo(program).isExecutable()) return r;
  QProcess p;
  p.setProcessEnvironment(environment);
  p.start(program, args);
  // Waits a minute at most; on a timeout ran is false and the output read below is whatever had
  // arrived by then.
  r.ran = p.waitForFinished(60000);
  r.crashed = p.exitStatus() == QProcess::CrashExit;
  r.exitCode = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

PeerResult runPython(const char* script, const QStringList& args) {
  return runProgram(QStringLiteral("/usr/bin/python3"), QStringList{"-c", QString::fromUtf8(script)} + args);
}

PeerResult sqliteScalarByPython(const QString& database, const QString& sql, const QStringList& values) {
  // The script gets database as argv[1], sql as argv[2] and the values from argv[3] on, so they
  // are bound as text.
  PeerResult r = runPython(R"py(
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute(sys.argv[2], sys.argv[3:]).fetchone()
print("" if row is None else row[0])
)py",
                           QStringList{database, sql} + values);
  r.out = r.out.trimmed();
  return r;
}
