#pragma once
// Runs ffmpeg, the independent decoder the sound tests compare their samples with.

#include <QByteArray>
#include <QString>
#include <optional>

namespace peer {

// The file's first `seconds` decoded as interleaved signed 16-bit samples at the file's own
// rate and channel count. A missing ffmpeg or a failed run adds a test failure and gives nullopt.
std::optional<QByteArray> decodeWithFfmpeg(const QString& fileName, double seconds);

// Encodes `seconds` of a 440 Hz tone as a stereo MP3 at 44.1 kHz and `kbps`, with no Xing or
// Info frame and no tag: nothing but audio frames. Failures add a test failure and give nullopt.
std::optional<QByteArray> encodeToneWithFfmpeg(double seconds, int kbps);

// The audio frames (packets) ffprobe counts in the file, reading it whole; nullopt with a
// test failure when ffprobe fails.
std::optional<qint64> countFramesWithFfprobe(const QString& fileName);

}  // namespace peer
