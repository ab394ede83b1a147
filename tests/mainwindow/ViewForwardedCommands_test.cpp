// The commands a view hands on to the main window (remove tags, rating, the summary strip,
// the double-click choices, Delete) reach the window's own command exactly once, whichever
// views were shown before: a view's action of the same name as a window command is never
// taken for the window's. Before, with all three views made, the remove-tags button of one
// view ran the other view's button, which ran the first again, until the stack overflowed.

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "core/SummaryFrameUnit.h"
#include "core/ViewBaseFrameUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/MP3ExplorerViewBaseFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "explorer/WipeTagsToolbaseFormUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"

namespace {

class ViewForwardedCommands : public MainWindow {
 protected:
  // The window's own commands (its own, its command object's and the action data module's),
  // each counting its runs by its name.
  void CountMainCommands(TVantorMainForm& Form) {
    QList<QAction*> Commands = Form.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    Commands << Form.Commands->findChildren<QAction*>() << Form.ActionDataModule->findChildren<QAction*>();
    for (QAction* A : Commands) {
      if (A->objectName().isEmpty()) continue;
      mainCommands.insert(A->objectName(), A);
      QObject::connect(A, &QAction::triggered, [this, Name = A->objectName()] { ++runs[Name]; });
    }
  }

  // Runs Trigger and expects the window's command Name to have run once, and no other.
  void ExpectOneRun(const QString& What, const QString& Name, const std::function<void()>& Trigger) {
    SCOPED_TRACE(What.toStdString());
    ASSERT_TRUE(mainCommands.contains(Name)) << Name.toStdString();
    runs.clear();
    Trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.value(Name), 1) << Name.toStdString();
    for (auto It = runs.cbegin(); It != runs.cend(); ++It)
      if (It.key() != Name) ADD_FAILURE() << It.key().toStdString() << " ran as well";
  }

  QMap<QString, QAction*> mainCommands;
  QMap<QString, int> runs;
};

TEST_F(ViewForwardedCommands, EveryForwardedCommandRunsTheWindowsOwnCommandOnceAfterAllThreeViewsWereShown) {
  auto form = Open();
  form->show();
  // Fresh settings: the playlist view first, then the database view, then the folder
  // explorer; each made and shown once.
  form->actCreatePlaylistExplorerView->trigger();
  form->actCreateDBExplorerView->trigger();
  form->actCreateMP3ExplorerView->trigger();
  QCoreApplication::processEvents();
  auto* explorer = Named<TMP3ExplorerViewBaseFrame>(*form, "MP3ExplorerViewBaseFrame");
  auto* database = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
  auto* playlists = Named<TPlaylistViewBaseFrame>(*form, "PlaylistViewBaseFrame");
  ASSERT_TRUE(explorer && database && playlists);
  CountMainCommands(*form);

  struct View {
    const char* name;
    TViewBaseFrame* frame;
    QAction* showIt;
    TSummaryFrame* summary;
    int* dblClickAction;
    std::vector<const char*> dblClickCommands;  // by the setting's value, from 1 on
  };
  const View views[] = {
      {"folder explorer", explorer, form->actCreateMP3ExplorerView, explorer->SummaryFrame, &explorer->DblClickAction,
       {"actATE", "actFRWizard", "actSyncTags", "actWipeTags", "actDTEWizard", "actEnqueueToWinamp"}},
      {"database explorer", database, form->actCreateDBExplorerView, database->SummaryFrame, &database->DblClickAction,
       {"actATE", "actSyncTags", "actWipeTags", "actEditDBItems", "actDTEWizard", "actEnqueueToWinamp"}},
      {"playlist view", playlists, form->actCreatePlaylistExplorerView, playlists->SummaryFrame,
       &playlists->DblClickAction, {"actATE", "actSyncTags", "actWipeTags", "actDTEWizard", "actEnqueueToWinamp"}},
  };
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    view.showIt->trigger();
    QCoreApplication::processEvents();
    // The view's own commands named as a window command hand on to it: the remove-tags
    // button and its menu entries among them ("Customize..." on the tools bar).
    int ownNamesakes = 0;
    for (QAction* own : view.frame->findChildren<QAction*>()) {
      const QString name = own->objectName();
      if (!mainCommands.contains(name) || mainCommands.value(name) == own) continue;
      ++ownNamesakes;
      ExpectOneRun(QStringLiteral("the view's own ") + name, name, [own] { own->trigger(); });
    }
    EXPECT_GE(ownNamesakes, 1) << "the view's remove-tags command";
    // The rating menu's entries rate through the window.
    for (QAction* rating : view.frame->RatingActions)
      ExpectOneRun(QStringLiteral("rating ") + rating->text(), QStringLiteral("actRateFiles"),
                   [rating] { rating->trigger(); });
    // The summary strip's button switches the window's summary pane.
    ExpectOneRun(QStringLiteral("the summary button"), QStringLiteral("actSummaryPanel"),
                 [&view] { emit view.summary->SummaryPanelBtnClick(); });
    // The double-click choices of the preferences.
    auto* dblClick = view.frame->findChild<QAction*>(QStringLiteral("actDBLClick"));
    ASSERT_NE(dblClick, nullptr);
    for (std::size_t choice = 0; choice < view.dblClickCommands.size(); ++choice) {
      *view.dblClickAction = int(choice + 1);
      ExpectOneRun(QStringLiteral("double click %1").arg(choice + 1),
                   QLatin1String(view.dblClickCommands[choice]), [dblClick] { dblClick->trigger(); });
    }
    *view.dblClickAction = 0;
  }
  // Delete on the folder explorer's list deletes through the window.
  form->actCreateMP3ExplorerView->trigger();
  ExpectOneRun(QStringLiteral("Delete on the list"), QStringLiteral("actDeleteFiles"), [explorer] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(explorer->MP3ExplorerListView, &press);
  });
}

