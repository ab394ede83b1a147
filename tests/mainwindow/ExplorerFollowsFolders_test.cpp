// The Audio File Explorer's folder and its list as the user finds them after the shown folder
// is refreshed, renamed by another program (python's os.rename), deleted by another program
// (python's shutil.rmtree), or handed a file with a damaged tag by another program while
// another view is shown, and a list with its
// sub-folders' files that runs out of watches: the real main window, its folder pane and its
// commands, waiting for what the change watcher brings.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>

#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "main_form_fixture.h"
#include "mainwindow/MainFormView.h"
#include "platform/shell_watcher.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"

namespace {

class ExplorerFollowsFolders : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // A folder that sorts before the shown one, and one after it: the tree's neighbours.
    before = TaggingFolder(QStringLiteral("shelf/aaa"));
    music = TaggingFolder(QStringLiteral("shelf/music"));
    after = TaggingFolder(QStringLiteral("shelf/zzz"));
    CopiesIn(before, kMp3, {QStringLiteral("neighbour.mp3")});
    CopiesIn(after, kMp3, {QStringLiteral("neighbour.mp3")});
    CopiesIn(music, kMp3, {QStringLiteral("top.mp3")});
    CopiesIn(music + QStringLiteral("/sub"), kMp3, {QStringLiteral("a.mp3")});
    CopiesIn(music + QStringLiteral("/sub/deeper"), kMp3, {QStringLiteral("b.mp3")});
    form = Open();
    form->show();
    auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(view, nullptr);
    tree = view->TreeFrame();
    list = dynamic_cast<TKZRMP3Container*>(view->Container());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tree->BrowseTo(music));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
    QObject::connect(list, &TKZRMP3Container::LoadStarted, form.get(),
                     [this](const QString& folder) { loads << QDir::cleanPath(folder); });
  }

  // The tree's "Recurse": the folder with its sub-folders' files.
  void ShowWithSubFolders() {
    tree->actRecurse->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 3; }, kEventCeilingMs));
    ASSERT_TRUE(list->ListsSubFolders());
    loads.clear();
  }

  static void Python(const char* script, const QStringList& args) {
    const PeerResult r = runPython(script, args);
    ASSERT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
  }

  QStringList Rows() const {
    QStringList paths;
    for (int row = 0; row < list->GetCount(); ++row) paths << list->Model()->Node(row)->Data.FullPath();
    paths.sort();
    return paths;
  }

  QString Header() const { return form->HeaderTopLabel->text(); }

  QString before, music, after;
  std::unique_ptr<TVantorMainForm> form;
  TAudioExplorerTreeFrame* tree = nullptr;
  TKZRMP3Container* list = nullptr;
  QStringList loads;  // the folders the list began to load, since the test's start
};

// F5 (the window's Refresh) on a list with the files of its sub-folders lists the folder
// again as it was: once, with its sub-folders' files and its "+".
TEST_F(ExplorerFollowsFolders, RefreshKeepsTheSubFoldersFiles) {
  ASSERT_NO_FATAL_FAILURE(ShowWithSubFolders());
  const QString header = QStringLiteral("Audio File Explorer - 3 files - (%1)+").arg(music);
  ASSERT_EQ(Header(), header);
  ASSERT_EQ(form->actGenericRefresh->shortcut(), QKeySequence(Qt::Key_F5));
  form->actGenericRefresh->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && !list->IsLoading(); }, kEventCeilingMs));
  EXPECT_EQ(loads, QStringList{music});
  EXPECT_TRUE(list->ListsSubFolders());
  EXPECT_EQ(list->GetCount(), 3) << Rows().join(u'\n').toStdString();
  EXPECT_EQ(Header(), header);
  EXPECT_EQ(QDir::cleanPath(tree->SelectedPath()), music);
}

// The shown folder renamed by another program, or the folder holding it, with the list of
// the folder alone or with its sub-folders' files: the tree keeps the folder selected under
// its new path, no neighbour is listed on the way, the rows take the new paths, and a file
// another program puts there afterwards is listed.
struct Rename {
  const char* name;
  bool subFolders;
  bool holder;  // the folder holding the shown one is renamed
};
void PrintTo(const Rename& r, std::ostream* os) { *os << r.name; }

class ExplorerFollowsRenamedFolder : public ExplorerFollowsFolders, public testing::WithParamInterface<Rename> {};

TEST_P(ExplorerFollowsRenamedFolder, TheTreeAndTheListFollowTheFolderToItsNewPath) {
  const Rename r = GetParam();
  if (r.subFolders) {
    ASSERT_NO_FATAL_FAILURE(ShowWithSubFolders());
  }
  loads.clear();
  const QString from = r.holder ? home + QStringLiteral("/shelf") : music;
  const QString to = r.holder ? home + QStringLiteral("/shelf renamed") : home + QStringLiteral("/shelf/music renamed");
  const QString renamed = r.holder ? to + QStringLiteral("/music") : to;
  ASSERT_NO_FATAL_FAILURE(Python("import os, sys\nos.rename(sys.argv[1], sys.argv[2])", {from, to}));
  QStringList expected{renamed + QStringLiteral("/top.mp3")};
  if (r.subFolders)
    expected << renamed + QStringLiteral("/sub/a.mp3") << renamed + QStringLiteral("/sub/deeper/b.mp3");
  expected.sort();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == expected; }, kEventCeilingMs)) << Rows().join(u'\n').toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QDir::cleanPath(tree->SelectedPath()) == renamed; }, kEventCeilingMs))
      << tree->SelectedPath().toStdString();
  EXPECT_EQ(loads, QStringList()) << "nothing else was listed";
  EXPECT_TRUE(Header().contains(renamed)) << Header().toStdString();
  EXPECT_EQ(list->ListsSubFolders(), r.subFolders);

  // The watches went along: a file made there now is listed.
  const QString later = (r.subFolders ? renamed + QStringLiteral("/sub") : renamed) + QStringLiteral("/later.mp3");
  CopiesIn(QFileInfo(later).path(), kMp3, {QStringLiteral("later.mp3")});
  expected << later;
  expected.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Rows() == expected; }, kEventCeilingMs)) << Rows().join(u'\n').toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplorerFollowsRenamedFolder,
                         testing::Values(Rename{"Alone", false, false}, Rename{"WithSubFolders", true, false},
                                         Rename{"HolderRenamed", false, true},
                                         Rename{"HolderRenamedWithSubFolders", true, true}),
                         [](const testing::TestParamInfo<Rename>& info) { return std::string(info.param.name); });

