// Small screens: every window of the program opens whole inside the screen's available area
// at 800 x 600 and at 1024 x 768, its frame included, with every button in reach (in sight,
// or in a part of the window that scrolls it into sight). Each window is opened as the user
// opens it, by its command on the real main window after the other views were shown, and
// checked on every page the table names; a picture of each is saved for a look
// (small_screen_<size>_<window>.png, small_screen_<size>_openbox_<window>.png under openbox).
//
// The offscreen platform takes its screen size when the program starts: SmallScreens runs
// this program again on a screen of each size, where the table's checks are registered as
// the tests OnTheScreen.<view>_<window> (support/screen_size.h). The offscreen screen has
// no window manager: SmallScreensUnderAWindowManager runs the same rows once more on an
// 800 x 600 X11 screen that openbox manages, where each window gets openbox's title bar and
// borders, its placement and the limits of the size hints it gives openbox.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <ostream>

#include "explorer_window_fixture.h"
#include "support/cd_image.h"
#include "support/event_wait.h"
#include "support/screen_size.h"
#include "support/screenshot.h"
#include "support/window_manager_screen.h"

namespace {

// The buttons Window shows that the user cannot reach: cut off by a widget they lie in, or
// outside the window. A part of a scroll area's content counts as in reach: the area
// scrolls it into sight.
QStringList ButtonsOutOfReach(const QWidget& Window) {
  QStringList Out;
  for (const QWidget* Button : Window.findChildren<QWidget*>()) {
    // A tool bar's command in its overflow menu is hidden but may still say it is visible.
    if (!Button->isVisible() || Button->isHidden() ||
        !(qobject_cast<const QAbstractButton*>(Button) || Button->inherits("TKZRSpeedButton")))
      continue;
    // A part the window shows collapsed to nothing (a pane closed to its edge) shows none of
    // its buttons: they are put away, not cut.
    bool Collapsed = false;
    for (const QWidget* Part = Button; Part && Part != &Window; Part = Part->parentWidget())
      Collapsed = Collapsed || Part->width() <= 0 || Part->height() <= 0;
    if (Collapsed) continue;
    const QWidget* At = Button;
    QRect Part(QPoint(0, 0), Button->size());  // in At's coordinates
    bool Reached = true;
    while (Reached && At != &Window) {
      const QWidget* Parent = At->parentWidget();
      Reached = Parent && At->rect().contains(Part);
      if (!Reached) break;
      const auto* Area = Parent->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(Parent->parentWidget())
                                                : nullptr;
      if (Area && Area->viewport() == Parent) {
        // A scrolled content: the whole area is where it comes into sight.
        Part = QRect(QPoint(0, 0), Area->size());
        At = Area;
      } else {
        Part.translate(At->pos());
        At = Parent;
      }
    }
    if (!Reached || !Window.rect().contains(Part))
      Out << QStringLiteral("%1 %2").arg(QLatin1String(Button->metaObject()->className()), Button->objectName());
  }
  return Out;
}

// The window's own buttons (OK, Cancel, Next ...) that a tool bar too narrow for them put
// into its overflow menu: they must stay in sight, only commands may go there.
QStringList PushButtonsInOverflow(const QWidget& Window) {
  QStringList Out;
  for (const QToolBar* Bar : Window.findChildren<QToolBar*>()) {
    if (!Bar->isVisible()) continue;
    for (QAction* Action : Bar->actions()) {
      const auto* Button = qobject_cast<const QPushButton*>(Bar->widgetForAction(Action));
      if (Button && Action->isVisible() && (!Button->isVisible() || Button->isHidden())) Out << Button->objectName();
    }
  }
  return Out;
}

QString SizeText(const QSize& Size) { return QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height()); }

