// The explorer's folder tree: shell change events (injected, and real ones from the kernel)
// reach the tree; selecting a folder loads it; the folder commands act on the selection.
// A screenshot of the pane is written into the build folder.
#include <functional>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QFileSystemModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "controls/KZRFolderDialog.h"
#include "core/GeneralDataModule.h"
#include "core/standard_database_fixture.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/FolderTreeDrag.h"
#include "explorer/FolderTreeModel.h"
#include "online/GetInternetCoverBaseFormUnit.h"
#include "platform/shell_watcher.h"
#include "support/desktop_recorder.h"
#include "support/fake_main_form.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "support/event_wait.h"

namespace {

using platform::ShellEvent;

// Lists only the direct children, in row order, so comparing the result checks the sorting as well
// as the names. A folder that was not read yet gives an empty list.
QStringList childNames(QStandardItem* item) {
  QStringList names;
  for (int row = 0; row < item->rowCount(); ++row) names << item->child(row)->text();
  return names;
}

// Members are destroyed in reverse order: the watcher goes before the two temporary folders are
// removed. The models and frames are locals of the tests, so they are gone before the watcher they
// were given.
class FolderTree : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QTemporaryDir recycle;
  platform::ShellWatcher watcher;
  ScriptedDialogs dialogs;

  void SetUp() override {
    // The lower-case "beta" makes the sort order visible: ignoring case it stands between Alpha
    // and Gamma, while a plain character order would put it last. One path makes both beta and its
    // sub-folder inner.
    for (const char* sub : {"Alpha", "beta/inner", "Gamma"}) ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
  }
  // Only joins the names and does not look at the disk, so the tests also use it for paths that
  // must not exist.
  QString at(const QString& name) const { return dir.filePath(name); }
};

TEST_F(FolderTree, InjectedCreateRenameDeleteReachTheTree) {
  TFolderTreeModel model(recycle.path(), &watcher);
  QStandardItem* root = model.AddRoot("test", dir.path());
  ASSERT_EQ(model.Reveal(dir.path()), root);
  // The children have to be read before any event is injected; the end of the test shows that a
  // folder not read yet gets no rows from an event.
  model.fetchMore(root->index());
  EXPECT_EQ(childNames(root), (QStringList{"Alpha", "beta", "Gamma"}));

  // The steps build on each other: each expected list is the state after all events so far.
  // Nothing changes on the disk, so the rows follow from the events alone. Delta goes between beta
  // and Gamma, file.mp3 is no folder and adds no row, the rename to aardvark moves the row to the
  // front, and a second Alpha gives no duplicate.
  const struct {
    ShellEvent event;
    QStringList expected;
  } steps[] = {
      {{ShellEvent::Kind::Created, at("Delta"), {}, true}, {"Alpha", "beta", "Delta", "Gamma"}},
      {{ShellEvent::Kind::Created, at("file.mp3"), {}, false}, {"Alpha", "beta", "Delta", "Gamma"}},
      {{ShellEvent::Kind::Renamed, at("Delta"), at("aardvark"), true}, {"aardvark", "Alpha", "beta", "Gamma"}},
      {{ShellEvent::Kind::Deleted, at("Gamma"), {}, true}, {"aardvark", "Alpha", "beta"}},
      {{ShellEvent::Kind::Created, at("Alpha"), {}, true}, {"aardvark", "Alpha", "beta"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.event.path.toStdString());
    // The rows are compared right after this call without running the event loop, so the tree has
    // to follow an injected event before Inject returns.
    watcher.Inject(step.event);
    EXPECT_EQ(childNames(root), step.expected);
  }
  // A folder not read yet is only told that it may have children now.
  QStandardItem* inner = model.Reveal(at("beta/inner"));
  ASSERT_NE(inner, nullptr);
  watcher.Inject({ShellEvent::Kind::Created, at("beta/inner/deep"), {}, true});
  // Still no rows although an event named a child: the folder's children are read only when they
  // are asked for, and adding one row now would make a partly known folder look read.
  EXPECT_EQ(inner->rowCount(), 0);
}

// The kernel's events, through the watcher's notifier: a rename within the watched folder
// comes as one pair.
TEST_F(FolderTree, RealChangesOfAReadFolderReachTheTree) {
  TFolderTreeModel model(recycle.path(), &watcher);
  QStandardItem* root = model.AddRoot("test", dir.path());
  model.fetchMore(root->index());
  // The folder must be watched before the first change on the disk, or that change would pass
  // unseen and the waits below would run to their limit.
  ASSERT_TRUE(watcher.watchedFolders().contains(dir.path()));
  // Connected after the folder was read, so it records just the events of the three changes below.
  QSignalSpy spy(&watcher, &platform::ShellWatcher::changed);

  ASSERT_TRUE(QDir(dir.path()).mkdir("New"));
  // Runs the event loop until the row is there or the limit is reached. Waiting after each change
  // means that the tree knows "New" before it is renamed, and that the events come in a fixed
  // order.
  EXPECT_TRUE(QTest::qWaitFor([&] { return childNames(root).contains("New"); }, kEventCeilingMs));
  ASSERT_TRUE(QDir(dir.path()).rename("New", "Renamed"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return childNames(root).contains("Renamed"); }, kEventCeilingMs));
  // Checked without a wait: once the new name is there the old row must be gone already, as both
  // come from the same event.
  EXPECT_FALSE(childNames(root).contains("New"));
  ASSERT_TRUE(QDir(dir.path()).rmdir("Renamed"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !childNames(root).contains("Renamed"); }, kEventCeilingMs));

  QStringList kinds;
  // Each entry of the spy holds the arguments of one emission, and the event is the first of them.
  for (const auto& args : spy) {
    const auto event = args.at(0).value<ShellEvent>();
    kinds << QString::number(int(event.kind));
    if (event.kind == ShellEvent::Kind::Renamed) {
      EXPECT_EQ(event.path, at("New"));
      EXPECT_EQ(event.newPath, at("Renamed"));
    }
  }
  // The whole list is compared, so an extra or missing event fails too. A rename that came as a
  // delete and a create would give 0, 1, 0, 1 instead of 0, 2, 1.
  EXPECT_EQ(kinds, (QStringList{"0", "2", "1"})) << "created, renamed as one pair, deleted";
}

