#pragma once
// Another program that rewrites the settings file in place, as an editor saving it or `cp`
// over it does: the same file is emptied and written again, with no lock of ours. Between
// the two a reader finds an empty file, then a part of the text. Both rewriters write back
// the file as they found it, so a version that lost values keeps them lost.

#include <QProcess>
#include <QString>
#include <memory>

enum class InPlaceTool {
  Editor,  // python: reads the file, empties it, writes it again in three parts
  Cp,      // cp of the file to a copy and back over it
};

struct InPlaceRewrites {
  InPlaceTool tool = InPlaceTool::Editor;
  int times = 15;
  int pauseMs = 400;  // after each rewrite
  // The editor prints a line after each rewrite: how many of the values named this and a
  // number the version it found held.
  QString valuePrefix;
  QString stopFile;  // the editor stops before its next rewrite once this file exists
};

// Starts the rewrites of `file`. A missing tool fails the start (waitForStarted).
std::unique_ptr<QProcess> StartInPlaceRewrites(const QString& file, const InPlaceRewrites& rewrites);

// `cp from to`, run to its end: `to` rewritten in place with the bytes of `from`.
bool CopyOver(const QString& from, const QString& to);

// Rewrites `file` in place with the text of `textFile` (its own text when none is given),
// as an editor that stops part way does: the file is emptied (with `newFile`, removed and
// made anew), its first `stopAt` bytes written, and the rest written `holdMs` later.
// Returns once it has stopped there (the process said so), the process still running;
// false when python is missing or it never said so.
bool StartStoppedRewrite(QProcess& process, const QString& file, int holdMs, qsizetype stopAt = 0,
                         const QString& textFile = {}, bool newFile = false);

// How many values named `valuePrefix` and a number `file` holds, counted by python from
// the file's lines; -1 when python could not count them.
int ValuesCountedByPython(const QString& file, const QString& valuePrefix);

// Where another program's rewrite in place pauses (settings_writer --rewrite): it holds the
// file open for writing all the while, as such a program does.
enum class RewritePause {
  AfterALineEnd,     // emptied, the first 60 % written up to a line end
  AfterEmptying,     // emptied, nothing written yet
  InSameSizeChunks,  // not emptied: a text of the same size written over the old in 4 KiB chunks, 60 % done
};
const char* RewritePauseName(RewritePause pause);

// The settings writer helper program (tests/helpers/settings_writer.cpp).
QString SettingsWriterProgram();

// Starts the rewrite of `file` in place with the text of `textFile`, pausing as `pause`
// says; returns once the process said it has paused (false when it never did). It writes
// the rest once `goFile` exists.
bool StartPausedRewrite(QProcess& process, const QString& file, const QString& textFile, RewritePause pause,
                        const QString& goFile);

// `text` with each value named `valuePrefix` and a number n given the number n + 0x10000000:
// another program's new values, in a text of the same size.
QByteArray WithNewValues(const QByteArray& text, const QString& valuePrefix);
// How many values named `valuePrefix` and a number hold their new number (WithNewValues) in
// `file`, counted by python; -1 when python could not count them.
int NewValuesCountedByPython(const QString& file, const QString& valuePrefix);
