/*
 * Finds mounts of one file system type whose mount point carries a mark and the id of a process
 * that no longer runs, and unmounts them. The name made by loopMountFolderStart() and the pattern
 * in the clean-up must keep the same shape: mark, digits, hyphen.
 */
#include "support/loop_mounts.h"

#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <unistd.h>

#include "support/peer_process.h"

QString loopMountFolderStart(const QString& mark) { return mark + QString::number(::getpid()) + u'-'; }

void takeDownLeftoverLoopMounts(const QString& mark, const QString& type) {
  QFile mounts(QStringLiteral("/proc/self/mounts"));
  if (!mounts.open(QIODevice::ReadOnly)) return;
  const QRegularExpression owner(QRegularExpression::escape(mark) + QStringLiteral("(\\d+)-"));
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3 || fields[2] != type.toLatin1()) continue;
    // Spaces and other bytes of the path are written as octal escapes.
    QByteArray path = fields[1];
    for (qsizetype at = path.indexOf('\\'); at >= 0 && at + 3 < path.size(); at = path.indexOf('\\', at + 1))
      path.replace(at, 4, QByteArray(1, char(path.mid(at + 1, 3).toInt(nullptr, 8))));
    const QString mountPoint = QFile::decodeName(path);
    const auto match = owner.match(mountPoint);
    if (!match.hasMatch()) continue;
    const pid_t pid = pid_t(match.captured(1).toLongLong());
    // Signal 0 is not delivered; it only asks whether the process exists.
    if (pid == ::getpid() || ::kill(pid, 0) == 0) continue;  // its test still runs
    unmountLoopMount(mountPoint);
  }
}

void unmountLoopMount(const QString& mountPoint) {
  const PeerResult run = runProgram(QStringLiteral("/usr/bin/umount"), {mountPoint});
  // When the plain unmount fails, as it does while files there are open, -l detaches the folder
  // now and lets the system finish once nothing uses it.
  if (!run.ran || run.exitCode != 0) runProgram(QStringLiteral("/usr/bin/umount"), {QStringLiteral("-l"), mountPoint});
}
