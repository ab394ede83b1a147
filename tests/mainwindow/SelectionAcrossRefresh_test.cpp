// A selection survives what reads the same list again: the preferences dialog closed with OK
// or Cancel and the Refresh command keep the selected rows and the focused row of every view
// of the real main window, and the next command reaches only the file the user chose.
// Files made by lame and titled by python3-mutagen.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "explorer/AudioExplorerTreeFrame.h"
#include "library/KZRDBEContainer.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "templates/DTE_WizardMainFormUnit.h"

namespace {

enum class Refresh { PreferencesOK, PreferencesCancel, RefreshCommand };

const char* NameOf(Refresh How) {
  switch (How) {
    case Refresh::PreferencesOK: return "Preferences, OK";
    case Refresh::PreferencesCancel: return "Preferences, Cancel";
    case Refresh::RefreshCommand: return "Refresh";
  }
  return "";
}

class SelectionAcrossRefresh : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    music = TaggingFolder(QStringLiteral("music"));
    files = CopiesIn(music, kMp3, {QStringLiteral("one.mp3"), QStringLiteral("two.mp3")});
    ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
for n, path in enumerate(sys.argv[1:], 1):
    t = ID3()
    t.add(TIT2(encoding=0, text="Song %d" % n))
    t.add(TPE1(encoding=0, text="Artist"))
    t.add(TALB(encoding=0, text="Album"))
    t.save(path, v1=0, v2_version=3)
print("{}")
)",
                                 files));
    form = Create();
    form->resize(1000, 700);
    form->show();
    form->FirstActivation();
  }

  // Preferences or Refresh run as the user runs them, from the window's own actions.
  void Run(Refresh How) {
    if (How == Refresh::RefreshCommand) {
      form->actGenericRefresh->trigger();
    } else {
      bool shown = false;
      form->Commands->RunModal = [&](QDialog& dialog) {
        auto* preferences = qobject_cast<TPreferencesToolBaseForm*>(&dialog);
        if (!preferences) return int(QDialog::Rejected);
        shown = true;
        (How == Refresh::PreferencesOK ? preferences->OKButton : preferences->findChild<QPushButton*>("Button2"))
            ->click();
        return preferences->result();
      };
      Named<QAction>(*form, "actPreferences")->trigger();
      form->Commands->RunModal = nullptr;
      EXPECT_TRUE(shown);
    }
    QCoreApplication::processEvents();
  }

  // The second of the two rows chosen by a click: selected and focused. Its row is marked,
  // so that a list read anew shows by the mark's absence.
  void ChooseSecond(TKZRContainer& list) {
    ASSERT_EQ(list.GetCount(), 2);
    const int row = RowOf(list, QStringLiteral("two.mp3"));
    ASSERT_GE(row, 0);
    SelectRow(list, row);
    ASSERT_EQ(list.GetSelectedCount(), 1);
    list.Model()->Node(row)->Data.Comment = kReadBefore;
  }

  // Still only the second file is selected, and its row has the focus.
  static void ExpectSecondChosen(TKZRContainer& list) {
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(list.GetSelectedItem() ? list.GetSelectedItem()->FileName : QString(), QStringLiteral("two.mp3"));
    const QModelIndex focused = list.Selection()->currentIndex();
    EXPECT_TRUE(focused.isValid());
    EXPECT_EQ(focused.isValid() ? list.Model()->Node(focused.row())->Data.FileName : QString(), QStringLiteral("two.mp3"));
  }

  // A refresh reads the list anew: the row has lost its mark.
  static void ExpectReadAnew(TKZRContainer& list, Refresh How) {
    if (How != Refresh::RefreshCommand) return;
    const int row = RowOf(list, QStringLiteral("two.mp3"));
    ASSERT_GE(row, 0);
    EXPECT_NE(list.Model()->Node(row)->Data.Comment, kReadBefore) << "the refresh did not read the list";
  }

  static inline const QString kReadBefore = QStringLiteral("(the row as read before)");

  // The dynamic tag editor from its real action: the files it was handed.
  int DynamicTagEditorFiles() {
    int count = -1;
    form->ActionDataModule->RunModal = [&](QDialog& tool) {
      if (auto* wizard = qobject_cast<TDTE_WizardMainForm*>(&tool)) count = wizard->FileCount();
      return int(QDialog::Rejected);
    };
    Named<QAction>(*form->ActionDataModule, "actDTEWizard")->trigger();
    form->ActionDataModule->RunModal = nullptr;
    return count;
  }

  // Each way of reading the list again, after the second of its two files was chosen: the
  // choice stays, and the dynamic tag editor's command reaches that file alone.
  void ExpectSelectionKept(TKZRContainer& list) {
    for (Refresh How : {Refresh::PreferencesOK, Refresh::PreferencesCancel, Refresh::RefreshCommand}) {
      SCOPED_TRACE(NameOf(How));
      ChooseSecond(list);
      Run(How);
      ASSERT_EQ(list.GetCount(), 2);
      ExpectReadAnew(list, How);
      ExpectSecondChosen(list);
      EXPECT_EQ(DynamicTagEditorFiles(), 1);
    }
  }

  QString music;
  QStringList files;
  std::unique_ptr<TVantorMainForm> form;
};

TEST_F(SelectionAcrossRefresh, TheFolderExplorerKeepsItsSelection) {
  auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->TreeFrame()->BrowseTo(music));
  ExpectSelectionKept(*view->Container());
}

TEST_F(SelectionAcrossRefresh, TheDatabaseExplorerKeepsItsSelection) {
  TDBEViewBaseFrame* database = OpenDatabaseViewOnVolume(*form, files);
  ASSERT_NE(database, nullptr);
  ExpectSelectionKept(*database->Container());
}

TEST_F(SelectionAcrossRefresh, ThePlaylistViewKeepsItsSelection) {
  TPlaylistViewBaseFrame* playlists = OpenPlaylistViewWith(*form, files);
  ASSERT_NE(playlists, nullptr);
  ExpectSelectionKept(*playlists->Container());
}

}  // namespace
