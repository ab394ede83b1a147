// "Show grid" in the preferences: the lists draw a line under every row and keep the
// colours of the files' tag kinds. Checked on the folder explorer's list as the user meets
// it: a folder of a plain and a tagged file, the preferences dialog's box ticked and cleared
// again, and the list's own rendering on the offscreen platform read pixel by pixel.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "core/KZRTreeStyle.h"
#include "core/VantorDataModule.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/KZRDBEContainer.h"
#include "main_form_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/mutagen_peer.h"
#include "support/screenshot.h"
#include "support/tree_walk.h"

namespace {

class ListGridLines : public MainWindow {
 protected:
  // "General Settings...", "Show grid" of the audio explorer set as asked, OK.
  static void SetExplorerGrid(TVantorMainForm& form, bool shown) {
    bool asked = false;
    form.Commands->RunModal = [&](QDialog& dialog) {
      auto* preferences = qobject_cast<TPreferencesToolBaseForm*>(&dialog);
      if (!preferences) return int(QDialog::Rejected);
      asked = true;
      preferences->MP3EGridCheckBox->setChecked(shown);
      preferences->OKButton->click();
      return preferences->result();
    };
    Named<QAction>(form, "actPreferences")->trigger();
    EXPECT_TRUE(asked);
    form.Commands->RunModal = nullptr;
  }

  // "General Settings...", every view's "Show grid" ticked, OK.
  static void SetEveryGrid(TVantorMainForm& form) {
    form.Commands->RunModal = [&](QDialog& dialog) {
      auto* preferences = qobject_cast<TPreferencesToolBaseForm*>(&dialog);
      if (!preferences) return int(QDialog::Rejected);
      for (QCheckBox* box : {preferences->MP3EGridCheckBox, preferences->DBEGridCheckBox, preferences->PLMGridCheckBox})
        box->setChecked(true);
      preferences->OKButton->click();
      return preferences->result();
    };
    Named<QAction>(form, "actPreferences")->trigger();
    form.Commands->RunModal = nullptr;
  }

  // Every row of the list ends in the grid line (nothing selected or current).
  void ExpectGridLineUnderEveryRow(TKZRContainer& list) {
    QTreeView* tree = list.Tree();
    ASSERT_NE(tree, nullptr);
    list.Selection()->clearSelection();
    list.Selection()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const QImage image = tree->viewport()->grab().toImage();
    const QColor line = tree->palette().color(GridLineRole);
    ASSERT_GT(list.GetCount(), 0);
    for (int row = 0; row < list.GetCount(); ++row) {
      const QRect rect = tree->visualRect(list.Model()->index(row, 0));
      const auto [same, all] = Matching(image, *tree, rect.bottom(), line, list.Model()->SortColumn());
      EXPECT_GT(same * 10, all * 9) << "row " << row << ": " << same << " of " << all;
    }
  }

