// Opening a playlist in the real main window as the user does: the Playlist Explorer, then a
// click on the playlist's card. The list is painted before the tags of its files are read in
// the background (the reading mode as installed): a slice of reading that ran first would
// hold back the rows the user waits for. The reading follows and reads every row.
#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QTest>
#include <QTreeView>

#include "core/IdleTasks.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "main_form_fixture.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/event_wait.h"

namespace {

using PlaylistOpening = MainWindow;

// What the list had read of its files when its viewport was first painted.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* Viewport, const TKZRPLSContainer& List) : list_(List) { Viewport->installEventFilter(this); }
  bool Painted() const { return readsAtPaint_ >= 0; }
  qint64 ReadsAtPaint() const { return readsAtPaint_; }

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && readsAtPaint_ < 0) readsAtPaint_ = list_.TagReads();
    return false;
  }

 private:
  const TKZRPLSContainer& list_;
  qint64 readsAtPaint_ = -1;
};

TEST_F(PlaylistOpening, TheListIsPaintedBeforeItsFilesAreReadAndThenEveryRowIsRead) {
  QStringList names;
  for (int i = 0; i < 300; ++i) names << QStringLiteral("song %1.mp3").arg(i);
  const QStringList songs = CopiesIn(home + QStringLiteral("/music"), kMp3, names);
  auto form = Open();
  form->show();
  TStandardDatabaseDataModule* module = form->GetStandardDataModule();
  TPlaylistEx* playlist = module->GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  for (const QString& song : songs) playlist->Add(song, 1);
  ASSERT_TRUE(module->SavePlaylist(playlist->ID));
  ASSERT_EQ(module->GetPlaylistCount(), 1);

  form->actCreatePlaylistExplorerView->trigger();
  auto* view = form->findChild<TPlaylistViewBaseFrame*>();
  ASSERT_NE(view, nullptr);
  auto* cards = Named<QListView>(*form, "PlaylistList");
  auto* list = Named<QTreeView>(*form, "PlaylistExplorerContentsListView");
  QTest::qWait(0);
  ASSERT_EQ(view->Container()->GetCount(), 0);
  FirstPaint firstPaint(list->viewport(), *view->Container());
  QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualRect(cards->model()->index(0, 0)).center());
  ASSERT_EQ(view->Container()->GetCount(), songs.size());

  ASSERT_TRUE(QTest::qWaitFor([&] { return firstPaint.Painted(); }, kEventCeilingMs));
  EXPECT_EQ(firstPaint.ReadsAtPaint(), 0);
  ASSERT_TRUE(QTest::qWaitFor([] { return TIdleTasks::Instance().IsEmpty(); }, kEventCeilingMs));
  EXPECT_TRUE(view->Container()->AllCached());
  EXPECT_EQ(view->Container()->TagReads(), songs.size());
}

}  // namespace
