// Start-up with a large last folder: the window is usable as soon as its first activation
// is done -- the explorer's list shows rows, is not busy, and the file commands are enabled
// -- while the rest of the folder is read from the event loop; in the end the list holds
// every file, the rows a list filled at once holds.
#include <QAction>
#include <QLabel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>

#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "mainwindow/MainFormView.h"
#include "main_form_fixture.h"
#include "core/KZRListModel.h"
#include "support/file_bytes.h"
#include "support/lease_holder.h"
#include "support/scripted_dialogs.h"
#include "support/small_song.h"

namespace {

using MainWindowStart = MainWindow;

QStringList rows(const TKZRContainer& list) {
  QStringList out;
  for (TKZRNode* n = list.GetFirstItem(); n; n = list.GetNextItem(n)) {
    const TKZRNodeData& d = n->Data;
    out << QStringList{d.FullPath(), d.Title, d.Artist, QString::number(d.Bitrate), d.LengthText, d.FileDateText}.join(u'|');
  }
  return out;
}

TEST_F(MainWindowStart, ALargeLastFolderIsReadWhileTheWindowIsInUse) {
  const QString folder = home + QStringLiteral("/music");
  // Large enough that the few turns of the event loop the first activation itself takes
  // (switching to the last view lets events run) cannot read it all.
  const int count = TKZRMP3Container::ForegroundRows * 40;
  for (int i = 0; i < count; ++i) writeFile(folder + QStringLiteral("/%1 - Song.mp3").arg(i, 4, 10, QChar(u'0')), SmallSong(i));
  Stored()->SetMP3ELastPath(folder);

  auto form = Create();
  form->FirstActivation();
  auto* list = dynamic_cast<TKZRMP3Container*>(form->GetContainer(ViewIndex::FolderExplorer));
  ASSERT_NE(list, nullptr);
  // Usable: rows shown, not busy, the file commands enabled -- with rows still to read.
  EXPECT_TRUE(list->IsLoading());
  EXPECT_FALSE(list->IsBusy());
  EXPECT_GT(list->GetCount(), 0);
  EXPECT_LT(list->GetCount(), count);
  auto* view = Named<QTreeView>(*form, "MP3ExplorerListView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->rowCount(), list->GetCount());
  for (const char* name : {"actCopyFiles", "actMoveFiles", "actDeleteFiles", "actConfigureColumns", "actGenericRefresh"}) {
    QAction* a = Named<QAction>(*form, name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }

  for (QDeadlineTimer deadline(60000); list->IsLoading() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(list->IsLoading());
  ASSERT_EQ(list->GetCount(), count);
  TKZRMP3Container atOnce{nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false};
  ASSERT_FALSE(atOnce.LoadFolder(folder + u'/'));
  atOnce.FillList();
  EXPECT_EQ(rows(*list), rows(atOnce));
  // The header counts every file once the list is complete.
  EXPECT_TRUE(form->HeaderTopLabel->text().contains(QStringLiteral("%1 files").arg(count)))
      << form->HeaderTopLabel->text().toStdString();
}

}  // namespace

namespace {

// What a start shows in which order, in the real window, shown as the program shows it and
// left to its event loop: the first paint of the finished window (after its first
// activation: switching to the last view lets a paint of the half-built one through where
// the window is exposed at once, as here), the start of the last folder's scan, and every
// paint of the explorer's list with the rows it held then.
class StartOrder : public QObject {
 public:
  StartOrder(TVantorMainForm& Form, TKZRMP3Container& List) : form_(Form), list_(List) {
    Form.installEventFilter(this);
    List.Tree()->viewport()->installEventFilter(this);
    connect(&List, &TKZRMP3Container::LoadStarted, this, [this] { steps << QStringLiteral("scan"); });
  }
  QStringList steps;      // "paint" (the window's first), "scan"
  QList<int> rowsPainted;  // the list's row count at each of its paints

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) {
      if (Watched == &form_ && form_.FirstActivationDone() && !steps.contains(QStringLiteral("paint")))
        steps << QStringLiteral("paint");
      if (Watched == list_.Tree()->viewport()) rowsPainted << list_.GetCount();
    }
    return false;
  }

 private:
  TVantorMainForm& form_;
  TKZRMP3Container& list_;
};

// A damaged tag in the last folder: the start runs to its end and the whole window is on
// screen before the user is told, and each file is told of once in a run, however often its
// folder is shown again.
TEST_F(MainWindowStart, ADamagedTagIsToldOnceTheWindowIsWholeAndOncePerFile) {
  const QString music = home + QStringLiteral("/music/"), other = home + QStringLiteral("/other/");
  WriteTaggedSong(music + QStringLiteral("good.mp3"), QStringLiteral("Good"));
  WriteTaggedSong(music + QStringLiteral("broken.mp3"), QStringLiteral("Broken"), true);
  WriteTaggedSong(other + QStringLiteral("fine.mp3"), QStringLiteral("Fine"));
  Stored()->SetMP3ELastPath(music);
  ScriptedDialogs dialogs;

  auto form = Create();
  auto* list = dynamic_cast<TKZRMP3Container*>(form->GetContainer(ViewIndex::FolderExplorer));
  ASSERT_NE(list, nullptr);
  StartOrder order(*form, *list);
  // The window as the user sees it when each message comes.
  struct Window {
    bool activated, painted, listShown, toolBarShown;
  };
  std::vector<Window> seen;
  dialogs.onShown = [&](const QString&) {
    const QList<QToolBar*> bars = Named<QWidget>(*form, "ToolbarHostPanel")->findChildren<QToolBar*>();
    seen.push_back({form->FirstActivationDone(), order.steps.contains(QStringLiteral("paint")),
                    list->Tree()->isVisible(),
                    std::any_of(bars.begin(), bars.end(), [](QToolBar* b) { return b->isVisible(); })});
  };
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.steps.contains(QStringLiteral("scan")) && !list->IsLoading(); },
                              60000));
  ASSERT_EQ(list->GetCount(), 2) << "the damaged file is listed with what could be read";
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("broken.mp3")));
  EXPECT_FALSE(dialogs.shown[0].contains(QStringLiteral("good.mp3")));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].activated) << "told before the start was done";
  EXPECT_TRUE(seen[0].painted) << "told before the window was on screen";
  EXPECT_TRUE(seen[0].listShown) << "told over a window without its list";
  EXPECT_TRUE(seen[0].toolBarShown) << "told over a window without its tool bars";

  // The folder shown again, after another, and refreshed: nothing more is said of it.
  auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folder, nullptr);
  for (const QString& visit : {other, music}) {
    ASSERT_TRUE(folder->TreeFrame()->BrowseTo(visit));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && form->GetCurrentFolder() == visit; }, 60000));
  }
  ASSERT_EQ(list->GetCount(), 2);
  list->SelectAll();
  list->RefreshSelected();
  EXPECT_EQ(dialogs.shown.size(), 1);

  // Another damaged file that another program puts in the folder is told of, alone, in the
  // status bar: the user never opened it, so no message box.
  auto* status = Named<QLabel>(*form, "StatusPanel2");
  WriteTaggedSong(music + QStringLiteral("late.mp3"), QStringLiteral("Late"), true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return status->text().contains(QStringLiteral("late.mp3")) || dialogs.shown.size() > 1; }, 60000));
  EXPECT_FALSE(status->text().contains(QStringLiteral("broken.mp3")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(*list, QStringLiteral("late.mp3")) >= 0; }, 60000));
  QTest::qWait(100);  // the writes' last notifications
  EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(MainWindowStart, TheWindowIsPaintedBeforeItsLastFolderIsReadAndItsRowsFollow) {
  const QString folder = home + QStringLiteral("/music");
  // More files than a few turns of the event loop read, so that the rows come in steps.
  const int count = 4000;
  for (int i = 0; i < count; ++i) writeFile(folder + QStringLiteral("/%1 - Song.mp3").arg(i, 4, 10, QChar(u'0')), SmallSong(i));
  // A name the folder lists that is no audio file big enough: it gets no row.
  writeFile(folder + QStringLiteral("/short.mp3"), QByteArray(100, 'x'));
  Stored()->SetMP3ELastPath(folder);

  auto form = Create();
  auto* list = dynamic_cast<TKZRMP3Container*>(form->GetContainer(ViewIndex::FolderExplorer));
  ASSERT_NE(list, nullptr);
  StartOrder order(*form, *list);
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.steps.contains(QStringLiteral("scan")) && !list->IsLoading(); },
                              60000));
  // The window was on screen before its folder was looked at.
  EXPECT_EQ(order.steps, (QStringList{QStringLiteral("paint"), QStringLiteral("scan")}));
  QTest::qWait(0);
  // Rows showed while others were still being read, and more came after.
  const bool partly = std::any_of(order.rowsPainted.begin(), order.rowsPainted.end(),
                                  [&](int rows) { return rows > 0 && rows < count; });
  QStringList painted;
  for (int rows : order.rowsPainted) painted << QString::number(rows);
  EXPECT_TRUE(partly) << "the list was painted with these row counts: " << painted.join(u' ').toStdString();

  // Every file has its row, with its data; the short one has none.
  ASSERT_EQ(list->GetCount(), count);
  int row = 0;
  for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n), ++row) {
    const TKZRNodeData& d = n->Data;
    ASSERT_TRUE(d.TagsRead && d.Available) << row;
    const int song = d.FileName.left(4).toInt();
    EXPECT_EQ(d.FileName, QStringLiteral("%1 - Song.mp3").arg(song, 4, 10, QChar(u'0')));
    EXPECT_EQ(d.Title, QStringLiteral("Song %1").arg(song)) << row;
    EXPECT_FALSE(d.LengthText.isEmpty()) << row;
    EXPECT_EQ(d.FileSize, SmallSong(song).size()) << row;
  }
  EXPECT_EQ(list->FileList().size(), count) << "the short file left the file list";
  EXPECT_EQ(RowOf(*list, QStringLiteral("short.mp3")), -1);
  EXPECT_TRUE(form->HeaderTopLabel->text().contains(QStringLiteral("%1 files").arg(count)))
      << form->HeaderTopLabel->text().toStdString();
}

}  // namespace

