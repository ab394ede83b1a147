#pragma once
// The independent ID3v2 implementation the interoperability tests check against:
// python3-mutagen, run with Debian's interpreter (the default python3 may lack it).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace mutagenpeer {

inline bool haveMutagen() {
  return QProcess::execute("/usr/bin/python3", {"-c", "import mutagen.id3"}) == 0;
}

// Runs a Python snippet; argv[1] is `path`. Its trimmed standard output lands in *output.
inline bool runMutagen(const QString& script, const QString& path, QByteArray* output) {
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, path});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return false;
  }
  *output = p.readAllStandardOutput().trimmed();
  return true;
}

}  // namespace mutagenpeer
