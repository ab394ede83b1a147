#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/mixer.h"
#include "playback/FMODClassUnit.h"
#include "support/cd_image.h"
#include "support/fake_main_form.h"
#include "support/lease_holder.h"
#include "support/scripted_dialogs.h"
#include "support/sound_fixture.h"
#include "support/event_wait.h"

namespace {

// A system mixer the test reads and sets; level -1 reads as unreadable.
struct FakeMixerState {
  int level = 0;
  std::vector<int> written;
};
class FakeMixer final : public platform::Mixer {
 public:
  explicit FakeMixer(FakeMixerState& State) : state_(State) {}
  int level() override { return state_.level; }
  bool setLevel(int Level) override {
    state_.written.push_back(Level);
    state_.level = Level;
    return true;
  }

 private:
  FakeMixerState& state_;
};

// The player owned by a fake main window, on an output the test pulls; with the fake mixer
// when one is given, else with none (the machine's own mixer is never touched).
struct PlayerRig {
  FakeMainForm Main;
  platform::PulledSoundOutput* Output;
  std::unique_ptr<TFMODClass> Player;
  explicit PlayerRig(FakeMixerState* Mixer = nullptr) {
    auto output = std::make_unique<platform::PulledSoundOutput>();
    Output = output.get();
    Player = std::make_unique<TFMODClass>(&Main, std::move(output), [Mixer]() -> std::unique_ptr<platform::Mixer> {
      if (!Mixer) return nullptr;
      return std::make_unique<FakeMixer>(*Mixer);
    });
  }
  std::vector<qint16> Pull(int frames) { return PullFrames(*Output, frames); }
};

TEST(PlayerTimeTexts, ScaleTheTotalByThePolledPosition) {
  struct Case {
    int Total, Position, Length;
    const char *Elapsed, *Remaining, *TotalText;
  };
  const Case cases[] = {
      {3725, 250, 1000, "00:15:31", "-00:46:34", "01:02:05"},
      {3725, 0, 0, "00:00:00", "-01:02:05", "01:02:05"},  // nothing polled: no division
      {0, 500, 1000, "00:00:00", "-00:00:00", "00:00:00"},
      {180, 3000000, 3000000, "00:03:00", "-00:00:00", "00:03:00"},
  };
  FakeMainForm main;
  TFMODClass player(&main, std::make_unique<platform::PulledSoundOutput>());
  for (const Case& c : cases) {
    player.TotalSeconds = c.Total;
    player.Position = c.Position;
    player.Length = c.Length;
    EXPECT_EQ(player.GetElapsedTimeText(), c.Elapsed) << c.Total << " " << c.Position;
    EXPECT_EQ(player.GetRemainingTimeText(), c.Remaining) << c.Total << " " << c.Position;
    EXPECT_EQ(player.GetTotalTimeText(), c.TotalText);
  }
}

class PlayerStream : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerStream, PlayPauseSeekStopAndClose) {
  PlayerRig rig;
  const QString file = SoundFixture(GetParam());
  const qint64 bytes = QFileInfo(file).size();
  int ticks = 0;
  rig.Player->OnPosition = [&](TPlayerBaseClass*) { ++ticks; };

  ASSERT_TRUE(rig.Player->Play(file, false, 0));
  EXPECT_TRUE(rig.Player->Playing);
  EXPECT_EQ(rig.Player->GetFileName(), file);
  EXPECT_TRUE(rig.Player->PositionTimerActive());
  rig.Pull(rig.Output->rate() / 2);
  rig.Player->PositionTimerTick();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(rig.Player->Length, bytes);
  EXPECT_GT(rig.Player->Position, 0);
  EXPECT_LT(rig.Player->Position, bytes / 2);

  rig.Player->Seek(int(bytes / 2), true);
  EXPECT_EQ(ticks, 2) << "a refreshing seek polls at once";
  EXPECT_NEAR(rig.Player->Position, bytes / 2, bytes / 100);
  rig.Player->Seek(int(bytes / 4), false);
  EXPECT_EQ(ticks, 2);

