// The folder explorer's tree in the real main window: a folder chosen there loads under the
// shared progress window, whose Cancel button (or closing it) stops the load while the
// window goes on handling events; files of the list dropped onto a folder of the tree are
// moved, or copied with Ctrl, as the Move and Copy commands put them.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include "mainwindow/MainFormView.h"
#include "core/ProgressFormUnitEx.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/FolderTreeModel.h"
#include "explorer/KZRMP3Container.h"
#include "platform/shell_watcher.h"
#include "main_form_fixture.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/read_only.h"

namespace {

class MainWindowFolderTree : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    form = Open();
    form->show();
    auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(view, nullptr);
    frame = view->TreeFrame();
    list = dynamic_cast<TKZRMP3Container*>(form->GetContainer(ViewIndex::FolderExplorer));
    ASSERT_TRUE(frame && list);
  }

  // Count audio files in home/Name, each a playable stream with bytes of its own.
  QString folderOf(const QString& name, int count) {
    const QString folder = home + "/" + name;
    const QByteArray stream = readFileBytes(kMp3);
    for (int i = 0; i < count; ++i)
      writeFile(folder + QString("/%1.mp3").arg(QChar('a' + i % 26) + QString::number(i)),
                stream + QByteArray::number(i));
    return folder;
  }

  QStringList rows() const {
    QStringList paths;
    for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n)) paths << n->Data.FullPath();
    return paths;
  }

  QTreeView* listView() { return Named<QTreeView>(*form, "MP3ExplorerListView"); }

  std::unique_ptr<TVantorMainForm> form;
  TAudioExplorerTreeFrame* frame = nullptr;
  TKZRMP3Container* list = nullptr;
};

// What the progress window showed while the load ran.
struct Seen {
  int ticks = 0;            // runs of a timer started before the load
  bool window = false;      // the progress window was open
  bool cancelShown = false;
  QString header;
  QString counter;          // its file counter when the load was stopped
  int barMaximum = -1;
  int rowsAtStop = -1;
  bool listBusy = false;
};

TEST_F(MainWindowFolderTree, ChoosingAFolderLoadsUnderTheProgressWindowAndCancelStopsIt) {
  const QString many = folderOf("Many", 300);
  const QString few = folderOf("Few", 3);
  // Every file asks the progress window, so the test does not depend on the clock.
  list->CancelPollInterval = 0;
  const struct {
    const char* how;
    std::function<void(TProgressFormEx&)> stop;
  } cases[] = {
      {"Cancel button", [](TProgressFormEx& w) { QTest::mouseClick(w.CancelButton, Qt::LeftButton); }},
      {"window closed", [](TProgressFormEx& w) { w.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(frame->BrowseTo(few));
    ASSERT_EQ(list->GetCount(), 3);
    Seen seen;
    // Runs only while events are handled: during the load, as the test handles none itself.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++seen.ticks;
      if (!ProgressFormEx || seen.rowsAtStop >= 0) return;
      seen.window = ProgressFormEx->isVisible();
      seen.cancelShown = ProgressFormEx->CancelButton->isVisible();
      seen.header = ProgressFormEx->HeaderLabel->text();
      seen.listBusy = list->IsBusy();
      // Stopped once the first rows of this load show, in the middle of the fill.
      if (!list->IsBusy() || list->GetCount() == 0) return;
      seen.counter = ProgressFormEx->FileCounterLabel->text();
      seen.barMaximum = ProgressFormEx->ProgressBar->maximum();
      seen.rowsAtStop = list->GetCount();
      c.stop(*ProgressFormEx);
    });
    timer.start();
    ASSERT_TRUE(frame->BrowseTo(many));
    timer.stop();

    EXPECT_GT(seen.ticks, 0) << "no events were handled during the load";
    EXPECT_TRUE(seen.window);
    EXPECT_TRUE(seen.cancelShown);
    EXPECT_EQ(seen.header, "Scanning directory");
    EXPECT_TRUE(seen.listBusy);
    EXPECT_TRUE(seen.counter.startsWith("File ")) << seen.counter.toStdString();
    EXPECT_EQ(seen.barMaximum, 300);
    ASSERT_GT(seen.rowsAtStop, 0) << "the load was not stopped";
    EXPECT_LT(seen.rowsAtStop, 300);
    // A stopped load leaves an empty list, not a part of the folder that looks whole.
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(list->FileList().isEmpty());
    EXPECT_FALSE(list->IsBusy());
    EXPECT_EQ(ProgressFormEx, nullptr) << "the progress window stayed open";
    EXPECT_EQ(form->HeaderTopLabel->text(), "Audio File Explorer - No files - (" + many + ")");

    // The window goes on as before: the next folders load whole.
    ASSERT_TRUE(frame->BrowseTo(few));
    EXPECT_EQ(list->GetCount(), 3);
    ASSERT_TRUE(frame->BrowseTo(many));
    EXPECT_EQ(list->GetCount(), 300);
    EXPECT_EQ(ProgressFormEx, nullptr);
  }
}

