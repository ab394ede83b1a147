#pragma once
// Runs ffmpeg, the independent decoder the sound tests compare their samples with.

#include <QByteArray>
#include <QString>
#include <optional>

namespace peer {

// The file's first `seconds` decoded as interleaved signed 16-bit samples at the file's own
// rate and channel count. A missing ffmpeg or a failed run adds a test failure and gives nullopt.
std::optional<QByteArray> decodeWithFfmpeg(const QString& fileName, double seconds);

}  // namespace peer
