#pragma once
// The decoders behind platform/sound: each turns one open file into interleaved signed
// 16-bit samples at the file's own rate and channel count. Tracker modules go through
// libopenmpt, MPEG audio through libmpg123 and Ogg Vorbis through libvorbisfile.
//
// A decoder is used by one thread at a time; the sound engine serialises its calls.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform::sound_detail {

class Decoder {
 public:
  virtual ~Decoder() = default;
  virtual int rate() const = 0;
  virtual int channels() const = 0;
  // Up to `frames` frames into `out` (frames times channels samples); 0 at the end.
  virtual int read(qint16* out, int frames) = 0;
  // Frames in the whole file; 0 when unknown. May start as an estimate and become exact
  // later, from another thread (see totalFramesExact()). A CD track's ends where a read of
  // its samples failed (its image cut short under it).
  virtual qint64 totalFrames() const = 0;
  virtual bool totalFramesExact() const { return true; }
  // Moves the next read to that frame; false when the decoder cannot.
  virtual bool seekFrame(qint64 frame) = 0;
};

class ModuleDecoder : public Decoder {
 public:
  // The current and total number of orders, and the format's short name ("mod", "s3m", ...).
  virtual int order() const = 0;
  virtual int orderCount() const = 0;
  virtual QString typeName() const = 0;
  // Stereo separation in percent (100 = the module's own).
  virtual void setStereoSeparation(int percent) = 0;
};

// Each reads the regular file open (for reading) as `fd` through a handle of its own, so the
// caller closes `fd` when it likes and no decoder opens the file again by its name; each
// returns null when the file is not of its kind, `error` then saying why.
std::unique_ptr<ModuleDecoder> openModule(int fd, QString& error);
std::unique_ptr<Decoder> openVorbis(int fd, QString& error);
std::unique_ptr<Decoder> openMpeg(int fd, QString& error);
// The same, opening the file by its name first.
std::unique_ptr<Decoder> openMpeg(const QString& fileName, QString& error);
// MPEG streams open without reading the whole file: the length comes from the stream's
// header or an estimate at first, and a scan on a thread of its own makes it exact.
// The bytes of MPEG files read so far by the calling thread, so a test can see what an
// opening costs the thread that opens.
qint64 mpegBytesReadByThisThread();
// Test seam: called on the thread of the background count after each read it makes, with
// the bytes this count has read of the file so far (a new count of the file starts again
// from 0). Set it before a file is opened and remove it (an empty function) once the file
// is closed.
void setMpegCountReadHook(std::function<void(qint64 bytesRead)> hook);
// One audio track (1-based) of the disc in a CD drive or of a CD image (.cue, .toc, .nrg).
std::unique_ptr<Decoder> openCdTrack(const QString& device, int track, QString& error);
// The disc identifier that CD databases compute from the table of contents; 0 with `error`
// set when the disc cannot be read.
quint32 cdDiscId(const QString& device, QString& error);

}  // namespace platform::sound_detail