TEST_F(FolderTree, SelectionLoadsTheFolderAndCommandsActOnIt) {
  FakeMainForm main;
  TAudioExplorerTreeFrame frame(nullptr, &watcher, recycle.path());
  // Added before Initialize, yet the model's first row is still Home, and that is the one
  // Initialize selects.
  frame.Model()->AddRoot("test", dir.path());
  frame.Initialize(&main, nullptr);
  frame.resize(320, 420);
  frame.show();

  auto* tree = frame.findChild<QTreeView*>("AFEShellTree");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(frame.Model()->index(0, 0).data().toString(), QStringLiteral("Home"));
  EXPECT_EQ(frame.CurrentFolder(), QDir::homePath() + "/") << "the first root is selected";

  // The recycle root lists the program's recycle folder.
  const auto roots = frame.Model()->findItems("Vantor2 Recycle Bin");
  // Stops here unless there is exactly one such root, because the next line takes the first
  // element.
  ASSERT_EQ(roots.size(), 1);
  tree->setCurrentIndex(roots[0]->index());
  EXPECT_EQ(frame.CurrentFolder(), recycle.path() + "/");

  ASSERT_TRUE(frame.BrowseTo(at("beta/inner")));
  EXPECT_EQ(frame.CurrentFolder(), at("beta/inner") + "/");
  // Walks from the selected folder up to its root and expands every item on the way, so the whole
  // branch is open in the screenshot.
  for (QModelIndex i = tree->currentIndex(); i.isValid(); i = i.parent()) tree->expand(i);
  // Lets the pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  SaveShot(&frame, QStringLiteral("folder_tree"));

  // New folder, rename and delete (to the recycle folder) through the scripted dialogs.
  ASSERT_TRUE(frame.BrowseTo(at("Alpha")));
  // The answer has to be in place before the trigger, since the command asks for the name while
  // trigger is still running and the result is checked straight after it.
  dialogs.inputs = {"Made"};
  frame.findChild<QAction*>("actNewFolder")->trigger();
  EXPECT_TRUE(QFileInfo(at("Alpha/Made")).isDir());
  // Joined to Alpha this name would lead to a folder beside Alpha, at("escape"), which is why the
  // check looks there and not inside Alpha.
  dialogs.inputs = {"../escape"};
  frame.findChild<QAction*>("actNewFolder")->trigger();
  EXPECT_FALSE(QFileInfo::exists(at("escape")));
  dialogs.inputs = {"Omega"};
  frame.findChild<QAction*>("actRenameFolder")->trigger();
  // Made was created inside Alpha, so finding it under Omega shows that the folder itself was
  // renamed with its contents, not that an empty one was made.
  EXPECT_TRUE(QFileInfo(at("Omega/Made")).isDir());
  // The disk has changed already, but the tree may take until the watcher's event arrives.
  // BrowseTo needs the Omega item, so the test waits for it first.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.Model()->ItemsOf(at("Omega")).isEmpty(); }, kEventCeilingMs));
  ASSERT_TRUE(frame.BrowseTo(at("Omega")));
  dialogs.answers = {platform::Yes};
  frame.findChild<QAction*>("actDeleteFolder")->trigger();
  EXPECT_FALSE(QFileInfo::exists(at("Omega")));
  // Deleting moves the folder with its contents into the recycle folder, where it keeps its name.
  EXPECT_TRUE(QFileInfo(recycle.filePath("Omega/Made")).isDir());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.Model()->ItemsOf(at("Omega")).isEmpty(); }, kEventCeilingMs));
}

