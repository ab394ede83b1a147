// The explorer's folder tree: shell change events (injected, and real ones from the kernel)
// reach the tree; selecting a folder loads it; the folder commands act on the selection.
// A screenshot of the pane is written into the build folder.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "controls/KZRFolderDialog.h"
#include "core/standard_database_fixture.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/FolderTreeModel.h"
#include "platform/shell_watcher.h"
#include "support/fake_main_form.h"
#include "support/scripted_dialogs.h"

namespace {

using platform::ShellEvent;

QStringList childNames(QStandardItem* item) {
  QStringList names;
  for (int row = 0; row < item->rowCount(); ++row) names << item->child(row)->text();
  return names;
}

class FolderTree : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QTemporaryDir recycle;
  platform::ShellWatcher watcher;
  ScriptedDialogs dialogs;

  void SetUp() override {
    for (const char* sub : {"Alpha", "beta/inner", "Gamma"}) ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
  }
  QString at(const QString& name) const { return dir.filePath(name); }
};

TEST_F(FolderTree, InjectedCreateRenameDeleteReachTheTree) {
  TFolderTreeModel model(recycle.path(), &watcher);
  QStandardItem* root = model.AddRoot("test", dir.path());
  ASSERT_EQ(model.Reveal(dir.path()), root);
  model.fetchMore(root->index());
  EXPECT_EQ(childNames(root), (QStringList{"Alpha", "beta", "Gamma"}));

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
    watcher.Inject(step.event);
    EXPECT_EQ(childNames(root), step.expected);
  }
  // A folder not read yet is only told that it may have children now.
  QStandardItem* inner = model.Reveal(at("beta/inner"));
  ASSERT_NE(inner, nullptr);
  watcher.Inject({ShellEvent::Kind::Created, at("beta/inner/deep"), {}, true});
  EXPECT_EQ(inner->rowCount(), 0);
}

// The kernel's events, through the watcher's notifier: a rename within the watched folder
// comes as one pair.
TEST_F(FolderTree, RealChangesOfAReadFolderReachTheTree) {
  TFolderTreeModel model(recycle.path(), &watcher);
  QStandardItem* root = model.AddRoot("test", dir.path());
  model.fetchMore(root->index());
  ASSERT_TRUE(watcher.watchedFolders().contains(dir.path()));
  QSignalSpy spy(&watcher, &platform::ShellWatcher::changed);

  ASSERT_TRUE(QDir(dir.path()).mkdir("New"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return childNames(root).contains("New"); }, 5000));
  ASSERT_TRUE(QDir(dir.path()).rename("New", "Renamed"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return childNames(root).contains("Renamed"); }, 5000));
  EXPECT_FALSE(childNames(root).contains("New"));
  ASSERT_TRUE(QDir(dir.path()).rmdir("Renamed"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !childNames(root).contains("Renamed"); }, 5000));

  QStringList kinds;
  for (const auto& args : spy) {
    const auto event = args.at(0).value<ShellEvent>();
    kinds << QString::number(int(event.kind));
    if (event.kind == ShellEvent::Kind::Renamed) {
      EXPECT_EQ(event.path, at("New"));
      EXPECT_EQ(event.newPath, at("Renamed"));
    }
  }
  EXPECT_EQ(kinds, (QStringList{"0", "2", "1"})) << "created, renamed as one pair, deleted";
}

