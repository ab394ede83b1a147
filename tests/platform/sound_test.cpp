#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_decoders.h"
#include "support/cd_image.h"
#include "support/event_wait.h"
#include "support/ffmpeg_peer.h"
#include "support/sound_fixture.h"

namespace {

const auto Fixture = SoundFixture;

// A sound engine on an output the test pulls itself.
struct PulledSound {
  platform::PulledSoundOutput* Output;
  platform::Sound Engine;
  PulledSound() : PulledSound(std::make_unique<platform::PulledSoundOutput>()) {}
  explicit PulledSound(std::unique_ptr<platform::PulledSoundOutput> output)
      : Output(output.get()), Engine(std::move(output)) {}

  std::vector<qint16> Pull(int frames) { return PullFrames(*Output, frames); }
};

struct StreamCase {
  const char* File;
  int Rate;
  int Channels;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.File << ", " << c.Rate << " Hz, " << c.Channels << " channel(s)";
}

class SoundStream : public ::testing::TestWithParam<StreamCase> {};

// The first second as our decoders give it equals ffmpeg's decode of the same file, sample for
// sample within the rounding of two different decoder implementations.
TEST_P(SoundStream, FirstSecondMatchesFfmpegDecode) {
  const StreamCase c = GetParam();
  PulledSound s;
  ASSERT_TRUE(s.Engine.open(Fixture(c.File))) << s.Engine.lastError().toStdString();
  EXPECT_EQ(s.Engine.kind(), platform::Sound::Kind::Stream);
  ASSERT_TRUE(s.Engine.play());
  EXPECT_EQ(s.Output->rate(), c.Rate);
  EXPECT_EQ(s.Output->channels(), c.Channels);
  const std::vector<qint16> ours = s.Pull(c.Rate);

  const auto theirs = peer::decodeWithFfmpeg(Fixture(c.File), 1.0);
  ASSERT_TRUE(theirs);
  const auto* ref = reinterpret_cast<const qint16*>(theirs->constData());
  // ffmpeg cuts at a packet boundary, which may fall a few milliseconds short of the second.
  const size_t refCount = std::min(size_t(theirs->size()) / 2, ours.size());
  ASSERT_GE(refCount, ours.size() * 98 / 100);
  int maxDiff = 0;
  qint64 energy = 0;
  for (size_t i = 0; i < refCount; ++i) {
    maxDiff = std::max(maxDiff, std::abs(int(ours[i]) - int(ref[i])));
    energy += std::abs(int(ref[i]));
  }
  EXPECT_GT(energy / qint64(refCount), 1000) << "the fixture is a tone, not silence";
  EXPECT_LE(maxDiff, 4);
}

TEST_P(SoundStream, PositionsAreFileBytesAndSeekMovesThem) {
  const StreamCase c = GetParam();
  PulledSound s;
  ASSERT_TRUE(s.Engine.open(Fixture(c.File)));
  const qint64 bytes = QFileInfo(Fixture(c.File)).size();
  EXPECT_EQ(s.Engine.streamLength(), bytes);
  EXPECT_EQ(s.Engine.streamPosition(), 0);
  ASSERT_TRUE(s.Engine.play());
  s.Pull(c.Rate / 2);
  const qint64 afterHalfSecond = s.Engine.streamPosition();
  EXPECT_GT(afterHalfSecond, bytes / 5);
  EXPECT_LT(afterHalfSecond, bytes / 2);

  ASSERT_TRUE(s.Engine.streamSeek(bytes * 3 / 4));
  EXPECT_NEAR(double(s.Engine.streamPosition()), double(bytes) * 3 / 4, double(bytes) / 100);

  // Paused: silence, and the position stays.
  s.Engine.setPaused(true);
  const qint64 pausedAt = s.Engine.streamPosition();
  EXPECT_TRUE(AllSilent(s.Pull(1000)));
  EXPECT_EQ(s.Engine.streamPosition(), pausedAt);
  s.Engine.setPaused(false);
  EXPECT_FALSE(AllSilent(s.Pull(1000)));

  // Stop rewinds and keeps the file; close releases it.
  s.Engine.stop();
  EXPECT_EQ(s.Engine.kind(), platform::Sound::Kind::Stream);
  EXPECT_EQ(s.Engine.streamPosition(), 0);
  EXPECT_FALSE(s.Output->started());
  s.Engine.close();
  EXPECT_EQ(s.Engine.kind(), platform::Sound::Kind::None);
  EXPECT_EQ(s.Engine.streamLength(), 0);
}

TEST_P(SoundStream, EndIsReportedExactlyOnce) {
  const StreamCase c = GetParam();
  PulledSound s;
  std::atomic<int> ends{0};
  ASSERT_TRUE(s.Engine.open(Fixture(c.File)));
  s.Engine.setEndCallback([&] { ++ends; });
  ASSERT_TRUE(s.Engine.play());
  for (int i = 0; i < 6; ++i) s.Pull(c.Rate);  // six seconds of a file shorter than two
  EXPECT_EQ(ends.load(), 1);
  EXPECT_EQ(s.Engine.streamPosition(), s.Engine.streamLength());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SoundStream,
                         ::testing::Values(StreamCase{"tone.mp3", 44100, 2}, StreamCase{"tone.mp2", 32000, 1},
                                           StreamCase{"tone.ogg", 22050, 1}),
                         [](const auto& info) { return QFileInfo(info.param.File).suffix().toStdString(); });

// A long MPEG file without a Xing, Info or VBRI frame, whose first frames are of a much lower
// bit rate than the rest: opening and starting it reads only its first frames on the
// opening thread, and the position, scaled at first by an estimate from the first frame,
// ends up scaled by the exact frame count (as ffprobe counts the frames), found beside the
// player.
TEST(SoundLargeMpeg, StartsWithoutReadingTheWholeFileAndLearnsTheExactLength) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto quiet = peer::encodeToneWithFfmpeg(2, 32);
  const auto loud = peer::encodeToneWithFfmpeg(10, 320);
  ASSERT_TRUE(quiet && loud);
  const QString file = dir.filePath(QStringLiteral("long.mp3"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*quiet);
    // Whole streams one after another: every frame starts with an empty bit reservoir.
    while (out.size() < 16 * 1024 * 1024) out.write(*loud);
  }
  const auto frames = peer::countFramesWithFfprobe(file);
  ASSERT_TRUE(frames);
  const qint64 bytes = QFileInfo(file).size();