// The folder commands follow the selected item: only an existing folder can be renamed,
// deleted, kept as a shortcut or made a playlist of; roots keep their names.
TEST_F(FolderTree, FolderCommandsAreEnabledOnlyForExistingFolders) {
  FakeMainForm main;
  TAudioExplorerTreeFrame frame(nullptr, &watcher, recycle.path());
  QStandardItem* root = frame.Model()->AddRoot("test", dir.path());
  // This path is never created. The root still gets an item that can be selected, which gives the
  // case of an item whose folder does not exist.
  QStandardItem* gone = frame.Model()->AddRoot("gone", dir.filePath("missing"));
  frame.Initialize(&main, nullptr);
  auto* tree = frame.findChild<QTreeView*>("AFEShellTree");
  const QStringList names{"actRenameFolder", "actDeleteFolder", "actNewShortCut", "actCreateSinglePlaylist",
                          "actCreateRecursePlaylist"};
  // Reads the actions in the order of names, so each position matches the same position in the
  // expected lists. The states are looked up anew at each call.
  auto enabled = [&] {
    QList<bool> result;
    for (const QString& name : names) result << frame.findChild<QAction*>(name)->isEnabled();
    return result;
  };
  // The order matters: the last case follows a root that disabled everything, so it shows that the
  // commands come back. An ASSERT in a select function leaves only that function; the loop goes on
  // and the comparison of the states still runs.
  const struct {
    const char* what;
    std::function<void()> select;
    QList<bool> expected;  // rename, delete, shortcut, single playlist, recursive playlist
  } cases[] = {
      {"a subfolder", [&] { ASSERT_TRUE(frame.BrowseTo(at("Alpha"))); }, {true, true, true, true, true}},
      {"a root folder", [&] { tree->setCurrentIndex(root->index()); }, {false, false, true, true, true}},
      {"a root without its folder", [&] { tree->setCurrentIndex(gone->index()); }, {false, false, false, false, false}},
      {"a subfolder again", [&] { ASSERT_TRUE(frame.BrowseTo(at("Gamma"))); }, {true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    c.select();
    EXPECT_EQ(enabled(), c.expected) << c.what;
  }
  // Gamma is still selected after the loop, so the folder is known to be set before the next step
  // empties it. An old path kept by mistake would show there.
  EXPECT_TRUE(frame.CurrentFolder().endsWith("Gamma/"));
  tree->setCurrentIndex(gone->index());
  EXPECT_TRUE(frame.CurrentFolder().isEmpty()) << "nothing to list without a folder";
}

// Copy and move through the folder browser: an existing folder of the same name is never
// replaced, and a folder is never put into itself.
TEST_F(FolderTree, CopyAndMoveIntoAPickedFolderNeverReplace) {
  FakeMainForm main;
  TAudioExplorerTreeFrame frame(nullptr, &watcher, recycle.path());
  frame.Model()->AddRoot("test", dir.path());
  frame.Initialize(&main, nullptr);
  QFile song(at("Alpha/song.mp3"));
  ASSERT_TRUE(song.open(QIODevice::WriteOnly) && song.write("alpha") == 5);
  song.close();
  // The folder is left empty: a song.mp3 turning up in it could come only from the copy replacing
  // it or merging into it.
  ASSERT_TRUE(QDir().mkpath(at("Gamma/Alpha")));  // already there: must survive

  auto* browser = frame.findChild<TKZRFolderDialog*>("KZRFolderDialog");
  ASSERT_NE(browser, nullptr);
  // The handler below holds this by reference, so changing it before a command decides what the
  // same handler does in the next dialog.
  QString pick;  // the folder the user picks; empty cancels
  // Plays the user while the command is still running: it selects the folder in the dialog's tree
  // and clicks OK. If the tree or its file system model is not found it rejects, so the dialog
  // closes instead of waiting for input.
  QObject::connect(browser, &TKZRFolderDialog::OnInitialized, browser, [&](TKZRFolderDialog*, QDialog* window) {
    auto* tree = window->findChild<QTreeView*>("FolderTree");
    auto* model = tree ? qobject_cast<QFileSystemModel*>(tree->model()) : nullptr;
    if (pick.isEmpty() || !model) return window->reject();
    tree->setCurrentIndex(model->index(pick));
    QTest::mouseClick(window->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
  });

  ASSERT_TRUE(frame.BrowseTo(at("Alpha")));
  pick = at("Gamma");
  frame.findChild<QAction*>("actCopyFolder")->trigger();
  EXPECT_TRUE(QFileInfo(at("Gamma/Alpha")).isDir());
  EXPECT_FALSE(QFileInfo::exists(at("Gamma/Alpha/song.mp3"))) << "the existing folder was replaced";
  // Gamma already has an Alpha, so the copy takes the numbered name Alpha(1) beside it.
  EXPECT_TRUE(QFileInfo(at("Gamma/Alpha(1)/song.mp3")).isFile());
  EXPECT_TRUE(QFileInfo(at("Alpha/song.mp3")).isFile()) << "a copy keeps the source";

  pick.clear();  // cancelled: nothing happens
  frame.findChild<QAction*>("actMoveFolder")->trigger();
  EXPECT_TRUE(QFileInfo(at("Alpha/song.mp3")).isFile());

  // The source is Alpha and the target lies inside it, so an accepted copy would end up as
  // Alpha/Alpha/Alpha, the path checked below.
  pick = at("Alpha/Alpha");  // into itself: refused with a message
  // The folder has to exist before the dialog opens, or its model would have no item to select.
  ASSERT_TRUE(QDir().mkpath(pick));
  // Emptied so that the count below covers the messages of this one command.
  dialogs.shown.clear();
  frame.findChild<QAction*>("actCopyFolder")->trigger();
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(at("Alpha/Alpha/Alpha")));

  // beta has no Alpha yet, so the moved folder keeps its plain name. Both sides are checked: the
  // source is gone and the song arrived with it.
  pick = at("beta");
  frame.findChild<QAction*>("actMoveFolder")->trigger();
  EXPECT_FALSE(QFileInfo::exists(at("Alpha")));
  EXPECT_TRUE(QFileInfo(at("beta/Alpha/song.mp3")).isFile());
}

// Records each shortcut the tree hands to the main window as "caption=path", so one list shows
// both the number of calls and their values.
class ShortcutMainForm : public FakeMainForm {
 public:
  QStringList added;
  void AddNavigateShortcut(const QString& caption, const QString& path) override { added << caption + "=" + path; }
};

// The folder commands that store into the standard database: a tree over a temporary folder.
class FolderTreeShortcut : public StandardDatabase {
 protected:
  ScriptedDialogs dialogs;
  QTemporaryDir dir, recycle;
  platform::ShellWatcher watcher;

  // The root is added before Initialize so that a stored folder below it can be selected there.
  // The tree writes its last folder when it is destroyed, so the main form and the database module
  // must outlive it; the tests declare both before the tree.
  std::unique_ptr<TAudioExplorerTreeFrame> Tree(IMainForm& main) {
    auto frame = std::make_unique<TAudioExplorerTreeFrame>(nullptr, &watcher, recycle.path());
    frame->Model()->AddRoot("test", dir.path());
    frame->Initialize(&main, nullptr);
    return frame;
  }
};

// "New Shortcut" stores the folder's caption and path; a name taken already is refused by the
// database module and the main window gets nothing.
TEST_F(FolderTreeShortcut, NewShortcutStoresTheFolderOnce) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("Alpha"));
  auto module = Start();
  ShortcutMainForm main;
  // The main form gets a plain pointer while the unique_ptr keeps the ownership. It is set before
  // the tree is made, so the module is there when the tree is initialized.
  main.standardDataModule = module.get();
  auto tree = Tree(main);
  TAudioExplorerTreeFrame& frame = *tree;
  ASSERT_TRUE(frame.BrowseTo(dir.filePath("Alpha")));
  auto* action = frame.findChild<QAction*>("actNewShortCut");
  ASSERT_TRUE(action->isEnabled());
  action->trigger();
  EXPECT_EQ(main.added, QStringList{"Alpha=" + frame.SelectedPath()});
  EXPECT_EQ(module->GetShortcutPath("Alpha"), frame.SelectedPath());
  // The same folder again, so the name Alpha is taken: the count stays at one and a message is
  // shown.
  action->trigger();
  EXPECT_EQ(main.added.size(), 1);
  EXPECT_FALSE(dialogs.shown.isEmpty()) << "the taken name is reported";
}

