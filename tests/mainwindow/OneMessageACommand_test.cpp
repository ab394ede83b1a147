// One command, one message, whole inside the screen: the real main window on an 800 x 600
// screen, under openbox and offscreen, its real message boxes counted and measured while the
// user's commands run:
// - the folder explorer opened on 200 songs whose tags hold more frames than the lists read
//   (one warning box of 200 paragraphs, 1192 pixels tall, was shown, its OK below the screen);
// - one Apply of the quick tag editor on a tag of tens of thousands of broken frames (ten
//   boxes in a row: eight identical decoding errors, the frame notice, the count of the rest);
// - "Enqueue Selected Files To External Player" over many songs with no external player set
//   (a box per song);
// - the settings file held open by another program that does not change it (said to have
//   "kept changing while it was read");
// - a tag saved into a song in a folder that cannot be written, the tag grown or the song held
//   open by another program (the refusal began with "Error reading MPEG (RePad). 0 bytes
//   read." or "... could not be opened");
// - the ID3v2 tags removed from thirty songs in such a folder (a box a song, then the list;
//   later one fault named for each of ten songs instead of once with how many times);
// - a tag grown in a folder whose path is one word wider than the screen (the box grew past it).
// Each case runs as the test OneMessageOnTheScreen.<case> in a run of this program on a screen
// of that size (support/screen_size.h); a picture of each box is saved
// (one_message_<size>[_openbox]_<case>_<n>.png).

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <functional>

#include "core/RegVantor.h"
#include "core/QtDialogs.h"
#include "many_frames_script.h"
#include "mainwindow/MainFormCommands.h"
#include "platform/registry.h"
#include "quick_tag_editor_window.h"
#include "support/file_bytes.h"
#include "support/message_box_watch.h"
#include "support/other_writer.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/read_only.h"
#include "support/settings_rewriter.h"
#include "support/screen_size.h"
#include "support/xdg_sandbox.h"
#include "tags/id32_class.h"

namespace {

const QSize kSmallScreen(800, 600);

// The title of the file argv[1] as mutagen reads it.
const char* const kTitleScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({"title": str(t["TIT2"].text[0]) if "TIT2" in t else ""}))
)";

class OneMessageOnTheScreen;

struct MessageCase {
  const char* name;
  void (OneMessageOnTheScreen::*run)();
};

class OneMessageOnTheScreen : public QuickTagEditorWindow {
 public:
  explicit OneMessageOnTheScreen(const MessageCase& Case) : case_(Case) {}