  PulledSound s;
  const qint64 before = platform::sound_detail::mpegBytesReadByThisThread();
  ASSERT_TRUE(s.Engine.open(file)) << s.Engine.lastError().toStdString();
  ASSERT_TRUE(s.Engine.play());
  EXPECT_LT(platform::sound_detail::mpegBytesReadByThisThread() - before, 256 * 1024);

  // One second played; its place in the file as the exact count scales it.
  s.Pull(44100);
  const double expected = double(bytes) * 44100.0 / double(*frames * 1152);
  QDeadlineTimer deadline(60000);  // a guard against a scan that never ends
  while (std::abs(double(s.Engine.streamPosition()) - expected) > expected / 100 && !deadline.hasExpired())
    QThread::msleep(20);
  EXPECT_NEAR(double(s.Engine.streamPosition()), expected, expected / 100);
  // Only what playing one second needs was read here.
  EXPECT_LT(platform::sound_detail::mpegBytesReadByThisThread() - before, 512 * 1024);

  // A seek far into the file goes straight there with the scan's frame index, instead of
  // reading every frame on the way, and plays from there.
  const qint64 beforeSeek = platform::sound_detail::mpegBytesReadByThisThread();
  ASSERT_TRUE(s.Engine.streamSeek(bytes * 3 / 4));
  EXPECT_NEAR(double(s.Engine.streamPosition()), double(bytes) * 3 / 4, double(bytes) / 100);
  EXPECT_FALSE(AllSilent(s.Pull(4410)));
  EXPECT_LT(platform::sound_detail::mpegBytesReadByThisThread() - beforeSeek, 512 * 1024);