namespace {

// Another program holds a song of the last folder with a write lease and ignores the signal
// that asks it to let go, as a file server keeping a client's lease does: an open that waited
// would wait the system's whole lease-break time. The start does not: it ends, and the window
// answers its events, while the lease is still being broken; the song's row shows it busy, the
// other songs are read. Once the holder lets go (which is waited for off the window's thread),
// the row is read.
TEST_F(MainWindowStart, ASongAnotherProgramHoldsShowsBusyAndIsReadOnceLetGo) {
  const QString music = home + QStringLiteral("/music/");
  for (const QString& name : {QStringLiteral("First"), QStringLiteral("Held"), QStringLiteral("Last")})
    WriteTaggedSong(music + name.toLower() + QStringLiteral(".mp3"), name);
  Stored()->SetMP3ELastPath(music);
  LeaseHolder holder;
  ASSERT_TRUE(holder.hold(music + QStringLiteral("held.mp3"), LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";

  auto form = Create();
  auto* list = dynamic_cast<TKZRMP3Container*>(form->GetContainer(ViewIndex::FolderExplorer));
  ASSERT_NE(list, nullptr);
  int answered = 0;
  QTimer events;
  events.setInterval(5);
  QObject::connect(&events, &QTimer::timeout, [&] { ++answered; });
  events.start();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetCount() == 3 && !list->IsLoading() && answered > 0; }, 60000));
  const auto rowOf = [&](const QString& name) -> TKZRNode* {
    for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n))
      if (n->Data.FileName == name) return n;
    return nullptr;
  };
  TKZRNode* held = rowOf(QStringLiteral("held.mp3"));
  ASSERT_NE(held, nullptr);
  // Shown while the holder still has the lease: the window never sat out the break.
  EXPECT_TRUE(holder.state().startsWith(QStringLiteral("BREAKING"))) << holder.state().toStdString();
  EXPECT_TRUE(held->Data.Held);
  EXPECT_TRUE(held->Data.Title.isEmpty());
  auto* view = Named<QTreeView>(*form, "MP3ExplorerListView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->data(view->model()->index(held->Row, 0), Qt::ToolTipRole).toString(),
            TKZRListModel::HeldRowText());
  EXPECT_EQ(rowOf(QStringLiteral("first.mp3"))->Data.Title, QStringLiteral("First"));
  EXPECT_EQ(rowOf(QStringLiteral("last.mp3"))->Data.Title, QStringLiteral("Last"));

  ASSERT_TRUE(holder.letGo());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !held->Data.Held; }, 60000)) << "the row was not read once let go";
  EXPECT_EQ(held->Data.Title, QStringLiteral("Held"));
  EXPECT_FALSE(view->model()->data(view->model()->index(held->Row, 0), Qt::ToolTipRole).isValid());
}

}  // namespace
