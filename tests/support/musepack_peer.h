#pragma once
// Makes Musepack files as mpcenc writes them (stream version 8), from a tone ffmpeg makes:
// real files of that kind for the readers and the windows to meet.

#include <QString>

namespace peer {

// Encodes `seconds` of a 440 Hz tone at `rate` Hz in `channels` channels into `path` with
// mpcenc's `preset`: a preset ("--standard") or a point of its quality scale ("--quality 9"). A missing ffmpeg or mpcenc (scripts/setup.sh installs
// both) or a failed run adds a test failure that names it, and gives false.
bool encodeToneWithMpcenc(const QString& path, const QString& preset, int rate, int channels, double seconds);

}  // namespace peer