// The folder selected when the tree goes is where the next tree opens.
TEST_F(FolderTreeShortcut, TheLastFolderIsStoredAndOpenedAgain) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("Alpha/inner"));
  auto module = Start();
  FakeMainForm main;
  main.standardDataModule = module.get();
  QString selected;
  {
    // The block ends the tree's life on purpose: the folder is stored when the tree is destroyed,
    // so the setting can be read only after the closing brace.
    auto tree = Tree(main);
    ASSERT_TRUE(tree->BrowseTo(dir.filePath("Alpha/inner")));
    selected = tree->SelectedPath();
  }
  EXPECT_EQ(module->RegVantor->GetMP3ELastPath(), selected);
  auto tree = Tree(main);
  // No BrowseTo comes before this, so the selection can come only from the stored path.
  EXPECT_EQ(tree->SelectedPath(), selected);
}

// Adding a folder's files to a new playlist shows the progress window, without a Cancel
// button, one step per file, and closes it at the end.
class ProgressMainForm : public FakeMainForm {
 public:
  TGeneralDataModule general;
  QList<bool> progressOpen;
  TGeneralDataModule* GetGeneralDataModule() override { return &general; }
  // Notes at each call whether the progress window is open, so the list's length is the number of
  // calls and its values tell the state at each of them.
  void ProcessMessages() override { progressOpen << general.HasProgress(); }
};

