#pragma once
// Runs a helper program of the tests that says, in its first line, that it has stopped
// where a test wants it (to be killed there or let go on).

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/event_wait.h"

// The next line a started process writes to its standard output, trimmed; empty when it ended
// or said nothing within the ceiling.
inline QString nextLineOf(QProcess& process) {
  const QDeadlineTimer ceiling(kEventCeilingMs);
  while (!process.canReadLine() && process.state() == QProcess::Running && !ceiling.hasExpired())
    process.waitForReadyRead(int(ceiling.remainingTime()));
  return QString::fromUtf8(process.readLine()).trimmed();
}

// Starts `program` with `arguments` and waits for its first line. The rest of that line after
// `said` (a word and a space); empty when the line says something else, or the program ended
// or said nothing within the ceiling.
inline QString startProbe(QProcess& probe, const QString& program, const QStringList& arguments, const QString& said) {
  probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  probe.start(program, arguments);
  const QDeadlineTimer ceiling(kEventCeilingMs);
  if (!probe.waitForStarted(kEventCeilingMs)) return {};
  while (!probe.canReadLine() && probe.state() == QProcess::Running && !ceiling.hasExpired())
    probe.waitForReadyRead(int(ceiling.remainingTime()));
  const QString line = QString::fromUtf8(probe.readLine()).trimmed();
  return line.startsWith(said) ? line.mid(said.size()) : QString();
}