  // Closed while a scan runs: the scan is called off.
  ASSERT_TRUE(s.Engine.open(file));
  s.Engine.close();
  EXPECT_EQ(s.Engine.kind(), platform::Sound::Kind::None);
}

// A stream whose first frame carries a VBRI header (after an ID3v2 tag) is given the length
// that header states until the scan beside the player has counted the frames. The header
// here claims far fewer frames than there are, so each length shows where it came from.
TEST(SoundLargeMpeg, AVbriHeaderGivesTheFirstLength) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto loud = peer::encodeToneWithFfmpeg(10, 320);
  ASSERT_TRUE(loud);
  QByteArray stream;
  while (stream.size() < 4 * 1024 * 1024) stream += *loud;
  // The VBRI header stands 32 bytes after the first frame's header: version 1, then the
  // delay, quality, byte count and frame count, big-endian.
  QByteArray vbri("VBRI\x00\x01\x00\x00\x00\x00", 10);
  vbri += QByteArray("\x00\x00\x00\x00", 4);
  vbri += QByteArray("\x00\x00\x03\xe8", 4);  // 1000 frames
  stream.replace(36, vbri.size(), vbri);
  QByteArray tag("ID3\x03\x00\x00\x00\x00\x00\x5a", 10);
  tag += QByteArray(0x5a, '\0');
  const QString file = dir.filePath(QStringLiteral("vbri.mp3"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tag + stream);
  }
  QString error;
  const auto decoder = platform::sound_detail::openMpeg(file, error);
  ASSERT_TRUE(decoder) << error.toStdString();
  // Read before the flag: when the flag still says "not exact", the total read was the first one.
  const qint64 first = decoder->totalFrames();
  if (!decoder->totalFramesExact()) {
    EXPECT_EQ(first, 1000 * 1152);
  }
  QDeadlineTimer deadline(60000);  // a guard against a scan that never ends
  while (!decoder->totalFramesExact() && !deadline.hasExpired()) QThread::msleep(20);
  const auto frames = peer::countFramesWithFfprobe(file);
  ASSERT_TRUE(frames);
  // ffprobe leaves the header's frame out; the decoder plays it as a frame of its own.
  EXPECT_NEAR(double(decoder->totalFrames()), double(*frames * 1152), 1152);
}

// A long stream in a file of its own: 128 kbit/s encodings one after another, to at least
// `bytes`. size is 0 when it could not be made.
struct LongStream {
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("long.mp3"));
  qint64 size = 0;
  explicit LongStream(qint64 bytes) {
    const auto part = peer::encodeToneWithFfmpeg(20, 128);
    QFile out(file);
    if (!part || !out.open(QIODevice::WriteOnly)) return;
    while (out.size() < bytes) out.write(*part);
    size = out.size();
  }
};

struct CountReadHook {
  explicit CountReadHook(std::function<void(qint64)> hook) {
    platform::sound_detail::setMpegCountReadHook(std::move(hook));
  }
  ~CountReadHook() { platform::sound_detail::setMpegCountReadHook({}); }
};

// Holds the count beside the player at its reads until the test lets it go (a minute at
// most): what the test reads of the length before that is the estimate the file was opened
// with, however far a count would otherwise have got on a busy machine.
class CountGate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    open_.wait_for(lock, std::chrono::milliseconds(kEventCeilingMs), [this] { return opened_; });
  }
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      opened_ = true;
    }
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool opened_ = false;
};

