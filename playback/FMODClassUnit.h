#pragma once
// TFMODClass: the program's player. It plays one file at a time through the sound layer
// (platform/sound): a tracker module, or a stream (MPEG audio, Ogg Vorbis). It reports the
// end of a stream to the main window (IMainForm::NotifyStreamEnded) on the main thread.
//
// Audio-CD tracks (".cda" names) are not played: the player says so and plays nothing.

#include <QString>

#include <atomic>
#include <memory>

#include "playback/playerclass.h"

namespace platform {
class Sound;
class SoundOutput;
}  // namespace platform

class TFMODClass : public TPlayerBaseClass {
  Q_OBJECT

 public:
  // Output: where the samples go; SDL's audio output when none is given.
  explicit TFMODClass(QObject* Owner, std::unique_ptr<platform::SoundOutput> Output = nullptr);
  ~TFMODClass() override;

  bool Ready = false;
  bool Playing = false;
  quint8 Volume = 255;

  void PositionTimerTick() override;
  void EndTimerTick() override;
  void Pause() override;
  bool Play(const QString& FileName, bool FromList, int Flag) override;
  void Stop() override;
  int GetVolume() override;
  void SetVolume(int Volume) override;
  void Seek(int Position, bool Refresh) override;
  void UpdatePosition() override;
  void UpdateLength() override;
  void Close() override;
  bool IsAudioCD() override { return CDMode; }
  void StartEndTimer() override;

  void SetTotalSeconds(int Seconds) { TotalSeconds = Seconds; }
  // The sound engine; tests drive its output.
  platform::Sound& GetSound() { return *Sound; }
  // The end of a stream as the sound layer reports it, from any thread: only a note is
  // posted to the main thread, where StreamEnded runs.
  void StreamEndCallback(unsigned Generation);

 private:
  void ReleaseFile();
  bool OpenFile(const QString& FileName);
  bool StartPlayback();
  void StreamEnded(unsigned Generation);

  std::unique_ptr<platform::Sound> Sound;
  // Counts the files started, so that a late end note of an earlier file is dropped.
  std::atomic<unsigned> Generation{0};
};
