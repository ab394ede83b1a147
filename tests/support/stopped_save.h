#pragma once
// Runs the tag_save_probe helper (tests/helpers/tag_save_probe.cpp), which saves a title
// into a song as the program does, for the tests that stop a save half-way and kill it.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/event_wait.h"

inline const QString kTagSaveProbe = QStringLiteral(VANTOR_BINARY_DIR "/bin/tag_save_probe");

// Starts a save of `title` into `song` that stops at `step` of the song's copy (created,
// written, replaced) until `goFile` exists. The copy's path once the save stopped there;
// empty when the probe ended or said nothing within the ceiling.
inline QString startStoppedSave(QProcess& probe, const QString& song, const QString& title, const char* step,
                                const QString& goFile) {
  probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  probe.start(kTagSaveProbe, {song, title, QString::fromLatin1(step), goFile});
  const QDeadlineTimer ceiling(kEventCeilingMs);
  if (!probe.waitForStarted(kEventCeilingMs)) return {};
  while (!probe.canReadLine() && probe.state() == QProcess::Running && !ceiling.hasExpired())
    probe.waitForReadyRead(int(ceiling.remainingTime()));
  const QString line = QString::fromUtf8(probe.readLine()).trimmed();
  const QString said = QStringLiteral("stopped ");
  return line.startsWith(said) ? line.mid(said.size()) : QString();
}