// Window, laid out, lies whole inside its screen's available area with every button in
// reach; its picture is small_screen_<size>_<Name>. Under a window manager the frame and the
// area are the X server's, once the window manager has framed the window and the window
// has fitted itself to the frame.
void ExpectWholeOnScreen(QWidget& Window, const QString& Name) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QRect Area = Window.screen()->availableGeometry();
  QRect Frame = Window.frameGeometry();
  if (RunsUnderWindowManager()) {
    const QString Display = qEnvironmentVariable("DISPLAY");
    Area = ReadWorkArea(Display);
    ServerWindow Read;
    QString Fault;
    const bool Whole = QTest::qWaitFor(
        [&] {
          Read = ReadServerWindow(Display, Window.winId());
          Fault = WholeInsideFault(Read, Area);
          return Fault.isEmpty();
        },
        kEventCeilingMs);
    // Whole as openbox sizes it: a minimum wider or taller than the area (a status panel
    // that will not shrink) is one openbox cannot meet, whatever frame it shows at first.
    EXPECT_EQ(Fault.toStdString(), "") << Name.toStdString() << " " << Read.error.toStdString();
    Frame = Read.frame;
    if (Whole)
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  EXPECT_TRUE(Area.contains(Frame)) << Name.toStdString() << " reaches past the screen: its frame is at "
                                    << Frame.x() << "," << Frame.y() << " " << Frame.width() << "x"
                                    << Frame.height() << " on " << Area.width() << "x" << Area.height();
  EXPECT_EQ(ButtonsOutOfReach(Window).join(u'|').toStdString(), "") << Name.toStdString();
  EXPECT_EQ(PushButtonsInOverflow(Window).join(u'|').toStdString(), "") << Name.toStdString();
  SaveShot(&Window, QStringLiteral("small_screen_%1%2_%3")
                        .arg(SizeText(Area.size()), RunsUnderWindowManager() ? QStringLiteral("_openbox") : QString(), Name));
}

enum class View { Folder, Database, Playlist };

struct WindowCase {
  const char* name;     // the test's and the pictures' name
  View view;            // the view that is current when the command runs
  const char* command;  // the action's object name; none: the main window itself
  const char* window;   // the class or object name of the window the command opens
  int nextPages = 0;    // the pages a wizard's Next leads to, each checked in its turn
  QStringList tabs{};   // pages of the window's tab control, each checked in its turn
};