  rig.Player->Pause();
  EXPECT_TRUE(AllSilent(rig.Pull(2000)));
  rig.Player->Pause();
  EXPECT_FALSE(AllSilent(rig.Pull(2000)));

  rig.Player->Stop();
  EXPECT_FALSE(rig.Player->Playing);
  EXPECT_FALSE(rig.Player->PositionTimerActive());
  EXPECT_EQ(rig.Player->GetSound().kind(), platform::Sound::Kind::Stream) << "stop keeps the file open";
  rig.Player->Close();
  EXPECT_EQ(rig.Player->GetSound().kind(), platform::Sound::Kind::None);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PlayerStream, ::testing::Values("tone.mp3", "tone.mp2", "tone.ogg"),
                         [](const auto& info) { return QFileInfo(info.param).suffix().toStdString(); });

TEST(Player, ModulePositionsAreOrdersAndSeekStopsIt) {
  PlayerRig rig;
  ASSERT_TRUE(rig.Player->Play(SoundFixture("tone.mod"), false, 0));
  EXPECT_FALSE(rig.Player->PositionTimerActive()) << "modules are not polled";
  rig.Pull(44100 * 3);
  rig.Player->UpdatePosition();
  rig.Player->UpdateLength();
  EXPECT_EQ(rig.Player->Length, 3);
  EXPECT_GE(rig.Player->Position, 1);
  rig.Player->Seek(0, false);
  EXPECT_FALSE(rig.Player->GetSound().isPlaying());
}

TEST(Player, MissingFileFailsSilentlyAndForeignFileSaysWhy) {
  ScriptedDialogs dialogs;
  PlayerRig rig;
  QTemporaryDir dir;
  EXPECT_FALSE(rig.Player->Play(dir.filePath("missing.mp3"), false, 0));
  EXPECT_TRUE(dialogs.shown.isEmpty());

  const QString junk = dir.filePath("junk.ogg");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(2048, '\x01'));
  f.close();
  EXPECT_FALSE(rig.Player->Play(junk, false, 0));
  EXPECT_FALSE(rig.Player->Playing);
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(rig.Player->GetFileName().isEmpty());
}

// A song that another program holds with a write lease and is slow to give back (it ignores
// the signal to let go, as a file server keeping a client's lease does), of each kind the
// player opens in its own way: Play on the window's thread does not wait for that program, it
// says at once, in the player's message, that another program holds the file -- the lease is
// still being broken then -- and plays the song once that program has let go of it.
TEST(Player, ASongAnotherProgramHoldsIsRefusedAtOnceWithAWordAndPlaysOnceLetGo) {
  for (const char* name : {"tone.mod", "tone.ogg", "tone.mp3"}) {
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(QFile::copy(SoundFixture(name), file));
    ScriptedDialogs dialogs;
    PlayerRig rig;
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(file, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    EXPECT_FALSE(rig.Player->Play(file, false, 0));
    const QString state = holder.state();
    EXPECT_TRUE(state.startsWith(QStringLiteral("BREAKING"))) << "the player sat out the lease: " << state.toStdString();
    EXPECT_FALSE(rig.Player->Playing);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(file) && dialogs.shown[0].contains(QLatin1String("another program holds")))
        << dialogs.shown[0].toStdString();
    ASSERT_TRUE(holder.letGo());
    ASSERT_TRUE(rig.Player->Play(file, false, 0)) << rig.Player->GetSound().lastError().toStdString();
    EXPECT_FALSE(AllSilent(rig.Pull(22050)));
    EXPECT_EQ(dialogs.shown.size(), 1);
  }
}

TEST(Player, CDTrackNumberFollowsTheFirstTrackWord) {
  const std::pair<const char*, int> cases[] = {{"/media/cd/Track07.cda", 7}, {"/media/cd/track12.CDA", 12},
                                               {"/media/cd/Track7.cda", 1}, {"/media/cd/Song.cda", 1}};
  for (const auto& [name, track] : cases) EXPECT_EQ(TFMODClass::CDTrackNumber(name), track) << name;
}

