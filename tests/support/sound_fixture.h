#pragma once
// The sound fixtures (tests/data/sound, made by make_fixtures.sh) and a way to play them
// on an output the test pulls itself.

#include <QString>

#include <algorithm>
#include <vector>

#include "platform/sound.h"

inline QString SoundFixture(const char* name) {
  return QStringLiteral(VANTOR_TEST_DATA "/sound/") + QLatin1String(name);
}

// Pulls `frames` frames from the output, as a sound device would consume them.
inline std::vector<qint16> PullFrames(platform::PulledSoundOutput& output, int frames) {
  std::vector<qint16> samples(size_t(frames) * size_t(std::max(output.channels(), 1)));
  output.pull(samples.data(), frames);
  return samples;
}

inline bool AllSilent(const std::vector<qint16>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](qint16 s) { return s == 0; });
}
