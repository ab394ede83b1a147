#pragma once
// The program's sound layer: plays one file at a time, a tracker module (libopenmpt) or a
// stream (MPEG audio through libmpg123, Ogg Vorbis through libvorbisfile), into an output.
// The output is SDL2's audio device (its dummy driver when no device can be opened) or, in
// tests, an output whose samples the caller pulls itself.
//
// Stream positions and lengths are in bytes of the file, scaled from the samples played, so
// that a position of half the length is half the playing time. Module positions are orders.
//
// All calls come from one thread; only the output's fill and the end callback run on the
// output's thread. The end callback is called with the engine locked, so it must do no
// more than post a note (it may not call back into the engine); once setEndCallback({}) or
// close() has returned, the old callback is never called again.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

namespace sound_detail {
class Decoder;
class ModuleDecoder;
}  // namespace sound_detail

// Where the samples go: interleaved signed 16-bit frames at the rate and channel count given
// to start().
class SoundOutput {
 public:
  using Fill = std::function<void(qint16* samples, int frames)>;
  virtual ~SoundOutput() = default;
  // False when no device could be initialised at all; errorString() says why.
  virtual bool available() const = 0;
  virtual QString errorString() const = 0;
  // True when no sound device was found and the samples are consumed without being heard.
  virtual bool silent() const { return false; }
  // Starts asking `fill` for frames, from any thread; replaces an earlier start.
  virtual bool start(int rate, int channels, Fill fill) = 0;
  // Once this returns, the fill function is not called any more.
  virtual void stop() = 0;
};

// SDL2's audio output; its dummy driver when no real device opens.
std::unique_ptr<SoundOutput> createSdlSoundOutput();

// An output that never runs by itself: whoever holds it pulls the frames.
class PulledSoundOutput : public SoundOutput {
 public:
  bool available() const override { return true; }
  QString errorString() const override { return {}; }
  bool start(int rate, int channels, Fill fill) override;
  void stop() override;
  // Fills `frames` frames (silence when not started); false when not started.
  bool pull(qint16* out, int frames);
  int rate() const { return Rate; }
  int channels() const { return Channels; }
  bool started() const;

 private:
  mutable std::mutex Lock;
  Fill Current;
  int Rate = 0;
  int Channels = 0;
};

class Sound {
 public:
  enum class Kind { None, Module, Stream, CDTrack };
  // Full stereo: the channels are left as they are (the default pan).
  static constexpr int kStereoPan = -1;

  explicit Sound(std::unique_ptr<SoundOutput> output);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  bool ready() const { return Output && Output->available(); }
  bool silent() const { return Output && Output->silent(); }
  // The text of the last failure.
  QString lastError() const { return LastError; }

  // Opens a file as a module first, else as a stream; any earlier file is closed first.
  bool open(const QString& fileName);
  // Opens an audio track (1-based) of a CD drive or CD image; any earlier file is closed first.
  bool openCdTrack(const QString& device, int track);
  // The disc identifier of a CD drive or image; 0 when it cannot be read (lastError says why).
  quint32 cdDiscId(const QString& device);
  Kind kind() const;
  // Plays the open file from its current position; false when none is open or the output fails.
  bool play();
  bool isPlaying() const;
  bool paused() const;
  void setPaused(bool paused);
  // Stops the output and rewinds; the file stays open.
  void stop();
  // Stops and releases the file.
  void close();

  int volume() const;
  void setVolume(int volume);  // 0..255
  void setPan(int pan);        // 0 left .. 255 right, or kStereoPan

  qint64 streamPosition() const;  // bytes; 0 without a stream
  qint64 streamLength() const;    // bytes of the file; 0 without a stream
  bool streamSeek(qint64 bytes);

  // Milliseconds played of a CD track, in whole seconds, and the track's length likewise;
  // a seek to a time within the track.
  qint64 trackMilliseconds() const;
  qint64 trackLengthMilliseconds() const;
  bool trackSeekMilliseconds(qint64 milliseconds);
  // Whether a CD track has nothing more to play: every frame of it was played, or its samples
  // ended early (its image's data file was cut short under the player, a read failed), where
  // the track now ends.
  bool trackPlayedOut() const;

  int moduleOrder() const;       // 0 without a module
  int moduleOrderCount() const;  // 0 without a module
  QString moduleType() const;    // "mod", "s3m", "xm", "it", ...; empty without a module
  void setModuleStereoSeparation(int percent);

  // Called once when a playing stream (not a module, not a CD track) has played to its end (see the note at the top).
  void setEndCallback(std::function<void()> callback);

 private:
  void fill(qint16* samples, int frames);

  std::unique_ptr<SoundOutput> Output;
  mutable std::mutex Lock;
  std::unique_ptr<sound_detail::Decoder> Decoder;
  sound_detail::ModuleDecoder* Module = nullptr;  // Decoder, when it is a module
  bool CDTrack = false;                           // Decoder is a CD track
  qint64 FileBytes = 0;
  qint64 Frame = 0;  // the next frame to be played
  bool Playing = false;
  bool Paused = false;
  bool Ended = false;
  int Volume = 255;
  int Pan = kStereoPan;
  std::function<void()> EndCallback;
  QString LastError;
};

}  // namespace platform
