#pragma once
// TFMODClass: the program's player. It plays one file at a time through the sound layer
// (platform/sound): a tracker module, or a stream (MPEG audio, Ogg Vorbis). It reports the
// end of a stream to the main window (IPlayerHost::NotifyStreamEnded) on the main thread.
//
// Names ending in ".cda" ("Track07.cda") stand for the tracks of the audio CD in CDDevice.
// They play only when the disc is the one the database view's volume belongs to
// (IPlayerHost::GetCurrentCDID); their positions are milliseconds of whole seconds and their
// end is found by polling.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "playback/playerclass.h"

namespace platform {
class Mixer;
class Sound;
class SoundOutput;
}  // namespace platform

class TFMODClass : public TPlayerBaseClass {
  Q_OBJECT

 public:
  // Output: where the samples go; SDL's audio output when none is given. OpenMixer: the system
  // mixer behind the volume (nullptr from it: none); the default card's when none is given.
  explicit TFMODClass(QObject* Owner, std::unique_ptr<platform::SoundOutput> Output = nullptr,
                      std::function<std::unique_ptr<platform::Mixer>()> OpenMixer = {});
  ~TFMODClass() override;

  bool Ready = false;
  bool Playing = false;
  quint8 Volume = 255;
  bool CDPaused = false;
  // The CD-audio drive (a device path, or a CD image) whose tracks ".cda" names stand for.
  QString CDDevice;

  void PositionTimerTick() override;
  void EndTimerTick() override;
  void Pause() override;
  bool Play(const QString& FileName, bool FromList, int Flag) override;
  void Stop() override;
  // The system mixer's level (0..65535) scaled linearly to 0..255 and rounded to the nearest
  // step, so a louder level never reads as a lower volume and a volume set reads back the
  // same; 128 without a mixer.
  int GetVolume() override;
  // The two directions of that scale.
  static int VolumeOfLevel(int Level);
  static int LevelOfVolume(int Volume);
  // The mixer's level for audio-CD tracks, the player's own volume for everything else (and
  // for CD tracks without a mixer). Without a mixer the first call says so, once per run.
  void SetVolume(int Volume) override;
  // While the user drags a volume slider, that message waits: a box must not take the mouse
  // from the drag. Releasing it says the message then, when a change was held back.
  void HoldMixerMessage();
  void ReleaseMixerMessage();
  bool HasMixer() const { return Mixer != nullptr; }
  void Seek(int Position, bool Refresh) override;
  void UpdatePosition() override;
  void UpdateLength() override;
  void Close() override;
  bool IsAudioCD() override { return CDMode; }
  void StartEndTimer() override;

  void SetTotalSeconds(int Seconds) { TotalSeconds = Seconds; }
  // Whether a name stands for an audio-CD track (it ends in ".cda", in any case): such names
  // are no files here.
  static bool IsAudioCDTrack(const QString& FileName);
  // The number after the first "TRACK" of a ".cda" name (two digits), 1 when there is none.
  static int CDTrackNumber(const QString& FileName);
  // The sound engine; tests drive its output.
  platform::Sound& GetSound() { return *Sound; }
  // The end of a stream as the sound layer reports it, from any thread: only a note is
  // posted to the main thread, where StreamEnded runs.
  void StreamEndCallback(unsigned Generation);

 private:
  bool PlayCDTrack(const QString& FileName);
  // Removes the end callback and drops any end note still on its way.
  void ForgetStreamEnd();
  void ReleaseFile();
  bool OpenFile(const QString& FileName);
  bool StartPlayback();
  void StreamEnded(unsigned Generation);

  std::unique_ptr<platform::Sound> Sound;
  std::unique_ptr<platform::Mixer> Mixer;
  void TellMixerMissing();
  bool MixerMissingShown = false;
  bool MixerMessageHeld = false;
  bool MixerMessagePending = false;
  // Counts the files started, so that a late end note of an earlier file is dropped.
  std::atomic<unsigned> Generation{0};
};
