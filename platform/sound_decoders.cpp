#include "platform/sound_decoders.h"

#include "platform/cd_toc.h"
#include "platform/cdio_disc.h"
#include "platform/open_file.h"

#include <QFile>

#include <QtEndian>

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::sound_detail {
namespace {

// One reader's own way into the file opened for playing: a handle of its own (a duplicate of
// the one opened) read at a position of its own, so that the decoders tried on the file and
// the count beside the player never move each other's place, and none of them opens the file
// again by its name (which may lead to another file by then, or wait for another program's
// lease on the window's thread).
class FileReader {
 public:
  // A reader of the file open as `fd`; invalid when no handle can be had.
  explicit FileReader(int fd) : Fd(fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1) {}
  ~FileReader() {
    if (Fd >= 0) ::close(Fd);
  }
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  bool valid() const { return Fd >= 0; }
  int handle() const { return Fd; }
  // Up to `bytes` bytes from the position on; -1 on an error.
  qint64 read(void* buffer, size_t bytes) {
    ssize_t got = 0;
    do got = ::pread(Fd, buffer, bytes, off_t(Offset));
    while (got < 0 && errno == EINTR);
    if (got > 0) Offset += got;
    return got;
  }
  // The new position, or -1 (the position stays) when it would fall before the file's start.
  qint64 seek(qint64 offset, int whence) {
    qint64 base = 0;
    if (whence == SEEK_CUR) {
      base = Offset;
    } else if (whence == SEEK_END) {
      struct stat status {};
      if (::fstat(Fd, &status) != 0) return -1;
      base = qint64(status.st_size);
    } else if (whence != SEEK_SET) {
      return -1;
    }
    if (base + offset < 0) return -1;
    return Offset = base + offset;
  }
  qint64 tell() const { return Offset; }

 private:
  int Fd;
  qint64 Offset = 0;
};

// Modules are rendered at one fixed rate in stereo.
constexpr int kModuleRate = 44100;
// Larger module files are refused rather than read into memory.
constexpr qint64 kMaxModuleBytes = 64 * 1024 * 1024;

class OpenMptDecoder final : public ModuleDecoder {
 public:
  explicit OpenMptDecoder(openmpt_module* module) : Module(module) {}
  ~OpenMptDecoder() override { openmpt_module_destroy(Module); }

  int rate() const override { return kModuleRate; }
  int channels() const override { return 2; }
  int read(qint16* out, int frames) override {
    return int(openmpt_module_read_interleaved_stereo(Module, kModuleRate, size_t(frames), out));
  }
  qint64 totalFrames() const override { return qint64(openmpt_module_get_duration_seconds(Module) * kModuleRate); }
  bool seekFrame(qint64 frame) override {
    openmpt_module_set_position_seconds(Module, double(frame) / kModuleRate);
    return true;
  }
  int order() const override { return openmpt_module_get_current_order(Module); }
  int orderCount() const override { return openmpt_module_get_num_orders(Module); }
  QString typeName() const override {
    const char* type = openmpt_module_get_metadata(Module, "type");
    const QString result = QString::fromUtf8(type ? type : "");
    openmpt_free_string(type);
    return result;
  }
  void setStereoSeparation(int percent) override {
    openmpt_module_set_render_param(Module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, percent);
  }

 private:
  openmpt_module* Module;
};

class VorbisDecoder final : public Decoder {
 public:
  VorbisDecoder() = default;
  ~VorbisDecoder() override { ov_clear(&File); }
  OggVorbis_File File{};

  int rate() const override { return int(Info()->rate); }
  int channels() const override { return Info()->channels; }
  int read(qint16* out, int frames) override {
    const int bytesWanted = frames * channels() * 2;
    int done = 0;
    while (done < bytesWanted) {
      int section = 0;
      const long got = ov_read(&File, reinterpret_cast<char*>(out) + done, bytesWanted - done, 0, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the data: go on with what follows
      if (got <= 0) break;
      done += int(got);
    }
    return done / (channels() * 2);
  }
  qint64 totalFrames() const override {
    const ogg_int64_t total = ov_pcm_total(const_cast<OggVorbis_File*>(&File), -1);
    return total > 0 ? total : 0;
  }
  bool seekFrame(qint64 frame) override { return ov_pcm_seek(&File, frame) == 0; }

 private:
  const vorbis_info* Info() const { return ov_info(const_cast<OggVorbis_File*>(&File), -1); }
};

// Bytes read from MPEG files by each thread; see mpegBytesReadByThisThread().
thread_local qint64 t_mpegBytesRead = 0;

std::function<void(qint64)>& countReadHook() {
  static std::function<void(qint64)> hook;
  return hook;
}

// The file under a libmpg123 handle: read through our own calls, so that reads are counted
// per thread and a scan running beside the player can be called off between two reads.
struct MpegFile {
  MpegFile(int fd, const std::atomic<bool>* cancel) : File(fd), Cancel(cancel) {}
  FileReader File;
  const std::atomic<bool>* Cancel = nullptr;  // when set, reads fail and the scan ends
  bool Counting = false;  // the handle of the background count
  qint64 CountedBytes = 0;  // read by the count under way

  int handle() const { return File.handle(); }
  static mpg123_ssize_t read(void* handle, void* buffer, size_t bytes) {
    auto* file = static_cast<MpegFile*>(handle);
    if (file->Cancel && file->Cancel->load()) return -1;
    const qint64 got = file->File.read(buffer, bytes);
    if (got > 0) t_mpegBytesRead += got;
    if (file->Counting && got > 0 && countReadHook()) countReadHook()(file->CountedBytes += got);
    return mpg123_ssize_t(got);
  }
  static off_t seek(void* handle, off_t offset, int whence) {
    return off_t(static_cast<MpegFile*>(handle)->File.seek(qint64(offset), whence));
  }
  static void cleanup(void* handle) { delete static_cast<MpegFile*>(handle); }
};

// A libmpg123 handle on the regular file open as `fd` (through a reader of its own), giving
// signed 16-bit samples at `rate` and `channels` (0: the first the stream offers, any of mono
// and stereo); null with `error`.
mpg123_handle* openMpegHandle(int fd, long rate, int channels, const std::atomic<bool>* cancel, QString& error,
                              MpegFile** opened = nullptr) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { mpg123_init(); });
  int code = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &code);
  if (!handle) {
    error = QString::fromUtf8(mpg123_plain_strerror(code));
    return nullptr;
  }
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(handle);
  if (rate > 0) {
    mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);
  } else {
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
      mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  auto* file = new MpegFile(fd, cancel);
  if (!file->File.valid()) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    delete file;
    mpg123_delete(handle);
    return nullptr;
  }
  mpg123_replace_reader_handle(handle, &MpegFile::read, &MpegFile::seek, &MpegFile::cleanup);
  if (mpg123_open_handle(handle, file) != MPG123_OK) {
    error = QString::fromUtf8(mpg123_strerror(handle));
    mpg123_close(handle);  // closes the file through the clean-up
    mpg123_delete(handle);
    return nullptr;
  }
  // Owned by the handle: valid until it is closed.
  if (opened) *opened = file;
  return handle;
}