// The window stays responsive during a load, so another folder can be chosen meanwhile:
// it is loaded once the running load has ended, and the list, the header and the tree
// agree again.
TEST_F(MainWindowFolderTree, AFolderChosenDuringALoadIsLoadedNext) {
  const QString many = folderOf("Many", 100);
  const QString few = folderOf("Few", 3);
  list->CancelPollInterval = 0;
  bool chosen = false;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (chosen || !list->IsBusy() || list->GetCount() == 0) return;
    chosen = true;
    EXPECT_TRUE(frame->BrowseTo(few));
  });
  timer.start();
  ASSERT_TRUE(frame->BrowseTo(many));
  timer.stop();
  ASSERT_TRUE(chosen);
  QCoreApplication::processEvents();  // the load that waited for the running one

  EXPECT_EQ(frame->CurrentFolder(), few + "/");
  EXPECT_EQ(rows(), (QStringList{few + "/a0.mp3", few + "/b1.mp3", few + "/c2.mp3"}));
  EXPECT_EQ(form->HeaderTopLabel->text(), "Audio File Explorer - 3 files - (" + few + ")");
}

// Drops the list's selected rows onto Target's item in the tree, as the list's own drag
// carries them; true when the tree took the drop.
bool dropOnTree(TAudioExplorerTreeFrame& frame, QTreeView& listView, const QString& target, bool ctrl) {
  QStandardItem* item = frame.Model()->Reveal(target);
  if (!item) return false;
  QTreeView* tree = frame.AFEShellTree;
  tree->scrollTo(item->index());
  const QPoint at = tree->visualRect(item->index()).center();
  std::unique_ptr<QMimeData> data(listView.model()->mimeData(listView.selectionModel()->selectedIndexes()));
  const Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
  QCoreApplication::sendEvent(tree->viewport(), &enter);
  if (!enter.isAccepted() || enter.dropAction() != (ctrl ? Qt::CopyAction : Qt::MoveAction)) return false;
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
  QCoreApplication::sendEvent(tree->viewport(), &drop);
  // The files are put after the drop has returned to the drag.
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

TEST_F(MainWindowFolderTree, ListFilesDroppedOnAFolderAreMovedOrCopiedWithTheMoveCommandsClashRule) {
  const struct {
    const char* what;
    bool ctrl;
    bool targetReadOnly;
    bool sourcesStay;
    bool rowsStay;
  } cases[] = {
      {"move", false, false, false, false},
      {"copy with Ctrl", true, false, true, true},
      {"move into a folder that takes nothing", false, true, true, true},
  };
  // The folders are there before the tree first reads them.
  for (int n = 0; n < int(std::size(cases)); ++n) {
    folderOf(QString("Music%1").arg(n), 3);
    writeFile(home + QString("/Target%1/a0.mp3").arg(n), "already there");
  }
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString source = home + QString("/Music%1").arg(n);
    const QString target = home + QString("/Target%1").arg(n++);
    const QString a = source + "/a0.mp3", b = source + "/b1.mp3", kept = source + "/c2.mp3";
    const QByteArray aBytes = readFileBytes(a), bBytes = readFileBytes(b);
    ASSERT_TRUE(frame->BrowseTo(source));
    ASSERT_EQ(rows(), (QStringList{a, b, kept}));
    list->SelectWhere([](const TKZRNodeData& d) { return d.FileName != "c2.mp3"; });
    dialogs.shown.clear();
    std::unique_ptr<ReadOnlyForTest> stuck;
    if (c.targetReadOnly) {
      stuck = std::make_unique<ReadOnlyForTest>(target);
      ASSERT_TRUE(stuck->ok());
    }

    ASSERT_TRUE(dropOnTree(*frame, *listView(), target, c.ctrl));
    stuck.reset();

    EXPECT_EQ(readFileBytes(target + "/a0.mp3"), "already there") << "a file was overwritten";
    if (c.targetReadOnly) {
      EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
      ASSERT_EQ(dialogs.shown.size(), 1);
      EXPECT_TRUE(dialogs.shown[0].startsWith("These files could not be moved:")) << dialogs.shown[0].toStdString();
    } else {
      EXPECT_EQ(readFileBytes(target + "/a0(1).mp3"), aBytes);
      EXPECT_EQ(readFileBytes(target + "/b1.mp3"), bBytes);
      EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 3);
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
    }
    EXPECT_EQ(QFileInfo::exists(a), c.sourcesStay);
    EXPECT_EQ(QFileInfo::exists(b), c.sourcesStay);
    if (c.sourcesStay) {
      EXPECT_EQ(readFileBytes(a), aBytes);
      EXPECT_EQ(readFileBytes(b), bBytes);
    }
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(rows(), c.rowsStay ? (QStringList{a, b, kept}) : (QStringList{kept}));
    EXPECT_FALSE(list->IsBusy());
  }
}

