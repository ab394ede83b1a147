/*
 * Drives the module's play, pause, stop, previous and next actions against a fake main form and a
 * fake list. An action takes its file from the list registered for the active view, hands it to
 * the player, and reports back through the form's playerStatuses, whose last entry most checks
 * read. The kinds expected here are 0 after stop, 1 when playing, 2 for a refused type, 3 when
 * paused and 4 when no new file was started. Tests move playback on by pulling frames themselves,
 * so end-of-stream cases don't wait for real time.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/ListsUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "playback/FMODClassUnit.h"
#include "platform/sound.h"
#include "standard_database_fixture.h"
#include "support/fake_main_form.h"
#include "support/sound_fixture.h"
#include "support/event_wait.h"

namespace {

// A view's list as the player walks it: a current item that stays at either end.
class FakePlayerList : public IPlayerList {
 public:
  QStringList Files;
  std::vector<int> Lengths;
  int Current = 0;
  QString GetPreviousFile() override { return At(Current = std::max(Current - 1, 0)); }
  // At the last item this returns the same name again, not an empty one: with three files and
  // Current 2, min(3, 2) stays 2. The player therefore meets the end of a list as a file it is
  // already playing.
  QString GetNextFile() override { return At(Current = std::min(Current + 1, int(Files.size()) - 1)); }
  QString GetFocusedFile() override { return At(Current); }
  // Lengths may be shorter than Files; an item without an entry counts as 0 seconds.
  int GetCurrentLength() override { return Current < int(Lengths.size()) ? Lengths[size_t(Current)] : 0; }

 private:
  QString At(int i) const { return i >= 0 && i < Files.size() ? Files[i] : QString(); }
};

class TimedMainForm : public FakeMainForm, public IPlayerTimeDisplay {
 public:
  QStringList times;
  void SetPlayerTimeText(const QString& Elapsed, const QString& Total, const QString& Remaining) override {
    times = {Elapsed, Total, Remaining};
  }
};

class PlayerCommands : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    // The view and its list are in place before the module starts, so the first action already
    // finds them.
    main.activeViewIndex = ViewIndex::PlaylistView;
    main.playerLists[ViewIndex::PlaylistView] = &list;
    list.Files = {SoundFixture("tone.ogg"), SoundFixture("tone.mp2"), SoundFixture("tone.mp3")};
    list.Lengths = {1, 1, 2};
    module = Start({}, &main);
    main.standardDataModule = module.get();
  }
  // Ends the module while the form and the list it was started with still exist.
  void TearDown() override { module.reset(); }

  FakeMainForm::PlayerStatus LastStatus() const { return main.playerStatuses.back(); }
  TFMODClass& Player() { return *module->Player; }

  TimedMainForm main;
  FakePlayerList list;
  std::unique_ptr<TStandardDatabaseDataModule> module;
};

TEST_F(PlayerCommands, PlayStartsTheFocusedItemOfTheActiveView) {
  list.Current = 2;
  module->actPlay->trigger();
  EXPECT_EQ(Player().GetFileName(), list.Files[2]);
  EXPECT_EQ(Player().SourceView, ViewIndex::PlaylistView);
  // Comes from the list's Lengths entry for item 2, not from a length the test measures in the
  // file.
  EXPECT_EQ(Player().TotalSeconds, 2);
  EXPECT_EQ(LastStatus().Kind, 1);
  EXPECT_EQ(LastStatus().Text, list.Files[2]);
  EXPECT_EQ(main.activePlayerLists, std::vector<int>{ViewIndex::PlaylistView});
  EXPECT_EQ(module->PlayingBitRate, 64);
  EXPECT_TRUE(module->PlayingMixTag.isEmpty());
  EXPECT_EQ(main.cuePointsMenuBuilds, 1);
  EXPECT_FALSE(module->PlayerBusy);
}

TEST_F(PlayerCommands, PreviousAndNextStopAtTheEndsOfTheList) {
  module->actPlay->trigger();
  module->actNext->trigger();
  EXPECT_EQ(Player().GetFileName(), list.Files[1]);
  module->actNext->trigger();
  EXPECT_EQ(Player().GetFileName(), list.Files[2]);
  // Counted beforehand to show that the step at the end adds exactly one report, rather than
  // finding an older one.
  const size_t reports = main.playerStatuses.size();
  module->actNext->trigger();
  EXPECT_EQ(Player().GetFileName(), list.Files[2]);
  ASSERT_EQ(main.playerStatuses.size(), reports + 1);
  EXPECT_EQ(LastStatus().Kind, 4);
  EXPECT_TRUE(LastStatus().Text.isEmpty());

  // From item 2, two steps reach item 0; the third, below, has nowhere to go and must leave the
  // file as it is.
  module->actPrevious->trigger();
  module->actPrevious->trigger();
  EXPECT_EQ(Player().GetFileName(), list.Files[0]);
  module->actPrevious->trigger();
  EXPECT_EQ(LastStatus().Kind, 4);
  EXPECT_EQ(Player().GetFileName(), list.Files[0]);
}

TEST_F(PlayerCommands, NextToTheFileAlreadyPlayingPlaysNothing) {
  // The step does move from item 0 to item 1, but both give the same name. The expected result is
  // the same as at the end of a list, so the file name decides, not the position.
  list.Files = {SoundFixture("tone.ogg"), SoundFixture("tone.ogg")};
  module->actPlay->trigger();
  module->actNext->trigger();
  EXPECT_EQ(LastStatus().Kind, 4);
}

TEST_F(PlayerCommands, MusepackIsRefusedWithItsText) {
  const QString mpc = QStringLiteral(VANTOR_TEST_DATA "/streams/musepack_sv7.mpc");
  list.Files = {mpc};
  module->actPlay->trigger();
  EXPECT_EQ(LastStatus().Kind, 2);
  EXPECT_EQ(LastStatus().Text,
            QStringLiteral("File \"%1\" is of type MPEG PLUS, which cannot be played from inside Vantor2.").arg(mpc));
  EXPECT_TRUE(Player().GetFileName().isEmpty());
  EXPECT_TRUE(main.activePlayerLists.empty()) << "the player is not touched";
}

TEST_F(PlayerCommands, MissingOrUnplayableFilesAreNotReportedAsPlaying) {
  list.Files = {sandbox.path() + "/missing.mp3"};
  module->actPlay->trigger();
  EXPECT_EQ(LastStatus().Kind, 4);

  const QString junk = sandbox.path() + "/junk.mp3";
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file exists and has content, so this gets past the missing-file case above and fails in
  // decoding instead.
  f.write(QByteArray(3000, 'z'));
  // Closed before playing so that the buffered bytes are on disk when the player opens the file.
  f.close();
  list.Files = {junk};
  main.playerStatuses.clear();
  module->actPlay->trigger();
  // Without this, the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(main.playerStatuses.empty());
  for (const auto& status : main.playerStatuses) EXPECT_NE(status.Kind, 1);
  EXPECT_EQ(dialogs.shown.size(), 1) << "the decoder's reason is shown";
}

TEST_F(PlayerCommands, PauseTogglesAndStopReleasesTheFile) {
  module->actPlay->trigger();
  module->actPause->trigger();
  EXPECT_EQ(LastStatus().Kind, 3);
  EXPECT_TRUE(Player().GetSound().paused());
  module->actPause->trigger();
  EXPECT_FALSE(Player().GetSound().paused());
  module->actStop->trigger();
  EXPECT_EQ(LastStatus().Kind, 0);
  EXPECT_EQ(Player().GetSound().kind(), platform::Sound::Kind::None);
}

TEST_F(PlayerCommands, PositionTickShowsTimesAndCallsTheHook) {
  list.Current = 2;
  module->actPlay->trigger();
  int hooks = 0;
  module->PositionTick = [&](TStandardDatabaseDataModule* sender) {
    EXPECT_EQ(sender, module.get());
    ++hooks;
  };
  PullFrames(*soundOutput, 44100);
  // Called by hand, so the hook count doesn't depend on when a timer fires.
  Player().PositionTimerTick();
  EXPECT_EQ(hooks, 1);
  // One second of the two has been played, so the remaining time is 2 - 1, shown with a minus
  // sign.
  EXPECT_EQ(main.times, (QStringList{"00:00:01", "00:00:02", "-00:00:01"}));
  EXPECT_EQ(module->GetLength(), QFileInfo(list.Files[2]).size());
  // Length is the file size in bytes, so this is bytes per second of playing time: 16000 bytes
  // over 2 seconds would give 8000, and 80 for the hundredth below.
  EXPECT_EQ(module->UnitsPerSecond, module->GetLength() / 2);
  EXPECT_EQ(module->UnitsPerSecond100, module->GetLength() / 100 / 2);

  Player().SetTotalSeconds(0);  // an unknown duration never divides
  Player().PositionTimerTick();
  EXPECT_EQ(module->UnitsPerSecond, 0);
  // Elapsed time drops to zero too, although a second of sound has already been pulled.
  EXPECT_EQ(main.times[0], "00:00:00");
}

TEST_F(PlayerCommands, ContinuousPlayMovesToTheNextItemAtTheEndOfAStream) {
  module->SetContinuous(true);
  // The form decides whether playback goes on. The stream's end arrives here, StartEndTimer leads
  // to onTrackEnded, and that handler triggers the next action.
  main.onStreamEnded = [&] {
    if (module->GetContinuous()) Player().StartEndTimer();
  };
  main.onTrackEnded = [&] { module->actNext->trigger(); };
  module->actPlay->trigger();
  ASSERT_EQ(Player().GetFileName(), list.Files[0]);
  PullFrames(*soundOutput, 22050 * 2);  // past the end of the 1.4-second file
  // The wait keeps the event loop running, which the end notices and the timer need to get
  // through.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Player().GetFileName() == list.Files[1]; }, kEventCeilingMs));
  EXPECT_EQ(main.streamEndedCount, 1);
  EXPECT_EQ(main.trackEndedCount, 1);
  EXPECT_EQ(LastStatus().Kind, 1);
}

TEST_F(PlayerCommands, WithoutContinuousPlayTheEndOnlyReachesTheMainWindow) {
  // The same handler as in the continuous case, but the flag was not set, so the end timer is not
  // started.
  main.onStreamEnded = [&] {
    if (module->GetContinuous()) Player().StartEndTimer();
  };
  module->actPlay->trigger();
  PullFrames(*soundOutput, 22050 * 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.streamEndedCount == 1; }, kEventCeilingMs));
  // Something that must not happen can't be waited for; this gives a wrongly started timer a
  // little time to show itself.
  QTest::qWait(20);
  EXPECT_EQ(main.trackEndedCount, 0);
  EXPECT_EQ(Player().GetFileName(), list.Files[0]);
}

TEST_F(PlayerCommands, MixFileKeepsItsMixTagForTheCuePoints) {
  list.Files = {SoundFixture("mix.mp3")};
  module->actPlay->trigger();
  EXPECT_TRUE(module->PlayingMixTag.contains("<Tracks>"));
  EXPECT_EQ(main.cuePointsMenuBuilds, 1);
}

TEST_F(PlayerCommands, FlagsAreKeptInTheSettings) {
  module->SetContinuous(true);
  module->SetShuffle(true);
  // The first module has to end before the second starts. Assigning the new one directly would
  // build it while the old one was still alive.
  module.reset();
  module = Start({}, &main);
  EXPECT_TRUE(module->GetContinuous());
  EXPECT_TRUE(module->Player->Shuffle);
}

TEST_F(PlayerCommands, PlaylistNamesComeWithTheirIDs) {
  QStringList names;
  TIntegerList ids;
  module->GetPlaylistNamesAndIDs(names, ids);
  ASSERT_EQ(names, QStringList{"Autocreated Playlist"});
  // Names and ids are matched by index, so both lists must have one entry before Get(0) is
  // compared.
  ASSERT_EQ(ids.GetCount(), 1);
  EXPECT_EQ(ids.Get(0), module->DefaultPlaylistID);
}

}  // namespace