// The samples a Fraunhofer VBRI header in the stream's first frame counts (its frames times
// the samples of a frame); 0 when there is none. libmpg123 reads Xing and Info headers
// itself, not this one. Reads a few kilobytes after the ID3v2 tag, however long the tag.
qint64 vbriSamples(int fd) {
  auto readAt = [fd](qint64 offset, qsizetype size) {
    QByteArray bytes(size, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), size_t(size), off_t(offset));
    bytes.truncate(std::max<ssize_t>(got, 0));
    t_mpegBytesRead += bytes.size();
    return bytes;
  };
  qint64 start = 0;
  const QByteArray tag = readAt(0, 10);
  if (tag.size() == 10 && tag.startsWith("ID3")) {
    const auto b = [&](int i) { return qint64(quint8(tag[i]) & 0x7f); };
    start = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + ((quint8(tag[5]) & 0x10) ? 10 : 0);
  }
  const QByteArray head = readAt(start, 4096);
  // The VBRI header stands 32 bytes after the first frame's 4-byte header.
  constexpr qsizetype kOffset = 36, kSize = 18;
  for (qsizetype at = 0; at + kOffset + kSize <= head.size(); ++at) {
    const auto u = [&](qsizetype i) { return quint8(head[at + i]); };
    if (u(0) != 0xff || (u(1) & 0xe0) != 0xe0) continue;
    if (head.mid(at + kOffset, 4) != "VBRI") return 0;
    const qint64 frames = qint64(u(kOffset + 14)) << 24 | u(kOffset + 15) << 16 | u(kOffset + 16) << 8 | u(kOffset + 17);
    const int version = (u(1) >> 3) & 3, layer = (u(1) >> 1) & 3;  // version 3: MPEG-1; layer 1: III
    const qint64 perFrame = layer == 1 ? (version == 3 ? 1152 : 576) : layer == 2 ? 1152 : 384;
    return frames * perFrame;
  }
  return 0;
}

