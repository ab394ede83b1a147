// Start-up with a large last folder: the window is usable as soon as its first activation
// is done -- the explorer's list shows rows, is not busy, and the file commands are enabled
// -- while the rest of the folder is read from the event loop; in the end the list holds
// every file, the rows a list filled at once holds.
#include <QAction>
#include <QLabel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "explorer/KZRMP3Container.h"
#include "main_form_fixture.h"
#include "support/file_bytes.h"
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