const WindowCase kWindows[] = {
    {"MainWindow", View::Folder, nullptr, "TVantorMainForm"},
    {"Preferences", View::Folder, "actPreferences", "TPreferencesToolBaseForm", 0,
     {"Paths", "Visual", "Views", "Oquin", "Advanced", "Internet"}},
    {"WordPreferences", View::Folder, "actWordPrefs", "TWordReplacerToolBaseForm", 0,
     {"Capitalizer", "Filename To Tag"}},
    {"Columns", View::Folder, "actConfigureColumns", "TSelectColumnsToolBaseForm"},
    {"AddToDatabase", View::Folder, "actAddToDatabaseAssistWithFiles", "TAddToDataBaseBaseForm", 1},
    {"Statistics", View::Folder, "actDBStatistics", "TStatisticsToolBaseForm"},
    {"ExportPlaylist", View::Folder, "actExportPlaylist", "TExportPLSToolBaseForm"},
    {"NewPlaylist", View::Folder, "actAddToNewPlaylist", "TAddPlaylistToolBaseForm"},
    {"DynamicTagEditor", View::Folder, "actDTEWizard", "TDTE_WizardMainForm", 1},
    {"CDDBWizard", View::Folder, "actCDDBWizard", "TCDDBW_BaseForm", 1},
    {"AdvancedTagEditor", View::Folder, "actATE", "TAdvancedTagEditorForm", 0,
     {"Artist", "Album", "Song", "Recording", "Original", "Pictures", "User", "File"}},
    {"MixTagger", View::Folder, "actMixTagger", "TMixTaggerToolBaseForm", 1},
    {"Lyrics3Editor", View::Folder, "actLyrics3TagEditor", "TLyrics3ToolBaseForm"},
    {"RenameWizard", View::Folder, "actFRWizard", "TFRW_BaseForm", 1},
    {"BasicReport", View::Folder, "actBasicReport", "TBasicReportBaseForm"},
    {"CDBurnerWizard", View::Folder, "actCDBWizard", "TCDB_WizardMainForm", 1},
    {"AddAudioCD", View::Folder, "actAddCDAssistant", "TAddAudioCDBaseForm", 1},
    {"SynchronizeTags", View::Folder, "actSyncTags", "TTagSyncToolBaseForm"},
    {"SwitchTags", View::Folder, "actSwitchTagsCustom", "TSwitchTagsToolBaseForm"},
    {"RemoveTags", View::Folder, "actWipeTags", "TWipeTagsToolbaseForm"},
    {"Backup", View::Folder, "actBackup", "TBackupToolBaseForm"},
    {"Restore", View::Folder, "actRestore", "TRestoreToolBaseForm"},
    {"RemapPaths", View::Folder, "actRemapPath", "TRemapPathToolBaseForm"},
    {"ImportTags", View::Folder, "actImportTags", "TImportTagsToolBaseForm"},
    {"ExportTags", View::Folder, "actExtractTags", "TExportTagsToolBaseForm"},
    {"FilenameChanger", View::Folder, "actFilenameChanger", "TFilenameChangerToolBaseForm"},
    {"MPEGAnalyzer", View::Folder, "actMPEGAnalyzer", "TMPEGAnalyzerToolBaseForm"},
    {"About", View::Folder, "actAbout", "TAboutForm"},
    {"FolderChooser", View::Folder, "actCopyFiles", "FolderBrowser"},
    {"MainWindow", View::Database, nullptr, "TVantorMainForm"},
    {"NewLibrary", View::Database, "actNewCollection", "TNewCollectionToolBaseForm"},
    {"SynchronizeVolume", View::Database, "actSynchronizeVolume", "TSynchronizeVolumeBaseForm"},
    {"DatabaseItemsEditor", View::Database, "actEditDBItems", "TAdvancedTagEditorForm"},
    {"AddItemsToDatabase", View::Database, "actAddToDatabaseAssistant", "TAddToDataBaseBaseForm", 1},
    {"MainWindow", View::Playlist, nullptr, "TVantorMainForm"},
    {"NewPlaylist", View::Playlist, "miNewPlaylist", "TAddPlaylistToolBaseForm"},
    {"ExportPlaylists", View::Playlist, "actExportMultiplePlaylists", "TExportMultiplePlaylistsToolForm"},
    {"RemapFilename", View::Playlist, "actRemapFile", "TRemapPathToolBaseForm"},
};

const char* ViewName(View V) {
  switch (V) {
    case View::Folder: return "Folder";
    case View::Database: return "Database";
    case View::Playlist: return "Playlist";
  }
  return "";
}

// One row of the table, on the screen the run was started with.
class OnTheScreen : public ExplorerWindow {
 public:
  explicit OnTheScreen(const WindowCase& Case) : case_(Case) {}