void closeMpegHandle(mpg123_handle* handle) {
  mpg123_close(handle);
  mpg123_delete(handle);
}

class MpegDecoder final : public Decoder {
 public:
  // `file` is the handle's own, which lives as long as the decoder.
  MpegDecoder(mpg123_handle* handle, const MpegFile& file, int rate, int channels)
      : Rate(rate), Channels(channels), Handle(handle), OpenedSize(stampOf(file.handle()).Size) {
    // What the stream's Xing, Info or VBRI header says, else an estimate from the bit rate
    // and the size: enough to start with. The exact count needs every frame's header, which
    // a scan of the whole file beside the player gives.
    const qint64 vbri = vbriSamples(file.handle());
    const off_t estimate = mpg123_length(handle);
    Estimate = vbri > 0 ? vbri : estimate > 0 ? qint64(estimate) : 0;
    const int fd = file.handle();
    Scanner = std::thread([this, fd] { Scan(fd); });
  }
  ~MpegDecoder() override {
    Cancel = true;
    Scanner.join();
    closeMpegHandle(Handle);
  }

  int rate() const override { return Rate; }
  int channels() const override { return Channels; }
  int read(qint16* out, int frames) override {
    const size_t wanted = size_t(frames) * size_t(Channels) * 2;
    size_t done = 0;
    while (done < wanted) {
      size_t got = 0;
      const int result = mpg123_read(Handle, reinterpret_cast<unsigned char*>(out) + done, wanted - done, &got);
      done += got;
      // A format change inside the stream is not followed: the output keeps the first one.
      if (result == MPG123_NEW_FORMAT) continue;
      if (result == MPG123_DONE) {
        // Played to its end: where it ended is the length, whatever the estimate said.
        const off_t end = mpg123_tell(Handle);
        if (end > 0) EndFrame = qint64(end);
      }
      if (result != MPG123_OK || got == 0) break;
    }
    return int(done / (size_t(Channels) * 2));
  }
  qint64 totalFrames() const override {
    if (const qint64 exact = Exact.load(); exact > 0) return exact;
    if (const qint64 end = EndFrame.load(); end > 0) return end;
    return Estimate.load();
  }
  bool totalFramesExact() const override { return Exact.load() > 0 || EndFrame.load() > 0; }
  bool seekFrame(qint64 frame) override {
    // The scan's index of frame offsets, once there, lets a seek go straight to its frame
    // instead of reading every frame up to it.
    if (!IndexTaken && Exact.load() > 0) {
      std::lock_guard guard(IndexLock);
      if (!Index.empty()) mpg123_set_index(Handle, Index.data(), IndexStep, Index.size());
      IndexTaken = true;
    }
    return mpg123_seek(Handle, off_t(frame), SEEK_SET) >= 0;
  }

 private:
  // On the scanner's own thread and handle: counts the frames of the whole file.
  // A count holds only while the file stays as it was: one that another program shortens,
  // extends or rewrites meanwhile has counted frames that are gone, or missed new ones. It
  // is then made again, a few times; a file that changes under every count, or that no
  // longer holds a frame to count (cut to nothing), keeps the estimate, scaled to the
  // file's size now.
  // Through the file the player plays (a reader of its own), never another one that took its
  // name since.
  void Scan(int fd) {
    QString error;
    MpegFile* file = nullptr;
    mpg123_handle* handle = openMpegHandle(fd, Rate, Channels, &Cancel, error, &file);
    if (!handle) return;
    file->Counting = true;
    bool counted = false;
    for (int attempt = 0; attempt < kCountAttempts && !counted && !Cancel; ++attempt) {
      const FileStamp before = stampOf(file->handle());
      file->CountedBytes = 0;
      if (mpg123_scan(handle) != MPG123_OK || Cancel) break;
      if (!(stampOf(file->handle()) == before)) continue;
      off_t* offsets = nullptr;
      off_t step = 0;
      size_t fill = 0;
      if (mpg123_index(handle, &offsets, &step, &fill) == MPG123_OK && offsets && fill > 0) {
        std::lock_guard guard(IndexLock);
        Index.assign(offsets, offsets + fill);
        IndexStep = step;
      }
      const off_t length = mpg123_length(handle);
      if (length > 0) Exact = qint64(length);
      counted = true;
    }
    if (Exact.load() <= 0 && !Cancel && OpenedSize > 0) {
      const FileStamp now = stampOf(file->handle());
      if (now.Size != OpenedSize) Estimate = qint64(double(Estimate.load()) * double(now.Size) / double(OpenedSize));
    }
    closeMpegHandle(handle);
  }