TEST_F(FolderTree, SelectionLoadsTheFolderAndCommandsActOnIt) {
  FakeMainForm main;
  TAudioExplorerTreeFrame frame(nullptr, &watcher, recycle.path());
  frame.Model()->AddRoot("test", dir.path());
  frame.Initialize(&main, nullptr);
  frame.resize(320, 420);
  frame.show();

  auto* tree = frame.findChild<QTreeView*>("AFEShellTree");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(frame.Model()->index(0, 0).data().toString(), QStringLiteral("Home"));
  EXPECT_EQ(frame.CurrentFolder(), QDir::homePath() + "/") << "the first root is selected";

  // The recycle root lists the program's recycle folder.
  const auto roots = frame.Model()->findItems("Vantor Recycle Bin");
  ASSERT_EQ(roots.size(), 1);
  tree->setCurrentIndex(roots[0]->index());
  EXPECT_EQ(frame.CurrentFolder(), recycle.path() + "/");

  ASSERT_TRUE(frame.BrowseTo(at("beta/inner")));
  EXPECT_EQ(frame.CurrentFolder(), at("beta/inner") + "/");
  for (QModelIndex i = tree->currentIndex(); i.isValid(); i = i.parent()) tree->expand(i);
  QApplication::processEvents();
  const QString shot = QStringLiteral(VANTOR_BINARY_DIR "/screenshots/folder_tree.png");
  QDir().mkpath(QFileInfo(shot).path());
  const QImage image = frame.grab().toImage();
  ASSERT_TRUE(image.save(shot));
  EXPECT_GT(image.width(), 100);

  // New folder, rename and delete (to the recycle folder) through the scripted dialogs.
  ASSERT_TRUE(frame.BrowseTo(at("Alpha")));
  dialogs.inputs = {"Made"};
  frame.findChild<QAction*>("actNewFolder")->trigger();
  EXPECT_TRUE(QFileInfo(at("Alpha/Made")).isDir());
  dialogs.inputs = {"../escape"};
  frame.findChild<QAction*>("actNewFolder")->trigger();
  EXPECT_FALSE(QFileInfo::exists(at("escape")));
  dialogs.inputs = {"Omega"};
  frame.findChild<QAction*>("actRenameFolder")->trigger();
  EXPECT_TRUE(QFileInfo(at("Omega/Made")).isDir());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.Model()->ItemsOf(at("Omega")).isEmpty(); }, 5000));
  ASSERT_TRUE(frame.BrowseTo(at("Omega")));
  dialogs.answers = {platform::Yes};
  frame.findChild<QAction*>("actDeleteFolder")->trigger();
  EXPECT_FALSE(QFileInfo::exists(at("Omega")));
  EXPECT_TRUE(QFileInfo(recycle.filePath("Omega/Made")).isDir());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.Model()->ItemsOf(at("Omega")).isEmpty(); }, 5000));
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
  ASSERT_TRUE(QDir().mkpath(at("Gamma/Alpha")));  // already there: must survive

  auto* browser = frame.findChild<TKZRFolderDialog*>("KZRFolderDialog");
  ASSERT_NE(browser, nullptr);
  QString pick;  // the folder the user picks; empty cancels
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
  EXPECT_TRUE(QFileInfo(at("Gamma/Alpha(1)/song.mp3")).isFile());
  EXPECT_TRUE(QFileInfo(at("Alpha/song.mp3")).isFile()) << "a copy keeps the source";

  pick.clear();  // cancelled: nothing happens
  frame.findChild<QAction*>("actMoveFolder")->trigger();
  EXPECT_TRUE(QFileInfo(at("Alpha/song.mp3")).isFile());

  pick = at("Alpha/Alpha");  // into itself: refused with a message
  ASSERT_TRUE(QDir().mkpath(pick));
  dialogs.shown.clear();
  frame.findChild<QAction*>("actCopyFolder")->trigger();
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(at("Alpha/Alpha/Alpha")));

  pick = at("beta");
  frame.findChild<QAction*>("actMoveFolder")->trigger();
  EXPECT_FALSE(QFileInfo::exists(at("Alpha")));
  EXPECT_TRUE(QFileInfo(at("beta/Alpha/song.mp3")).isFile());
}

class ShortcutMainForm : public FakeMainForm {
 public:
  QStringList added;
  void AddNavigateShortcut(const QString& caption, const QString& path) override { added << caption + "=" + path; }
};

class FolderTreeShortcut : public StandardDatabase {};

// "New Shortcut" stores the folder's caption and path; a name taken already is refused by the
// database module and the main window gets nothing.
TEST_F(FolderTreeShortcut, NewShortcutStoresTheFolderOnce) {
  ScriptedDialogs dialogs;
  QTemporaryDir dir, recycle;
  ASSERT_TRUE(QDir(dir.path()).mkpath("Alpha"));
  auto module = Start();
  ShortcutMainForm main;
  main.standardDataModule = module.get();
  platform::ShellWatcher watcher;
  TAudioExplorerTreeFrame frame(nullptr, &watcher, recycle.path());
  frame.Model()->AddRoot("test", dir.path());
  frame.Initialize(&main, nullptr);
  ASSERT_TRUE(frame.BrowseTo(dir.filePath("Alpha")));
  auto* action = frame.findChild<QAction*>("actNewShortCut");
  ASSERT_TRUE(action->isEnabled());
  action->trigger();
  EXPECT_EQ(main.added, QStringList{"Alpha=" + frame.SelectedPath()});
  EXPECT_EQ(module->GetShortcutPath("Alpha"), frame.SelectedPath());
  action->trigger();
  EXPECT_EQ(main.added.size(), 1);
  EXPECT_FALSE(dialogs.shown.isEmpty()) << "the taken name is reported";
}

}  // namespace
