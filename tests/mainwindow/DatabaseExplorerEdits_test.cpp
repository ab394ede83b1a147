// Edits made from the database explorer of the real main window: after a tag editor saves,
// the library record follows the file (python's sqlite3 reads it from the library file)
// and the list shows the new values in the row it was opened from.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/DBECustomViewFrameUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "library/KZRDBEContainer.h"
#include "core/VantorDataModule.h"
#include "main_form_fixture.h"
#include "platform/database.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"

namespace {

class DatabaseExplorerEdits : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  }

  // Count copies of a stream, tagged by mutagen as "Song 1", "Tune 2", "Song 3".. of one
  // album.
  QStringList TaggedFiles(int Count) {
    QStringList files;
    for (int i = 1; i <= Count; ++i) {
      const QString file = music.filePath(QStringLiteral("song%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
      EXPECT_TRUE(QFile::copy(kMp3, file));
      files << file;
    }
    const auto done = peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK
for n, path in enumerate(sys.argv[1:], 1):
    t = ID3()
    t.add(TIT2(encoding=0, text="%s %d" % ("Tune" if n % 2 == 0 else "Song", n)))
    t.add(TPE1(encoding=0, text="Artist %s" % ("AB"[n % 2])))
    t.add(TALB(encoding=0, text="Album"))
    t.add(TRCK(encoding=0, text=str(n)))
    t.save(path, v1=0, v2_version=3)
print("{}")
)",
                                       files);
    EXPECT_TRUE(done.has_value());
    return files;
  }

  // The files in a volume of a new library, then the database explorer opened on the album.
  TDBEViewBaseFrame* OpenOnAlbum(TVantorMainForm& form, const QStringList& files) {
    TVantorDataModule* library = form.GetVantorDataModule();
    const qint64 volume = library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")),
                                             QStringLiteral("Disc"), 0);
    EXPECT_TRUE(library->AddFilesToVolume(volume, files, false));
    return OpenDatabaseViewOnFirstAlbum(form);
  }

  // The library's record as python's sqlite3 reads it from the library file.
  QString StoredTitle(qint64 id) const {
    const PeerResult r = runPython(R"(
import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
row = db.execute('select title from tblDetail where id = ?', (int(sys.argv[2]),)).fetchone()
sys.stdout.write(row[0] if row else '(no record)')
)",
                                   {dataFolder + TVantorDataModule::DatabaseFileName(), QString::number(id)});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return r.out;
  }

  // A column of the library's record as python's sqlite3 reads it.
  QString StoredText(qint64 id, const char* column) const {
    const PeerResult r = runPython(R"(
import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
row = db.execute('select %s from tblDetail where id = ?' % sys.argv[3], (int(sys.argv[2]),)).fetchone()
sys.stdout.write('(no record)' if not row else '(null)' if row[0] is None else str(row[0]))
)",
                                   {dataFolder + TVantorDataModule::DatabaseFileName(), QString::number(id),
                                    QString::fromLatin1(column)});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return r.out;
  }

  // The list's column of a caption, -1 when it shows none.
  static int ColumnOf(TKZRContainer& list, const QString& caption) {
    const QAbstractItemModel* model = list.Model();
    for (int column = 0; column < model->columnCount(); ++column)
      if (model->headerData(column, Qt::Horizontal).toString() == caption) return column;
    return -1;
  }

  // The text the list shows in a column of the row of a record.
  static QString RowText(TKZRDBEContainer& list, int id, const QString& caption) {
    const int column = ColumnOf(list, caption);
    if (column < 0) return QStringLiteral("(no column)");
    for (int row = 0; row < list.GetCount(); ++row)
      if (list.Model()->Node(row)->Data.ID == id) return list.Model()->index(row, column).data().toString();
    return QStringLiteral("(no row)");
  }

  // A command of the action module run as the menu runs it, then the events it queued.
  static void RunCommand(TVantorMainForm& form, const char* action) {
    Named<QAction>(*form.ActionDataModule, action)->trigger();
    QCoreApplication::processEvents();
  }

  // The advanced tag editor's modal run on one file: Title typed, then Finish.
  void EditTitleInTheEditor(TVantorMainForm& form, const QString& Title) {
    form.ActionDataModule->RunModal = [Title, this](QDialog& tool) {
      auto& editor = dynamic_cast<TAdvancedTagEditorForm&>(tool);
      shownTitles << editor.fldTitle->EditText();
      editor.fldTitle->SetEditText(Title);
      editor.actNext->trigger();  // the one file's Finish
      return tool.result();
    };
  }

  // What the list's view shows agrees with its rows: the rows the view hides are the rows
  // the filter hid, and the header counts the rows shown.
  static int RowsShown(TKZRDBEContainer& list, QTreeView& view) {
    int shown = 0;
    for (int row = 0; row < list.GetCount(); ++row) {
      const bool hidden = view.isRowHidden(row, {});
      EXPECT_EQ(hidden, list.Model()->Node(row)->Hidden) << "row " << row;
      if (!hidden) ++shown;
    }
    EXPECT_EQ(view.model(), list.Model());
    return shown;
  }

  // The row's title changed to Title through "Edit Database Contents", the command's real
  // run (the advanced tag editor answering, which showed Was): the record and the row hold
  // the new title, and the list still shows the rows it showed, as its header still says.
  void EditTitleThroughEditDatabaseContents(TVantorMainForm& form, TKZRDBEContainer& list, QTreeView& listView,
                                            int row, const QString& Was, const QString& Title) {
    const QString header = form.HeaderTopLabel->text();
    const int shown = RowsShown(list, listView);
    const int id = SelectRow(list, row);
    EditTitleInTheEditor(form, Title);
    RunCommand(form, "actEditDBItems");
    ASSERT_EQ(shownTitles, QStringList{Was});
    EXPECT_EQ(StoredTitle(id), Title);
    EXPECT_EQ(RowsShown(list, listView), shown) << "the list is blank or shows other rows than its header counts";
    EXPECT_EQ(form.HeaderTopLabel->text(), header);
    EXPECT_EQ(RowText(list, id, QStringLiteral("Title")), Title);
  }

  QTemporaryDir music;
  QStringList shownTitles;
};

