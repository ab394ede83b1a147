#pragma once
// A small audio-CD image (a .cue sheet and its raw .bin) that libcdio opens as a drive:
// Tracks audio tracks of Seconds each, track n a tone of 220 * n Hz.

#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cmath>

inline QString WriteAudioCdImage(const QString& Folder, int Tracks, int Seconds) {
  const int framesPerTrack = 44100 * Seconds;
  QByteArray bin;
  QByteArray cue = "FILE \"disc.bin\" BINARY\n";
  for (int t = 1; t <= Tracks; ++t) {
    const int startSeconds = (t - 1) * Seconds;
    cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
               .arg(t, 2, 10, QLatin1Char('0'))
               .arg(startSeconds / 60, 2, 10, QLatin1Char('0'))
               .arg(startSeconds % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
    for (int i = 0; i < framesPerTrack; ++i) {
      const auto sample = qint16(8000 * std::sin(2 * M_PI * 220 * t * i / 44100.0));
      char bytes[2];
      qToLittleEndian(sample, bytes);
      bin.append(bytes, 2).append(bytes, 2);  // left and right
    }
  }
  QFile b(Folder + "/disc.bin"), c(Folder + "/disc.cue");
  if (!b.open(QIODevice::WriteOnly) || !c.open(QIODevice::WriteOnly)) return {};
  b.write(bin);
  c.write(cue);
  return c.fileName();
}

// A CD image of silent audio tracks of the given whole seconds each, its .bin a sparse file,
// so that discs of full-length tracks cost no disk space.
inline QString WriteSilentCdImage(const QString& Folder, const QList<int>& TrackSeconds) {
  QByteArray cue = "FILE \"silent.bin\" BINARY\n";
  qint64 start = 0;
  for (int t = 0; t < TrackSeconds.size(); ++t) {
    cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
               .arg(t + 1, 2, 10, QLatin1Char('0'))
               .arg(start / 60, 2, 10, QLatin1Char('0'))
               .arg(start % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
    start += TrackSeconds[t];
  }
  QFile b(Folder + "/silent.bin"), c(Folder + "/silent.cue");
  if (!b.open(QIODevice::WriteOnly) || !b.resize(start * 44100 * 4) || !c.open(QIODevice::WriteOnly)) return {};
  c.write(cue);
  return c.fileName();
}