  // What tells one version of the file from another: its size and the time of its last change.
  struct FileStamp {
    qint64 Size = -1;
    qint64 Seconds = 0, Nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp stampOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
  }
  static constexpr int kCountAttempts = 3;

  const int Rate;
  const int Channels;
  mpg123_handle* Handle;
  qint64 OpenedSize = 0;  // the file's size when it was opened, which the estimate is of
  std::atomic<qint64> Estimate{0};
  std::atomic<qint64> Exact{0};
  std::atomic<qint64> EndFrame{0};
  std::atomic<bool> Cancel{false};
  std::mutex IndexLock;
  std::vector<off_t> Index;  // the scan's frame offsets, one every IndexStep frames
  off_t IndexStep = 0;
  bool IndexTaken = false;  // used by the engine's thread only
  std::thread Scanner;  // last: it starts when everything it uses stands
};

// Frames of CD audio in one sector: 2352 bytes of 16-bit stereo at 44.1 kHz.
constexpr int kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4;

using cdio_detail::CdioDisc;

class CdTrackDecoder final : public Decoder {
 public:
  CdTrackDecoder(std::unique_ptr<CdioDisc> disc, lsn_t start, qint64 sectors)
      : Disc(std::move(disc)), Start(start), Sectors(sectors) {}

  int rate() const override { return 44100; }
  int channels() const override { return 2; }
  int read(qint16* out, int frames) override {
    int done = 0;
    while (done < frames && Frame < totalFrames()) {
      const qint64 index = Frame / kFramesPerSector;
      const int offset = int(Frame % kFramesPerSector);
      // Zeros where the library fills a sector only in part (a data file ending inside it).
      quint8 sector[CDIO_CD_FRAMESIZE_RAW] = {};
      if (cdio_read_audio_sectors(Disc->Handle, sector, lsn_t(Start + index), 1) != DRIVER_OP_SUCCESS) {
        // The samples end here: the image's data file was cut short under the player (a copy
        // over it), or the drive reads no further. Where they end is the track's end, as a
        // stream ends where its file does; reading the same sector again would only keep the
        // track standing at this place for good.
        Readable = Frame;
        break;
      }
      const int take = std::min(frames - done, kFramesPerSector - offset);
      // CD audio is little-endian whatever the machine.
      for (int i = 0; i < take * 2; ++i) out[done * 2 + i] = qFromLittleEndian<qint16>(sector + offset * 4 + i * 2);
      done += take;
      Frame += take;
    }
    return done;
  }
  qint64 totalFrames() const override { return std::min(Sectors * kFramesPerSector, Readable); }
  bool seekFrame(qint64 frame) override {
    Frame = std::clamp<qint64>(frame, 0, totalFrames());
    return true;
  }

 private:
  std::unique_ptr<CdioDisc> Disc;
  lsn_t Start;
  qint64 Sectors;
  qint64 Frame = 0;
  qint64 Readable = std::numeric_limits<qint64>::max();  // where a read failed: the samples end there
};

}  // namespace

std::unique_ptr<Decoder> openCdTrack(const QString& device, int track, QString& error) {
  auto disc = std::make_unique<CdioDisc>(device, cdio_detail::DiscUse::Samples);
  if (!disc->isOpen()) {
    error = disc->Error;
    return nullptr;
  }
  if (track < 1 || track > disc->Count ||
      cdio_get_track_format(disc->Handle, disc->trackNumber(track)) != TRACK_FORMAT_AUDIO) {
    error = QStringLiteral("The disc has no audio track %1").arg(track);
    return nullptr;
  }
  const lsn_t start = cdio_get_track_lsn(disc->Handle, disc->trackNumber(track));
  const unsigned sectors = cdio_get_track_sec_count(disc->Handle, disc->trackNumber(track));
  if (start == CDIO_INVALID_LSN || sectors == 0) {
    error = QStringLiteral("The disc has no audio track %1").arg(track);
    return nullptr;
  }
  return std::make_unique<CdTrackDecoder>(std::move(disc), start, qint64(sectors));
}

