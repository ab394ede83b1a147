// Move Files, the file-name changer and Delete Files of the real main window, run from each
// of its three views: whichever view the command ran from, the library's record, both
// stored playlists (python's sqlite3 reads them from the database files), the lists of all
// three views and the quick tag editor follow the file. The files are made by lame,
// twolame and oggenc, tagged by python3-mutagen and read back by mutagen. A rename made
// by another program, seen by the folder watcher, takes the quick tag editor along too.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRFolderDialog.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/QuickTagEditorFrame.h"
#include "main_form_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/event_wait.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"

namespace {

enum class Origin { FolderExplorer, Database, Playlists };
enum class Operation { Move, Rename, Delete };

struct Case {
  Origin origin;
  Operation operation;
};

std::string Name(const Case& c) {
  static const char* const origins[] = {"FolderExplorer", "DatabaseExplorer", "PlaylistView"};
  static const char* const operations[] = {"Move", "Rename", "Delete"};
  return std::string(operations[int(c.operation)]) + "From" + origins[int(c.origin)];
}
std::string CaseName(const testing::TestParamInfo<Case>& info) { return Name(info.param); }
void PrintTo(const Case& c, std::ostream* os) { *os << Name(c); }

class FilePaths : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    music = TaggingFolder(QStringLiteral("music"));
    moved = home + QStringLiteral("/moved");
    recycle = home + QStringLiteral("/recycle");
    for (const QString& folder : {moved, recycle}) ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("Recycle Bin"),
                             platform::RegValue::string(recycle + u'/')));
    one = music + QStringLiteral("/one.mp3");
    two = music + QStringLiteral("/two.mp2");
    three = music + QStringLiteral("/three.ogg");
    ASSERT_TRUE(QFile::copy(kMp3, one));
    ASSERT_TRUE(QFile::copy(kMp2, two));
    ASSERT_TRUE(QFile::copy(kOgg, three));
    for (const QString& file : {one, two, three})
      ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum({one, two, three}, QStringLiteral("Road Songs")));
  }

  // The window with every view made: the explorer on the folder, the database explorer
  // on the album of the three files, the playlist view on the first of two playlists that
  // hold them.
  void OpenEverything() {
    form = Open();
    form->show();
    TVantorDataModule* library = form->GetVantorDataModule();
    const qint64 volume =
        library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
    ASSERT_TRUE(library->AddFilesToVolume(volume, {one, two, three}, false));
    recordID = library->Database()
                   .scalar(QStringLiteral("SELECT id FROM tblDetail WHERE filename = 'one.mp3'"))
                   .toLongLong();
    TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
    shownID = standard->InsertPlaylist(QStringLiteral("Shown"), {}, {});
    otherID = standard->InsertPlaylist(QStringLiteral("Other"), {}, {});
    for (const QString& file : {one, two, three}) standard->AddFileToPlaylist(file, *standard->FindPlaylist(shownID));
    for (const QString& file : {three, one}) standard->AddFileToPlaylist(file, *standard->FindPlaylist(otherID));
    ASSERT_TRUE(standard->StorePlaylists({shownID, otherID}));

    auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->TreeFrame()->BrowseTo(music));
    explorer = form->GetContainer(ViewIndex::FolderExplorer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->IsBusy() && explorer->GetCount() == 3; }, kEventCeilingMs));

    ASSERT_NE(OpenDatabaseViewOnFirstAlbum(*form), nullptr);
    database = form->GetContainer(ViewIndex::DatabaseExplorer);
    ASSERT_EQ(database->GetCount(), 3);

    form->actCreatePlaylistExplorerView->trigger();
    playlistView = Named<TPlaylistViewBaseFrame>(*form, "PlaylistViewBaseFrame");
    ASSERT_NE(playlistView, nullptr);
    ASSERT_TRUE(playlistView->Manager()->SelectPlaylistID(shownID));
    playlists = form->GetContainer(ViewIndex::PlaylistView);
    ASSERT_EQ(playlists->GetCount(), 3);
    editor = form->GetQuickTagEditorFrame();
  }

  // The view made current, the quick tag editor in its side pane, one.mp3 chosen in its
  // list and a title typed into the editor (not applied).
  void EditInOrigin(Origin From) {
    QAction* show = From == Origin::FolderExplorer ? form->actCreateMP3ExplorerView
                    : From == Origin::Database     ? form->actCreateDBExplorerView
                                                   : form->actCreatePlaylistExplorerView;
    show->trigger();
    QCoreApplication::processEvents();
    origin = form->GetActiveContainer();
    QWidget* frame = form->View(form->GetActiveViewIndex())->Frame();
    Named<QAction>(*frame, "actQuickTagEditor")->trigger();
    QCoreApplication::processEvents();
    editor->actUseCapitalizer->setChecked(false);
    SelectRow(*origin, RowOf(*origin, QStringLiteral("one.mp3")));
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->GetFileName(), one);
    auto* title = Named<TKZRComboBoxEx>(*editor, "TitleComboBox");
    ASSERT_EQ(title->currentText(), QStringLiteral("one"));
    title->lineEdit()->selectAll();
    QTest::keyClicks(title->lineEdit(), QStringLiteral("Typed Before"));
    ASSERT_TRUE(editor->IsModified());
  }

  // Runs the operation on one.mp3 as the menus run it; where the file is afterwards (empty:
  // deleted).
  QString Run(Operation What) {
    switch (What) {
      case Operation::Move:
        QObject::connect(form->Commands->KZRFolderDialog, &TKZRFolderDialog::OnInitialized, form.get(),
                         [this](TKZRFolderDialog*, QDialog* window) {
                           auto* tree = window->findChild<QTreeView*>("FolderTree");
                           tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(moved));
                           window->findChild<QPushButton*>("OKButton")->click();
                         });
        Named<QAction>(*form->Commands, "actMoveFiles")->trigger();
        return moved + QStringLiteral("/one.mp3");
      case Operation::Rename:
        form->Commands->RunModal = AppendToNames(QStringLiteral(" (live)"));
        Named<QAction>(*form->Commands, "actFilenameChanger")->trigger();
        return music + QStringLiteral("/one (live).mp3");
      case Operation::Delete:
        Named<QAction>(*form->Commands, "actDeleteFiles")->trigger();
        return {};
    }
    return {};
  }

  // The full paths a list's rows show, in order.
  static QStringList Rows(TKZRContainer& List) {
    QStringList paths;
    for (int row = 0; row < List.GetCount(); ++row) paths << List.Model()->Node(row)->Data.FullPath();
    return paths;
  }

  // The record's folder and name as python's sqlite3 reads them from the library file.
  QString StoredRecord(qint64 ID) const {
    const PeerResult r = runPython(R"(
import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
row = db.execute('select path, filename from tblDetail where id = ?', (int(sys.argv[2]),)).fetchone()
sys.stdout.write(row[0] + '/' + row[1] if row else '(no record)')
)",
                                   {dataFolder + TVantorDataModule::DatabaseFileName(), QString::number(ID)});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return r.out;
  }

  QString music, moved, recycle, one, two, three;
  std::unique_ptr<TVantorMainForm> form;
  TKZRContainer *explorer = nullptr, *database = nullptr, *playlists = nullptr, *origin = nullptr;
  TPlaylistViewBaseFrame* playlistView = nullptr;
  TQuickTagEditorFrame* editor = nullptr;
  qint64 recordID = -1;
  qint32 shownID = -1, otherID = -1;
};