  void TestBody() override {
    const QSize Size = RequestedScreenSize();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), Size) << "the run is not on the screen it was started for";
    const QString Name = QStringLiteral("%1_%2").arg(QLatin1String(ViewName(case_.view)), QLatin1String(case_.name));
    const QString Song = Copy(kMp3, QStringLiteral("song.mp3"));
    if (case_.command && QLatin1String(case_.command) == QLatin1String("actAddCDAssistant")) {
      // The disc in the CD-audio drive: an image libcdio opens as a drive.
      const QString Disc = sandbox.path() + QStringLiteral("/cd");
      ASSERT_TRUE(QDir().mkpath(Disc));
      const QString Image = WriteSilentCdImage(Disc, {60, 60});
      ASSERT_FALSE(Image.isEmpty());
      Stored()->SetCDAudioDrive(Image);
    }
    ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
    ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("song.mp3")));
    ASSERT_NO_FATAL_FAILURE(OpenView(Song));
    if (!case_.command) return CheckMainWindow(Name);

    QAction* Command = form->findChild<QAction*>(QLatin1String(case_.command));
    ASSERT_NE(Command, nullptr) << case_.command;
    ASSERT_TRUE(Command->isEnabled()) << case_.command;
    bool Seen = false;
    QStringList Others;  // the windows shown when the one looked for did not come
    QElapsedTimer Waited;
    Waited.start();
    QTimer Watch;
    Watch.setInterval(10);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
      if (Seen) return;
      for (QWidget* Window : QApplication::topLevelWidgets()) {
        if (Window == form.get() || !Window->isVisible() ||
            (!Window->inherits(case_.window) && Window->objectName() != QLatin1String(case_.window)))
          continue;
        Seen = true;
        CheckPages(*Window, Name);
        Close(*Window);
        return;
      }
      // Another window holding the command up ends, so that the test goes on.
      if (Waited.elapsed() < kEventCeilingMs) return;
      for (QWidget* Window : QApplication::topLevelWidgets())
        if (Window != form.get() && Window->isVisible() && Window->isWindow() && Window->windowType() != Qt::Popup &&
            Window->windowType() != Qt::ToolTip) {
          Others << QLatin1String(Window->metaObject()->className());
          Close(*Window);
        }
    });
    Watch.start();
    Command->trigger();  // a modal window runs its own loop inside, where the watch looks at it
    EXPECT_TRUE(QTest::qWaitFor([&] { return Seen; }, kEventCeilingMs))
        << case_.window << " did not open; shown instead: " << (dialogs.shown + Others).join(u'|').toStdString();
    Watch.stop();
  }

 private:
  // The view the row names made the current one, on the song.
  void OpenView(const QString& Song) {
    if (case_.view == View::Folder) return;
    const bool Library = case_.view == View::Database;
    ASSERT_TRUE(Library ? OpenDatabaseViewOnVolume(*form, {Song}) != nullptr
                        : OpenPlaylistViewWith(*form, {Song}) != nullptr);
    TKZRContainer* Items = form->GetContainer(Library ? ViewIndex::DatabaseExplorer : ViewIndex::PlaylistView);
    ASSERT_TRUE(Items && Items->GetCount() > 0);
    SelectRow(*Items, 0);
    QCoreApplication::processEvents();
  }

  // The main window as it opened, then with every pane it has shown.
  void CheckMainWindow(const QString& Name) {
    ExpectWholeOnScreen(*form, Name);
    for (QAction* Pane : {form->actHideShowOutlookPane, form->actHideShowFolders, form->actSummaryPanel,
                          form->actHideShowDBEFilter})
      if (Pane->isEnabled() && !Pane->isChecked()) Pane->trigger();
    ExpectWholeOnScreen(*form, Name + QStringLiteral("_all_panes"));
  }

  // The window as it opened, each of the tabs the row names, and the pages its Next leads to.
  void CheckPages(QWidget& Window, const QString& Name) {
    ExpectWholeOnScreen(Window, Name);
    if (!case_.tabs.isEmpty()) {
      QTabWidget* Tabs = nullptr;
      for (QTabWidget* Candidate : Window.findChildren<QTabWidget*>())
        if (Candidate->isVisible() && (!Tabs || Candidate->count() > Tabs->count())) Tabs = Candidate;
      ASSERT_NE(Tabs, nullptr) << Name.toStdString() << " shows no tabs";
      for (const QString& Tab : case_.tabs) {
        int At = 0;
        while (At < Tabs->count() && QString(Tabs->tabText(At)).remove(u'&') != Tab) ++At;
        ASSERT_LT(At, Tabs->count()) << Name.toStdString() << " has no tab " << Tab.toStdString();
        Tabs->setCurrentIndex(At);
        ExpectWholeOnScreen(Window, Name + u'_' + QString(Tab).remove(u' '));
      }
    }
    for (int Page = 1; Page <= case_.nextPages; ++Page) {
      auto* Next = Window.findChild<QAbstractButton*>(QStringLiteral("NextButton"));
      ASSERT_TRUE(Next && Next->isVisible() && Next->isEnabled()) << Name.toStdString() << " offers no next page";
      Next->click();
      ExpectWholeOnScreen(Window, Name + QStringLiteral("_page%1").arg(Page + 1));
    }
  }

  // Closed without the questions a tool may ask on the way out (the test leaves nothing
  // to save).
  static void Close(QWidget& Window) {
    if (auto* Dialog = qobject_cast<QDialog*>(&Window))
      Dialog->QDialog::done(QDialog::Rejected);
    else
      Window.close();
  }

  WindowCase case_;
};