TEST_F(DatabaseExplorerEdits, TheQuickTagEditorsSaveReachesTheRecordAndTheRow) {
  const QStringList files = TaggedFiles(3);
  auto form = Open();
  TDBEViewBaseFrame* view = OpenOnAlbum(*form, files);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  ASSERT_EQ(list.GetCount(), 3);
  Named<QAction>(*form, "miView5")->trigger();  // the quick tag editor beside the list
  ASSERT_EQ(form->GetDatabaseViewMode(), 5);
  const int row = RowOf(list, QStringLiteral("song02.mp3"));
  ASSERT_GE(row, 0);
  const int id = SelectRow(list, row);
  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
  ASSERT_EQ(editor->GetFileName(), files[1]);
  auto* title = editor->findChild<TKZRComboBoxEx*>("TitleComboBox");
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->currentText(), QStringLiteral("Tune 2"));
  ASSERT_EQ(StoredTitle(id), QStringLiteral("Tune 2"));

  title->ChangeText(QStringLiteral("Renamed Song"));
  editor->actApply->trigger();

  EXPECT_EQ(StoredTitle(id), QStringLiteral("Renamed Song")) << "the record was not read again from the file";
  EXPECT_EQ(RowText(list, id, QStringLiteral("Title")), QStringLiteral("Renamed Song"));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(title->currentText(), QStringLiteral("Renamed Song"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
}

// A record that cannot follow the saved file (gone from the library meanwhile) is said; the
// file keeps the new tag (mutagen reads it).
TEST_F(DatabaseExplorerEdits, ARecordThatCannotFollowTheQuickTagEditorsSaveIsSaid) {
  const QStringList files = TaggedFiles(2);
  auto form = Open();
  TDBEViewBaseFrame* view = OpenOnAlbum(*form, files);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  Named<QAction>(*form, "miView5")->trigger();
  const int row = RowOf(list, QStringLiteral("song01.mp3"));
  ASSERT_GE(row, 0);
  const int id = SelectRow(list, row);
  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
  ASSERT_EQ(editor->GetFileName(), files[0]);
  form->GetVantorDataModule()->Database().execute(QStringLiteral("DELETE FROM tblDetail WHERE id = ?"), {id});
  editor->findChild<TKZRComboBoxEx*>("TitleComboBox")->ChangeText(QStringLiteral("Saved Anyway"));
  editor->actApply->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("The tag was saved, but the library could not take it over:")))
      << dialogs.shown[0].toStdString();
  const auto read = peer::runMutagen(R"(
import sys, json
from mutagen.id3 import ID3
print(json.dumps({"title": str(ID3(sys.argv[1])["TIT2"])}))
)",
                                     {files[0]});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->object().value("title").toString(), QStringLiteral("Saved Anyway"));
}