class FilePathsFollow : public FilePaths, public testing::WithParamInterface<Case> {};

TEST_P(FilePathsFollow, EveryPlaceThatHoldsThePathFollowsTheFile) {
  const Case c = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenEverything());
  ASSERT_NO_FATAL_FAILURE(EditInOrigin(c.origin));
  const QString now = Run(c.operation);
  QCoreApplication::processEvents();
  if (now.isEmpty()) {
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_TRUE(QFileInfo::exists(recycle + QStringLiteral("/one.mp3")));
  } else {
    ASSERT_TRUE(QFileInfo::exists(now)) << now.toStdString();
    ASSERT_FALSE(QFileInfo::exists(one));
  }
  // Where the file is now in a list of paths: in place of its old path, or gone.
  const auto followed = [&](QStringList Paths) {
    const qsizetype at = Paths.indexOf(one);
    if (at >= 0 && now.isEmpty()) Paths.removeAt(at);
    else if (at >= 0) Paths[at] = now;
    return Paths;
  };

  // The library's record, and both stored playlists.
  EXPECT_EQ(StoredRecord(recordID), now.isEmpty() ? QStringLiteral("(no record)") : now);
  EXPECT_EQ(StoredPlaylistFiles(shownID), followed({one, two, three}));
  EXPECT_EQ(StoredPlaylistFiles(otherID), followed({three, one}));
  TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
  EXPECT_EQ(standard->FindPlaylist(otherID)->GetCount(), now.isEmpty() ? 1 : 2);

  // The lists of the three views (the explorer's and the library's in their own order).
  // The explorer shows its folder: a file moved out of it leaves it.
  const auto sorted = [](QStringList Paths) {
    Paths.sort();
    return Paths;
  };
  EXPECT_EQ(sorted(Rows(*explorer)),
            sorted(c.operation == Operation::Rename ? followed({one, two, three}) : QStringList{two, three}));
  EXPECT_EQ(sorted(Rows(*database)), sorted(followed({one, two, three})));
  EXPECT_EQ(Rows(*playlists), followed({one, two, three}));
  for (TKZRContainer* list : {explorer, database, playlists})
    if (TKZRNode* row = list->FindItem(now); row && !now.isEmpty()) {
      EXPECT_TRUE(row->Data.Available) << now.toStdString();
    }

  // The quick tag editor: what was typed reaches the file where it is now at the next row
  // change; a deleted file is let go, with nothing written.
  if (now.isEmpty()) {
    EXPECT_TRUE(editor->GetFileName().isEmpty());
    EXPECT_FALSE(editor->IsModified());
  } else {
    EXPECT_EQ(editor->GetFileName(), now);
  }
  SelectRow(*origin, RowOf(*origin, QStringLiteral("two.mp2")));
  QCoreApplication::processEvents();
  EXPECT_EQ(MutagenText(now.isEmpty() ? recycle + QStringLiteral("/one.mp3") : now, "TIT2"),
            now.isEmpty() ? QStringLiteral("one") : QStringLiteral("Typed Before"));
  EXPECT_EQ(MutagenText(two, "TIT2"), QStringLiteral("two"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EachViewEachOperation, FilePathsFollow,
    testing::Values(Case{Origin::FolderExplorer, Operation::Move}, Case{Origin::FolderExplorer, Operation::Rename},
                    Case{Origin::FolderExplorer, Operation::Delete}, Case{Origin::Database, Operation::Move},
                    Case{Origin::Database, Operation::Rename}, Case{Origin::Database, Operation::Delete},
                    Case{Origin::Playlists, Operation::Move}, Case{Origin::Playlists, Operation::Rename},
                    Case{Origin::Playlists, Operation::Delete}),
    CaseName);

// Another program renames the edited file inside the folder the explorer shows while a
// title typed into the quick tag editor waits: the folder watcher's news reach the editor,
// whichever view holds it, and the next row change writes the title into the file under
// its new name.
TEST_F(FilePaths, ARenameSeenByTheFolderWatcherTakesTheQuickTagEditorAlong) {
  for (const Origin shown : {Origin::FolderExplorer, Origin::Playlists}) {
    SCOPED_TRACE(shown == Origin::FolderExplorer ? "folder explorer shown" : "playlist view shown");
    const QString renamed =
        music + (shown == Origin::FolderExplorer ? QStringLiteral("/uno.mp3") : QStringLiteral("/eins.mp3"));
    if (!form) {
      ASSERT_NO_FATAL_FAILURE(OpenEverything());
    }
    // The playlist still names the file the first round's rename took away: it is made again.
    if (!QFileInfo::exists(one)) {
      ASSERT_TRUE(QFile::copy(kMp3, one));
      ASSERT_TRUE(QFile::setPermissions(one, QFile::ReadOwner | QFile::WriteOwner));
      ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum({one}, QStringLiteral("Road Songs")));
    }
    ASSERT_NO_FATAL_FAILURE(EditInOrigin(shown));
    const PeerResult moved = runPython("import os, sys\nos.rename(sys.argv[1], sys.argv[2])", {one, renamed});
    ASSERT_TRUE(moved.ran && moved.exitCode == 0) << moved.err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->GetFileName() == renamed; }, kEventCeilingMs))
        << editor->GetFileName().toStdString();
    if (shown == Origin::FolderExplorer) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return explorer->FindItem(renamed) != nullptr; }, kEventCeilingMs));
    }
    EXPECT_TRUE(editor->IsModified());
    SelectRow(*origin, RowOf(*origin, QStringLiteral("two.mp2")));
    QCoreApplication::processEvents();
    EXPECT_EQ(MutagenText(renamed, "TIT2"), QStringLiteral("Typed Before"));
    EXPECT_EQ(MutagenText(two, "TIT2"), QStringLiteral("two"));
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

}  // namespace