// The table's rows exist only in a run on a screen of a set size.
[[maybe_unused]] const bool kSmallScreensRegistered = [] {
  if (!qEnvironmentVariableIsSet(kScreenSizeVariable)) return false;
  for (const WindowCase& Case : kWindows)
    ::testing::RegisterTest("OnTheScreen", (std::string(ViewName(Case.view)) + '_' + Case.name).c_str(), nullptr,
                            nullptr, __FILE__, __LINE__, [Case]() -> OnTheScreen* { return new OnTheScreen(Case); });
  return true;
}();

// A screen size and the view whose rows run on it.
struct ScreenRows {
  QSize size;
  View view;
  friend void PrintTo(const ScreenRows& Rows, std::ostream* Out) {
    *Out << SizeText(Rows.size).toStdString() << ' ' << ViewName(Rows.view);
  }
};

// A share of the rows of a view: the rows whose place among that view's rows is Part modulo
// Parts, so that each run stays a small part of the suite's time.
struct RowShare {
  View view;
  int part = 0;
  int parts = 1;
  friend void PrintTo(const RowShare& Share, std::ostream* Out) {
    *Out << ViewName(Share.view) << ' ' << Share.part + 1 << '/' << Share.parts;
  }
};

// The names of the rows of Share, as registered in a run on a screen of a set size.
QStringList RowNames(const RowShare& Share) {
  QStringList Names;
  int Place = 0;
  for (const WindowCase& Case : kWindows)
    if (Case.view == Share.view && Place++ % Share.parts == Share.part)
      Names << QStringLiteral("OnTheScreen.%1_%2").arg(QLatin1String(ViewName(Case.view)), QLatin1String(Case.name));
  return Names;
}

// A run of the rows of Share passed them all.
void ExpectRowsPassed(const ScreenRun& Run, const RowShare& Share) {
  ExpectScreenRunPassed(Run, RowNames(Share).size());
}

class SmallScreens : public ::testing::TestWithParam<ScreenRows> {};

// The rows of one view on a screen of one size.
TEST_P(SmallScreens, EveryWindowOpensWholeOnTheScreenWithEveryButtonInReach) {
  const RowShare Rows{GetParam().view};
  ExpectRowsPassed(RunOnScreen(GetParam().size, RowNames(Rows).join(u':')), Rows);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreens,
                         ::testing::Values(ScreenRows{{800, 600}, View::Folder}, ScreenRows{{800, 600}, View::Database},
                                           ScreenRows{{800, 600}, View::Playlist},
                                           ScreenRows{{1024, 768}, View::Folder},
                                           ScreenRows{{1024, 768}, View::Database},
                                           ScreenRows{{1024, 768}, View::Playlist}),
                         [](const auto& Info) {
                           return SizeText(Info.param.size).toStdString() + '_' + ViewName(Info.param.view);
                         });

// The same rows on an 800 x 600 X11 screen that openbox manages: openbox frames each window
// (a title bar and borders the offscreen screen does not have), places it and holds it to
// the minimum size the window asks for. Each window is read back from the X server, so the
// folder explorer's many rows go in two runs.
class SmallScreensUnderAWindowManager : public ::testing::TestWithParam<RowShare> {};

TEST_P(SmallScreensUnderAWindowManager, EveryWindowOpensWholeInsideTheWorkAreaWithEveryButtonInReach) {
  ExpectRowsPassed(RunUnderWindowManager(QSize(800, 600), RowNames(GetParam()).join(u':')), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Openbox, SmallScreensUnderAWindowManager,
                         ::testing::Values(RowShare{View::Folder, 0, 2}, RowShare{View::Folder, 1, 2},
                                           RowShare{View::Database}, RowShare{View::Playlist}),
                         [](const auto& Info) {
                           std::string Name = std::string("800x600_") + ViewName(Info.param.view);
                           if (Info.param.parts > 1) Name += "_part" + std::to_string(Info.param.part + 1);
                           return Name;
                         });

}  // namespace