TEST_F(FolderTreeShortcut, PlaylistFromAFolderShowsProgressPerFile) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("Many"));
  // The number is chosen for the interval of 20: 45 files contain two full groups, after 20 and
  // after 40, which gives the two entries expected below. The names run from 00.mp3 to 44.mp3.
  for (int i = 0; i < 45; ++i) {
    QFile f(dir.filePath(QString("Many/%1.mp3").arg(i, 2, 10, QChar('0'))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("data") == 4);
  }
  auto module = Start();
  ProgressMainForm main;
  main.standardDataModule = module.get();
  auto tree = Tree(main);
  ASSERT_TRUE(tree->BrowseTo(dir.filePath("Many")));
  tree->findChild<QAction*>("actCreateSinglePlaylist")->trigger();
  EXPECT_EQ(main.progressOpen, (QList<bool>{true, true})) << "open while adding, messages every 20 files";
  EXPECT_FALSE(main.general.HasProgress()) << "closed at the end";
  ASSERT_NE(module->GetLastPlaylist(), nullptr);
  EXPECT_EQ(module->GetLastPlaylist()->GetCount(), 45);
}

// Stands in for the desktop's file manager: records the folders it is asked to show.
// "Explore" shows the selected folder in the desktop's file manager; an item without a
// folder behind it (the drives list) shows nothing.
TEST_F(FolderTree, ExploreShowsTheSelectedFolder) {
  DesktopRecorder desktop;
  FakeMainForm main;
  TAudioExplorerTreeFrame frame(nullptr, &watcher, recycle.path());
  frame.Model()->AddRoot("test", dir.path());
  frame.Initialize(&main, nullptr);
  auto* explore = frame.findChild<QAction*>("actExplore");
  ASSERT_TRUE(frame.BrowseTo(at("beta/inner")));
  ASSERT_TRUE(explore->isEnabled());
  explore->trigger();
  ASSERT_EQ(desktop.opened.size(), 1);
  // Both paths are cleaned first, so a trailing slash on either side makes no difference.
  EXPECT_EQ(QDir::cleanPath(desktop.opened[0].toLocalFile()), QDir::cleanPath(at("beta/inner")));
  // An invalid index leaves the tree without a current item, and a further trigger must not add to
  // the one folder recorded.
  frame.findChild<QTreeView*>("AFEShellTree")->setCurrentIndex({});
  explore->trigger();
  EXPECT_EQ(desktop.opened.size(), 1);
}

