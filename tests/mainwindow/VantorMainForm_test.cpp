/*
 * Exercises the main window as a whole: how its views are made and switched, what it stores on
 * closing and reads at the next start, and how status texts, preferences and help links get from
 * settings and commands to the screen. Create stops before the first activation, while Open gives
 * a window on its start view, if it has one. Tests reach the settings through Stored, writing
 * there before a start or a preferencesApplied signal and reading there after a close. Messages to
 * the user are collected in dialogs.shown, where they can be counted.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>

#include <optional>
#include <unistd.h>

#include "mainwindow/ControlBar.h"
#include "mainwindow/MainFormView.h"
#include "explorer/QuickTagEditorFrame.h"
#include "mainwindow/OutlookBarUnit.h"
#include "mainwindow/PlayerControlsUnit.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/KZRContainer.h"
#include "core/MultInst.h"
#include "library/AddToDatabaseWizardForm.h"
#include "main_form_fixture.h"
#include "platform/instance.h"
#include "platform/xdg_folders.h"
#include "playback/FMODClassUnit.h"
#include "oquin/OquinViewFrameUnit.h"
#include "support/other_user.h"
#include "support/qstring_print.h"

namespace {

// Panel 0 takes general text, panel 1 the current activity, and panel 2 the player's status as
// well as the notice of a guard that stood aside. The index is used as it is, so it must stay
// within 0 to 2.
QString StatusPanel(TVantorMainForm& form, int panel) { return form.StatusPanels[panel]->text(); }

using MainWindowLifeCycle = MainWindow;

TEST_F(MainWindowLifeCycle, NoViewIsCurrentBeforeTheFirstActivationAndRequestsAnswerHarmlessly) {
  auto form = Create();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Vantor2 v1.21"));
  EXPECT_EQ(form->GetActiveViewIndex(), ViewIndex::None);
  EXPECT_EQ(form->GetActiveViewKind(), ViewKind::None);
  EXPECT_EQ(form->GetActiveContainer(), nullptr);
  EXPECT_EQ(form->GetActiveView(), nullptr);
  EXPECT_NE(form->GetContainer(ViewIndex::FolderExplorer), nullptr) << "the folder explorer is made at creation";
  // The first argument decides whether a refusal is reported: with false the answer comes
  // silently, with true the same answer adds one message. The silent call runs first so that the
  // empty list proves it.
  EXPECT_FALSE(form->CheckSelection(false, true, true));
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_FALSE(form->CheckSelection(true, true, true));
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("No files loaded")});
  EXPECT_NE(form->GetCapitalizer(), nullptr);
  EXPECT_NE(form->GetGeneralDataModule(), nullptr);
  EXPECT_NE(form->GetVantorDataModule(), nullptr);
  EXPECT_FALSE(form->GetSharedFlag());
}

TEST_F(MainWindowLifeCycle, TheChoosersThatToolsAskThroughAreInPlace) {
  auto form = Open();
  // Without them the playlist export would write nothing and the assistant's target button
  // would do nothing.
  EXPECT_NE(form->GetStandardDataModule()->ExportPlaylistDialog, nullptr);
  EXPECT_TRUE(bool(TAddToDataBaseBaseForm::TargetChooser()));
}

TEST_F(MainWindowLifeCycle, ViewsAreMadeOnFirstUseAndTheirServicesAnswerAsForNoViewUntilThen) {
  auto form = Open();
  // A known view that has not been made answers null, unlike the unknown index 42 below, which
  // falls back to the folder explorer. Callers must therefore be ready for null from a valid
  // index.
  EXPECT_EQ(form->GetContainer(ViewIndex::DatabaseExplorer), nullptr);
  EXPECT_EQ(form->GetContainer(ViewIndex::PlaylistView), nullptr) << "made on first use";
  EXPECT_EQ(form->GetContainer(42), form->GetContainer(ViewIndex::FolderExplorer)) << "any other value: the explorer's";
  EXPECT_EQ(form->GetPlayerList(ViewIndex::PlaylistView), nullptr);
  // With no database or playlist view there is nothing to ask, and -1 stands for "none" in each of
  // these answers.
  EXPECT_EQ(form->GetDatabaseFocusedNodeID(), -1);
  EXPECT_EQ(form->GetDatabaseFocusedNodeKind(), -1);
  EXPECT_EQ(form->GetSelectedLibraryID(), -1);
  EXPECT_EQ(form->GetSelectedVolumeID(), -1);
  EXPECT_EQ(form->GetCurrentCDID(), -1);
  EXPECT_EQ(form->GetCurrentPlaylistID(), -1);
  EXPECT_FALSE(form->RefreshDatabaseItem(7));
  // These calls have no result to compare; they pass by returning while the views they would
  // refresh do not exist yet.
  form->RefreshDatabaseView();
  form->RefreshDatabaseSubView();
  form->UpdateDatabaseTagMasks();
  form->SelectPlaylist(3);
  form->RefreshPlaylistList();
  form->UpdateOquinView();  // nothing plays: nothing rendered
  ASSERT_NE(form->GetOquinViewFrame(), nullptr);
  EXPECT_TRUE(form->GetOquinViewFrame()->LastAddress().isEmpty());
}

TEST_F(MainWindowLifeCycle, TheDatabaseExplorerOpensOnItsCommandAndAnswersForItsTree) {
  auto form = Open();
  // The tool bar action and the menu item miDBEView are separate actions, so both are checked for
  // being enabled.
  QAction* command = Named<QAction>(*form, "actCreateDBExplorerView");
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());
  EXPECT_TRUE(Named<QAction>(*form, "miDBEView")->isEnabled());
  command->trigger();
  EXPECT_EQ(form->GetActiveViewIndex(), ViewIndex::DatabaseExplorer);
  EXPECT_EQ(form->GetActiveViewKind(), ViewKind::DatabaseExplorer);
  ASSERT_NE(form->GetContainer(ViewIndex::DatabaseExplorer), nullptr);
  EXPECT_EQ(form->GetActiveContainer(), form->GetContainer(ViewIndex::DatabaseExplorer));
  EXPECT_NE(Named<QWidget>(*form, "DBEViewBaseFrame"), nullptr);
  EXPECT_EQ(form->GetDatabaseViewMode(), 1);  // "Last Page" 0 opens the album view
  // The tree is not shown: no library or volume is selected there.
  EXPECT_EQ(form->GetSelectedLibraryID(), -1);
  EXPECT_EQ(form->GetSelectedVolumeID(), -1);
  // Its View menu items stand for the five sub-views.
  QAction* search = Named<QAction>(*form, "miView3");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->text(), QStringLiteral("Search"));
  EXPECT_TRUE(search->isEnabled());
  // The mode equals the number in the item's name: miView3 gives 3 and miView4 gives 4.
  search->trigger();
  EXPECT_EQ(form->GetDatabaseViewMode(), 3);
  Named<QAction>(*form, "miView4")->trigger();
  EXPECT_EQ(form->GetDatabaseViewMode(), 4);
  // Leaving the database explorer makes the mode read 0, although the view still exists and was
  // last on sub-view 4.
  form->actCreateMP3ExplorerViewExecute();
  EXPECT_EQ(form->GetDatabaseViewMode(), 0);
}

// The window has a single quick tag editor, which is moved between the views by changing its
// parent. The test follows that one frame: whichever view is current and has its editor page open
// must be its ancestor.
TEST_F(MainWindowLifeCycle, TheQuickTagEditorFollowsTheViewThatShowsIt) {
  auto form = Open();
  QWidget* folderView = Named<QWidget>(*form, "MP3ExplorerViewBaseFrame");
  ASSERT_NE(folderView, nullptr);
  // The same row of menu items serves each view with its own meaning: the editor is item 2 in the
  // folder explorer and item 5 in the database explorer.
  Named<QAction>(*form, "miView2")->trigger();  // the folder explorer's quick tag editor
  ASSERT_TRUE(folderView->isAncestorOf(form->GetQuickTagEditorFrame()));
  form->actCreateDBExplorerViewExecute();
  QWidget* databaseView = Named<QWidget>(*form, "DBEViewBaseFrame");
  ASSERT_NE(databaseView, nullptr);
  Named<QAction>(*form, "miView5")->trigger();
  EXPECT_EQ(form->GetDatabaseViewMode(), 5);
  EXPECT_TRUE(databaseView->isAncestorOf(form->GetQuickTagEditorFrame()));
  // No menu item is triggered after this switch: the folder explorer still has its editor page
  // open, so becoming current is enough to take the frame back.
  form->actCreateMP3ExplorerViewExecute();
  EXPECT_TRUE(folderView->isAncestorOf(form->GetQuickTagEditorFrame()));
  // isVisibleTo asks whether the frame would show if the view did, so the answer does not depend
  // on the window being on screen, which it is not here.
  EXPECT_TRUE(form->GetQuickTagEditorFrame()->isVisibleTo(folderView));
  // The way back is checked too, since the database explorer has to remember its own sub-view 5.
  form->actCreateDBExplorerViewExecute();
  EXPECT_TRUE(databaseView->isAncestorOf(form->GetQuickTagEditorFrame()));
}

TEST_F(MainWindowLifeCycle, ThePlaylistViewOpensWithTheRendererInItsPanelAndShowsTheChosenPlaylist) {
  auto form = Open();
  for (const char* name : {"actCreatePlaylistExplorerView", "PlaylistExplorer1"})
    EXPECT_TRUE(Named<QAction>(*form, name)->isEnabled()) << name;
  Named<QAction>(*form, "actCreatePlaylistExplorerView")->trigger();
  ASSERT_EQ(form->GetActiveViewIndex(), ViewIndex::PlaylistView);
  EXPECT_EQ(form->GetActiveViewKind(), ViewKind::PlaylistView);
  ASSERT_NE(form->GetActiveContainer(), nullptr);
  EXPECT_EQ(form->GetActiveContainer(), form->GetContainer(ViewIndex::PlaylistView));
  EXPECT_NE(form->GetPlayerList(ViewIndex::PlaylistView), nullptr);
  auto* view = form->findChild<QWidget*>(QStringLiteral("PlaylistViewBaseFrame"));
  ASSERT_NE(view, nullptr);
  // The renderer, too, is one frame that moves between views. The panel is looked up under this
  // view because the folder explorer shows the renderer in a panel of the same name.
  EXPECT_EQ(form->GetOquinViewFrame()->parentWidget(), view->findChild<QWidget*>(QStringLiteral("OquinrmPanel")));
  // The playlist chosen for the window is the one the view shows.
  const qint32 id = form->GetStandardDataModule()->GetPlaylist(0)->ID;
  // The id is read from the first playlist rather than written as a number, so the test only needs
  // the database to hold one playlist.
  form->SelectPlaylist(id);
  EXPECT_EQ(form->GetCurrentPlaylistID(), id);
  // The header carries the playlist's name after the dash; only the fixed part is compared, so the
  // name may be anything.
  EXPECT_TRUE(form->HeaderTopLabel->text().startsWith(QStringLiteral("Playlist Manager - "))) << form->HeaderTopLabel->text().toStdString();
}

TEST_F(MainWindowLifeCycle, AMissingPlacementOpensTheDefaultWindowAndAStoredOneIsClamped) {
  {
    // Each start gets its own block, so the window is destroyed before the next placement is
    // written and cannot interfere with it.
    auto form = Open();
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    // 790 x 590, widened as far as the widest tool bar needs to be seen whole (and the
    // screen allows).
    EXPECT_EQ(form->height(), 590);
    const int screenWidth = form->screen()->availableGeometry().width();
    // On an 800 pixel wide screen a widest band of 700 gives min(716, 800) = 716, so 790 stays; a
    // band of 900 gives min(916, 800) = 800, and the window becomes 800 wide.
    EXPECT_EQ(form->width(), std::max(790, std::min(form->MainControlBar->WidestBand() + 16, screenWidth)));
  }
  // A stored placement is applied as it was stored where the screen holds it (as wide as
  // the test's screen: a narrower one is widened for the tool bars); one taken on a larger
  // screen is kept to this one's available area.
  Stored()->SetWindowOptions(QStringLiteral("0|0|20|800|500"));
  {
    auto form = Open();
    // The size below holds only on a screen exactly this wide. On a narrower one the window would
    // be cut, so the premise is asserted first.
    ASSERT_EQ(form->screen()->availableGeometry().width(), 800);
    EXPECT_EQ(form->pos(), QPoint(0, 20));
    EXPECT_EQ(form->size(), QSize(800, 500));
  }
  // The fields are state, left, top, width and height. Both the position and the size are out of
  // range here, so -8 has to become 0 and the size has to shrink to the screen.
  Stored()->SetWindowOptions(QStringLiteral("0|-8|-8|1296|1000"));
  {
    auto form = Open();
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    const QSize screen = form->screen()->availableGeometry().size();
    // On a larger screen nothing would be clamped and the comparison would say nothing about
    // clamping, so the test stops here instead.
    ASSERT_TRUE(screen.width() < 1296 && screen.height() < 1000) << "a screen as large as the stored window";
    EXPECT_EQ(form->size(), screen);
  }
  // The first field is the window state: 0 above is a normal window, 2 a maximized one.
  Stored()->SetWindowOptions(QStringLiteral("2|-8|-8|1296|1000"));
  {
    auto form = Open();
    // Only the maximized bit is tested, as the state is a set of flags and may hold others.
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
  }
}

// Changes the placement, the panes and the time mode, closes, and checks twice: first what the
// settings hold, then what a second window makes of them. Checking both tells a value that was not
// written from one that was not read.
TEST_F(MainWindowLifeCycle, WindowAndPaneStatesSurviveCloseAndTheNextStart) {
  int widest = 0;  // the width the screen leaves the window beside its frame
  {
    auto form = Open();
    form->show();
    form->move(0, 30);
    form->resize(2000, 640);  // dragged larger than the screen: kept to it
    // The frame takes part of the screen's width: with 800 available and a frame 4 pixels wider
    // than the window, 796 remain. Without a frame it is the full 800.
    widest = form->screen()->availableGeometry().width() - (form->frameGeometry().width() - form->width());
    EXPECT_EQ(form->size(), QSize(widest, 640));
    // Each pane is flipped from its starting state, so a state that was never stored would show up
    // as the default at the next start.
    for (QAction* pane : {form->actHideShowOutlookPane, form->actHideShowFolders, form->actSummaryPanel,
                          form->actHideShowDBEFilter})
      pane->trigger();
    form->SetPlayerTimeMode(2);
    // Closing is what writes the placement and the pane states; the settings are read only after
    // the window is gone.
    form->close();
  }
  auto settings = Stored();
  // The stored width is the one the screen allowed, not the 2000 that was asked for.
  EXPECT_EQ(settings->GetWindowOptions(), QStringLiteral("0|0|30|%1|640").arg(widest));
  EXPECT_TRUE(settings->GetShowShortcuts());
  EXPECT_FALSE(settings->GetShowFolders()) << "the folders start shown and were hidden";
  EXPECT_TRUE(settings->GetShowSummary());
  EXPECT_FALSE(settings->GetFilterView()) << "the quick filter starts on and was switched off";
  // 0 stands for the folder explorer, the view that was current on closing.
  EXPECT_EQ(settings->GetLastView(), 0);
  EXPECT_EQ(settings->GetPlayerTimeMode(), 2);

  auto again = Open();
  again->show();
  EXPECT_EQ(again->pos(), QPoint(0, 30));
  EXPECT_EQ(again->size(), QSize(widest, 640));
  EXPECT_TRUE(again->actHideShowOutlookPane->isChecked());
  EXPECT_FALSE(again->actHideShowFolders->isChecked());
  EXPECT_TRUE(again->actSummaryPanel->isChecked());
  EXPECT_FALSE(again->actHideShowDBEFilter->isChecked());
  EXPECT_EQ(again->PlayerTimeMode(), 2);
  EXPECT_EQ(again->GetActiveViewIndex(), ViewIndex::FolderExplorer);
  EXPECT_EQ(again->GetActiveViewKind(), ViewKind::FolderExplorer);
}

TEST_F(MainWindowLifeCycle, ALastViewOfNoneOpensNoViewAndIsStoredAsNone) {
  // 7 is not the number of a view, so the window starts without one instead of falling back to the
  // folder explorer.
  Stored()->SetLastView(7);
  {
    auto form = Open();
    EXPECT_EQ(form->GetActiveViewIndex(), ViewIndex::None);
    EXPECT_EQ(form->GetActiveViewKind(), ViewKind::None);
    form->close();
  }
  // The unknown 7 is not written back as it was; closing without a view stores 255.
  EXPECT_EQ(Stored()->GetLastView(), 255);
  auto again = Open();
  // The stored 255 must be read as "no view" as well, so the state is stable over further starts.
  EXPECT_EQ(again->GetActiveViewIndex(), ViewIndex::None);
}

TEST_F(MainWindowLifeCycle, TheFolderExplorersMenusAreMergedAndSwitchingToItAgainChangesNothing) {
  auto form = Open();
  ASSERT_EQ(form->GetActiveViewIndex(), ViewIndex::FolderExplorer);
  EXPECT_TRUE(form->actCreateMP3ExplorerView->isChecked());
  EXPECT_TRUE(form->MP3Explorer1->isChecked());
  EXPECT_EQ(form->FileEmbedItem->title(), QStringLiteral("File")) << "the fallback caption of an empty title";
  // The view items are a fixed set of actions; those without a sub-view in the current view are
  // hidden rather than removed. A QAction's visibility is its own flag, so the window need not be
  // shown.
  EXPECT_TRUE(form->miView[0]->isVisible());
  EXPECT_FALSE(form->miView[2]->isVisible());
  // The outlook bar marks the view and, with "Auto Show Tasks" on, shows the view's tasks.
  EXPECT_EQ(form->MarkedOutlookItem(), 0);
  // A premise rather than a result: with the setting off, the tasks group would not have to come
  // forward.
  ASSERT_TRUE(Stored()->GetAutoShowTasks());
  EXPECT_EQ(form->OutlookBar->currentIndex(), TOutlookBar::TasksGroup);
  // Something only a rebuild would remove stays where it is.
  QAction* marker = form->FileEmbedItem->addAction(QStringLiteral("marker"));
  // Triggering the action of the view that is already current must not merge the menus again,
  // which would drop the marker.
  form->actCreateMP3ExplorerView->trigger();
  EXPECT_TRUE(form->FileEmbedItem->actions().contains(marker));
  EXPECT_EQ(form->GetActiveViewIndex(), ViewIndex::FolderExplorer);
}

TEST_F(MainWindowLifeCycle, PlayingAFileRendersItIntoTheRendererViewOfTheCurrentView) {
  auto form = Open();
  ASSERT_EQ(form->GetActiveViewIndex(), ViewIndex::FolderExplorer);
  TOquinViewFrame* view = form->GetOquinViewFrame();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), form->findChild<QWidget*>(QStringLiteral("OquinrmPanel")));
  EXPECT_TRUE(view->LastAddress().isEmpty()) << "nothing plays yet: nothing rendered";
  ASSERT_TRUE(form->GetStandardDataModule()->PlayFile(QStringLiteral(VANTOR_TEST_DATA "/interop/v24_mutagen.mp3"), false));
  // LastAddress is the path of the page the renderer was given, so it can be checked as a file on
  // disk.
  const QString page = view->LastAddress();
  ASSERT_FALSE(page.isEmpty());
  EXPECT_TRUE(QFile::exists(page)) << page.toStdString();
  // Playback is ended before the window goes out of scope.
  form->GetStandardDataModule()->Player->Stop();
}

// The playing file's page shows in the playlist view's renderer panel; a picture of the
// window is saved for a look.
TEST_F(MainWindowLifeCycle, ThePlayingFilesPageShowsInThePlaylistView) {
  auto form = Open();
  form->resize(1100, 760);
  form->show();
  form->actCreatePlaylistExplorerViewExecute();
  ASSERT_EQ(form->GetActiveViewIndex(), ViewIndex::PlaylistView);
  // setChecked changes the check mark without triggering the action, so the method that applies it
  // to the pane is called right after.
  form->actHideShowFolders->setChecked(true);  // the side pane with the manager and the renderer
  form->actHideShowFoldersExecute();
  QWidget* playlistView = form->findChild<QWidget*>(QStringLiteral("PlaylistViewBaseFrame"));
  ASSERT_NE(playlistView, nullptr);
  TOquinViewFrame* view = form->GetOquinViewFrame();
  ASSERT_TRUE(playlistView->isAncestorOf(view));
  ASSERT_TRUE(form->GetStandardDataModule()->PlayFile(QStringLiteral(VANTOR_TEST_DATA "/interop/v24_mutagen.mp3"), false));
  EXPECT_FALSE(view->LastAddress().isEmpty());
  // Lets pending layout events run, as the sizes below are only meaningful after the panel has
  // been laid out.
  QCoreApplication::processEvents();
  EXPECT_GT(view->width(), 6);
  EXPECT_GT(view->height(), 6);
  EXPECT_TRUE(SaveScreenshot(form.get(), QStringLiteral("playlist_view_renderer")));
  form->GetStandardDataModule()->Player->Stop();
}

// Three files tell the rules of the clean-up apart: a session file in the program's own folder
// goes, a file of another name there stays, and a file starting with "~" in a folder the user
// chose stays too.
TEST_F(MainWindowLifeCycle, ClosingDeletesOnlyTheProgramsSessionFiles) {
  QTemporaryDir chosen;
  // The names below are appended directly, so this path has to end with a slash.
  const QString own = platform::defaultTemporaryFolder();
  ASSERT_TRUE(QDir().mkpath(own));
  for (const QString& path : {own + QStringLiteral("~Song00001.ID32"), own + QStringLiteral("keep.txt"),
                              chosen.filePath(QStringLiteral("~users.txt"))}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A user-chosen temporary folder is never emptied in bulk.
  Stored()->SetTemporaryPath(chosen.path());
  // The chosen folder is stored before the start, so the window runs with it from the beginning.
  auto form = Open();
  // The clean-up belongs to closing, not to destruction: the files are checked while the window
  // object still exists.
  form->close();
  EXPECT_FALSE(QFile::exists(own + QStringLiteral("~Song00001.ID32")));
  EXPECT_TRUE(QFile::exists(own + QStringLiteral("keep.txt")));
  EXPECT_TRUE(QFile::exists(chosen.filePath(QStringLiteral("~users.txt"))));
  EXPECT_TRUE(form->ShellNotificationsEnabled()) << "notifications resume after the clean-up";
}

// A single-instance guard that stood aside at the start (its fallback folder taken by
// another user) is named in the status bar, folder and all: a second start would run beside
// this one on the same settings. A start with a working guard shows no such notice. Only
// root can give a folder away; without root the guard is told the folder's owner is another.
TEST_F(MainWindowLifeCycle, AGuardThatStoodAsideIsNamedInTheStatusBar) {
  QTemporaryDir tmp;
  // The name has to be the one the guard builds for itself under TMPDIR, with the effective user
  // id at its end; otherwise it would make a new folder and never meet this one.
  const QString folder = tmp.path() + QStringLiteral("/vantor2-%1").arg(::geteuid());
  ASSERT_TRUE(QDir().mkdir(folder));
  // The mode is already private to its owner, so the owner is the only thing left for the guard to
  // object to.
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // Root really gives the folder away. Anyone else only has the guard told a different owner: a
  // user with id 1000 is told 1001.
  if (::geteuid() == 0)
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kUnprivilegedId, kUnprivilegedId), 0);
  else
    platform::InstanceGuard::setFolderOwnerForTests(::geteuid() + 1);
  // Read before anything is changed, since the tests share one process and its environment.
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedTmp = qgetenv("TMPDIR");
  struct Restore {
    QByteArray runtime, tmp;
    // A destructor does this because a failing ASSERT returns from the test at once; the guard,
    // the owner override and both variables are then still put back.
    ~Restore() {
      MultInst::StopSingleInstanceGuard();
      platform::InstanceGuard::setFolderOwnerForTests(std::nullopt);
      // qgetenv gives a null array for a variable that is not set and an empty one for a variable
      // set to nothing. Testing for null keeps the two apart on the way back.
      if (runtime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
      else qputenv("XDG_RUNTIME_DIR", runtime);
      if (tmp.isNull()) qunsetenv("TMPDIR");
      else qputenv("TMPDIR", tmp);
    }
  } restore{savedRuntime, savedTmp};
  // With a runtime folder set, the guard would not use its fallback under TMPDIR, which is the
  // case wanted here.
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QFile::encodeName(tmp.path()));

  // The guard has to start before the window is made, because the window reports what became of
  // it.
  ASSERT_EQ(MultInst::StartSingleInstanceGuard(), MultInst::StartResult::Unguarded);
  {
    auto form = Open();
    const QString notice = StatusPanel(*form, 2);
    EXPECT_TRUE(notice.contains(folder)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("belongs to another user"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("single-instance guard"))) << notice.toStdString();
  }

  // With a private runtime folder the guard works, and the bar has nothing to say of it.
  MultInst::StopSingleInstanceGuard();
  QTemporaryDir runtime;
  ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // The override must go as well; otherwise the guard would take the new folder for another user's
  // too.
  platform::InstanceGuard::setFolderOwnerForTests(std::nullopt);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  // RunningInstance is the answer of a guard that took hold, in contrast to Unguarded above.
  ASSERT_EQ(MultInst::StartSingleInstanceGuard(), MultInst::StartResult::RunningInstance);
  auto form = Open();
  // Only the guard's wording is excluded, as this panel also carries other texts.
  EXPECT_FALSE(StatusPanel(*form, 2).contains(QStringLiteral("single-instance guard"))) << StatusPanel(*form, 2).toStdString();
}

using MainWindowServices = MainWindow;

TEST_F(MainWindowServices, ActivityStatusTexts) {
  auto form = Create();
  // 8, 9 and -1 share one text, so values without a text of their own read as reindexing. Only 0
  // clears the panel, and it comes last so that there is a text to clear.
  const std::pair<int, const char*> cases[] = {{1, "Scanning..."},        {2, "Updating..."},
                                               {3, "Caching..."},         {4, "Reading Database..."},
                                               {5, "Rating files..."},    {6, "Deleting tags..."},
                                               {7, "Updating Database..."}, {8, "Reindexing..."},
                                               {9, "Reindexing..."},      {-1, "Reindexing..."},
                                               {0, ""}};
  for (auto [activity, text] : cases) {
    form->SetActivityStatus(activity);
    EXPECT_EQ(StatusPanel(*form, 1), QString::fromLatin1(text)) << activity;
  }
}

TEST_F(MainWindowServices, SizeTextsAreSixtyFourBit) {
  // A megabyte is 1048576 bytes here, but a gigabyte is 1000 of those: 5120 of them give 5120 /
  // 1000 = "5.12 GB". That size is 5368709120 bytes, beyond 32 bits, and the LL suffix keeps the
  // products from overflowing an int.
  const std::pair<qint64, const char*> cases[] = {{0, "0.00 MB"},
                                                  {1048576, "1.00 MB"},
                                                  {1048576LL * 999, "999.00 MB"},
                                                  {1048576LL * 1000, "1.00 GB"},
                                                  {1048576LL * 5120, "5.12 GB"}};
  for (auto [size, text] : cases) EXPECT_EQ(TVantorMainForm::FormatSize(size), QString::fromLatin1(text)) << size;
}

TEST_F(MainWindowServices, PlayerStatusPanelLabelAndHint) {
  auto form = Create();
  const QString path = QStringLiteral("/music/album/01 - song.mp3");
  form->SetPlayerStatus(1, path);
  EXPECT_EQ(StatusPanel(*form, 2), QStringLiteral("Playing: /music/album/01 - song.mp3"));
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Playing"));
  // The path is split after its last slash. The length's value is left out of the comparison, and
  // the later parts are looked for separately.
  EXPECT_TRUE(form->PlayerStatusLabel->toolTip().startsWith(
      QStringLiteral("Playing:\r\nPath: /music/album/\r\nFilename: 01 - song.mp3\r\nLength: ")));
  EXPECT_TRUE(form->PlayerStatusLabel->toolTip().contains(QStringLiteral("\r\nBitrate: 0 kBps\r\nTags: ")));

  form->SetPlayerStatus(3, QString());  // an empty text changes nothing
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Playing"));
  form->SetPlayerStatus(3, path);
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Paused"));
  // Status 2 is a plain message: it goes to the panel without a prefix, and the label keeps the
  // last real state, here "Paused".
  form->SetPlayerStatus(2, QStringLiteral("Musepack files cannot be played"));
  EXPECT_EQ(StatusPanel(*form, 2), QStringLiteral("Musepack files cannot be played"));
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Paused"));
  // An unknown status changes neither the panel nor the label, even with a text.
  form->SetPlayerStatus(7, QStringLiteral("ignored"));
  EXPECT_EQ(StatusPanel(*form, 2), QStringLiteral("Musepack files cannot be played"));
  // Status 4 clears the panel whatever text comes with it and sets the label to "Stopped", whereas
  // status 0 below also says "Stopped" but shows the path.
  form->SetPlayerStatus(4, QStringLiteral("anything"));
  EXPECT_EQ(StatusPanel(*form, 2), QString());
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Stopped"));

  // The path has 1 + 100 + 8 = 109 characters. Its last 78 are kept, that is 70 times "x" and
  // "/end.mp3", so a long path loses its beginning and the file name stays readable.
  const QString longPath = QStringLiteral("/") + QString(100, u'x') + QStringLiteral("/end.mp3");
  form->SetPlayerStatus(0, longPath);
  EXPECT_EQ(StatusPanel(*form, 2), QStringLiteral("Stopped: ...") + longPath.right(78));
}

TEST_F(MainWindowServices, PlayerTimeLabelFollowsItsMode) {
  auto form = Create();
  // Mode 0 shows remaining and total time, mode 1 elapsed and total, mode 2 elapsed and remaining.
  const std::pair<int, const char*> cases[] = {
      {0, "-00:01:00/00:03:00"}, {1, "00:02:00/00:03:00"}, {2, "00:02:00/-00:01:00"}};
  for (auto [mode, text] : cases) {
    form->SetPlayerTimeMode(mode);
    // The arguments are elapsed, total and remaining time. The remaining time comes with its own
    // minus sign, which the label shows unchanged.
    form->SetPlayerTimeText(QStringLiteral("00:02:00"), QStringLiteral("00:03:00"), QStringLiteral("-00:01:00"));
    EXPECT_EQ(form->PlayerTimeLabel->text(), QString::fromLatin1(text)) << mode;
  }
  // The loop leaves the mode at 2, the last one, so this click has to wrap round.
  form->PlayerDIBImageContainer->PlayerTimeLabelClick();
  EXPECT_EQ(form->PlayerTimeMode(), 0) << "2 -> 0";
}

TEST_F(MainWindowServices, ForwardedViewsAndTheHeader) {
  auto form = Open();
  form->SetHeaderText(QStringLiteral("Some header"));
  EXPECT_EQ(form->HeaderTopLabel->text(), QStringLiteral("Some header"));
  form->SetStatusText(QStringLiteral("panel 0"), 0);
  // The panels are 0 to 2, so this text has to be dropped without touching them.
  form->SetStatusText(QStringLiteral("nowhere"), 3);
  EXPECT_EQ(StatusPanel(*form, 0), QStringLiteral("panel 0"));
  form->SetSharedFlag(true);
  EXPECT_TRUE(form->GetSharedFlag());
  form->SetRecurseSubDirs(true);
  // Read from the settings rather than the window: the call has to write the value through at
  // once, not on closing.
  EXPECT_TRUE(Stored()->GetMP3ERecurseSubDirs());
  form->DisableShellNotifications();
  EXPECT_FALSE(form->ShellNotificationsEnabled());
  form->EnableShellNotifications();
  EXPECT_TRUE(form->ShellNotificationsEnabled());
  // The setting is the inverse of the answer: compatible mode means that no ID3v2.4 is written.
  EXPECT_EQ(form->GetWriteID3v24(), !Stored()->GetCompatibleMode());
}

}  // namespace

namespace {

TEST_F(MainWindowLifeCycle, AnUnusableStandardDatabaseEndsCreationWithItsOneMessage) {
  // The folder has to be made here because the file is put in place before the window's first
  // start.
  QDir().mkpath(dataFolder);
  QFile damaged(DatabasePath());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(4096, 'x'));
  // Closed before the window is made, so the bytes are on disk and not in this object's buffer.
  damaged.close();
  // Creation ends with an exception instead of a half-made window. The message has been shown by
  // then, and exactly one is expected, so code that catches this type need not report it again.
  EXPECT_THROW(Create(), TStandardDatabaseFatalError);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.first().startsWith(QStringLiteral("FATAL ERROR: Could not connect to the Database.")));
}

}  // namespace

#include <QTreeView>

#include "controls/TreeLines.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/TrayIconUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/MP3ExplorerViewBaseFrameUnit.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/DBECustomViewFrameUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"

namespace {

TEST_F(MainWindowLifeCycle, OpeningTheExplorerEnablesItsCommandsAndEveryToolIsThere) {
  auto form = Open();
  ASSERT_EQ(form->GetActiveViewIndex(), ViewIndex::FolderExplorer);
  // A tool that is not there would carry this one tool tip, so a single loop covers all the
  // window's actions, including those added later.
  for (QAction* a : form->findChildren<QAction*>())
    EXPECT_NE(a->toolTip(), TMainFormCommands::NotAvailableText()) << a->objectName().toStdString();
  // These commands act on the files of a list, so they are checked once the folder explorer is
  // open.
  for (const char* name : {"actCopyFiles", "actMoveFiles", "actDeleteFiles", "actConfigureColumns", "actGenericRefresh",
                           "actMPEGAnalyzer", "actRemapPath"}) {
    QAction* a = Named<QAction>(*form, name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }
  EXPECT_TRUE(form->View1->actions().contains(Named<QAction>(*form, "actConfigureColumns")));
}

TEST_F(MainWindowLifeCycle, AcceptedPreferencesReachTheExplorerTheTrayAndThePlayer) {
  auto form = Open();
  auto* list = dynamic_cast<TKZRMP3Container*>(form->GetContainer(ViewIndex::FolderExplorer));
  ASSERT_NE(list, nullptr);
  // Recursion must be off at first, or the change below would prove nothing.
  ASSERT_FALSE(list->Recursive);
  auto settings = Stored();
  settings->SetMP3ERecurseSubDirs(true);
  // Mode 2 is read back as 2 even where there is no system tray; mode 1 would then become 0 and
  // make the result depend on the desktop.
  settings->SetSystrayMode(2);
  // Writing the settings alone changes nothing in the open window; this signal, sent when the
  // preferences are accepted, makes it read them again.
  emit form->Commands->preferencesApplied();
  EXPECT_TRUE(list->Recursive);
  EXPECT_EQ(form->TrayIcon->GetMode(), 2);
}

// Preferences accepted while all three views are open change each of them at once, without
// a restart: the double-click actions, the trees' lines and the database view's options.
TEST_F(MainWindowLifeCycle, AcceptedPreferencesChangeEveryOpenViewAtOnce) {
  auto form = Open();
  // Views are made on first use, so both have to be opened before they can be looked up below.
  Named<QAction>(*form, "actCreateDBExplorerView")->trigger();
  Named<QAction>(*form, "actCreatePlaylistExplorerView")->trigger();
  auto* folder = Named<TMP3ExplorerViewBaseFrame>(*form, "MP3ExplorerViewBaseFrame");
  auto* database = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
  auto* playlists = form->findChild<TPlaylistViewBaseFrame*>();
  ASSERT_TRUE(folder && database && playlists);
  // One tree from the folder explorer and two from the database explorer, so a view that misses
  // the change is caught.
  const QList<QTreeView*> trees = {folder->AudioExplorerTreeFrame1->AFEShellTree,
                                   database->DBECustomViewFrame1->VSTCustom,
                                   database->DBELibraryVolumeFrame1->LibraryVolumeTree};
  for (QTreeView* tree : trees) EXPECT_TRUE(TreeLinesShown(tree)) << "shown as shipped";

  auto settings = Stored();
  // Each view gets a different number, so an action that reached the wrong view would be noticed.
  settings->SetMP3EAction(2);
  settings->SetDBEAction(1);
  settings->SetPlaylistManagerAction(3);
  settings->SetShowTreeLines(false);
  // Set to the opposite of what the view has now, so this is a change whatever the default is.
  settings->SetDBECacheAlbumView(!database->DBEAlbumViewFrame1->CachingEnabled);
  const bool caching = settings->GetDBECacheAlbumView();
  emit form->Commands->preferencesApplied();

  EXPECT_EQ(folder->DblClickAction, 2);
  EXPECT_EQ(database->DblClickAction, 1);
  EXPECT_EQ(playlists->DblClickAction, 3);
  EXPECT_EQ(database->DBEAlbumViewFrame1->CachingEnabled, caching);
  for (QTreeView* tree : trees) EXPECT_FALSE(TreeLinesShown(tree)) << tree->objectName().toStdString();

  // Switching back on is checked too: the lines must follow the setting in both directions.
  settings->SetShowTreeLines(true);
  emit form->Commands->preferencesApplied();
  for (QTreeView* tree : trees) EXPECT_TRUE(TreeLinesShown(tree)) << tree->objectName().toStdString();
}

}  // namespace

#include "support/desktop_recorder.h"
#include "support/screenshot.h"

namespace {

TEST_F(MainWindowLifeCycle, TheLinksOpenTheirAddressesFromTheSettings) {
  auto form = Open();
  // Takes what would go to the desktop and keeps it in a list. The file scheme is included so that
  // the path stored below would be recorded as well if it were passed on as a local file.
  DesktopRecorder desktop({QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file")});
  auto settings = Stored();
  // Written after the window was opened, so the address has to be read when the link is used, not
  // at the start.
  settings->WriteString(TRegVantor::RootKey() + QStringLiteral("\\Preferences"), QStringLiteral("Website Address"),
                        QStringLiteral("https://moved.example.net/"));
  // A command rather than a web address is never handed to the desktop.
  settings->WriteString(TRegVantor::RootKey() + QStringLiteral("\\Preferences"), QStringLiteral("Support Address"),
                        QStringLiteral("/bin/sh"));
  form->actVantorWebSite->trigger();
  form->Support1->trigger();
  form->OfficialOquinhomepage1->trigger();
  // Three links are used but only two addresses arrive, as the support entry is refused. This is
  // an ASSERT because the lines below index into the list.
  ASSERT_EQ(desktop.opened.size(), 2);
  EXPECT_EQ(desktop.opened[0], QUrl(QStringLiteral("https://moved.example.net/")));
  EXPECT_EQ(desktop.opened[1].scheme(), QStringLiteral("https")) << "the renderer's site, by default";
}

}  // namespace

namespace {

// Where the desktop has no program to open a page with (no browser, no xdg-open: Qt's
// offscreen platform opens nothing), each help entry says so in one message naming what it
// tried, rather than doing nothing without a word.
TEST_F(MainWindowLifeCycle, TheHelpEntriesSayOnceWhenNothingOpensThem) {
  auto form = Open();
  auto settings = Stored();
  settings->WriteString(TRegVantor::RootKey() + QStringLiteral("\\Preferences"), QStringLiteral("Website Address"),
                        QStringLiteral("https://moved.example.net/"));
  // The program folder's path ends with a slash, as the relative part is appended directly.
  const QString notes = TStandardDatabaseDataModule::ProgramFolder() + QStringLiteral("Read Me/readme.htm");
  // The four entries cover a local file, an address changed in the settings and two that keep
  // their defaults.
  const std::pair<QAction*, QString> entries[] = {
      {form->ReleaseNotes1, notes},
      {form->actVantorWebSite, QStringLiteral("https://moved.example.net/")},
      {form->Support1, QStringLiteral("https://vantor2.example.org/support/")},
      {form->CDDBWebSite1, QStringLiteral("https://gnudb.org/")}};
  for (const auto& [entry, path] : entries) {
    SCOPED_TRACE(entry->objectName().toStdString());
    // Emptied for each entry, so the count below belongs to this entry alone.
    dialogs.shown.clear();
    entry->trigger();
    // Gives a message that is posted rather than shown at once the chance to arrive, so that a
    // late second one would be counted too.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join('|').toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains(path)) << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("could not be opened"))) << dialogs.shown[0].toStdString();
  }
}

}  // namespace
