#pragma once
// Runs the tag_save_probe helper (tests/helpers/tag_save_probe.cpp), which saves a title
// into a song as the program does, for the tests that stop a save half-way and kill it.

#include <QProcess>
#include <QString>

#include "support/probe_process.h"

inline const QString kTagSaveProbe = QStringLiteral(VANTOR_BINARY_DIR "/bin/tag_save_probe");

// Starts a save of `title` into `song` that stops at `step` of the song's copy (created,
// written, replaced) until `goFile` exists. The copy's path once the save stopped there;
// empty when the probe ended or said nothing within the ceiling.
inline QString startStoppedSave(QProcess& probe, const QString& song, const QString& title, const char* step,
                                const QString& goFile) {
  return startProbe(probe, kTagSaveProbe, {song, title, QString::fromLatin1(step), goFile}, QStringLiteral("stopped "));
}
