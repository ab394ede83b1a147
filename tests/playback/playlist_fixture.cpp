#include "playlist_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

PlaylistFolder::PlaylistFolder() = default;

QString PlaylistFolder::write(const QString& relative, const QByteArray& contents) const {
  const QString full = path(relative);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  if (f.open(QIODevice::WriteOnly)) f.write(contents);
  return full;
}

QString PlaylistFolder::touch(const QString& relative) const { return write(relative, QByteArray()); }

QByteArray PlaylistFolder::read(const QString& relative) const {
  QFile f(path(relative));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

PeerResult runProgram(const QString& program, const QStringList& args) {
  PeerResult r;
  if (!QFileInfo(program).isExecutable()) return r;
  QProcess p;
  p.start(program, args);
  r.ran = p.waitForFinished(60000);
  r.exitCode = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

PeerResult runPython(const char* script, const QStringList& args) {
  return runProgram(QStringLiteral("/usr/bin/python3"), QStringList{"-c", QString::fromUtf8(script)} + args);
}