// A file cut short while the frames are counted beside the player (another program trims
// or rewrites it) gets the length of what remains, as ffprobe counts it afterwards, not the
// length it had, nor that of the part read before the cut.
TEST(SoundLargeMpeg, AFileCutShortWhileItsLengthIsCountedGetsTheLengthOfWhatRemains) {
  const LongStream stream(4 * 1024 * 1024);
  const QString& file = stream.file;
  const qint64 size = stream.size;
  ASSERT_GT(size, 0);
  std::atomic<bool> cut{false};
  CountReadHook hook([&](qint64 read) {
    if (read > size * 3 / 4 && !cut.exchange(true)) ::truncate(QFile::encodeName(file).constData(), size / 8);
  });
  QString error;
  const auto decoder = platform::sound_detail::openMpeg(file, error);
  ASSERT_TRUE(decoder) << error.toStdString();
  QDeadlineTimer deadline(60000);  // a guard against a count that never ends
  while (!(cut.load() && decoder->totalFramesExact()) && !deadline.hasExpired()) QThread::msleep(20);
  const qint64 frames = decoder->totalFrames();
  ASSERT_TRUE(cut.load());
  EXPECT_TRUE(decoder->totalFramesExact());
  const auto remaining = peer::countFramesWithFfprobe(file);
  ASSERT_TRUE(remaining);
  EXPECT_NEAR(double(frames), double(*remaining * 1152), 2 * 1152);
}

// A file that changes under every count (a download still being written, a tool that keeps
// rewriting it) is given up after a few counts: its length is then the first estimate,
// scaled to what the file holds now (as ffprobe counts it), never the length it had when
// it was opened.
TEST(SoundLargeMpeg, AFileThatKeepsChangingWhileItsLengthIsCountedFallsBackToAnEstimate) {
  const LongStream stream(2 * 1024 * 1024);
  const QString& file = stream.file;
  ASSERT_GT(stream.size, 0);
  // Only the counting thread runs the hook: its own state needs no guard.
  std::atomic<int> cuts{0};
  qint64 last = 0, current = stream.size;
  bool cutThisCount = false;
  CountReadHook hook([&](qint64 read) {
    if (read < last) cutThisCount = false;  // a new count
    last = read;
    if (!cutThisCount && read > current / 2) {  // halfway through each count, a tenth off the end
      cutThisCount = true;
      current = current * 9 / 10;
      ::truncate(QFile::encodeName(file).constData(), current);
      ++cuts;
    }
  });
  QString error;
  const auto decoder = platform::sound_detail::openMpeg(file, error);
  ASSERT_TRUE(decoder) << error.toStdString();
  const auto near = [&] {
    const double remaining = double(peer::countFramesWithFfprobe(file).value_or(0) * 1152);
    return std::abs(double(decoder->totalFrames()) - remaining) <= 0.02 * remaining;
  };
  QDeadlineTimer deadline(60000);
  while (!(cuts.load() >= 2 && near()) && !deadline.hasExpired()) QThread::msleep(100);
  EXPECT_GE(cuts.load(), 2);
  EXPECT_TRUE(near()) << decoder->totalFrames();
  EXPECT_FALSE(decoder->totalFramesExact());
}

