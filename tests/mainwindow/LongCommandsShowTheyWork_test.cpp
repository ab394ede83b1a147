// Commands that can take the window's thread for a while on a large list or library show that
// they work, through the real main window's path: a click on a list's header sorts under the
// wait cursor (the rows filled, the order moved and a playlist's order stored), and
// "Statistics..." counts the library under it; neither leaves it behind, so the window the
// statistics open in has the normal cursor.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "library/StatisticsToolBaseFormUnit.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "support/event_wait.h"

namespace {

class LongCommandsShowTheyWork : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    form = Open();
    form->show();
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  // Whether the wait cursor is up now.
  static bool Waiting() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
  }

  std::unique_ptr<TVantorMainForm> form;
};

// The user clicks the Title header of the playlist view's list: while the rows change places
// and while the new order is stored, the wait cursor is up; it is gone after.
TEST_F(LongCommandsShowTheyWork, ASortByAHeaderClickShowsTheWaitCursor) {
  const QStringList files =
      CopiesIn(home + QStringLiteral("/music"), kMp3, {QStringLiteral("c.mp3"), QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
  TPlaylistViewBaseFrame* view = OpenPlaylistViewWith(*form, files);
  ASSERT_NE(view, nullptr);
  TKZRPLSContainer& list = *view->Container();
  ASSERT_EQ(list.GetCount(), 3);
  struct Seen {
    int times = 0;
    int waiting = 0;
  } moved, stored;
  QObject::connect(list.Model(), &QAbstractItemModel::layoutAboutToBeChanged, form.get(), [&moved] {
    ++moved.times;
    moved.waiting += Waiting();
  });
  QObject::connect(form->GetStandardDataModule(), &TStandardDatabaseDataModule::PlaylistChanged, form.get(), [&stored] {
    ++stored.times;
    stored.waiting += Waiting();
  });

  QHeaderView* header = list.Tree()->header();
  const int title = list.Model()->ColumnOf(QStringLiteral("Title"));
  ASSERT_GE(title, 0);
  ASSERT_FALSE(header->isSectionHidden(title));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(title) + header->sectionSize(title) / 2, header->height() / 2));

  ASSERT_GT(moved.times, 0) << "the click did not sort the list";
  EXPECT_EQ(moved.waiting, moved.times) << "the rows changed places without the wait cursor";
  ASSERT_GT(stored.times, 0) << "the sorted order was not stored";
  EXPECT_EQ(stored.waiting, stored.times) << "the order was stored without the wait cursor";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor stays after the sort";
}

// "Statistics..." from the Tools menu: the wait cursor is up from the command's start while
// the window that shows them is made and the library counted, and down when it shows.
TEST_F(LongCommandsShowTheyWork, TheStatisticsShowTheWaitCursorUntilTheirWindowShows) {
  TVantorDataModule* library = form->GetVantorDataModule();
  const qint64 volume =
      library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
  for (int i = 0; i < 20; ++i)
    library->Database().execute(
        "INSERT INTO tblDetail (alias_id, artist, filesize, songlength, bitrate) VALUES (?, ?, 4000000, 240, 192)",
        {volume, QStringLiteral("Artist %1").arg(i % 3)});

  // Every child the statistics window gets while it is made, with the cursor at that moment.
  struct Watch : QObject {
    int children = 0, waiting = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
      if (Event->type() == QEvent::ChildAdded && qobject_cast<TStatisticsToolBaseForm*>(Watched)) {
        ++children;
        waiting += Waiting();
      }
      return false;
    }
  } made;
  qApp->installEventFilter(&made);
  int shown = 0, summaryRows = 0;
  bool waitingWhenShown = true;
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    ++shown;
    waitingWhenShown = QGuiApplication::overrideCursor() != nullptr;
    if (auto* summary = tool.findChild<QTreeWidget*>(QStringLiteral("SummaryListView")))
      summaryRows = summary->topLevelItemCount();
    return int(QDialog::Rejected);
  };
  Named<QAction>(*form->ActionDataModule, "actDBStatistics")->trigger();
  qApp->removeEventFilter(&made);

  ASSERT_EQ(shown, 1);
  EXPECT_GT(summaryRows, 0) << "the library was not counted";
  ASSERT_GT(made.children, 0);
  EXPECT_EQ(made.waiting, made.children) << "the statistics window was made without the wait cursor";
  EXPECT_FALSE(waitingWhenShown) << "the statistics window shows with the wait cursor";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
