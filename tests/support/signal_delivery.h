#pragma once
// A signal sent to another process and taken by it: the system keeps a signal pending until a
// thread of the process takes it (its handler runs then), and a second signal of the same
// kind sent meanwhile would be merged into the first. /proc shows what is pending.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <signal.h>

#include "support/event_wait.h"

// Whether Signal is pending for the process Pid (to the process or to one of its threads);
// false once the process is gone.
inline bool SignalPending(qint64 Pid, int Signal) {
  const quint64 bit = quint64(1) << (Signal - 1);
  const auto pendingIn = [bit](const QString& Status, const char* Line) {
    QFile file(Status);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QRegularExpression line(QStringLiteral("^%1:\\s*([0-9a-fA-F]+)$").arg(QLatin1String(Line)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch mask = line.match(QString::fromLatin1(file.readAll()));
    return mask.hasMatch() && (mask.captured(1).toULongLong(nullptr, 16) & bit) != 0;
  };
  const QString process = QStringLiteral("/proc/%1").arg(Pid);
  if (pendingIn(process + QStringLiteral("/status"), "ShdPnd")) return true;
  for (const QString& thread : QDir(process + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (pendingIn(process + QStringLiteral("/task/") + thread + QStringLiteral("/status"), "SigPnd")) return true;
  return false;
}

// Sends Signal to Pid and waits until the process has taken it; false when it could not be
// sent or was still pending at the ceiling.
inline bool SendAndSeeTaken(qint64 Pid, int Signal) {
  if (::kill(pid_t(Pid), Signal) != 0) return false;
  const QDeadlineTimer ceiling(kEventCeilingMs);
  while (SignalPending(Pid, Signal)) {
    if (ceiling.hasExpired()) return false;
    QThread::yieldCurrentThread();
  }
  return true;
}