// The advanced tag editor opened on a row of the database explorer: its save reaches the
// file, the record and the row.
TEST_F(DatabaseExplorerEdits, TheAdvancedTagEditorsSaveReachesTheRecordAndTheRow) {
  const QStringList files = TaggedFiles(3);
  auto form = Open();
  TDBEViewBaseFrame* view = OpenOnAlbum(*form, files);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  ASSERT_EQ(list.GetCount(), 3);
  const int row = RowOf(list, QStringLiteral("song03.mp3"));
  ASSERT_GE(row, 0);
  const int id = SelectRow(list, row);
  EditTitleInTheEditor(*form, QStringLiteral("Edited Song"));
  Named<QAction>(*form->ActionDataModule, "actATE")->trigger();
  ASSERT_EQ(shownTitles, QStringList{QStringLiteral("Song 3")});
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
  EXPECT_EQ(StoredTitle(id), QStringLiteral("Edited Song"));
  EXPECT_EQ(RowText(list, id, QStringLiteral("Title")), QStringLiteral("Edited Song"));
  EXPECT_EQ(list.GetCount(), 3);
}

// The same editor opened from the folder explorer's list.
TEST_F(DatabaseExplorerEdits, TheAdvancedTagEditorsSaveReachesTheFolderExplorersRow) {
  const QStringList files = TaggedFiles(2);
  auto form = Open();
  TKZRContainer* list = form->GetContainer(ViewIndex::FolderExplorer);
  ASSERT_NE(list, nullptr);
  list->Clear();
  for (const QString& file : files) list->AddFile(file);
  list->Selection()->setCurrentIndex(list->Model()->index(1, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EditTitleInTheEditor(*form, QStringLiteral("Edited Tune"));
  Named<QAction>(*form->ActionDataModule, "actATE")->trigger();
  ASSERT_EQ(shownTitles, QStringList{QStringLiteral("Tune 2")});
  const int column = ColumnOf(*list, QStringLiteral("Title"));
  ASSERT_GE(column, 0);
  EXPECT_EQ(list->Model()->index(1, column).data().toString(), QStringLiteral("Edited Tune"));
  EXPECT_EQ(list->Model()->index(0, column).data().toString(), QStringLiteral("Song 1"));
}

// "Edit Database Contents" on a volume of a few dozen records, sorted by title and filtered
// by a letter: after its save the list shows the rows its header counts, the edited record
// among them with its new title.
TEST_F(DatabaseExplorerEdits, AfterEditDatabaseContentsTheSortedFilteredListShowsWhatItsHeaderCounts) {
  const QStringList files = TaggedFiles(36);
  auto form = Open();
  TDBEViewBaseFrame* view = OpenOnAlbum(*form, files);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  auto* listView = Named<QTreeView>(*form, "DBEListView");
  ASSERT_NE(listView, nullptr);
  form->show();
  // The volume in the library tree.
  view->actLibraryVolumeView->trigger();
  QTreeView* tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
  const QModelIndex volume = TreeWalk{tree}.Find({QStringLiteral("Records"), QStringLiteral("Disc")});
  ASSERT_TRUE(volume.isValid());
  tree->setCurrentIndex(volume);
  QCoreApplication::processEvents();
  ASSERT_EQ(list.GetCount(), 36);
  // Sorted by title, then only the titles beginning with "S".
  const int titleColumn = ColumnOf(list, QStringLiteral("Title"));
  ASSERT_GE(titleColumn, 0);
  list.HeaderClick(titleColumn);
  view->SetQuickFilterShown(true);
  Named<QComboBox>(*view, "FilterComboBox")->setCurrentText(QStringLiteral("Title"));
  Named<QButtonGroup>(*view, "FilterButtons")->button('S')->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(RowsShown(list, *listView), 18);
  ASSERT_EQ(form->HeaderTopLabel->text(), QStringLiteral("Database Explorer - 18 files - (Disc)"));

  // One shown record edited.
  int row = -1;
  for (int r = 0; r < list.GetCount(); ++r)
    if (!list.Model()->Node(r)->Hidden && list.Model()->Node(r)->Data.FileName == QStringLiteral("song05.mp3")) row = r;
  ASSERT_GE(row, 0);
  ASSERT_NO_FATAL_FAILURE(EditTitleThroughEditDatabaseContents(*form, list, *listView, row, QStringLiteral("Song 5"),
                                                               QStringLiteral("Song 5 edited")));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
  EXPECT_EQ(list.GetCount(), 36);
  EXPECT_TRUE(listView->isVisible());
  EXPECT_EQ(view->SubViewStack->currentIndex(), 3) << "the library tree stays the sub-view shown";
  EXPECT_TRUE(tree->currentIndex().isValid()) << "the volume is no longer chosen in the tree";
}

// The same in the custom view: the artist chosen there is listed again after the save.
TEST_F(DatabaseExplorerEdits, AfterEditDatabaseContentsTheCustomViewStillListsTheChosenEntry) {
  const QStringList files = TaggedFiles(12);
  auto form = Open();
  TDBEViewBaseFrame* view = OpenOnAlbum(*form, files);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  auto* listView = Named<QTreeView>(*form, "DBEListView");
  ASSERT_NE(listView, nullptr);
  view->actCustomView->trigger();
  QTreeView* custom = view->DBECustomViewFrame1->VSTCustom;
  const QModelIndex artist = TreeWalk{custom}.Find({QStringLiteral("Artist A")});
  ASSERT_TRUE(artist.isValid());
  custom->setCurrentIndex(artist);
  QCoreApplication::processEvents();
  ASSERT_EQ(form->HeaderTopLabel->text(), QStringLiteral("Database Explorer - 6 files - (Artist A)"));
  ASSERT_EQ(RowsShown(list, *listView), 6);

  const int row = RowOf(list, QStringLiteral("song04.mp3"));
  ASSERT_GE(row, 0);
  ASSERT_NO_FATAL_FAILURE(EditTitleThroughEditDatabaseContents(*form, list, *listView, row, QStringLiteral("Tune 4"),
                                                               QStringLiteral("Tune 4 edited")));
  EXPECT_EQ(view->DBECustomViewFrame1->GetSelectedValue(), QStringLiteral("Artist A"));
}

// "Edit Database Contents" writes a record whole from its pages: the track and disc numbers
// the user left alone are stored as they were ("01" is track 1 without a total, which the
// panel shows as 1/1), whatever else was edited.
TEST_F(DatabaseExplorerEdits, EditDatabaseContentsKeepsTheNumbersLeftAlone) {
  const QStringList files = TaggedFiles(3);
  auto form = Open();
  TDBEViewBaseFrame* view = OpenOnAlbum(*form, files);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  auto* listView = Named<QTreeView>(*form, "DBEListView");
  ASSERT_NE(listView, nullptr);
  struct Case {
    const char* file;
    QString track, cd;
  };
  const Case cases[] = {{"song01.mp3", QStringLiteral("01"), QString()},
                        {"song02.mp3", QStringLiteral("03/12"), QStringLiteral("02/05")},
                        {"song03.mp3", QStringLiteral("07"), QStringLiteral("01/02")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const int row = RowOf(list, QString::fromLatin1(c.file));
    ASSERT_GE(row, 0);
    const qint64 id = list.Model()->Node(row)->Data.ID;
    form->GetVantorDataModule()->Database().execute(QStringLiteral("UPDATE tblDetail SET track = ?, cd = ? WHERE id = ?"),
                                                    {c.track, c.cd, id});
    const QString was = StoredTitle(id);
    ASSERT_NO_FATAL_FAILURE(
        EditTitleThroughEditDatabaseContents(*form, list, *listView, row, was, was + QStringLiteral(" edited")));
    EXPECT_EQ(StoredText(id, "track"), c.track);
    EXPECT_EQ(StoredText(id, "cd"), c.cd);
    shownTitles.clear();
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
}

}  // namespace
