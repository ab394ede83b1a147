/*
 * Opens a card's mixer through ALSA and wraps the element picked from it in an object that
 * converts between the card's own volume steps and the scale 0..kMaxLevel. The handle is closed on
 * each failed step of opening; once the object exists, its destructor closes it. The element
 * belongs to the handle, so it is never freed by itself.
 */
#include "platform/mixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace platform {

namespace {

class AlsaMixer final : public Mixer {
 public:
  AlsaMixer(snd_mixer_t* Handle, snd_mixer_elem_t* Element) : handle_(Handle), element_(Element) {}
  ~AlsaMixer() override { snd_mixer_close(handle_); }

  int level() override {
    long min = 0, max = 0, value = 0;
    if (!range(min, max)) return -1;
    // Another program may have moved it since: read what the card holds now.
    snd_mixer_handle_events(handle_);
    if (snd_mixer_selem_get_playback_volume(element_, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0) return -1;
    // Half the range is added so the division rounds to nearest: with a range of 0..87, value 50
    // gives 37664, which setLevel turns back into 50.
    const long long scaled = (static_cast<long long>(std::clamp(value, min, max) - min) * kMaxLevel + (max - min) / 2) /
                             (max - min);
    return int(scaled);
  }

  bool setLevel(int Level) override {
    long min = 0, max = 0;
    if (!range(min, max)) return false;
    const long long level = std::clamp(Level, 0, kMaxLevel);
    const long value = min + long((level * (max - min) + kMaxLevel / 2) / kMaxLevel);
    return snd_mixer_selem_set_playback_volume_all(element_, value) >= 0;
  }

 private:
  bool range(long& Min, long& Max) {
    // An element with a single step counts as unreadable, which also keeps level() from dividing
    // by zero.
    return snd_mixer_selem_get_playback_volume_range(element_, &Min, &Max) >= 0 && Max > Min;
  }

  snd_mixer_t* handle_;
  snd_mixer_elem_t* element_;
};

snd_mixer_elem_t* FindPlaybackElement(snd_mixer_t* Handle) {
  snd_mixer_selem_id_t* id = nullptr;
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_index(id, 0);
  snd_mixer_selem_id_set_name(id, "Master");
  snd_mixer_elem_t* master = snd_mixer_find_selem(Handle, id);
  // A "Master" with no playback volume falls through to the search.
  if (master && snd_mixer_selem_has_playback_volume(master)) return master;
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(Handle); e; e = snd_mixer_elem_next(e))
    if (snd_mixer_selem_is_active(e) && snd_mixer_selem_has_playback_volume(e)) return e;
  return nullptr;
}

}  // namespace

std::unique_ptr<Mixer> openSystemMixer() {
  snd_mixer_t* handle = nullptr;
  if (snd_mixer_open(&handle, 0) < 0) return nullptr;
  // The order matters: elements can be found only after the load.
  if (snd_mixer_attach(handle, "default") < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0 ||
      snd_mixer_load(handle) < 0) {
    snd_mixer_close(handle);
    return nullptr;
  }
  snd_mixer_elem_t* element = FindPlaybackElement(handle);
  if (!element) {
    snd_mixer_close(handle);
    return nullptr;
  }
  return std::make_unique<AlsaMixer>(handle, element);
}

}  // namespace platform
