#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/sound.h"
#include "support/cd_image.h"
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

// An audio CD, as an image that opens like a drive: its tracks play sample for sample, its
// positions are whole seconds, and its disc identifier is the one CD databases compute.
TEST(SoundCD, TrackPlaysTheDiscsSamplesAndCountsSeconds) {
  QTemporaryDir dir;
  const QString image = WriteAudioCdImage(dir.path(), 2, 3);
  ASSERT_FALSE(image.isEmpty());
  PulledSound s;
  ASSERT_TRUE(s.Engine.openCdTrack(image, 2)) << s.Engine.lastError().toStdString();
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

}  // namespace