// A playlist from a folder takes the folder's name, or the first free "name(n)" when taken;
// it holds the folder's audio files, mask by mask (sub-folders too when recursive); a folder
// without audio files makes none.
TEST_F(FolderTreeShortcut, PlaylistFromAFolderTakesAFreeName) {
  // Each file has a role: b.OGG tests the letter case, notes.txt must be left out, sub/c.mpc may
  // appear only in the recursive list, and Empty holds nothing but a text file.
  for (const char* file : {"Live/a.mp3", "Live/b.OGG", "Live/notes.txt", "Live/sub/c.mpc", "Empty/readme.txt"}) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(file)).path()));
    QFile f(dir.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("data") == 4);
  }
  auto module = Start();
  module->InsertPlaylist("Live", "", "");
  // Written in lower case to show that names are compared without regard to case: Live and Live(1)
  // both count as taken, so the first free name is Live(2).
  module->InsertPlaylist("live(1)", "", "");
  FakeMainForm main;
  main.standardDataModule = module.get();
  auto tree = Tree(main);
  TAudioExplorerTreeFrame& frame = *tree;
  const auto files = [](const TPlaylistEx* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << QFileInfo(list->GetItem(i)->FileName).fileName();
    return names;
  };

  ASSERT_TRUE(frame.BrowseTo(dir.filePath("Live")));
  frame.findChild<QAction*>("actCreateSinglePlaylist")->trigger();
  const TPlaylistEx* single = module->GetLastPlaylist();
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->DisplayName, "Live(2)");
  EXPECT_EQ(single->Comment, "Auto created Playlist");
  EXPECT_EQ(files(single), (QStringList{"a.mp3", "b.OGG"}));
  frame.findChild<QAction*>("actCreateRecursePlaylist")->trigger();
  EXPECT_EQ(module->GetLastPlaylist()->DisplayName, "Live(3)");
  // The order shows that one mask goes through all folders before the next begins: c.mpc from the
  // sub-folder comes before b.OGG from the folder itself.
  EXPECT_EQ(files(module->GetLastPlaylist()), (QStringList{"a.mp3", "c.mpc", "b.OGG"})) << "gathered mask by mask";

  const int count = module->GetPlaylistCount();
  ASSERT_TRUE(frame.BrowseTo(dir.filePath("Empty")));
  frame.findChild<QAction*>("actCreateRecursePlaylist")->trigger();
  EXPECT_EQ(module->GetPlaylistCount(), count);
}