// Another program writes a file with a damaged tag into the shown folder while the library
// is shown: the list reads it, and says so in the status bar, not in a message box (the
// user never opened that file).
TEST_F(ExplorerFollowsFolders, ADamagedTagInAFileAnotherProgramWroteIsToldInTheStatusBar) {
  form->actCreateDBExplorerView->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(form->GetActiveViewIndex(), ViewIndex::DatabaseExplorer);
  const QString broken = music + QStringLiteral("/broken.mp3");
  ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(broken, QStringLiteral("Broken"), true));
  auto* status = Named<QLabel>(*form, "StatusPanel2");
  // Told one way or the other.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return list->ListsFile(broken) && (status->text().contains(broken) || !dialogs.shown.isEmpty()); },
      kEventCeilingMs))
      << status->text().toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(status->text().contains(broken)) << status->text().toStdString();
}

// The shown folder deleted by another program (python's shutil.rmtree), while the explorer
// or the library is shown: the tree goes up to the folder that held it, never over to a
// neighbour, and lists that folder; a damaged tag there (a file the user never opened) is
// told in the status bar, not in a message box over whatever view is shown.
struct Deletion {
  const char* name;
  bool libraryShown;
};
void PrintTo(const Deletion& d, std::ostream* os) { *os << d.name; }

class ExplorerFollowsDeletedFolder : public ExplorerFollowsFolders, public testing::WithParamInterface<Deletion> {};

TEST_P(ExplorerFollowsDeletedFolder, TheTreeGoesUpToTheFolderThatHeldIt) {
  const Deletion d = GetParam();
  const QString shelf = QFileInfo(music).path();
  const QString broken = shelf + QStringLiteral("/broken.mp3");
  ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(broken, QStringLiteral("Broken"), true));
  if (d.libraryShown) {
    form->actCreateDBExplorerView->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->GetActiveViewIndex(), ViewIndex::DatabaseExplorer);
  }
  loads.clear();
  ASSERT_NO_FATAL_FAILURE(Python("import shutil, sys\nshutil.rmtree(sys.argv[1])", {music}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QDir::cleanPath(tree->SelectedPath()) != music; }, kEventCeilingMs));
  EXPECT_EQ(QDir::cleanPath(tree->SelectedPath()), shelf);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && !list->IsLoading() && list->ListsFile(broken); },
                              kEventCeilingMs))
      << Rows().join(u'\n').toStdString();
  EXPECT_EQ(loads, QStringList{shelf}) << "no neighbour was listed";
  EXPECT_EQ(Rows(), QStringList{broken});
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
  auto* status = Named<QLabel>(*form, "StatusPanel2");
  EXPECT_TRUE(status->text().contains(broken)) << status->text().toStdString();
  EXPECT_EQ(form->GetActiveViewIndex(), d.libraryShown ? ViewIndex::DatabaseExplorer : ViewIndex::FolderExplorer);
  // The explorer, shown (again), names the folder it lists.
  form->actCreateMP3ExplorerView->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Header(), QStringLiteral("Audio File Explorer - 1 file - (%1)").arg(shelf));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplorerFollowsDeletedFolder,
                         testing::Values(Deletion{"ExplorerShown", false}, Deletion{"LibraryShown", true}),
                         [](const testing::TestParamInfo<Deletion>& info) { return std::string(info.param.name); });

// A list with its sub-folders' files when the allowance of watches runs out on the way: its
// header says how many folders it does not follow, and it follows the others.
TEST_F(ExplorerFollowsFolders, AListOutOfWatchesSaysSoAndFollowsTheFoldersItWatches) {
  platform::ShellWatcher* watcher = form->ShellWatcher();
  // One more folder than are watched now: the list gets "sub", not "sub/deeper".
  watcher->SetWatchLimit(int(watcher->watchedFolders().size()) + 1);
  ASSERT_NO_FATAL_FAILURE(ShowWithSubFolders());
  EXPECT_EQ(list->UnwatchedFolders(), 1);
  EXPECT_EQ(Header(),
            QStringLiteral("Audio File Explorer - 3 files - (%1)+ - changes in 1 folder not followed").arg(music));
  EXPECT_TRUE(watcher->isWatched(music + QStringLiteral("/sub")));
  EXPECT_FALSE(watcher->isWatched(music + QStringLiteral("/sub/deeper")));
  CopiesIn(music + QStringLiteral("/sub"), kMp3, {QStringLiteral("later.mp3")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->GetCount() == 4; }, kEventCeilingMs)) << Rows().join(u'\n').toStdString();
  EXPECT_EQ(Header(),
            QStringLiteral("Audio File Explorer - 4 files - (%1)+ - changes in 1 folder not followed").arg(music));
}

}  // namespace