// Audio-CD tracks play from the CD-audio drive, here an image that opens as one.
TEST(Player, CDTracksPlayOnlyFromTheExpectedDisc) {
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  PlayerRig rig;
  rig.Player->CDDevice = WriteAudioCdImage(dir.path(), 2, 2);
  const QString track = QStringLiteral("/media/cd/track02.cda");  // no such file: the name picks the track

  EXPECT_FALSE(rig.Player->Play(track, false, 0));
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("The correct Audio CD is not inserted\rinto the CD-Drive."));
  EXPECT_FALSE(rig.Player->CDMode);

  rig.Main.currentCDID = int(rig.Player->GetSound().cdDiscId(rig.Player->CDDevice));
  ASSERT_TRUE(rig.Player->Play(track, false, 0));
  EXPECT_TRUE(rig.Player->IsAudioCD());
  EXPECT_EQ(rig.Player->CDTrack, 2);
  EXPECT_EQ(rig.Player->GetFileName(), track);
  EXPECT_TRUE(rig.Player->PositionTimerActive());
  EXPECT_FALSE(rig.Player->SkipNextTick);
  rig.Pull(44100);
  rig.Player->PositionTimerTick();
  EXPECT_EQ(rig.Player->Position, 1000);
  EXPECT_EQ(rig.Player->Length, 2000);
  EXPECT_EQ(rig.Main.trackEndedCount, 0);

  rig.Player->Pause();
  EXPECT_TRUE(rig.Player->CDPaused);
  EXPECT_TRUE(AllSilent(rig.Pull(1000)));
  rig.Player->Pause();
  EXPECT_FALSE(rig.Player->CDPaused);

  rig.Player->Seek(1500, false);
  rig.Pull(44100);
  rig.Player->PositionTimerTick();  // the end of a CD track is found by polling
  EXPECT_EQ(rig.Main.trackEndedCount, 1);

  // Without a drive the player says so.
  rig.Player->CDDevice = dir.filePath("no-drive");
  dialogs.shown.clear();
  EXPECT_FALSE(rig.Player->Play(track, false, 0));
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("could not be opened")) << dialogs.shown[0].toStdString();
}

// An output as a machine without sound offers it: silent, or not there at all.
class StubOutput : public platform::PulledSoundOutput {
 public:
  StubOutput(bool Available, bool Silent) : Available(Available), Silent(Silent) {}
  bool available() const override { return Available; }
  bool silent() const override { return Silent; }
  QString errorString() const override { return Available ? QString() : QStringLiteral("no audio at all"); }
  bool Available, Silent;
};

TEST(Player, WithoutASoundDeviceTheUserIsTold) {
  ScriptedDialogs dialogs;
  FakeMainForm main;
  {
    TFMODClass player(&main, std::make_unique<StubOutput>(true, true));
    EXPECT_TRUE(player.Ready);
    // No box that holds up every start: the player's status tells it while a file plays.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(player.GetSound().silent());
    EXPECT_TRUE(player.Play(SoundFixture("tone.mp3"), false, 0)) << "playback goes on, unheard";
  }
  dialogs.shown.clear();
  TFMODClass player(&main, std::make_unique<StubOutput>(false, false));
  EXPECT_FALSE(player.Ready);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("no audio at all\r\rYou might still be able to run Vantor2"));
  EXPECT_FALSE(player.Play(SoundFixture("tone.mp3"), false, 0));
  EXPECT_EQ(dialogs.shown.size(), 1) << "not ready: nothing is shown";
}

TEST(Player, VolumeWithoutMixerIsTheMiddleAndSaysSoOnceWhenTouched) {
  ScriptedDialogs dialogs;
  PlayerRig rig;
  EXPECT_FALSE(rig.Player->HasMixer());
  EXPECT_EQ(rig.Player->GetVolume(), 128);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << "no box at start for a machine without a mixer";
  rig.Player->SetVolume(300);
  EXPECT_EQ(rig.Player->Volume, 255);
  rig.Player->SetVolume(64);
  EXPECT_EQ(rig.Player->GetSound().volume(), 64);
  EXPECT_EQ(dialogs.shown, QStringList{"Unable to initiate the software mixer."}) << "said once, at the first touch";
}