// A file cut to less than a frame while its length is counted (emptied by another program)
// has no frame left to count: its length is then the first estimate scaled to what remains,
// at most a frame's worth, never the length it had when it was opened.
TEST(SoundLargeMpeg, AFileCutToLessThanAFrameWhileItsLengthIsCountedLosesItsOldLength) {
  for (const qint64 left : {0, 100}) {
    SCOPED_TRACE(left);
    const LongStream stream(2 * 1024 * 1024);
    ASSERT_GT(stream.size, 0);
    std::atomic<bool> cut{false};
    CountGate gate;
    CountReadHook hook([&](qint64 read) {
      gate.Pass();
      if (read > stream.size * 3 / 4 && !cut.exchange(true))
        ::truncate(QFile::encodeName(stream.file).constData(), left);
    });
    QString error;
    const auto decoder = platform::sound_detail::openMpeg(stream.file, error);
    ASSERT_TRUE(decoder) << error.toStdString();
    const qint64 opened = decoder->totalFrames();
    gate.Open();
    ASSERT_GT(opened, 1152 * 1000);
    QDeadlineTimer deadline(60000);  // a guard against a count that never ends
    while (!(cut.load() && decoder->totalFrames() <= 1152) && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_TRUE(cut.load());
    EXPECT_LE(decoder->totalFrames(), 1152) << "opened with " << opened;
    EXPECT_FALSE(decoder->totalFramesExact());
  }
}

TEST(Sound, ModuleOpensFirstAndCountsOrders) {
  PulledSound s;
  ASSERT_TRUE(s.Engine.open(Fixture("tone.mod"))) << s.Engine.lastError().toStdString();
  EXPECT_EQ(s.Engine.kind(), platform::Sound::Kind::Module);
  EXPECT_EQ(s.Engine.moduleType(), "mod");
  EXPECT_EQ(s.Engine.moduleOrderCount(), 3);
  EXPECT_EQ(s.Engine.streamLength(), 0);
  bool ended = false;
  s.Engine.setEndCallback([&] { ended = true; });
  ASSERT_TRUE(s.Engine.play());
  EXPECT_EQ(s.Engine.moduleOrder(), 0);
  EXPECT_FALSE(AllSilent(s.Pull(44100)));
  s.Pull(44100);
  s.Pull(44100);
  EXPECT_GE(s.Engine.moduleOrder(), 1);
  EXPECT_FALSE(ended) << "only streams report their end";
}

TEST(Sound, VolumeScalesAndPanWeighsTheSides) {
  PulledSound full, quiet;
  ASSERT_TRUE(full.Engine.open(Fixture("tone.mp3")));
  ASSERT_TRUE(quiet.Engine.open(Fixture("tone.mp3")));
  quiet.Engine.setVolume(128);
  quiet.Engine.setPan(0);  // hard left
  ASSERT_TRUE(full.Engine.play());
  ASSERT_TRUE(quiet.Engine.play());
  const auto a = full.Pull(4410), b = quiet.Pull(4410);
  for (size_t i = 0; i < a.size(); i += 2) {
    EXPECT_NEAR(b[i], a[i] * 128 / 255, 1);
    EXPECT_EQ(b[i + 1], 0);
  }
}

TEST(Sound, MissingOrForeignFilesFailWithAText) {
  QTemporaryDir dir;
  const QString text = dir.filePath("notes.mp3");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  for (const QString& name : {dir.filePath("missing.mp3"), text}) {
    PulledSound s;
    EXPECT_FALSE(s.Engine.open(name)) << name.toStdString();
    EXPECT_FALSE(s.Engine.lastError().isEmpty());
    EXPECT_EQ(s.Engine.kind(), platform::Sound::Kind::None);
    EXPECT_FALSE(s.Engine.play());
  }
}

// The real output, on SDL's dummy driver: it consumes samples by itself in real time.
TEST(Sound, SdlDummyOutputPlaysToTheEnd) {
  qputenv("SDL_AUDIODRIVER", "dummy");
  platform::Sound engine(platform::createSdlSoundOutput());
  ASSERT_TRUE(engine.ready()) << engine.lastError().toStdString();
  std::atomic<int> ends{0};
  ASSERT_TRUE(engine.open(Fixture("tone.ogg")));
  engine.setEndCallback([&] { ++ends; });
  ASSERT_TRUE(engine.play());
  for (int i = 0; i < 400 && ends.load() == 0; ++i) QThread::msleep(10);
  EXPECT_EQ(ends.load(), 1);
  engine.close();
}

}  // namespace

namespace {

// An audio CD image in a folder of its own, which opens like a drive.
class SoundCD : public ::testing::Test {
 protected:
  // Writes the image, of two tracks of Seconds seconds each, and opens its second track.
  void OpenSecondTrack(int Seconds) {
    image = WriteAudioCdImage(dir.path(), 2, Seconds);
    ASSERT_FALSE(image.isEmpty());
    ASSERT_TRUE(s.Engine.openCdTrack(image, 2)) << s.Engine.lastError().toStdString();
  }