// As a user meets it: fresh settings, the playlist view and the database view shown, then
// "Customize" on the folder explorer's tools bar over a song that python3-mutagen tagged. The
// remove-tags tool opens once, with that song, and removes its tag (mutagen finds none).
TEST_F(ViewForwardedCommands, CustomizeOnTheToolsBarOpensTheRemoveTagsToolOnceAndItsOKRemovesTheTags) {
  const QString music = home + QStringLiteral("/Music");
  const QString song = music + QStringLiteral("/song.mp3");
  WriteTaggedSong(song, QStringLiteral("A Title"));
  auto form = Open();
  form->show();
  form->actCreatePlaylistExplorerView->trigger();
  form->actCreateDBExplorerView->trigger();
  form->actCreateMP3ExplorerView->trigger();
  auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(folder->TreeFrame()->BrowseTo(music));
  TKZRContainer* list = form->GetActiveContainer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
  list->SelectAll();

  int toolRuns = 0;
  QStringList handed;
  form->Commands->RunModal = [&](QDialog& d) {
    ++toolRuns;
    auto& tool = dynamic_cast<TWipeTagsToolbaseForm&>(d);
    handed = tool.Files();
    tool.OKButton->click();
    return tool.result();
  };
  // The button of the tools bar the window shows for the folder explorer.
  QToolButton* customize = nullptr;
  for (QToolButton* button : Named<QWidget>(*form, "ToolsHostPanel")->findChildren<QToolButton*>())
    if (button->isVisible() && button->defaultAction() && button->defaultAction()->text() == QStringLiteral("Customize..."))
      customize = button;
  ASSERT_NE(customize, nullptr);
  customize->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(toolRuns, 1);
  EXPECT_EQ(handed, QStringList{song});
  const PeerResult tags = runPython(R"(
import sys
from mutagen.mp3 import MP3
print("none" if MP3(sys.argv[1]).tags is None else "tagged")
)",
                                    {song});
  ASSERT_TRUE(tags.ran && tags.exitCode == 0) << tags.err.toStdString();
  EXPECT_EQ(tags.out.trimmed(), QStringLiteral("none"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

}  // namespace
