#pragma once
// A small audio-CD image (a .cue sheet and its raw .bin) that libcdio opens as a drive:
// Tracks audio tracks of Seconds each, track n a tone of 220 * n Hz.

#include <QFile>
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