// Only an existing folder takes the list's files; elsewhere the drag shows no drop cursor.
TEST_F(MainWindowFolderTree, ListFilesAreRefusedWhereNoFolderTakesThem) {
  const QString source = folderOf("Music", 2);
  ASSERT_TRUE(frame->BrowseTo(source));
  list->SelectWhere([](const TKZRNodeData&) { return true; });
  QTreeView* tree = frame->AFEShellTree;
  const auto recycle = frame->Model()->findItems("Vantor2 Recycle Bin");
  ASSERT_EQ(recycle.size(), 1);
  std::unique_ptr<QMimeData> data(listView()->model()->mimeData(listView()->selectionModel()->selectedIndexes()));
  ASSERT_EQ(data->urls().size(), 2);
  std::unique_ptr<QMimeData> foreign(new QMimeData);
  foreign->setUrls({QUrl::fromLocalFile(kMp3)});  // not a row of the list
  const QModelIndex home = frame->Model()->Reveal(this->home)->index();
  const struct {
    const char* what;
    QModelIndex at;
    QMimeData* data;
  } cases[] = {
      {"the recycle root", recycle[0]->index(), data.get()},
      {"below the last item", {}, data.get()},
      {"a file that is no row of the list", home, foreign.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint at = c.at.isValid() ? tree->visualRect(c.at).center() : QPoint(5, tree->viewport()->height() - 2);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, c.data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
  }
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_TRUE(QFileInfo::exists(source + "/a0.mp3"));
}

}  // namespace

// A walk through forty folders of the tree, one after the other as the user clicks them,
// leaves none of them watched once another is chosen: the folder selected is watched while
// it is, and the list lets go of the folders it listed (a watch left behind for each folder
// ever visited would spend the user's allowance of watches).
TEST_F(MainWindowFolderTree, FoldersLeftInTheTreeAreLetGo) {
  QStringList visited;
  for (int i = 0; i < 40; ++i) visited << folderOf(QStringLiteral("walk/f%1").arg(i), 1);
  const QString last = folderOf(QStringLiteral("last"), 1);
  platform::ShellWatcher* watcher = form->ShellWatcher();
  for (const QString& folder : visited) {
    ASSERT_TRUE(frame->BrowseTo(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
    EXPECT_TRUE(watcher->isWatched(folder)) << "the folder shown is not watched";
  }
  ASSERT_TRUE(frame->BrowseTo(last));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1 && !list->LettingGo(); }, kEventCeilingMs));
  QStringList left;
  for (const QString& folder : visited)
    if (watcher->isWatched(folder)) left << folder;
  EXPECT_EQ(left.join(u'\n').toStdString(), "") << "folders still watched after they were left";
  EXPECT_TRUE(watcher->isWatched(last));
}