  void TestBody() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), RequestedScreenSize())
        << "the run is not on the screen it was started for";
    folder = TaggingFolder(QStringLiteral("Music"));
    platform::Dialogs* Before = platform::setDialogs(&boxes_);
    watch_ = std::make_unique<MessageBoxWatch>(QStringLiteral("one_message_%1x%2%3_%4")
                                                   .arg(kSmallScreen.width())
                                                   .arg(kSmallScreen.height())
                                                   .arg(RunsUnderWindowManager() ? QStringLiteral("_openbox") : QString())
                                                   .arg(QLatin1String(case_.name)));
    (this->*case_.run)();
    watch_.reset();
    platform::setDialogs(Before);
  }

  // 200 songs past the lists' bound, and the explorer opened on their folder.
  void AFolderOfTagsPastTheListsBound() {
    QStringList Names;
    for (int I = 1; I <= 200; ++I) Names << QStringLiteral("song %1 - an artist of some name - a title.mp3").arg(I, 3, 10, QChar(u'0'));
    const QStringList Files = CopiesIn(folder, kMp3, Names);
    ASSERT_TRUE(peer::runMutagen(kManyFramesScript,
                                 QStringList{QString::number(TID32Object::MaxQuickFramesRead + 1)} + Files));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(WaitForTheList(200));
    ExpectOneFittingBox();
    const QString Text = watch_->Texts().value(0);
    // The first ten named, the rest counted.
    for (int I = 0; I < Files.size(); ++I)
      EXPECT_EQ(Text.contains(Files[I]), I < 10) << (Files[I] + u'\n' + Text).toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("190 more"))) << Text.toStdString();
  }

  // A song whose tag holds 30,000 broken frames, its title changed in the quick tag editor
  // and applied once.
  void OneApplyOfTheQuickTagEditorOnATagOfManyBrokenFrames() {
    const QString File = CopiesIn(folder, kMp3, {QStringLiteral("broken.mp3")}).value(0);
    ASSERT_TRUE(peer::runMutagen(kManyFramesScript, {QStringLiteral("-30000"), File}));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(WaitForTheList(1));
    ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("broken.mp3")));
    watch_->Clear();  // what the list said of the file when it showed it
    ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("A New Title")));
    ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
    EXPECT_LE(watch_->Texts().size(), 1) << watch_->Texts().join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_EQ(watch_->Faults().join('\n'), QString());
    const QString Text = watch_->Texts().value(0);
    // What happened first; each of the identical errors once.
    if (!Text.isEmpty()) {
      EXPECT_TRUE(Text.startsWith(QStringLiteral("The changes to %1 were saved.").arg(File))) << Text.toStdString();
      EXPECT_EQ(Text.count(QStringLiteral("Unknown text encoding 9")), 1) << Text.toStdString();
    }
    const auto Read = peer::runMutagen(kTitleScript, {File});
    ASSERT_TRUE(Read);
    EXPECT_EQ(Read->object().value("title").toString(), QStringLiteral("A New Title"));
  }

  // Forty songs handed to an external player that is not set.
  void EnqueueToAnExternalPlayerThatIsNotSet() {
    QStringList Names;
    for (int I = 1; I <= 40; ++I) Names << QStringLiteral("song %1.mp3").arg(I);
    CopiesIn(folder, kMp3, Names);
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(WaitForTheList(40));
    Named<QAction>(*form, "actSelectAll")->trigger();
    ASSERT_EQ(form->GetContainer(ViewIndex::FolderExplorer)->GetSelectedCount(), 40);
    form->Commands->actEnqueueToWinamp->trigger();
    QCoreApplication::processEvents();
    ExpectOneFittingBox();
    EXPECT_TRUE(watch_->Texts().value(0).contains(QStringLiteral("external player"))) << watch_->Texts().value(0).toStdString();
  }

  // The program's start on a settings file that another program holds open for writing and
  // does not change: the start's check says the file is held, not that it changed.
  void SettingsFileHeldOpenByAnotherProgram() {
    // A settings file this process has not read yet, as at a start, written by another.
    XdgSandbox Own;
    const PeerResult Written = runProgram(SettingsWriterProgram(), {QStringLiteral("Theirs"), QStringLiteral("3")});
    ASSERT_TRUE(Written.ran && Written.exitCode == 0) << Written.err.toStdString();
    const QString Settings = platform::registryFile(platform::RegRoot::CurrentUser);
    const QByteArray Bytes = readFileBytes(Settings);
    OtherWriter Other;
    ASSERT_TRUE(Other.running()) << "python3 is needed (scripts/setup.sh)";
    ASSERT_TRUE(Other.hold(Settings));
    EXPECT_FALSE(TRegVantor::CheckRegistryKeys());
    ASSERT_TRUE(Other.release(QByteArray()));
    ExpectOneFittingBox();
    const QString Text = watch_->Texts().value(0);
    EXPECT_TRUE(Text.contains(Settings)) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("holds it open"))) << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("kept changing while it was read"))) << Text.toStdString();
    EXPECT_EQ(readFileBytes(Settings), Bytes);
  }

  // The ID3v2 tags removed from thirty songs in a folder that cannot be written: a removal
  // writes each song anew through a copy, which cannot be made there.
  void TagsRemovedFromSongsInAFolderThatCannotBeWritten() {
    QStringList Names;
    for (int I = 1; I <= 30; ++I) Names << QStringLiteral("song %1.mp3").arg(I, 2, 10, QChar(u'0'));
    const QStringList Files = CopiesIn(folder, kMp3, Names);
    ASSERT_TRUE(peer::runMutagen(kManyFramesScript, QStringList{QStringLiteral("3")} + Files));
    QList<QByteArray> Before;
    for (const QString& File : Files) Before << readFileBytes(File);
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(WaitForTheList(30));
    ReadOnlyForTest ReadOnly(folder);
    ASSERT_TRUE(ReadOnly.ok()) << "the folder could not be made read-only (chattr comes with e2fsprogs)";
    Named<QAction>(*form, "actSelectAll")->trigger();
    watch_->Clear();
    form->Commands->actClearID32->trigger();
    QCoreApplication::processEvents();
    ExpectOneFittingBox();
    const QString Text = watch_->Texts().value(0);
    // The files not written first, ten of them named; then why, once, with how many times.
    EXPECT_TRUE(Text.startsWith(QStringLiteral("The tags of these files could not be written:"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("... and 20 more"))) << Text.toStdString();
    EXPECT_EQ(Text.count(QStringLiteral("folder %1 cannot be written").arg(folder)), 1) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("(30 times)"))) << Text.toStdString();
    for (int I = 0; I < Files.size(); ++I) EXPECT_EQ(readFileBytes(Files[I]), Before[I]) << Files[I].toStdString();
  }

  // A tag that grows past its room, applied to a song in a folder that cannot be written.
  void TagGrownInAFolderThatCannotBeWritten() { SaveRefusedInAFolderThatCannotBeWritten(false); }
  // A tag that keeps its room, applied to a song that another program holds open, in a
  // folder that cannot be written: the save would go through a new copy.
  void TagSavedBesideAnotherProgramInAFolderThatCannotBeWritten() { SaveRefusedInAFolderThatCannotBeWritten(true); }
  // The same in a folder so deep that its path, named twice in the message, is one word far
  // wider than the screen: the box cannot wrap it at a space.
  void TagGrownInADeepFolderThatCannotBeWritten() {
    folder = TaggingFolder(QStringLiteral("Music/%1/%2/%3").arg(QString(100, u'd'), QString(100, u'e'), QString(100, u'f')));
    SaveRefusedInAFolderThatCannotBeWritten(false);
  }

 private:
  void SaveRefusedInAFolderThatCannotBeWritten(bool HeldByAnother) {
    const QString File = CopiesIn(folder, kMp3, {QStringLiteral("song.mp3")}).value(0);
    // A tag of a few frames with a little room: a long title needs more, a short one fits.
    ASSERT_TRUE(peer::runMutagen(kManyFramesScript, {QStringLiteral("3"), File}));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(WaitForTheList(1));
    ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("song.mp3")));
    const QByteArray Before = readFileBytes(File);
    ReadOnlyForTest ReadOnly(folder);
    ASSERT_TRUE(ReadOnly.ok()) << "the folder could not be made read-only (chattr comes with e2fsprogs)";
    OtherWriter Other;
    if (HeldByAnother) {
      ASSERT_TRUE(Other.running()) << "python3 is needed (scripts/setup.sh)";
      ASSERT_TRUE(Other.hold(File));
    }
    watch_->Clear();
    ASSERT_NO_FATAL_FAILURE(TypeTitle(HeldByAnother ? QStringLiteral("So") : QString(300, u'L')));
    ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
    if (HeldByAnother) {
      ASSERT_TRUE(Other.release(QByteArray()));
    }
    ExpectOneFittingBox();
    const QString Text = watch_->Texts().value(0);
    // What happened, first and plainly: nothing saved, because the folder cannot be written.
    EXPECT_TRUE(Text.startsWith(QStringLiteral("A tag was not saved: the folder %1").arg(folder))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("folder %1 cannot be written").arg(folder))) << Text.toStdString();
    for (const char* Misleading : {"RePad", "could not be opened", "bytes read"})
      EXPECT_FALSE(Text.contains(QLatin1String(Misleading))) << Text.toStdString();
    EXPECT_EQ(readFileBytes(File), Before);
  }

  void WaitForTheList(int Count) {
    TKZRContainer* List = form->GetContainer(ViewIndex::FolderExplorer);
    ASSERT_NE(List, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !List->IsBusy() && List->GetCount() == Count; }, kEventCeilingMs))
        << List->GetCount() << " rows";
    Settle();
  }

  void ExpectOneFittingBox() {
    EXPECT_EQ(watch_->Texts().size(), 1) << watch_->Texts().mid(0, 12).join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_EQ(watch_->Faults().join('\n'), QString());
  }

  MessageCase case_;
  QtDialogs boxes_;
  std::unique_ptr<MessageBoxWatch> watch_;
};

