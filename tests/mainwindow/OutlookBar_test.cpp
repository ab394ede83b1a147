/*
 * Drives an outlook bar over a real database module and checks what the user would meet: captions,
 * tool tips, the selected item and the signals sent. Shortcuts pass from the module into the bar's
 * tool buttons on LoadShortcuts or on an accepted drop, while task and view items are made from
 * actions. The fixture starts the module for each test, but a test calls MakeBar itself, so it can
 * fill the database first. Folders are created on disk, because a drop is judged by what exists
 * there.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include "mainwindow/OutlookBarUnit.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/standard_database_fixture.h"
#include "explorer/FolderTreeModel.h"
#include "support/fake_main_form.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"

namespace {

class Outlook : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start({}, &main);
    // Folder() builds its paths on this directory, so a test stops here if it could not be made.
    ASSERT_TRUE(folders.isValid());
  }
  void TearDown() override {
    // The bar was given a raw pointer to the module, so it has to go first.
    bar.reset();
    module.reset();
  }
  // Without a parent widget the unique_ptr is the bar's sole owner.
  void MakeBar() { bar = std::make_unique<TOutlookBar>(nullptr, module.get()); }
  // The path is returned without a trailing slash, the form in which the tests expect it to be
  // stored.
  QString Folder(const QString& name) {
    QDir(folders.path()).mkpath(name);
    return folders.path() + QLatin1Char('/') + name;
  }
  QStringList Captions(int group) {
    QStringList captions;
    for (QToolButton* item : bar->Items(group)) captions << item->text();
    return captions;
  }
  // Drags Urls onto the bar and drops them; whether the bar took the drag and the drop.
  std::pair<bool, bool> Drop(const QList<QUrl>& urls) {
    // Both events merely point to this data, so it must outlive them. sendEvent delivers before it
    // returns, which makes a local sufficient.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar.get(), &enter);
    // Sent even after a refused enter, which a real drag would not do: the drop has to make its
    // own check.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar.get(), &drop);
    return {enter.isAccepted(), drop.isAccepted()};
  }

  FakeMainForm main;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  std::unique_ptr<TOutlookBar> bar;
  QTemporaryDir folders;
};

TEST_F(Outlook, ShortcutsComeFromTheDatabaseAndNavigateToTheirStoredPath) {
  const QString music = Folder(QStringLiteral("Music")), talks = Folder(QStringLiteral("Talks"));
  ASSERT_TRUE(module->AddShortcut(QStringLiteral("Music"), music));
  ASSERT_TRUE(module->AddShortcut(QStringLiteral("Talks"), talks));
  MakeBar();
  EXPECT_EQ(bar->objectName(), QStringLiteral("OutlookBar"));
  // The groups are there before any shortcut is loaded: views at 0, shortcuts at 1, tasks at 2.
  EXPECT_EQ(bar->count(), 3);
  bar->LoadShortcuts();
  EXPECT_EQ(Captions(TOutlookBar::ShortcutsGroup), (QStringList{"Music", "Talks"}));
  EXPECT_EQ(bar->Items(TOutlookBar::ShortcutsGroup)[1]->toolTip(), QStringLiteral("Navigate to ") + talks);

  // The path is looked up when the item is clicked: a changed path is followed.
  const QString moved = Folder(QStringLiteral("Moved"));
  // The name stays the same and LoadShortcuts is not called again, so the item clicked below is
  // still the one built with the old path.
  ASSERT_TRUE(module->UpdateShortcut(QStringLiteral("Talks"), QStringLiteral("Talks"), moved));
  QSignalSpy navigate(bar.get(), &TOutlookBar::NavigateTo);
  bar->Items(TOutlookBar::ShortcutsGroup)[1]->click();
  ASSERT_EQ(navigate.size(), 1);
  EXPECT_EQ(navigate[0][0].toString(), moved);
  EXPECT_EQ(bar->SelectedItem(), bar->Items(TOutlookBar::ShortcutsGroup)[1]);

  // Loading again replaces the group.
  ASSERT_TRUE(module->DeleteShortcut(QStringLiteral("Music")));
  bar->LoadShortcuts();
  EXPECT_EQ(Captions(TOutlookBar::ShortcutsGroup), QStringList{"Talks"});
  // The selected Talks button was replaced with the rest of the group. The new one has the same
  // caption but does not inherit the selection.
  EXPECT_EQ(bar->SelectedItem(), nullptr);
}

TEST_F(Outlook, DroppedLocalFoldersBecomeShortcutsAndAnythingElseIsRefused) {
  // Has to be in place before the drops, since adding Rock a second time brings up a message.
  ScriptedDialogs dialogs;
  MakeBar();
  const QString rock = Folder(QStringLiteral("Rock")), jazz = Folder(QStringLiteral("Jazz"));
  const QString file = folders.path() + QStringLiteral("/song.mp3");
  // Creates an empty file, so that its refusal comes from its being a file and not from its being
  // missing.
  QFile(file).open(QIODevice::WriteOnly);

  // The cases share one bar and run in order, so captions add up. Jazz with a file is refused
  // whole: Jazz appears only in the last case. There the drop counts as accepted although Rock,
  // already present, adds nothing.
  const struct {
    const char* what;
    QList<QUrl> urls;
    bool accepted;
    QStringList captions;  // group 1 afterwards
  } cases[] = {
      {"a local folder", {QUrl::fromLocalFile(rock)}, true, {"Rock"}},
      {"a file", {QUrl::fromLocalFile(file)}, false, {"Rock"}},
      {"a folder with a file", {QUrl::fromLocalFile(jazz), QUrl::fromLocalFile(file)}, false, {"Rock"}},
      {"a missing folder", {QUrl::fromLocalFile(folders.path() + "/none")}, false, {"Rock"}},
      {"a web address", {QUrl(QStringLiteral("https://example.org/music/"))}, false, {"Rock"}},
      {"two folders", {QUrl::fromLocalFile(jazz + "/"), QUrl::fromLocalFile(rock)}, true, {"Rock", "Jazz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [entered, dropped] = Drop(c.urls);
    EXPECT_EQ(entered, c.accepted);
    EXPECT_EQ(dropped, c.accepted);
    EXPECT_EQ(Captions(TOutlookBar::ShortcutsGroup), c.captions);
  }
  EXPECT_EQ(module->GetShortcutPath(QStringLiteral("Rock")), rock);
  // Jazz was dropped with a trailing slash, and both its caption and its stored path come out
  // without it.
  EXPECT_EQ(module->GetShortcutPath(QStringLiteral("Jazz")), jazz);
  EXPECT_EQ(bar->Items(TOutlookBar::ShortcutsGroup)[0]->toolTip(), QStringLiteral("Navigate to ") + rock);
  // The second drop of Rock was refused by the module, with its own message.
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("A shortcut with that name already exists.")});
  QStringList names, paths;
  module->GetShortcuts(names, paths);
  EXPECT_EQ(names, (QStringList{"Rock", "Jazz"}));
}

TEST_F(Outlook, TheFolderTreesDragCarriesItsSelectedFolder) {
  const QString rock = Folder(QStringLiteral("Rock")), recycle = Folder(QStringLiteral("Recycle"));
  TFolderTreeModel model(recycle, nullptr);
  QStandardItem* rockItem = model.AddRoot(QStringLiteral("Rock music"), rock);
  // This path is never created on disk, unlike the one of Rock.
  QStandardItem* goneItem = model.AddRoot(QStringLiteral("Gone"), folders.path() + QStringLiteral("/gone"));
  QTreeView tree;
  tree.setModel(&model);
  QMimeData anything;  // the tree's drag carries its model's own data, not addresses
  // With no addresses in the data, the folder can come only from the current index of the view
  // that started the drag.
  anything.setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), QByteArray("x"));

  tree.setCurrentIndex(rockItem->index());
  // From here on the name means this result and hides the fixture's temporary directory.
  const auto folders = TOutlookBar::DroppedFolders(&anything, &tree);
  ASSERT_EQ(folders.size(), 1);
  // The caption is the text of the tree item, not the directory name Rock.
  EXPECT_EQ(folders[0].Caption, QStringLiteral("Rock music"));
  EXPECT_EQ(folders[0].Path, rock);

  tree.setCurrentIndex(goneItem->index());
  EXPECT_TRUE(TOutlookBar::DroppedFolders(&anything, &tree).isEmpty()) << "a folder that is no more";
  for (const QModelIndex& index : model.match(model.index(0, 0), TFolderTreeModel::RecycleRole, true)) {
    tree.setCurrentIndex(index);
    EXPECT_TRUE(TOutlookBar::DroppedFolders(&anything, &tree).isEmpty()) << "the recycle folder";
  }
  tree.setCurrentIndex({});
  EXPECT_TRUE(TOutlookBar::DroppedFolders(&anything, &tree).isEmpty()) << "nothing selected";

  // Another list's drag (the file list's) is no folder.
  QStandardItemModel other;
  // The text is the path of an existing folder, so the refusal rests on the kind of model and not
  // on the text.
  other.appendRow(new QStandardItem(rock));
  QTreeView list;
  list.setModel(&other);
  list.setCurrentIndex(other.index(0, 0));
  EXPECT_TRUE(TOutlookBar::DroppedFolders(&anything, &list).isEmpty());
}

TEST_F(Outlook, TaskAndViewItemsAreBoundToActions) {
  MakeBar();
  QAction open(QStringLiteral("Open")), scan(QStringLiteral("Scan"));
  QSignalSpy opened(&open, &QAction::triggered);
  bar->AddTaskShortcut(&open);
  bar->AddTaskShortcut(&scan);
  // A null action is ignored: two items are expected, not three.
  bar->AddTaskShortcut(nullptr);
  EXPECT_EQ(Captions(TOutlookBar::TasksGroup), (QStringList{"Open", "Scan"}));
  bar->Items(TOutlookBar::TasksGroup)[0]->click();
  EXPECT_EQ(opened.size(), 1);
  open.setEnabled(false);
  EXPECT_FALSE(bar->Items(TOutlookBar::TasksGroup)[0]->isEnabled()) << "the item follows its action";
  bar->ClearTaskShortcuts();
  EXPECT_TRUE(bar->Items(TOutlookBar::TasksGroup).isEmpty());

  // A task that switches the view replaces the tasks from within its own item's click.
  QAction switchView(QStringLiteral("Switch"));
  // This runs inside the button's click(). Deleting the button right here would leave click()
  // working on a destroyed object, so the bar has to postpone the deletion.
  QObject::connect(&switchView, &QAction::triggered, [&] {
    bar->ClearTaskShortcuts();
    bar->AddTaskShortcut(&scan);
  });
  bar->AddTaskShortcut(&switchView);
  // A QPointer turns null when its object is destroyed, which tells a postponed deletion from an
  // immediate one.
  QPointer<QToolButton> clicked = bar->Items(TOutlookBar::TasksGroup)[0];
  clicked->click();
  EXPECT_FALSE(clicked.isNull()) << "the clicked item outlives its own click";
  EXPECT_EQ(Captions(TOutlookBar::TasksGroup), QStringList{"Scan"});
  // No event loop runs in the test, so the postponed deletion has to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(clicked.isNull());

  QAction explorer(QStringLiteral("Explorer")), database(QStringLiteral("Database")), playlists(QStringLiteral("Playlists"));
  for (QAction* view : {&explorer, &database, &playlists}) bar->AddViewShortcut(view);
  bar->MarkViewItem(1);
  EXPECT_EQ(bar->SelectedItem(), bar->Items(TOutlookBar::ViewsGroup)[1]);
  // Clears the mark but not the bar's memory of the current view, which the last check of this
  // test relies on.
  bar->ClearOutlookSelection();
  EXPECT_EQ(bar->SelectedItem(), nullptr);

  // Changing the group is reported once; coming back to the views marks the current view.
  QSignalSpy groups(bar.get(), &TOutlookBar::GroupChanged);
  bar->setCurrentIndex(TOutlookBar::TasksGroup);
  bar->setCurrentIndex(TOutlookBar::TasksGroup);
  bar->setCurrentIndex(TOutlookBar::ViewsGroup);
  // Three calls give two reports, because the second one asks for the group already shown.
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0][0].toInt(), 2);
  EXPECT_EQ(groups[1][0].toInt(), 0);
  EXPECT_EQ(bar->SelectedItem(), bar->Items(TOutlookBar::ViewsGroup)[1]);
}

}  // namespace