// A folder's name longer than a playlist's name (64 characters) gives the playlist its first
// 64, numbered within them when taken, rather than a refusal of the database.
TEST_F(FolderTreeShortcut, PlaylistFromAFolderOfALongNameTakesItsBeginning) {
  const QString name = QString(70, u'n');
  ASSERT_TRUE(QDir(dir.path()).mkpath(name));
  {
    // The block closes the file, so its bytes are written before the command looks at the folder.
    QFile song(dir.filePath(name + "/a.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly) && song.write("data") == 4);
  }
  auto module = Start();
  FakeMainForm main;
  main.standardDataModule = module.get();
  auto tree = Tree(main);
  ASSERT_TRUE(tree->BrowseTo(dir.filePath(name)));
  // The first round cuts 70 characters to 64. In the second that name is taken, and "(1)" needs 3
  // characters, so 61 letters remain: 61 + 3 = 64.
  for (const QString& expected : {QString(64, u'n'), QString(61, u'n') + "(1)"}) {
    tree->findChild<QAction*>("actCreateSinglePlaylist")->trigger();
    const TPlaylistEx* made = module->GetLastPlaylist();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->DisplayName, expected);
    EXPECT_EQ(made->GetCount(), 1);
  }
  EXPECT_TRUE(QApplication::overrideCursor() == nullptr) << "the wait cursor went with the command";
}

// "Search for cover" opens the cover search with the folder's name as the artist.
TEST_F(FolderTree, SearchForCoverTakesTheFolderNameAsArtist) {
  FakeMainForm main;
  TAudioExplorerTreeFrame frame(nullptr, &watcher, recycle.path());
  frame.Model()->AddRoot("test", dir.path());
  frame.Initialize(&main, nullptr);
  ASSERT_TRUE(frame.BrowseTo(at("Gamma")));
  auto* action = frame.findChild<QAction*>("actDownloadCover");
  ASSERT_TRUE(action->isEnabled());
  // The start values differ from anything the window could hold here, so a window that never
  // opened fails both checks, including the one for an empty album.
  QString artist = "not shown", album = "not shown";
  // Queued before the trigger because trigger does not return while the modal window is open. The
  // window's own event loop runs this function, which reads the fields and closes it.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TGetInternetCoverBaseForm*>(QApplication::activeModalWidget());
    if (!form) return;
    artist = form->ArtistEdit->text();
    album = form->AlbumEdit->text();
    form->reject();
  });
  action->trigger();
  EXPECT_EQ(artist, "Gamma");
  EXPECT_EQ(album, "");
}

}  // namespace


// Tree drags are refused on the selected folder itself, even when it is written with a trailing
// slash, while files of the list may be dropped there. The last flag of a drag is the Ctrl key,
// which turns "Move" into "Copy" in the status text.
TEST_F(FolderTree, DragOverAcceptsListFilesAndFoldersOntoOtherExistingFolders) {
  const QString selected = at("Alpha");
  const struct {
    const char* what;
    TFolderTreeDrag drag;
    bool accepted;
    QString status;
  } cases[] = {
      {"files of the list onto a folder", {"MP3ExplorerListView", false, selected, "Gamma", at("Gamma"), false}, true,
       ""},
      {"files of the list onto the selected folder", {"MP3ExplorerListView", false, selected, "Alpha", selected, true},
       true, ""},
      {"files of the list onto an item without a path", {"MP3ExplorerListView", false, selected, "Drives", "", false},
       false, ""},
      {"files of the list onto a file", {"MP3ExplorerListView", false, selected, "a.mp3", at("a.mp3"), false}, false,
       ""},
      {"move onto another folder", {"AFEShellTree", true, selected, "Gamma", at("Gamma"), false}, true,
       "Move \"Gamma\" to \"" + selected + "\""},
      {"copy with Ctrl", {"AFEShellTree", true, selected, "inner", at("beta/inner"), true}, true,
       "Copy \"inner\" to \"" + selected + "\""},
      {"onto the selected folder", {"AFEShellTree", true, selected, "Alpha", selected + "/", false}, false, ""},
      {"onto a folder that is gone", {"AFEShellTree", true, selected, "Gone", at("Gone"), false}, false, ""},
      {"onto an item without a path", {"AFEShellTree", true, selected, "Drives", "", false}, false, ""},
      {"onto a file", {"AFEShellTree", true, selected, "a.mp3", at("a.mp3"), false}, false, ""},
      {"from another widget", {"SomethingElse", false, selected, "Gamma", at("Gamma"), false}, false, ""},
  };
  // The file must really exist for the "onto a file" cases: otherwise they would be refused as
  // missing paths and would not test the difference between a file and a folder.
  QFile file(at("a.mp3"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with a text no case expects, so a refused drag must empty the status and not just
    // leave it alone.
    QString status = "stale";
    EXPECT_EQ(AFEShellTreeDragOver(c.drag, status), c.accepted);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_EQ(FolderDropOperation(true), "COPY");
  EXPECT_EQ(FolderDropOperation(false), "MOVE");
}

TEST(FolderTreeDrag, MenuFlagRefusesOneDragAndIsCleared) {
  const struct {
    bool flag;
    bool allowed;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    // A copy of the table's value, since the call changes the flag it is given. A set flag refuses
    // one drag and is cleared, so the next drag would be allowed again.
    bool flag = c.flag;
    EXPECT_EQ(AFEShellTreeDragAllowed(flag), c.allowed);
    EXPECT_FALSE(flag);
  }
}