  // How many of the pixels of Line (y) of the picture, within the columns other than the
  // sort column (which is shaded), have the colour; and how many were looked at.
  static std::pair<int, int> Matching(const QImage& image, const QTreeView& tree, int y, const QColor& colour,
                                      int sortColumn) {
    int same = 0, all = 0;
    const QHeaderView& header = *tree.header();
    for (int column = 0; column < header.count(); ++column) {
      if (column == sortColumn || header.isSectionHidden(column)) continue;
      const int left = header.sectionViewportPosition(column);
      const int right = std::min(left + header.sectionSize(column), image.width());
      for (int x = std::max(left, 0); x < right; ++x, ++all)
        if (image.pixelColor(x, y).rgb() == colour.rgb()) ++same;
    }
    return {same, all};
  }
};

TEST_F(ListGridLines, ShowGridDrawsRowLinesAndKeepsTheTagKindColours) {
  const QString music = home + QStringLiteral("/music/");
  ASSERT_TRUE(QDir().mkpath(music));
  ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("plain.mp3")));
  ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("tagged.mp3")));
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
t = ID3()
t.add(TPE1(encoding=0, text="Artist"))
t.add(TIT2(encoding=0, text="Title"))
t.save(sys.argv[1], v1=2, v2_version=3)
print("{}")
)",
                               {music + QStringLiteral("tagged.mp3")}));

  auto form = Create();
  form->resize(1200, 800);
  form->show();
  form->FirstActivation();
  auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(folder->TreeFrame()->BrowseTo(music));
  TKZRContainer* list = form->GetActiveContainer();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 2; }, 60000));
  QTreeView* tree = list->Tree();
  ASSERT_NE(tree, nullptr);

  for (const bool grid : {true, false, true}) {
    SCOPED_TRACE(grid ? "grid on" : "grid off");
    SetExplorerGrid(*form, grid);
    EXPECT_EQ(Stored()->GetMP3EGrid(), grid);
    // No row selected or current: every row shows its own colour.
    list->Selection()->clearSelection();
    list->Selection()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    SaveShot(tree, grid ? QStringLiteral("explorer_list_grid_on") : QStringLiteral("explorer_list_grid_off"));
    const QImage image = tree->viewport()->grab().toImage();
    const QColor line = tree->palette().color(GridLineRole);
    const int sortColumn = list->Model()->SortColumn();

    QSet<QRgb> kinds;
    for (int row = 0; row < list->GetCount(); ++row) {
      const TKZRNodeData& data = list->Model()->Node(row)->Data;
      const QColor colour = list->Model()->Colors.Tag(data.TagKinds);
      kinds << colour.rgb();
      const QRect rect = tree->visualRect(list->Model()->index(row, 0));
      ASSERT_GT(rect.height(), 4);
      // The row's body above and below its text: the tag kind's colour.
      for (const int y : {rect.top() + 1, rect.bottom() - 1}) {
        const auto [same, all] = Matching(image, *tree, y, colour, sortColumn);
        EXPECT_GT(same * 10, all * 7) << qPrintable(data.FileName) << " y " << y << ": " << same << " of " << all;
      }
      // The row's last line: the grid line when it is shown, the row's colour when not.
      const auto [same, all] = Matching(image, *tree, rect.bottom(), grid ? line : colour, sortColumn);
      EXPECT_GT(same * 10, all * 9) << qPrintable(data.FileName) << ": " << same << " of " << all;
    }
    EXPECT_EQ(kinds.size(), 2) << "a plain and a tagged file show two colours";
  }
}

// "Show grid" ticked while only the folder explorer exists: the database explorer and the
// playlist view, opened afterwards, show their grid lines from the start.
TEST_F(ListGridLines, ViewsOpenedLaterShowTheirGridLinesFromTheStart) {
  const QString music = home + QStringLiteral("/music/");
  ASSERT_TRUE(QDir().mkpath(music));
  const QStringList files{music + QStringLiteral("one.mp3"), music + QStringLiteral("two.mp3")};
  for (const QString& file : files) ASSERT_TRUE(QFile::copy(kMp3, file));

  auto form = Create();
  form->resize(1200, 800);
  form->show();
  form->FirstActivation();
  ASSERT_EQ(form->View(ViewIndex::DatabaseExplorer), nullptr);
  ASSERT_EQ(form->View(ViewIndex::PlaylistView), nullptr);
  SetEveryGrid(*form);

  TPlaylistViewBaseFrame* playlists = OpenPlaylistViewWith(*form, files);
  ASSERT_NE(playlists, nullptr);
  ASSERT_EQ(playlists->Container()->GetCount(), 2);
  SaveShot(playlists->Container()->Tree(), QStringLiteral("playlist_list_grid_on"));
  {
    SCOPED_TRACE("playlist view");
    ExpectGridLineUnderEveryRow(*playlists->Container());
  }

  TDBEViewBaseFrame* database = OpenDatabaseViewOnVolume(*form, files);
  ASSERT_NE(database, nullptr);
  ASSERT_EQ(database->Container()->GetCount(), 2);
  SaveShot(database->Container()->Tree(), QStringLiteral("database_list_grid_on"));
  SCOPED_TRACE("database explorer");
  ExpectGridLineUnderEveryRow(*database->Container());
}

}  // namespace