const MessageCase kCases[] = {
    {"AFolderOfTagsPastTheListsBound", &OneMessageOnTheScreen::AFolderOfTagsPastTheListsBound},
    {"OneApplyOfTheQuickTagEditorOnATagOfManyBrokenFrames",
     &OneMessageOnTheScreen::OneApplyOfTheQuickTagEditorOnATagOfManyBrokenFrames},
    {"EnqueueToAnExternalPlayerThatIsNotSet", &OneMessageOnTheScreen::EnqueueToAnExternalPlayerThatIsNotSet},
    {"SettingsFileHeldOpenByAnotherProgram", &OneMessageOnTheScreen::SettingsFileHeldOpenByAnotherProgram},
    {"TagsRemovedFromSongsInAFolderThatCannotBeWritten",
     &OneMessageOnTheScreen::TagsRemovedFromSongsInAFolderThatCannotBeWritten},
    {"TagGrownInAFolderThatCannotBeWritten", &OneMessageOnTheScreen::TagGrownInAFolderThatCannotBeWritten},
    {"TagSavedBesideAnotherProgramInAFolderThatCannotBeWritten",
     &OneMessageOnTheScreen::TagSavedBesideAnotherProgramInAFolderThatCannotBeWritten},
    {"TagGrownInADeepFolderThatCannotBeWritten", &OneMessageOnTheScreen::TagGrownInADeepFolderThatCannotBeWritten},
};

// The cases exist only in a run on a screen of a set size.
[[maybe_unused]] const bool kOneMessageChecksRegistered = RegisterOnScreen<OneMessageOnTheScreen>("OneMessageOnTheScreen", kCases);

// Each case in a run of its own, under openbox and offscreen.
struct ScreenKind {
  const char* name;
  ScreenRun (*run)(const QSize&, const QString&);
};
void PrintTo(const MessageCase& Case, std::ostream* Out) { *Out << Case.name; }
void PrintTo(const ScreenKind& Screen, std::ostream* Out) { *Out << Screen.name; }
const ScreenKind kScreens[] = {{"UnderOpenbox", &RunUnderWindowManager}, {"Offscreen", &RunOnScreen}};

class OneMessageACommand : public ::testing::TestWithParam<std::tuple<MessageCase, ScreenKind>> {};

TEST_P(OneMessageACommand, On800x600) {
  const auto& [Case, Screen] = GetParam();
  ExpectScreenRunPassed(Screen.run(kSmallScreen, QStringLiteral("OneMessageOnTheScreen.%1").arg(QLatin1String(Case.name))),
                        1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneMessageACommand, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kScreens)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).name) + std::get<1>(Info.param).name;
                         });

}  // namespace