  QTemporaryDir dir;
  QString image;
  PulledSound s;
};

// An audio CD, as an image that opens like a drive: its tracks play sample for sample, its
// positions are whole seconds, and its disc identifier is the one CD databases compute.
TEST_F(SoundCD, TrackPlaysTheDiscsSamplesAndCountsSeconds) {
  ASSERT_NO_FATAL_FAILURE(OpenSecondTrack(3));
  EXPECT_EQ(s.Engine.kind(), platform::Sound::Kind::CDTrack);
  EXPECT_EQ(s.Engine.trackLengthMilliseconds(), 3000);
  bool ended = false;
  s.Engine.setEndCallback([&] { ended = true; });
  ASSERT_TRUE(s.Engine.play());
  const std::vector<qint16> got = s.Pull(44100 + 300);
  QFile bin(dir.filePath("disc.bin"));
  ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
  ASSERT_TRUE(bin.seek(qint64(3) * 44100 * 4));
  const QByteArray expected = bin.read(qint64(got.size()) * 2);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.data()), expected.size()), expected);
  EXPECT_EQ(s.Engine.trackMilliseconds(), 1000);

  ASSERT_TRUE(s.Engine.trackSeekMilliseconds(2500));
  EXPECT_EQ(s.Engine.trackMilliseconds(), 2000) << "whole seconds";
  s.Pull(44100);
  EXPECT_EQ(s.Engine.trackMilliseconds(), 3000);
  EXPECT_FALSE(ended) << "the end of a CD track is found by polling";

  // Two tracks of 3 s from 2 s (the lead-in): digit sums 2 + 5 = 7, length 6 s, 2 tracks.
  EXPECT_EQ(s.Engine.cdDiscId(image), 0x07000602u);
  EXPECT_FALSE(s.Engine.openCdTrack(image, 3));
  EXPECT_EQ(s.Engine.cdDiscId(dir.filePath("none.cue")), 0u);
  EXPECT_FALSE(s.Engine.lastError().isEmpty());
}

// The image's data file rewritten shorter in place while a track plays (emptied, then written
// again with less, as a copy over it does), its end now inside a sector: the track plays what
// is left of it, that sector's rest as silence, and has played out where its samples end, its
// length now that place. The same track of an intact image has not played out a second before
// its end.
TEST_F(SoundCD, ATrackCutShortWhilePlayingHasPlayedOutWhereItsSamplesEnd) {
  ASSERT_NO_FATAL_FAILURE(OpenSecondTrack(4));
  ASSERT_TRUE(s.Engine.play());
  s.Pull(3 * 44100);
  EXPECT_FALSE(s.Engine.trackPlayedOut());
  ASSERT_TRUE(s.Engine.openCdTrack(image, 2));
  ASSERT_TRUE(s.Engine.play());
  s.Pull(44100);
  EXPECT_EQ(s.Engine.trackMilliseconds(), 1000);

  // Cut two seconds and 250 frames into the second track, inside a sector.
  constexpr int kLeft = 44100 + 250;  // frames of the track left to play
  QFile bin(dir.filePath("disc.bin"));
  ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
  const QByteArray kept = bin.read(qint64(5 * 44100 + kLeft) * 4);
  bin.close();
  ASSERT_TRUE(bin.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(bin.write(kept), kept.size());
  bin.close();

  const std::vector<qint16> rest = s.Pull(3 * 44100);
  EXPECT_TRUE(s.Engine.trackPlayedOut());
  EXPECT_EQ(s.Engine.trackMilliseconds(), 2000);
  EXPECT_EQ(s.Engine.trackLengthMilliseconds(), 2000) << "the track now ends where its samples do";
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rest.data()), kLeft * 4), kept.mid(5 * 44100 * 4))
      << "what was left of the track";
  EXPECT_TRUE(AllSilent({rest.begin() + 2 * kLeft, rest.end()})) << "then silence";
}

}  // namespace
