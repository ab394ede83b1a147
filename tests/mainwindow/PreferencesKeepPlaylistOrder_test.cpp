// "General Settings..." closed with OK while the playlist view shows a playlist in its own
// order: the list keeps that order and its header shows no sort arrow, as before the
// preferences (the columns loaded again used to take the first column, Artist, as sorted).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>

#include "core/KZRListModel.h"
#include "main_form_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"

namespace {

class PreferencesKeepPlaylistOrder : public MainWindow {
 protected:
  // The list's file names, top to bottom.
  static QStringList Names(TKZRContainer& List) {
    QStringList Out;
    for (int Row = 0; Row < List.GetCount(); ++Row) Out << QFileInfo(List.Model()->Node(Row)->Data.FileName).fileName();
    return Out;
  }
};

TEST_F(PreferencesKeepPlaylistOrder, OKInThePreferencesShowsNoSortArrowOverAnUnsortedPlaylist) {
  const QString music = home + QStringLiteral("/music/");
  ASSERT_TRUE(QDir().mkpath(music));
  // Not in the order of any column: the playlist's own order.
  const QStringList files{music + QStringLiteral("b.mp3"), music + QStringLiteral("c.mp3"),
                          music + QStringLiteral("a.mp3")};
  for (const QString& file : files) ASSERT_TRUE(QFile::copy(kMp3, file));

  auto form = Create();
  form->resize(1200, 800);
  form->show();
  form->FirstActivation();
  TPlaylistViewBaseFrame* playlists = OpenPlaylistViewWith(*form, files);
  ASSERT_NE(playlists, nullptr);
  TKZRContainer& list = *playlists->Container();
  ASSERT_EQ(list.GetCount(), 3);
  const QHeaderView& header = *list.Tree()->header();
  ASSERT_EQ(header.sortIndicatorSection(), -1);
  const QStringList order = Names(list);
  ASSERT_EQ(order, (QStringList{"b.mp3", "c.mp3", "a.mp3"}));

  bool asked = false;
  form->Commands->RunModal = [&](QDialog& dialog) {
    auto* preferences = qobject_cast<TPreferencesToolBaseForm*>(&dialog);
    if (!preferences) return int(QDialog::Rejected);
    asked = true;
    preferences->OKButton->click();
    return preferences->result();
  };
  Named<QAction>(*form, "actPreferences")->trigger();
  form->Commands->RunModal = nullptr;
  ASSERT_TRUE(asked);

  EXPECT_EQ(header.sortIndicatorSection(), -1) << "a sort arrow over the column "
                                               << header.model()->headerData(header.sortIndicatorSection(),
                                                                             Qt::Horizontal).toString().toStdString();
  EXPECT_EQ(list.Model()->SortColumn(), -1);
  EXPECT_EQ(Names(list), order);
}

}  // namespace
