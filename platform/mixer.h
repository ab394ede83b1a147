#pragma once
// The system's playback volume: ALSA's simple mixer element "Master" of the default card, or
// its first element with a playback volume when it has no "Master".

#include <memory>

namespace platform {

class Mixer {
 public:
  static constexpr int kMaxLevel = 65535;
  virtual ~Mixer() = default;
  // The first channel's level scaled to 0..kMaxLevel; -1 when it cannot be read.
  virtual int level() = 0;
  // Sets every channel to Level (0..kMaxLevel) scaled to the element's range; false when refused.
  virtual bool setLevel(int Level) = 0;
};

// The default card's mixer; nullptr when none can be opened (no sound card, no element with a
// playback volume).
std::unique_ptr<Mixer> openSystemMixer();

}  // namespace platform
