#pragma once
// Asks independent readers (mutagen through Debian's Python, ffprobe) what they make of an
// audio file, so the stream readers can be checked against them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "support/qstring_print.h"

struct PeerStreamInfo {
  double duration = 0;  // seconds
  int bitRate = 0;      // bits per second
  int sampleRate = 0;
  int channels = 0;
  int streamBitRate = 0;  // the audio stream's own rate where the peer tells it (ffprobe)
};

// Empty when the peer is not installed or cannot read the file.
std::optional<PeerStreamInfo> probeWithMutagen(const QString& path);
std::optional<PeerStreamInfo> probeWithFfprobe(const QString& path);

// Runs a program with arguments (no shell); empty when it could not run.
struct ToolRun {
  int exitCode = -1;
  QString output;  // standard output and error together
};
std::optional<ToolRun> runTool(const QString& program, const QStringList& arguments);

// The frames id3lib's `id3v2 -l` lists for an ID3v2.3 tag, one entry per frame (id3lib
// sometimes leaves out the line break between two frames), sorted; the lines naming the file
// are left out. A failed run adds a test failure and gives an empty list.
QStringList id3libFrames(const QString& path);

QString streamFixture(const QString& name);
// The bytes of a stream fixture; empty when it cannot be read.
QByteArray streamFixtureBytes(const QString& name);
