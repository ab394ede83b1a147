/*
 * Tests the player bar against a real database module and its player, with fake windows and
 * dialogs around them. A test sets the player's length and position, runs the module's position
 * tick, which moves the slider, and then works buttons, actions or keys. Seeks leave the bar
 * through its SeekPlayer hook, which the fixture replaces with a recorder, so the tests read the
 * requested positions instead of listening to a track. The module's PlayerBusy mark is shared: the
 * tick respects it, and a jump to a CUE point sets it during the seek.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "mainwindow/PlayerControlsUnit.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/standard_database_fixture.h"
#include "playback/CUEPointsHandlerUnit.h"
#include "playback/FMODClassUnit.h"
#include "support/fake_main_form.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/sound_fixture.h"

namespace {

class PlayerBar : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start({}, &main);
    // The fake window has to know the module before the bar is built on both of them.
    main.standardDataModule = module.get();
    bar = std::make_unique<TPlayerControls>(nullptr, &main, module.get());
    // Takes the place of the real seek. The busy mark is noted at the moment of the call, as it
    // may be cleared by the time the test looks.
    bar->SeekPlayer = [this](qint32 units) {
      seeks.push_back(units);
      busyWhileSeeking.push_back(module->PlayerBusy);
    };
  }
  void TearDown() override {
    // The bar holds a raw pointer to the module and must be gone before it.
    bar.reset();
    module.reset();
  }

 public:  // the table-driven cases reach into the fixture
  TFMODClass& Player() { return *module->Player; }
  // Finds a child by type and object name. A missing one fails the test but still returns null,
  // because a function with a return value cannot use ASSERT; loops over names therefore test the
  // pointer first.
  template <class T>
  T* Control(const char* name) {
    T* control = bar->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QSlider* Position() { return Control<QSlider>("PositionDIBSlider"); }
  // The player as the position tick finds it.
  void PlayerAt(qint32 length, qint32 position, qint32 seconds) {
    Player().Length = length;
    Player().Position = position;
    Player().TotalSeconds = seconds;
    // Whole-number division: 1000000 units in 250 s give 4000 a second, and 10000001 units give
    // 100000 / 250 = 400 in hundredths. Without a duration both rates are 0, which also avoids
    // dividing by zero.
    module->UnitsPerSecond = seconds > 0 ? length / seconds : 0;
    module->UnitsPerSecond100 = seconds > 0 ? (length / 100) / seconds : 0;
  }

  FakeMainForm main;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  std::unique_ptr<TPlayerControls> bar;
  std::vector<qint32> seeks;
  // Runs parallel to seeks: one entry for each call of the hook.
  std::vector<bool> busyWhileSeeking;
};

TEST_F(PlayerBar, ControlsAndActionsCarryTheirNamesHintsAndShortcuts) {
  EXPECT_EQ(bar->objectName(), QStringLiteral("PlayerDIBImageContainer"));
  const struct {
    const char* name;
    const char* hint;
  } buttons[] = {{"PlayDIBButton", "Play Selected"}, {"PauseDIBButton", "Pause"},
                 {"StopDIBButton", "Stop"},          {"PrevDIBButton", "Previous"},
                 {"NextDIBButton", "Next"},          {"RewDIBButton", "Rewind"},
                 {"FFWDIBButton", "Fast Forward"},   {"SoundDIBButton", "Sound Control"},
                 {"ContiniousDIBButton", "Toggle Continuous Mode"}, {"CUEDIBButton", "CUE Points"}};
  for (const auto& b : buttons) {
    if (auto* button = Control<QToolButton>(b.name)) {
      EXPECT_EQ(button->toolTip(), QLatin1String(b.hint)) << b.name;
    }
  }
  EXPECT_EQ(Control<QLabel>("PlayerStatusLabel")->text(), QStringLiteral("Stopped"));
  EXPECT_EQ(Control<QLabel>("PlayerTimeLabel")->text(), QStringLiteral("00:00:00/00:00:00"));
  EXPECT_EQ(Control<QSlider>("VolDIBSlider")->maximum(), 255);
  // Compared with the player and not with a fixed number, so the starting volume may vary.
  EXPECT_EQ(Control<QSlider>("VolDIBSlider")->value(), Player().GetVolume()) << "starts at the player's volume";

  const struct {
    const char* name;
    QKeySequence shortcut;
  } actions[] = {{"actPlay", {}},
                 {"actPause", {}},
                 {"actStop", {}},
                 {"actNextTrack", {}},
                 {"actPreviousTrack", {}},
                 {"actStepForward", QKeySequence(Qt::ALT | Qt::Key_Right)},
                 {"actStepBackward", QKeySequence(Qt::ALT | Qt::Key_Left)},
                 {"actVolumeUp", QKeySequence(Qt::ALT | Qt::Key_Up)},
                 {"actVolumeDown", QKeySequence(Qt::ALT | Qt::Key_Down)},
                 {"actVolume", {}}};
  // An empty entry is checked too: such an action must have no shortcut at all.
  for (const auto& a : actions) {
    if (auto* action = Control<QAction>(a.name)) {
      EXPECT_EQ(action->shortcut(), a.shortcut) << a.name;
    }
  }
}

TEST_F(PlayerBar, PositionScaleFollowsTheTrackLength) {
  // Steps stop at the ends. With 10000000 units in 100 s a step is 500000, so going back from
  // 40000 gives 0. With 60000000 in 600 s it is 5000 slider steps, so 599900 goes to 600000 and
  // not 604900, and the next steps back count from there: 595000, then 590000.
  const struct {
    qint32 length, position, seconds;
    int maximum, value;  // the slider after a tick
    std::vector<qint32> stepSeeks;  // forward, then backward twice
    qint32 slider, sliderSeek;      // a move of the user
  } cases[] = {
      // Up to 10000000 units the slider works in units: 5 s = 5 x 4000 units.
      {1000000, 500000, 250, 1000000, 500000, {520000, 500000, 480000}, 1234, 1234},
      {10000000, 40000, 100, 10000000, 40000, {540000, 40000, 0}, 777, 777},
      // Above, in hundredths: 5 s = 5 x 400 slider steps, seeks x 100.
      {10000001, 5000000, 250, 100000, 50000, {5200000, 5000000, 4800000}, 1234, 123400},
      {60000000, 59990000, 600, 600000, 599900, {60000000, 59500000, 59000000}, 5, 500},
      // A duration of 0 gives no units per second: stepping leaves the slider alone.
      {1000000, 300000, 0, 1000000, 300000, {}, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    PlayerAt(c.length, c.position, c.seconds);
    module->PositionTick(module.get());
    EXPECT_EQ(Position()->maximum(), c.maximum);
    EXPECT_EQ(Position()->value(), c.value);
    EXPECT_TRUE(seeks.empty()) << "the tick itself never seeks";

    Control<QToolButton>("FFWDIBButton")->click();
    // One step back comes from the button and the next from the action, which must both move by
    // the same amount.
    Control<QToolButton>("RewDIBButton")->click();
    Control<QAction>("actStepBackward")->trigger();
    EXPECT_EQ(seeks, c.stepSeeks);
    seeks.clear();

    // A slider reports a change only if the value differs, so each case names a place other than
    // the one the steps ended at.
    Position()->setValue(c.slider);
    EXPECT_EQ(seeks, std::vector<qint32>{c.sliderSeek});
    seeks.clear();
  }
}

TEST_F(PlayerBar, TickLeavesTheSliderAloneWhileBusyClosingOrHeld) {
  // Each case sets one hindrance and later removes it, so a failure points to a single cause.
  const struct {
    const char* why;
    std::function<void(PlayerBar&)> set, reset;
  } cases[] = {
      {"player busy", [](PlayerBar& t) { t.module->PlayerBusy = true; },
       [](PlayerBar& t) { t.module->PlayerBusy = false; }},
      {"window closing", [](PlayerBar& t) { t.bar->SetClosing(true); }, [](PlayerBar& t) { t.bar->SetClosing(false); }},
      {"slider held", [](PlayerBar& t) { t.Position()->setSliderDown(true); },
       [](PlayerBar& t) { t.Position()->setSliderDown(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A known starting state: had the slider not followed this tick, its standing still later
    // would prove nothing.
    PlayerAt(1000, 100, 10);
    module->PositionTick(module.get());
    ASSERT_EQ(Position()->value(), 100);
    c.set(*this);
    PlayerAt(2000, 900, 10);
    module->PositionTick(module.get());
    // The maximum must stay as well as the value, or the handle would jump on a changed scale.
    EXPECT_EQ(Position()->maximum(), 1000);
    EXPECT_EQ(Position()->value(), 100);
    c.reset(*this);
    // Nothing is lost by the skipped tick: the next one brings both length and position up to
    // date.
    module->PositionTick(module.get());
    EXPECT_EQ(Position()->maximum(), 2000);
    EXPECT_EQ(Position()->value(), 900);
  }
  // Letting go of a slider that was not moved must not seek either.
  EXPECT_TRUE(seeks.empty());
}

TEST_F(PlayerBar, TimeLabelModesAndClicksCycleThem) {
  QLabel* label = Control<QLabel>("PlayerTimeLabel");
  bar->SetPlayerTimeText(QStringLiteral("00:01:00"), QStringLiteral("00:04:00"), QStringLiteral("-00:03:00"));
  // The texts were passed as elapsed, total and remaining time. Mode 0 shows remaining/total, mode
  // 1 elapsed/total, mode 2 elapsed/remaining, and the fourth entry is mode 0 again.
  const char* const shown[] = {"-00:03:00/00:04:00", "00:01:00/00:04:00", "00:01:00/-00:03:00", "-00:03:00/00:04:00"};
  for (int click = 0; click < 4; ++click) {
    EXPECT_EQ(bar->GetPlayerTimeMode(), click % 3);
    EXPECT_EQ(label->text(), QLatin1String(shown[click]));
    // The label has to change at once, from the texts it was last given, as no new ones are passed
    // between clicks.
    QTest::mouseClick(label, Qt::LeftButton);
  }
  // The module's tick reaches the label through the window's time display.
  IPlayerTimeDisplay& display = *bar;
  // Four clicks from mode 0 have led to mode 1, hence elapsed/total below.
  display.SetPlayerTimeText(QStringLiteral("00:00:05"), QStringLiteral("00:00:10"), QStringLiteral("-00:00:05"));
  EXPECT_EQ(label->text(), QStringLiteral("00:00:05/00:00:10"));
  for (int mode : {3, -1, 255}) {
    bar->SetPlayerTimeMode(mode);
    EXPECT_EQ(bar->GetPlayerTimeMode(), 0) << "a stored mode out of range counts as 0";
  }
}

TEST_F(PlayerBar, VolumeStepsByTwoWithinTheScale) {
  QSlider* volume = Control<QSlider>("VolDIBSlider");
  // The pairs at the ends check the limits: 254 + 2 stops at 255 and 1 - 2 at 0, and a step from
  // the end itself changes nothing.
  const struct {
    int start;
    const char* action;
    int expected;
  } cases[] = {{100, "actVolumeUp", 102}, {100, "actVolumeDown", 98}, {254, "actVolumeUp", 255},
               {255, "actVolumeUp", 255}, {1, "actVolumeDown", 0},   {0, "actVolumeDown", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    volume->setValue(c.start);
    Control<QAction>(c.action)->trigger();
    EXPECT_EQ(volume->value(), c.expected);
    // The player's own volume is compared only if it is ready; the slider is checked either way.
    if (Player().Ready) {
      EXPECT_EQ(Player().Volume, c.expected) << "the player follows the slider";
    }
  }
}

TEST_F(PlayerBar, AltArrowKeysStepAndChangeTheVolume) {
  bar->show();
  // Shortcuts fire only in the active window, so the bar is shown and activated before any key is
  // sent.
  QApplication::setActiveWindow(bar.get());
  ASSERT_TRUE(bar->isActiveWindow());
  // 4000 units a second, so a step of 5 s is 20000: 500000 goes to 520000, back to 500000 and on
  // to 480000.
  PlayerAt(1000000, 500000, 250);
  module->PositionTick(module.get());
  QSlider* volume = Control<QSlider>("VolDIBSlider");
  volume->setValue(100);
  QTest::keyClick(bar.get(), Qt::Key_Right, Qt::AltModifier);
  QTest::keyClick(bar.get(), Qt::Key_Left, Qt::AltModifier);
  QTest::keyClick(bar.get(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(seeks, (std::vector<qint32>{520000, 500000, 480000}));
  QTest::keyClick(bar.get(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(volume->value(), 102);
  QTest::keyClick(bar.get(), Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(bar.get(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(volume->value(), 98);
}

TEST_F(PlayerBar, CuePointSeeksToItsShareOfTheTrackUnderTheBusyMark) {
  // The place is length x second / duration: 6000000 x 60 / 600 = 600000, and 60000000 x 150 / 600
  // = 15000000, where the slider stands at 150000.
  const struct {
    qint32 length, seconds;
    int cueSecond;
    std::vector<qint32> expected;
  } cases[] = {
      {6000000, 600, 60, {600000}},
      {6000000, 600, 0, {0}},
      {60000000, 600, 150, {15000000}},  // hundredth scale: the player takes the exact place
      {6000000, 0, 60, {}},              // no known duration: nowhere to go
      {6000000, 0, 0, {0}},              // but the start is always the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cueSecond);
    PlayerAt(c.length, 0, c.seconds);
    module->PositionTick(module.get());
    bar->CUEPointSeek(c.cueSecond);
    // One seek at most: the slider moves to the new place as well, and that move must not ask for
    // a second one.
    EXPECT_EQ(seeks, c.expected);
    for (bool busy : busyWhileSeeking) EXPECT_TRUE(busy);
    // The mark must be cleared on every way out, also when there was nowhere to seek, or later
    // ticks would leave the slider standing.
    EXPECT_FALSE(module->PlayerBusy);
    if (!c.expected.empty()) {
      EXPECT_EQ(Position()->value(), c.length > 10000000 ? c.expected[0] / 100 : c.expected[0]);
    }
    seeks.clear();
    busyWhileSeeking.clear();
  }
}

TEST_F(PlayerBar, MixerCommandNeedsTheMixerSetting) {
  ScriptedDialogs dialogs;
  EXPECT_FALSE(Control<QAction>("actVolume")->isEnabled());
  EXPECT_FALSE(Control<QToolButton>("SoundDIBButton")->isEnabled());
  // The setting holds a program and its arguments; the message expected below names just the
  // program.
  module->RegVantor->SetMixerProgram(QStringLiteral("/nonexistent/mixer --tab 3"));
  // The bar enables the command and its button when told that the setting has changed.
  bar->UpdateMixerProgram();
  EXPECT_TRUE(Control<QAction>("actVolume")->isEnabled());
  EXPECT_TRUE(Control<QToolButton>("SoundDIBButton")->isEnabled());
  Control<QToolButton>("SoundDIBButton")->click();
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("The mixer program \"/nonexistent/mixer\" could not be started.")});
}

TEST_F(PlayerBar, FloatingBarHasItsFixedSizeAndMoveCursor) {
  bar->SetFloating(true);
  EXPECT_EQ(bar->minimumSize(), QSize(200, 54));
  EXPECT_EQ(bar->maximumSize(), QSize(200, 54));
  EXPECT_EQ(bar->cursor().shape(), Qt::SizeAllCursor);
  bar->SetFloating(false);
  // QWIDGETSIZE_MAX is Qt's own default, so the fixed size is lifted and a layout may stretch the
  // bar again.
  EXPECT_EQ(bar->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlayerBar, ContinuousButtonTogglesTheModulesSetting) {
  QToolButton* button = Control<QToolButton>("ContiniousDIBButton");
  // Read first and not assumed, so the test holds for either starting value; the second click
  // brings it back.
  const bool before = module->GetContinuous();
  button->click();
  EXPECT_EQ(module->GetContinuous(), !before);
  EXPECT_EQ(button->isChecked(), !before);
  button->click();
  EXPECT_EQ(module->GetContinuous(), before);
  EXPECT_EQ(button->isChecked(), before);
}

TEST_F(PlayerBar, PlaylistViewReadsThePlayingItemsTagsAsDesigned) {
  int reads = 0;
  bool readsWhenPlayed = false;
  bar->PlaylistReadsWhenPlayed = [&] { return readsWhenPlayed; };
  bar->ReadPlayingPlaylistItemTags = [&] { ++reads; };
  // In the playlist view the play and next actions read the tags only if the setting says so,
  // while the next and previous buttons read them even without it. The previous action does not
  // read them even with the setting on, and in the other views nothing is read.
  const struct {
    int view;
    bool whenPlayed;
    const char* command;
    int expectedReads;
  } cases[] = {
      {ViewIndex::PlaylistView, true, "actPlay", 1},       {ViewIndex::PlaylistView, false, "actPlay", 0},
      {ViewIndex::PlaylistView, true, "actNextTrack", 1},  {ViewIndex::PlaylistView, false, "actNextTrack", 0},
      {ViewIndex::PlaylistView, false, "NextDIBButton", 1}, {ViewIndex::PlaylistView, false, "PrevDIBButton", 1},
      {ViewIndex::PlaylistView, true, "actPreviousTrack", 0}, {ViewIndex::FolderExplorer, true, "actPlay", 0},
      {ViewIndex::FolderExplorer, true, "NextDIBButton", 0}, {ViewIndex::DatabaseExplorer, true, "PrevDIBButton", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SCOPED_TRACE(c.view);
    main.activeViewIndex = c.view;
    readsWhenPlayed = c.whenPlayed;
    reads = 0;
    // The name decides how the command is given: those beginning with "act" are actions, the
    // others buttons.
    if (QByteArray(c.command).startsWith("act"))
      Control<QAction>(c.command)->trigger();
    else
      Control<QToolButton>(c.command)->click();
    EXPECT_EQ(reads, c.expectedReads);
  }
}

TEST_F(PlayerBar, NextButtonStopsAnAudioCDFirstOutsideThePlaylistView) {
  // The stop shows itself as one pass of the window's messages. It needs the button, an audio CD
  // and a view other than the playlist; the last case has the CD but uses the action, so none is
  // expected.
  const struct {
    int view;
    bool audioCD;
    const char* command;
    int messagePasses;  // the stop lets pending messages run once
  } cases[] = {
      {ViewIndex::FolderExplorer, true, "NextDIBButton", 1},  {ViewIndex::DatabaseExplorer, true, "NextDIBButton", 1},
      {ViewIndex::FolderExplorer, false, "NextDIBButton", 0}, {ViewIndex::PlaylistView, true, "NextDIBButton", 0},
      {ViewIndex::DatabaseExplorer, true, "actNextTrack", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SCOPED_TRACE(c.view);
    main.activeViewIndex = c.view;
    // The count belongs to the shared fake window and would otherwise carry over from the case
    // before.
    main.processMessagesCount = 0;
    Player().CDMode = c.audioCD;
    if (QByteArray(c.command).startsWith("act"))
      Control<QAction>(c.command)->trigger();
    else
      Control<QToolButton>(c.command)->click();
    EXPECT_EQ(main.processMessagesCount, c.messagePasses);
  }
  // Set back so that the player is not torn down in CD mode.
  Player().CDMode = false;
}

TEST_F(PlayerBar, CuePointsMenuFollowsThePlayingMixTagAndPopsUpAtTheButton) {
  TCUEPointsHandler handler(nullptr);
  // An entry left from before shows that building empties the menu even when there is nothing to
  // put in.
  bar->CUEPointsPopupMenu->addAction(QStringLiteral("stale"));
  module->PlayingMixTag.clear();
  bar->BuildCUEPointsMenu(handler);
  EXPECT_TRUE(bar->CUEPointsPopupMenu->actions().isEmpty()) << "no mix tag: an empty menu";
  // The menu opens relative to the button's place on the screen, so the bar has to be visible
  // first.
  bar->show();
  Control<QToolButton>("CUEDIBButton")->click();
  EXPECT_TRUE(bar->CUEPointsPopupMenu->isVisible());
  // The menu's corner lies 40 pixels below the top left corner of the button.
  EXPECT_EQ(bar->CUEPointsPopupMenu->pos(), Control<QToolButton>("CUEDIBButton")->mapToGlobal(QPoint(0, 40)));
  bar->CUEPointsPopupMenu->hide();

  // A mix file's songs, each seeking to its start.
  module->ReadPlayingFileInfo(SoundFixture("mix.mp3"));
  ASSERT_FALSE(module->PlayingMixTag.isEmpty());
  bar->BuildCUEPointsMenu(handler);
  const QList<QAction*> songs = bar->CUEPointsPopupMenu->actions();
  // The second song is used below, since a seek to the first might not be told from staying at 0.
  ASSERT_GE(songs.size(), 2);
  // 1000 units a second, so a song starting at second 90 would seek to 90000.
  PlayerAt(1000000, 0, 1000);
  module->PositionTick(module.get());
  songs[1]->trigger();
  ASSERT_EQ(seeks.size(), 1u);
  // The product is formed in 64 bits: at 1000000 units it passes the 32-bit range from second 2148
  // on.
  EXPECT_EQ(seeks[0], qint32(qint64(1000000) * songs[1]->data().toInt() / 1000));
  EXPECT_GT(seeks[0], 0);
}

}  // namespace