quint32 cdDiscId(const QString& device, QString& error) {
  const auto toc = openCdToc(device);
  if (!toc->isOpen()) {
    error = toc->errorString();
    return 0;
  }
  return discId(tocOffsets(*toc));
}

std::unique_ptr<ModuleDecoder> openModule(int fd, QString& error) {
  FileReader file(fd);
  struct stat status {};
  if (!file.valid() || ::fstat(file.handle(), &status) != 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return nullptr;
  }
  if (status.st_size > kMaxModuleBytes) {
    error = QStringLiteral("Not a module");
    return nullptr;
  }
  // As much as the file holds now, up to the bound.
  QByteArray data(qsizetype(status.st_size), '\0');
  qsizetype got = 0;
  while (got < data.size()) {
    const qint64 n = file.read(data.data() + got, size_t(data.size() - got));
    if (n <= 0) break;
    got += qsizetype(n);
  }
  data.truncate(got);
  // Only files whose header names a module format are handed to the loader: the loader
  // is lenient enough to take some stream files for modules.
  int probeError = 0;
  const int probe = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data.constData(),
                                              size_t(data.size()), quint64(data.size()), nullptr, nullptr,
                                              openmpt_error_func_ignore, nullptr, &probeError, nullptr);
  if (probe != OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS) {
    error = QStringLiteral("Not a module");
    return nullptr;
  }
  int code = 0;
  const char* message = nullptr;
  openmpt_module* module = openmpt_module_create_from_memory2(data.constData(), size_t(data.size()), nullptr, nullptr,
                                                              openmpt_error_func_ignore, nullptr, &code, &message,
                                                              nullptr);
  if (!module) {
    error = QString::fromUtf8(message ? message : "Not a module");
    openmpt_free_string(message);
    return nullptr;
  }
  openmpt_free_string(message);
  return std::make_unique<OpenMptDecoder>(module);
}

std::unique_ptr<Decoder> openVorbis(int fd, QString& error) {
  auto decoder = std::make_unique<VorbisDecoder>();
  auto file = std::make_unique<FileReader>(fd);
  if (!file->valid()) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return nullptr;
  }
  const ov_callbacks callbacks = {
      [](void* buffer, size_t size, size_t count, void* source) -> size_t {
        // An error leaves errno set, which is how the library tells it from the end.
        const qint64 got = size * count == 0 ? 0 : static_cast<FileReader*>(source)->read(buffer, size * count);
        return got > 0 ? size_t(got) / size : 0;
      },
      [](void* source, ogg_int64_t offset, int whence) {
        return static_cast<FileReader*>(source)->seek(qint64(offset), whence) < 0 ? -1 : 0;
      },
      [](void* source) {
        delete static_cast<FileReader*>(source);
        return 0;
      },
      [](void* source) { return long(static_cast<FileReader*>(source)->tell()); }};
  if (ov_open_callbacks(file.get(), &decoder->File, nullptr, 0, callbacks) != 0) {
    // A failed open leaves nothing to clear, and its source is not closed: the reader goes here.
    decoder->File = OggVorbis_File{};
    error = QStringLiteral("Not an Ogg Vorbis stream");
    return nullptr;
  }
  // Closed by the decoder's clear from now on.
  file.release();
  return decoder;
}

std::unique_ptr<Decoder> openMpeg(int fd, QString& error) {
  MpegFile* file = nullptr;
  mpg123_handle* handle = openMpegHandle(fd, 0, 0, nullptr, error, &file);
  if (!handle) return nullptr;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2) {
    error = QString::fromUtf8(mpg123_strerror(handle));
    closeMpegHandle(handle);
    return nullptr;
  }
  // Signed 16-bit samples at the stream's own rate and channel count.
  mpg123_format_none(handle);
  mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);
  return std::make_unique<MpegDecoder>(handle, *file, int(rate), channels);
}

std::unique_ptr<Decoder> openMpeg(const QString& fileName, QString& error) {
  const int fd = openRegular(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return nullptr;
  }
  std::unique_ptr<Decoder> decoder = openMpeg(fd, error);
  ::close(fd);
  return decoder;
}

qint64 mpegBytesReadByThisThread() { return t_mpegBytesRead; }

void setMpegCountReadHook(std::function<void(qint64)> hook) { countReadHook() = std::move(hook); }

}  // namespace platform::sound_detail