// The mixer's level maps linearly onto 0..255, rounded to the nearest step: a louder level
// never shows a lower volume (averaging the level's two bytes showed 32767 as 191 and
// 32768 as 64).
TEST(Player, VolumeReadsTheSystemMixerLinearly) {
  const struct {
    int level, volume;
  } cases[] = {{0, 0},         {1, 0},          {255, 1},         {256, 1},     {0x4040, 64},
               {32767, 127},   {32768, 128},    {0x8080, 128},    {65280, 254}, {65535, 255},
               {200 * 257, 200}, {-1, 128}};  // a level that cannot be read: as without a mixer
  for (const auto& c : cases) {
    FakeMixerState mixer{c.level, {}};
    PlayerRig rig(&mixer);
    EXPECT_EQ(rig.Player->GetVolume(), c.volume) << c.level;
  }
  int previous = 0;
  for (int level = 0; level <= 65535; ++level) {
    const int volume = TFMODClass::VolumeOfLevel(level);
    ASSERT_GE(volume, previous) << level;
    ASSERT_LE(volume - previous, 1) << level;
    previous = volume;
  }
}

TEST(Player, VolumeOfCDTracksSetsTheMixerOtherFilesThePlayersOwn) {
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  FakeMixerState mixer{0x4040, {}};
  PlayerRig rig(&mixer);
  rig.Player->SetVolume(100);
  EXPECT_TRUE(mixer.written.empty()) << "ordinary playback changes only the player's own volume";
  EXPECT_EQ(rig.Player->GetSound().volume(), 100);
  rig.Player->CDDevice = WriteAudioCdImage(dir.path(), 2, 2);
  rig.Main.currentCDID = int(rig.Player->GetSound().cdDiscId(rig.Player->CDDevice));
  ASSERT_TRUE(rig.Player->Play(QStringLiteral("/media/cd/track01.cda"), false, 0));
  rig.Player->SetVolume(200);
  EXPECT_EQ(mixer.written, std::vector<int>{200 * 257});
  EXPECT_EQ(rig.Player->GetVolume(), 200);
  rig.Player->SetVolume(999);
  EXPECT_EQ(mixer.written.back(), 0xFFFF);
  // Every volume the slider sets reads back as itself through the mixer.
  for (int volume = 0; volume <= 255; ++volume) {
    rig.Player->SetVolume(volume);
    ASSERT_EQ(mixer.written.back(), volume * 65535 / 255) << volume;
    ASSERT_EQ(rig.Player->GetVolume(), volume) << volume;
  }
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The end of a stream reaches the main window once, on the main thread; with continuous
// play the end timer then hands the track's end on.
TEST(Player, StreamEndReachesTheMainWindowOnceAndTheEndTimerHandsItOn) {
  PlayerRig rig;
  rig.Player->Continuous = true;
  rig.Main.onStreamEnded = [&] {
    if (rig.Player->Continuous) rig.Player->StartEndTimer();
  };
  ASSERT_TRUE(rig.Player->Play(SoundFixture("tone.ogg"), false, 0));
  for (int i = 0; i < 4; ++i) rig.Pull(22050);
  EXPECT_EQ(rig.Main.streamEndedCount, 0) << "the note is posted, not delivered on the audio thread";
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Main.trackEndedCount == 1; }, kEventCeilingMs));
  EXPECT_EQ(rig.Main.streamEndedCount, 1);
  EXPECT_FALSE(rig.Player->EndTimerActive());
  EXPECT_TRUE(rig.Player->SkipNextTick);
}

TEST(Player, ASecondPlayDropsTheEndOfTheFirstStream) {
  PlayerRig rig;
  ASSERT_TRUE(rig.Player->Play(SoundFixture("tone.ogg"), false, 0));
  for (int i = 0; i < 4; ++i) rig.Pull(22050);  // the end is noted, not yet delivered
  ASSERT_TRUE(rig.Player->Play(SoundFixture("tone.mp3"), false, 0));
  QCoreApplication::processEvents();
  QTest::qWait(20);
  EXPECT_EQ(rig.Main.streamEndedCount, 0);
}

}  // namespace
