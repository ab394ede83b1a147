/*
 * Drives the mini player form against a real database module and its player, with a stub host
 * supplying the file and length to play. Several tests write the player's Length, Position and
 * TotalSeconds directly and then let the form's logic turn them into slider values. Others play a
 * sound fixture, act through the form's widgets and read the result back from the player. The form
 * takes over the module's PositionTick while it lives, so the fixture builds it after the module
 * and destroys it before.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "core/standard_database_fixture.h"
#include "playback/CUEPointsHandlerUnit.h"
#include "mainwindow/CUEPointsMenu.h"
#include "playback/FMODClassUnit.h"
#include "core/MiniPlayerFormUnit.h"
#include "support/fake_main_form.h"
#include "support/sound_fixture.h"

namespace {

// Is both the widget handed to the form and the source of the file and length to play, so a test
// chooses what plays by setting two fields before pressing play.
class Host : public QWidget, public IMiniPlayerHost {
 public:
  QString file;
  // In seconds; it reaches the player as TotalSeconds.
  int length = 0;
  QString GetPlayFileName() override { return file; }
  int GetPlayLength() override { return length; }
};

class MiniPlayer : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start({}, &main);
    main.standardDataModule = module.get();
    // Installed before the form exists, because the form replaces this hook and puts it back when
    // destroyed. The counter then shows which of the two handlers a tick reached.
    module->PositionTick = [this](TStandardDatabaseDataModule*) { ++mainWindowTicks; };
    form = std::make_unique<TMiniPlayerForm>(&host, host, main);
  }
  void TearDown() override {
    // The form goes first: its destruction restores the hook on the module, which must still be
    // alive.
    form.reset();
    module.reset();
  }
  TFMODClass& Player() { return *module->Player; }
  template <class T>
  T* Control(const char* name) {
    return form->findChild<T*>(QLatin1String(name));
  }

  // Declared ahead of the module and the form, which hold on to them, so that both are destroyed
  // later.
  FakeMainForm main;
  Host host;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  std::unique_ptr<TMiniPlayerForm> form;
  int mainWindowTicks = 0;
};

TEST_F(MiniPlayer, TakesThePositionHookAndGivesItBack) {
  EXPECT_EQ(MiniPlayerForm, form.get());
  Player().Length = 1000;
  Player().Position = 400;
  module->PositionTick(module.get());
  EXPECT_EQ(mainWindowTicks, 0);
  EXPECT_EQ(Control<QSlider>("PositionDIBSlider")->maximum(), 1000);
  EXPECT_EQ(Control<QSlider>("PositionDIBSlider")->value(), 400);
  form.reset();
  EXPECT_EQ(MiniPlayerForm, nullptr);
  module->PositionTick(module.get());
  EXPECT_EQ(mainWindowTicks, 1) << "the main window has its own display back";
}

TEST_F(MiniPlayer, PlaysTheHostsMixFileAndItsCuePointsFollow) {
  host.file = SoundFixture("mix.mp3");
  host.length = 625;
  Control<QToolButton>("PlayDIBButton")->click();
  EXPECT_EQ(form->GetLogic().PlayFileName, host.file);
  EXPECT_EQ(Player().GetFileName(), host.file);
  EXPECT_EQ(Player().TotalSeconds, 625);
  EXPECT_EQ(main.cuePointsMenuBuilds, 1);

  // The main window's cue-points menu, built from the playing file's mix tag.
  TCUEPointsHandler cues(nullptr);
  // The tag is read only after the play click above, since it belongs to the playing file.
  cues.LoadMixXML(module->PlayingMixTag);
  QMenu menu;
  // No valid position, so an entry that fails to call back cannot pass the check below.
  qint64 target = -1;
  FillCUEPointsMenu(menu, cues, [&](int start) {
    target = CUEPointPosition(start, QFileInfo(host.file).size(), Player().TotalSeconds);
    module->SetPosition(qint32(target));
  });
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "1. First Artist - Opening [03:20]");
  EXPECT_EQ(items[1]->text(), "2. Unknown artist - Unknown title(Dub Mix) [03:05]");
  EXPECT_EQ(items[1]->toolTip(), "03:05");
  // Each entry carries its start in seconds: 200 + 185 = 385 for the third.
  EXPECT_EQ(items[2]->data().toInt(), 385);
  // The second song starts at 200 of 625 seconds: that share of the file's bytes.
  items[1]->trigger();
  EXPECT_EQ(target, QFileInfo(host.file).size() * 200 / 625);
  Player().UpdatePosition();
  // A seek need not land on the exact byte, so two percent of the file is allowed.
  EXPECT_NEAR(Player().Position, target, QFileInfo(host.file).size() / 50);

  Control<QToolButton>("PauseDIBButton")->click();
  EXPECT_TRUE(Player().GetSound().paused());
  Control<QToolButton>("StopDIBButton")->click();
  EXPECT_EQ(Player().GetSound().kind(), platform::Sound::Kind::None);
}

TEST_F(MiniPlayer, SliderScaleAndFiveSecondSteps) {
  TMiniPlayerLogic& logic = form->GetLogic();
  Player().TotalSeconds = 180;
  Player().Length = 3000000;
  Player().Position = 1000000;
  logic.UpdatePosition();
  EXPECT_EQ(logic.SliderMaximum, 3000000);
  // 3000000 / 180 is 16666.67, cut to a whole number; a five-second step is therefore 83330.
  EXPECT_EQ(logic.UnitsPerSecond, 16666);
  Control<QToolButton>("FFWDIBButton")->click();
  EXPECT_EQ(Control<QSlider>("PositionDIBSlider")->value(), 1000000 + 5 * 16666);
  Control<QToolButton>("RewDIBButton")->click();
  Control<QToolButton>("RewDIBButton")->click();
  // One step forward and two back end one step below the starting position.
  EXPECT_EQ(Control<QSlider>("PositionDIBSlider")->value(), 1000000 - 5 * 16666);

  Player().Length = 25000000;
  Player().Position = 5000000;
  logic.UpdatePosition();
  // At this length the slider counts in hundredths, so 25000000 becomes 250000 and the 138888
  // units per second become 1388. The 3000000 above was still shown unscaled.
  EXPECT_EQ(logic.SliderMaximum, 250000);
  EXPECT_EQ(logic.SliderPosition, 50000);
  EXPECT_EQ(logic.SliderUnitsPerSecond, 1388);

  Player().TotalSeconds = 0;  // an unknown length steps nowhere and never divides
  logic.UpdatePosition();
  EXPECT_EQ(logic.UnitsPerSecond, 0);
  EXPECT_EQ(logic.SliderUnitsPerSecond, 0);
}

TEST_F(MiniPlayer, MovingTheSliderSeeksInHundredthsOnALongStream) {
  host.file = SoundFixture("tone.mp3");
  host.length = 2;
  form->actPlay->trigger();
  Player().Length = 20000000;  // as if the stream were that long
  // The range for the new length, 20000000 / 100, is set by hand because the test does not refresh
  // the slider. Value 60 then means position 6000.
  Control<QSlider>("PositionDIBSlider")->setMaximum(200000);
  Control<QSlider>("PositionDIBSlider")->setValue(60);
  Player().UpdatePosition();
  EXPECT_NEAR(Player().Position, 6000, 100);
}

TEST_F(MiniPlayer, AHeldSliderIsNotMovedByThePlayer) {
  Player().Length = 1000;
  Player().Position = 100;
  form->GetLogic().UpdatePosition();
  Control<QSlider>("PositionDIBSlider")->setSliderDown(true);
  // The refresh that follows must leave the handle at 100 while it is held; the first one after
  // release catches up to 900.
  Player().Position = 900;
  form->GetLogic().UpdatePosition();
  EXPECT_EQ(Control<QSlider>("PositionDIBSlider")->value(), 100);
  Control<QSlider>("PositionDIBSlider")->setSliderDown(false);
  form->GetLogic().UpdatePosition();
  EXPECT_EQ(Control<QSlider>("PositionDIBSlider")->value(), 900);
}

TEST_F(MiniPlayer, ElapsedSecondsAndVolume) {
  Player().TotalSeconds = 3725;
  Player().Length = 1000;
  Player().Position = 250;
  // A quarter of the length has played: 3725 * 250 / 1000 is 931.25, cut to 931 seconds, or 15
  // minutes 31.
  EXPECT_EQ(form->GetElapsedTimeText(), "00:15:31");
  EXPECT_EQ(form->GetElapsedSeconds(), 931);
  Control<QSlider>("VolumeDIBSlider")->setValue(77);
  EXPECT_EQ(Player().Volume, 77);
}

// Without a mixer, the mini player's volume slider says so once, after a drag, not over it.
class MiniPlayerWithoutMixer : public MiniPlayer {
 protected:
  void SetUp() override {
    // Must precede the base set-up, which starts the module and with it the player that asks for a
    // mixer.
    openMixer = [] { return std::unique_ptr<platform::Mixer>(); };
    MiniPlayer::SetUp();
  }
};

TEST_F(MiniPlayerWithoutMixer, TheVolumeBoxWaitsForTheEndOfADrag) {
  const QString noMixer = QStringLiteral("Unable to initiate the software mixer.");
  ASSERT_FALSE(Player().HasMixer());
  auto* volume = Control<QSlider>("VolumeDIBSlider");
  volume->setSliderDown(true);  // as a press on the handle does
  volume->setValue(volume->value() + 20);
  volume->setValue(volume->value() + 20);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << "a box in the middle of the drag";
  volume->setSliderDown(false);
  EXPECT_EQ(dialogs.shown, QStringList{noMixer}) << "said after the release";
  // A change outside any drag, which would bring up a second box if the first were not remembered.
  volume->setValue(volume->value() - 10);
  EXPECT_EQ(dialogs.shown, QStringList{noMixer}) << "once per run";
}

}  // namespace
