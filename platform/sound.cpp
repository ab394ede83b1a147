/*
 * Plays one sound at a time by joining a decoder, picked when something is opened, to an output
 * that asks for 16-bit frames. The controlling thread opens, starts, seeks and adjusts; the output
 * then calls back into fill(), which reads the decoder, advances the play position, pads with
 * silence and applies volume and pan. A mutex guards the state both sides share. The output is
 * started and stopped only while that mutex is free, because stopping waits for a running fill
 * that may itself be waiting for it.
 */
#include "platform/sound.h"

#include <QFile>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/open_file.h"
#include "platform/sound_decoders.h"

namespace platform {
namespace {

class SdlSoundOutput final : public SoundOutput {
 public:
  SdlSoundOutput() {
    // A machine without a sound device (a server, a test run) still gets an output that
    // consumes samples in real time, so that playback behaves the same.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      Initialised = true;
    } else if (SDL_AudioInit("dummy") == 0) {
      Initialised = Silent = true;
    } else {
      Error = QString::fromUtf8(SDL_GetError());
    }
  }
  ~SdlSoundOutput() override {
    stop();
    if (Initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool available() const override { return Initialised; }
  bool silent() const override { return Silent; }
  QString errorString() const override { return Error; }

  bool start(int rate, int channels, Fill fill) override {
    stop();
    if (!Initialised) return false;
    // Set before a device is opened, as the device's thread reads it without a lock. The stop()
    // above has ended any earlier callback, so nothing reads it during the change.
    Current = std::move(fill);
    Channels = channels;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(channels);
    // Counted in frames, not bytes: at 44100 Hz, 2048 frames last about 46 ms.
    want.samples = 2048;
    want.callback = &SdlSoundOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // A driver may initialise and still have no device that opens, so the dummy driver gets its
    // turn here too. Silent then stays true for later starts.
    if (Device == 0 && SDL_AudioInit("dummy") == 0) {
      Silent = true;
      Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (Device == 0) {
      Error = QString::fromUtf8(SDL_GetError());
      Current = nullptr;
      return false;
    }
    // SDL opens a device paused; the callbacks begin only with this call.
    SDL_PauseAudioDevice(Device, 0);
    return true;
  }

  void stop() override {
    // Closing waits for a running callback to return.
    if (Device != 0) SDL_CloseAudioDevice(Device);
    Device = 0;
    Current = nullptr;
  }

 private:
  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<SdlSoundOutput*>(self);
    // SDL counts bytes, the fill function frames of 2-byte samples: 8192 bytes in stereo are 8192
    // / 4 = 2048 frames.
    output->Current(reinterpret_cast<qint16*>(stream), bytes / (2 * output->Channels));
  }

  bool Initialised = false;
  bool Silent = false;
  QString Error;
  SDL_AudioDeviceID Device = 0;
  Fill Current;
  int Channels = 2;
};

}  // namespace

std::unique_ptr<SoundOutput> createSdlSoundOutput() { return std::make_unique<SdlSoundOutput>(); }

bool PulledSoundOutput::start(int rate, int channels, Fill fill) {
  std::lock_guard guard(Lock);
  Current = std::move(fill);
  Rate = rate;
  Channels = channels;
  return true;
}

void PulledSoundOutput::stop() {
  std::lock_guard guard(Lock);
  Current = nullptr;
}

bool PulledSoundOutput::started() const {
  std::lock_guard guard(Lock);
  return bool(Current);
}

// The lock is held through the fill call, so stop() cannot return while one is running. That
// order, this lock first and then the one in Sound, is why Sound must not hold its own when it
// calls the output.
bool PulledSoundOutput::pull(qint16* out, int frames) {
  std::lock_guard guard(Lock);
  if (!Current) {
    // Channels is 0 before the first start; at least one sample a frame is cleared then.
    std::fill(out, out + qsizetype(frames) * std::max(Channels, 1), qint16(0));
    return false;
  }
  Current(out, frames);
  return true;
}

Sound::Sound(std::unique_ptr<SoundOutput> output) : Output(std::move(output)) {
  if (Output && !Output->available()) LastError = Output->errorString();
}

// The fill function given to the output captures this object, and the decoder is destroyed before
// the output, so the output has to be stopped first.
Sound::~Sound() { close(); }

bool Sound::open(const QString& fileName) {
  close();
  // Opened once, for every decoder tried: not waiting on a pipe or a device that took the
  // name, nor, on the window's thread, for another program that holds the file with a lease
  // (open_file.h), which is said instead.
  const int fd = openRegular(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    // Kept at once, since closing the descriptor may change errno.
    const int why = errno;
    if (fd >= 0) ::close(fd);
    LastError = fd >= 0 ? QStringLiteral("File format not recognised (Not a regular file)")
                : heldByAnotherProgram(why)
                    ? QStringLiteral("%1 cannot be played now: %2. Play it again once that program has let go of it.")
                          .arg(fileName, QString::fromLatin1(heldByAnotherProgramText()))
                    : QStringLiteral("File format not recognised (%1)").arg(QString::fromLocal8Bit(std::strerror(why)));
    return false;
  }
  QString moduleError, error;
  std::unique_ptr<sound_detail::Decoder> decoder;
  // A second, non-owning pointer to the same decoder, taken before ownership moves on. It gives
  // access to the module-only calls and marks the open file as a module.
  sound_detail::ModuleDecoder* module = nullptr;
  if (auto m = sound_detail::openModule(fd, moduleError)) {
    module = m.get();
    decoder = std::move(m);
  } else if (!(decoder = sound_detail::openVorbis(fd, error))) {
    decoder = sound_detail::openMpeg(fd, error);
  }
  // Each decoder keeps a handle of its own.
  ::close(fd);
  if (!decoder) {
    LastError = QStringLiteral("File format not recognised (%1)").arg(error);
    return false;
  }
  std::lock_guard guard(Lock);
  Decoder = std::move(decoder);
  Module = module;
  CDTrack = false;
  FileBytes = module ? 0 : qint64(status.st_size);
  Frame = 0;
  Playing = Paused = Ended = false;
  return true;
}

// Module, FileBytes and Frame keep the values close() gave them, so the stream calls answer 0 or
// false for a track.
bool Sound::openCdTrack(const QString& device, int track) {
  close();
  QString error;
  std::unique_ptr<sound_detail::Decoder> decoder = sound_detail::openCdTrack(device, track, error);
  if (!decoder) {
    LastError = error;
    return false;
  }
  std::lock_guard guard(Lock);
  Decoder = std::move(decoder);
  CDTrack = true;
  return true;
}

quint32 Sound::cdDiscId(const QString& device) {
  QString error;
  const quint32 id = sound_detail::cdDiscId(device, error);
  if (id == 0) LastError = error;
  return id;
}

Sound::Kind Sound::kind() const {
  std::lock_guard guard(Lock);
  return !Decoder ? Kind::None : Module ? Kind::Module : CDTrack ? Kind::CDTrack : Kind::Stream;
}

bool Sound::play() {
  int rate = 0, channels = 0;
  {
    std::lock_guard guard(Lock);
    if (!Decoder) {
      LastError = QStringLiteral("No file is open");
      return false;
    }
    rate = Decoder->rate();
    channels = Decoder->channels();
    Paused = Ended = false;
  }
  // Called without the lock, because start() first stops an earlier run. A fill that comes before
  // Playing is set below writes silence and leaves the position alone.
  if (!Output || !Output->start(rate, channels, [this](qint16* samples, int frames) { fill(samples, frames); })) {
    LastError = Output ? Output->errorString() : QStringLiteral("No sound output");
    return false;
  }
  std::lock_guard guard(Lock);
  Playing = true;
  return true;
}

bool Sound::isPlaying() const {
  std::lock_guard guard(Lock);
  return Playing;
}

bool Sound::paused() const {
  std::lock_guard guard(Lock);
  return Paused;
}

// The output keeps running while paused: fill() hands it silence and Frame stands still.
void Sound::setPaused(bool paused) {
  std::lock_guard guard(Lock);
  Paused = paused;
}

void Sound::stop() {
  if (Output) Output->stop();
  std::lock_guard guard(Lock);
  Playing = Paused = Ended = false;
  // Frame follows the decoder only when the seek worked, so the two stay in step.
  if (Decoder && Decoder->seekFrame(0)) Frame = 0;
}

void Sound::close() {
  if (Output) Output->stop();
  std::lock_guard guard(Lock);
  Playing = Paused = Ended = false;
  Decoder.reset();
  Module = nullptr;
  CDTrack = false;
  FileBytes = 0;
  Frame = 0;
  // Opening anything goes through here, so an end callback has to be set after the file is opened.
  // Volume and pan are kept from one file to the next.
  EndCallback = nullptr;
}

int Sound::volume() const {
  std::lock_guard guard(Lock);
  return Volume;
}

void Sound::setVolume(int volume) {
  std::lock_guard guard(Lock);
  Volume = std::clamp(volume, 0, 255);
}

void Sound::setPan(int pan) {
  std::lock_guard guard(Lock);
  // Only -1 itself means full stereo; another negative value, such as -5, becomes 0, full left.
  Pan = pan == kStereoPan ? kStereoPan : std::clamp(pan, 0, 255);
}

qint64 Sound::streamPosition() const {
  std::lock_guard guard(Lock);
  if (!Decoder || Module) return 0;
  const qint64 total = Decoder->totalFrames();
  if (total <= 0) return 0;
  // With 500 of 1000 frames played in a file of 4000 bytes this gives 2000. The product is taken
  // in double, as it could overflow 64 bits.
  return qint64(double(std::min(Frame, total)) * double(FileBytes) / double(total));
}

qint64 Sound::streamLength() const {
  std::lock_guard guard(Lock);
  return Decoder && !Module ? FileBytes : 0;
}

bool Sound::streamSeek(qint64 bytes) {
  std::lock_guard guard(Lock);
  if (!Decoder || Module || FileBytes <= 0) return false;
  const qint64 total = Decoder->totalFrames();
  const qint64 frame = qint64(double(std::clamp<qint64>(bytes, 0, FileBytes)) * double(total) / double(FileBytes));
  if (!Decoder->seekFrame(frame)) return false;
  Frame = frame;
  Ended = false;
  return true;
}

qint64 Sound::trackMilliseconds() const {
  std::lock_guard guard(Lock);
  // Dividing first drops the part of a second: 100000 frames at 44100 Hz give 2, so 2000 ms.
  return CDTrack ? Frame / Decoder->rate() * 1000 : 0;
}

qint64 Sound::trackLengthMilliseconds() const {
  std::lock_guard guard(Lock);
  return CDTrack ? Decoder->totalFrames() / Decoder->rate() * 1000 : 0;
}

bool Sound::trackSeekMilliseconds(qint64 milliseconds) {
  std::lock_guard guard(Lock);
  if (!CDTrack) return false;
  // The upper bound keeps the product within 64 bits for rates up to 44100. 1500 ms at that rate
  // is frame 66150.
  const qint64 frame = std::clamp<qint64>(milliseconds, 0, LLONG_MAX / 44100) * Decoder->rate() / 1000;
  if (!Decoder->seekFrame(frame)) return false;
  Frame = std::min(frame, Decoder->totalFrames());
  Ended = false;
  return true;
}

bool Sound::trackPlayedOut() const {
  std::lock_guard guard(Lock);
  return CDTrack && Frame >= Decoder->totalFrames();
}

int Sound::moduleOrder() const {
  std::lock_guard guard(Lock);
  return Module ? Module->order() : 0;
}

int Sound::moduleOrderCount() const {
  std::lock_guard guard(Lock);
  return Module ? Module->orderCount() : 0;
}

QString Sound::moduleType() const {
  std::lock_guard guard(Lock);
  return Module ? Module->typeName() : QString();
}

// Reaches only the module open now; the value is not remembered for the next one.
void Sound::setModuleStereoSeparation(int percent) {
  std::lock_guard guard(Lock);
  if (Module) Module->setStereoSeparation(percent);
}

void Sound::setEndCallback(std::function<void()> callback) {
  std::lock_guard guard(Lock);
  EndCallback = std::move(callback);
}

void Sound::fill(qint16* samples, int frames) {
  std::lock_guard guard(Lock);
  const int channels = Decoder ? Decoder->channels() : 2;
  int got = 0;
  if (Decoder && Playing && !Paused && !Ended) {
    got = Decoder->read(samples, frames);
    Frame += got;
    // A short read ends a stream, and Ended keeps later fills from reading on or calling back
    // again. Modules and CD tracks never set it; the end of a track is found by asking
    // trackPlayedOut().
    if (got < frames && !Module && !CDTrack) {
      Ended = true;
      if (EndCallback) EndCallback();
    }
  }
  std::fill(samples + qsizetype(got) * channels, samples + qsizetype(frames) * channels, qint16(0));
  if (Volume == 255 && Pan == kStereoPan) return;
  // The pan weighs the two sides of a stereo frame; the volume scales both.
  const int left = Pan == kStereoPan || channels != 2 ? 255 : std::min(255, 2 * (255 - Pan));
  const int right = Pan == kStereoPan || channels != 2 ? 255 : std::min(255, 2 * Pan);
  for (int i = 0; i < got; ++i) {
    for (int c = 0; c < channels; ++c) {
      const int side = channels == 2 ? (c == 0 ? left : right) : 255;
      qint16& s = samples[qsizetype(i) * channels + c];
      // Both factors are at most 255, so a sample never grows and needs no clipping. 1000 at
      // volume 128 becomes 501, and with a side of 128 then 251.
      s = qint16(int(s) * Volume / 255 * side / 255);
    }
  }
}

}  // namespace platform
