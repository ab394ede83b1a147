// Files that another program renames, adds or deletes (python's os.rename, shutil and
// os.remove) in the folder the Audio File Explorer shows: the explorer's list follows every
// audio kind it lists, whichever view is shown meanwhile, and its rows work with the quick
// tag editor under their new names. Commands run on rows whose files another program took
// away say how many they skipped, and which. The files are made by lame, twolame, oggenc
// and mpcenc, tagged by python3-mutagen and read back by mutagen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include "controls/KZRComboBoxEx.h"
#include "core/VantorDataModule.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/AddToDatabaseWizardForm.h"
#include "library/AddToDatabaseWizardPages.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "platform/shell_watcher.h"
#include "support/event_wait.h"
#include "support/mutagen_peer.h"
#include "support/off_thread_gate.h"
#include "support/qstring_print.h"

namespace {

// Made by mpcenc (stream version 8).
const QString kMpc = QStringLiteral(VANTOR_TEST_DATA "/streams/musepack_sv8.mpc");

enum class Shown { AudioFileExplorer, DatabaseExplorer, PlaylistView };

std::string Name(Shown shown) {
  static const char* const names[] = {"AudioFileExplorer", "DatabaseExplorer", "PlaylistView"};
  return names[int(shown)];
}
std::string ShownName(const testing::TestParamInfo<Shown>& info) { return Name(info.param); }
void PrintTo(Shown shown, std::ostream* os) { *os << Name(shown); }

class FilesChangedOutside : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    music = TaggingFolder(QStringLiteral("music"));
    const std::pair<const char*, QString> files[] = {
        {"one.mp3", kMp3}, {"two.mp2", kMp2}, {"three.ogg", kOgg}, {"four.mpc", kMpc}, {"gone.ogg", kOgg}};
    for (const auto& [name, sample] : files) {
      const QString path = At(QString::fromLatin1(name));
      ASSERT_TRUE(QFile::copy(sample, path)) << path.toStdString();
      ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
      listed << path;
    }
    ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum(listed, QStringLiteral("Outside")));
    form = Open();
    form->show();
    auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->TreeFrame()->BrowseTo(music));
    explorer = form->GetContainer(ViewIndex::FolderExplorer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->IsBusy() && explorer->GetCount() == 5; }, kEventCeilingMs));
  }

  QString At(const QString& name) const { return music + u'/' + name; }

  // The files of a list's rows, in their order.
  static QStringList PlaylistRows(TKZRContainer& list) {
    QStringList files;
    for (int row = 0; row < list.GetCount(); ++row) files << list.Model()->Node(row)->Data.FullPath();
    return files;
  }

  // Another program's work, run to its end.
  static void Python(const char* script, const QStringList& args) {
    const PeerResult r = runPython(script, args);
    ASSERT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
  }

  // The quick tag editor beside the explorer, as its tool bar button opens it, with the
  // capitalizer off so a typed title is saved as typed; its title box.
  TKZRComboBoxEx* OpenQuickTagEditorTitle() {
    Named<QAction>(*form->View(ViewIndex::FolderExplorer)->Frame(), "actQuickTagEditor")->trigger();
    QCoreApplication::processEvents();
    TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
    editor->actUseCapitalizer->setChecked(false);
    return Named<TKZRComboBoxEx>(*editor, "TitleComboBox");
  }

  // The full paths the explorer's rows show, sorted (a row not read yet shows none).
  QStringList ExplorerRows() const {
    QStringList paths;
    for (int row = 0; row < explorer->GetCount(); ++row) paths << explorer->Model()->Node(row)->Data.FullPath();
    paths.sort();
    return paths;
  }

  // An Ogg Vorbis file's TITLE comment as mutagen reads it.
  static QString MutagenOggTitle(const QString& file) {
    const auto doc = peer::runMutagen(R"(
import sys, json
from mutagen.oggvorbis import OggVorbis
print(json.dumps({"title": OggVorbis(sys.argv[1]).get("title", [""])[0]}))
)",
                                      {file});
    return doc ? doc->object().value("title").toString() : QStringLiteral("(mutagen failed)");
  }

  QString music;
  QStringList listed;
  std::unique_ptr<TVantorMainForm> form;
  TKZRContainer* explorer = nullptr;
};

class FilesChangedOutsideWhileShown : public FilesChangedOutside, public testing::WithParamInterface<Shown> {};

// Every kind renamed, three kinds added and one deleted by another program while a view is
// shown; the Audio File Explorer, shown then or shown again afterwards, lists the folder as
// it is now, announces each renamed row at once, and its rows load into the quick tag
// editor, which writes into the files under their new names.
TEST_P(FilesChangedOutsideWhileShown, TheExplorerShowsTheFolderAsItIsNow) {
  const Shown shown = GetParam();
  if (shown == Shown::DatabaseExplorer) form->actCreateDBExplorerView->trigger();
  if (shown == Shown::PlaylistView) form->actCreatePlaylistExplorerView->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(form->GetActiveViewIndex(), shown == Shown::AudioFileExplorer  ? ViewIndex::FolderExplorer
                                        : shown == Shown::DatabaseExplorer ? ViewIndex::DatabaseExplorer
                                                                           : ViewIndex::PlaylistView);
  // The names of the rows the list tells its view to paint again.
  QStringList announced;
  QObject::connect(explorer->Model(), &QAbstractItemModel::dataChanged, form.get(),
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     for (int row = from.row(); row <= to.row(); ++row)
                       announced << explorer->Model()->Node(row)->Data.FileName;
                   });

  ASSERT_NO_FATAL_FAILURE(Python(R"(
import os, shutil, sys
music, mp3, ogg, mpc = sys.argv[1:5]
for old, new in (("one.mp3", "uno.mp3"), ("two.mp2", "due.mp2"), ("three.ogg", "tre.ogg"), ("four.mpc", "quattro.mpc")):
    os.rename(os.path.join(music, old), os.path.join(music, new))
os.remove(os.path.join(music, "gone.ogg"))
for source, name in ((mp3, "new.mp3"), (ogg, "new.ogg"), (mpc, "new.mpc")):
    shutil.copyfile(source, os.path.join(music, name))
)",
                                 {music, kMp3, kOgg, kMpc}));
  QStringList expected;
  for (const char* name : {"uno.mp3", "due.mp2", "tre.ogg", "quattro.mpc", "new.mp3", "new.ogg", "new.mpc"})
    expected << At(QString::fromLatin1(name));
  expected.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ExplorerRows() == expected; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();
  for (const char* name : {"uno.mp3", "due.mp2", "tre.ogg", "quattro.mpc"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(announced.contains(QString::fromLatin1(name))) << "the row is painted with its new name at once";
    const TKZRNode* row = explorer->FindItem(At(QString::fromLatin1(name)));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Data.Available);
  }
  EXPECT_EQ(explorer->FindItem(At(QStringLiteral("tre.ogg")))->Data.Title, QStringLiteral("three"));
  EXPECT_EQ(explorer->FindItem(At(QStringLiteral("new.mpc")))->Data.FileKind, 1);

  // Back in the explorer: the folder as it is now, with no refresh.
  if (shown != Shown::AudioFileExplorer) form->actCreateMP3ExplorerView->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(form->GetActiveContainer(), explorer);
  EXPECT_EQ(ExplorerRows(), expected);
  EXPECT_EQ(form->HeaderTopLabel->text(), QStringLiteral("Audio File Explorer - 7 files - (%1)").arg(music));

  // The renamed Ogg Vorbis and Musepack rows in the quick tag editor: each loads from its
  // new name, and what is typed there reaches that file at the next row change.
  auto* title = OpenQuickTagEditorTitle();
  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
  const struct {
    const char* name;
    const char* title;
  } edits[] = {{"tre.ogg", "three"}, {"quattro.mpc", "four"}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    SelectRow(*explorer, RowOf(*explorer, QString::fromLatin1(e.name)));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->GetFileName(), At(QString::fromLatin1(e.name)));
    EXPECT_EQ(title->currentText(), QString::fromLatin1(e.title));
    title->lineEdit()->selectAll();
    QTest::keyClicks(title->lineEdit(), QStringLiteral("Typed Into ") + QString::fromLatin1(e.name));
    ASSERT_TRUE(editor->IsModified());
  }
  SelectRow(*explorer, RowOf(*explorer, QStringLiteral("uno.mp3")));
  QCoreApplication::processEvents();
  EXPECT_EQ(MutagenOggTitle(At(QStringLiteral("tre.ogg"))), QStringLiteral("Typed Into tre.ogg"));
  EXPECT_EQ(MutagenText(At(QStringLiteral("quattro.mpc")), "TIT2"), QStringLiteral("Typed Into quattro.mpc"));
  EXPECT_EQ(MutagenText(At(QStringLiteral("uno.mp3")), "TIT2"), QStringLiteral("one"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachView, FilesChangedOutsideWhileShown,
                         testing::Values(Shown::AudioFileExplorer, Shown::DatabaseExplorer, Shown::PlaylistView),
                         ShownName);

// A recursive scan lists the files of sub-folders the tree never opened: what another
// program renames or adds there reaches the list too, of every kind.
TEST_F(FilesChangedOutside, ARecursiveListFollowsTheFilesOfEverySubFolder) {
  const QString deep = At(QStringLiteral("deep/er"));
  ASSERT_NO_FATAL_FAILURE(Python(R"(
import os, shutil, sys
deep, ogg, mpc = sys.argv[1:4]
os.makedirs(deep)
shutil.copyfile(ogg, os.path.join(deep, "a.ogg"))
shutil.copyfile(mpc, os.path.join(deep, "b.mpc"))
)",
                                 {deep, kOgg, kMpc}));
  auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folder, nullptr);
  folder->TreeFrame()->actRecurse->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->IsBusy() && explorer->GetCount() == 7; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();

  ASSERT_NO_FATAL_FAILURE(Python(R"(
import os, shutil, sys
deep, mp3 = sys.argv[1:3]
os.rename(os.path.join(deep, "a.ogg"), os.path.join(deep, "c.ogg"))
os.rename(os.path.join(deep, "b.mpc"), os.path.join(deep, "d.mpc"))
shutil.copyfile(mp3, os.path.join(deep, "e.mp3"))
)",
                                 {deep, kMp3}));
  QStringList expected = listed;
  for (const char* name : {"c.ogg", "d.mpc", "e.mp3"}) expected << deep + u'/' + QString::fromLatin1(name);
  expected.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ExplorerRows() == expected; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();

  // Another folder shown: the sub-folders of the list before are let go, the folder the
  // tree shows now is not.
  ASSERT_TRUE(folder->TreeFrame()->BrowseTo(home));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->IsBusy(); }, kEventCeilingMs));
  const QStringList watched = form->ShellWatcher()->watchedFolders();
  EXPECT_FALSE(watched.contains(deep)) << watched.join(u'\n').toStdString();
  EXPECT_TRUE(watched.contains(QDir::cleanPath(home))) << watched.join(u'\n').toStdString();
}

// A list of a folder and its sub-folders (the tree's Recurse, the setting off) follows what
// another program does to the folders inside it: a folder renamed two levels down takes its
// rows to the new paths, where the quick tag editor writes into them; a sub-folder made after
// the load is watched and the files copied into it, then and later, are listed; a folder
// moved out of the list or deleted takes its rows away. The header keeps saying what the
// list holds, "+" included, and every folder of the list is watched while it lists it.
TEST_F(FilesChangedOutside, ARecursiveListFollowsRenamedAndNewSubFolders) {
  const QString deep = At(QStringLiteral("a/b/c"));
  QStringList names, deepFiles;
  for (const char* name : {"c1.mp3", "c2.mp3", "c3.mp2", "c4.ogg", "c5.ogg", "c6.mpc", "c7.mp3"}) {
    names << QString::fromLatin1(name);
    deepFiles << deep + u'/' + names.last();
  }
  ASSERT_NO_FATAL_FAILURE(Python(R"(
import os, shutil, sys
deep, mp3, mp2, ogg, mpc = sys.argv[1:6]
os.makedirs(deep)
for name in sys.argv[6:]:
    source = {"mp3": mp3, "mp2": mp2, "ogg": ogg, "mpc": mpc}[name.rsplit(".", 1)[1]]
    shutil.copyfile(source, os.path.join(deep, name))
)",
                                 QStringList{deep, kMp3, kMp2, kOgg, kMpc} + names));
  ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum(deepFiles, QStringLiteral("Deep")));
  auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folder, nullptr);
  auto* files = dynamic_cast<TKZRMP3Container*>(explorer);
  ASSERT_NE(files, nullptr);
  ASSERT_FALSE(files->Recursive) << "the list takes the sub-folders for this load only";
  folder->TreeFrame()->actRecurse->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->IsBusy() && explorer->GetCount() == 12; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();
  const auto header = [&](int count) {
    return QStringLiteral("Audio File Explorer - %1 files - (%2)+").arg(count).arg(music);
  };
  EXPECT_EQ(form->HeaderTopLabel->text(), header(12));
  // Every folder of the list is watched, those without audio files among them.
  for (const QString& f : {music, At(QStringLiteral("a")), At(QStringLiteral("a/b")), deep})
    EXPECT_TRUE(form->ShellWatcher()->watchedFolders().contains(f)) << f.toStdString();

  // The quick tag editor beside the list.
  auto* title = OpenQuickTagEditorTitle();
  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();

  // b, two levels down, renamed: its sub-folder's seven rows go along.
  ASSERT_NO_FATAL_FAILURE(
      Python("import os, sys\nos.rename(sys.argv[1], sys.argv[2])", {At(QStringLiteral("a/b")), At(QStringLiteral("a/bee"))}));
  const QString moved = At(QStringLiteral("a/bee/c"));
  QStringList expected = listed;
  for (const QString& f : deepFiles) expected << moved + u'/' + QFileInfo(f).fileName();
  expected.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ExplorerRows() == expected; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();
  EXPECT_EQ(form->HeaderTopLabel->text(), header(12));
  for (const char* name : {"c4.ogg", "c6.mpc"}) {
    SCOPED_TRACE(name);
    SelectRow(*explorer, RowOf(*explorer, QString::fromLatin1(name)));
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->GetFileName(), moved + u'/' + QString::fromLatin1(name));
    EXPECT_EQ(title->currentText(), QString::fromLatin1(name).section(u'.', 0, 0));
    const TKZRNode* row = explorer->FindItem(moved + u'/' + QString::fromLatin1(name));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Data.Available);
    title->lineEdit()->selectAll();
    QTest::keyClicks(title->lineEdit(), QStringLiteral("Renamed Along"));
    ASSERT_TRUE(editor->IsModified());
  }
  SelectRow(*explorer, RowOf(*explorer, QStringLiteral("one.mp3")));
  QCoreApplication::processEvents();
  EXPECT_EQ(MutagenOggTitle(moved + QStringLiteral("/c4.ogg")), QStringLiteral("Renamed Along"));
  EXPECT_EQ(MutagenText(moved + QStringLiteral("/c6.mpc"), "TIT2"), QStringLiteral("Renamed Along"));
  // The folders are watched under their new names, and no longer under the old ones.
  for (const QString& f : {At(QStringLiteral("a/bee")), moved})
    EXPECT_TRUE(form->ShellWatcher()->watchedFolders().contains(f)) << f.toStdString();
  for (const QString& f : {At(QStringLiteral("a/b")), deep})
    EXPECT_FALSE(form->ShellWatcher()->watchedFolders().contains(f)) << f.toStdString();

  // A sub-folder made after the load, with a file in a folder of its own already, and later
  // one more file once the window watches it.
  const QString late = At(QStringLiteral("late"));
  ASSERT_NO_FATAL_FAILURE(Python(R"(
import os, shutil, sys
late, ogg = sys.argv[1:3]
os.makedirs(os.path.join(late, "inner"))
shutil.copyfile(ogg, os.path.join(late, "inner", "x.ogg"))
)",
                                 {late, kOgg}));
  expected << late + QStringLiteral("/inner/x.ogg");
  expected.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ExplorerRows() == expected; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ShellWatcher()->watchedFolders().contains(late); }, kEventCeilingMs));
  ASSERT_NO_FATAL_FAILURE(
      Python("import shutil, sys\nshutil.copyfile(sys.argv[1], sys.argv[2])", {kMpc, late + QStringLiteral("/y.mpc")}));
  expected << late + QStringLiteral("/y.mpc");
  expected.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ExplorerRows() == expected; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();
  for (const auto& [name, kind] : {std::pair{"/inner/x.ogg", 2}, std::pair{"/y.mpc", 1}}) {
    const TKZRNode* row = explorer->FindItem(late + QLatin1String(name));
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->Data.FileKind, kind) << name;
  }
  EXPECT_EQ(form->HeaderTopLabel->text(), header(14));

  // A folder moved out of the list, and one deleted: their rows go.
  const QString away = home + QStringLiteral("/away");
  ASSERT_NO_FATAL_FAILURE(Python("import shutil, sys\nshutil.move(sys.argv[1], sys.argv[2])\nshutil.rmtree(sys.argv[3])",
                                 {At(QStringLiteral("a/bee")), away, late}));
  expected = listed;
  expected.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ExplorerRows() == expected; }, kEventCeilingMs))
      << ExplorerRows().join(u'\n').toStdString();
  // The folder itself still holds files of both kinds: two entries, and its "+".
  EXPECT_EQ(form->HeaderTopLabel->text(), header(5));
  for (const QString& f : {At(QStringLiteral("a/bee")), moved, late, away + QStringLiteral("/c")})
    EXPECT_FALSE(files->WatchedFolders().contains(f)) << f.toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// The playlist view keeps rows for files another program deleted. Each command that walks
// the selection leaves those files out and says how many of the selected files it skipped,
// and which: Add To Database (the library gets the others, as python's sqlite3 reads it),
// the advanced tag editor (the walk that calls a tool back per file), a tag command, and Add
// To Default Playlist (the playlist gets no entry for a missing file).
TEST_F(FilesChangedOutside, CommandsOnTheSelectionSayWhichFilesTheyCouldNotFind) {
  ASSERT_NE(OpenPlaylistViewWith(*form, listed), nullptr);
  TKZRContainer* playlist = form->GetActiveContainer();
  ASSERT_EQ(playlist->GetCount(), 5);
  TVantorDataModule* library = form->GetVantorDataModule();
  const qint64 records = library->AddAudioFileLibrary(QStringLiteral("Records"));
  const qint64 disc = library->AddVolume(records, QStringLiteral("Disc"), 0);

  ASSERT_NO_FATAL_FAILURE(Python("import os, sys\nfor f in sys.argv[1:]: os.remove(f)", {listed[2], listed[3]}));
  Named<QAction>(*form->Commands, "actSelectAll")->trigger();
  ASSERT_EQ(playlist->GetSelectedCount(), 5);
  const QString report = QStringLiteral(
                             "One or more files in the selection\r\nwere unavailable at the moment.\r\r"
                             "2 of 5 selected files were not found:\r") +
                         listed[2] + u'\r' + listed[3];

  QStringList toolFiles;
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    if (auto* assistant = dynamic_cast<TAddToDataBaseBaseForm*>(&tool)) {
      assistant->show();
      assistant->AddToDatabaseAddFilesFrame1->GetEntries(toolFiles);
      assistant->AddToDatabaseAddFilesFrame1->ShowTarget(records, disc);
      for (int page = 0; page < 3 && assistant->isVisible(); ++page)
        QTest::mouseClick(assistant->NextButton, Qt::LeftButton);
      return assistant->result();
    }
    return int(QDialog::Rejected);
  };
  const struct {
    const char* command;
    QObject* owner;
  } commands[] = {
      {"actAddToDatabaseAssistWithFiles", form->ActionDataModule},
      {"actClearID31", form->Commands},
      {"actATE", form->ActionDataModule},
      // Last: it shows the playlist it added to, which may be the one shown.
      {"actAddToDefaultPlaylist", form->ActionDataModule},
  };
  ASSERT_NE(form->GetStandardDataModule()->GetDefaultPlaylist(), nullptr);
  const int entriesBefore = form->GetStandardDataModule()->GetDefaultPlaylist()->GetCount();
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    dialogs.shown.clear();
    Named<QAction>(*c.owner, c.command)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown, QStringList{report});
  }
  EXPECT_EQ(toolFiles, (QStringList{listed[0], listed[1], listed[4]}));
  // The default playlist got the files that are there, and no entry for the others.
  const TPlaylistEx* standardPlaylist = form->GetStandardDataModule()->GetDefaultPlaylist();
  ASSERT_NE(standardPlaylist, nullptr);
  QStringList added;
  for (int i = entriesBefore; i < standardPlaylist->GetCount(); ++i) added << standardPlaylist->GetItem(i)->FileName;
  EXPECT_EQ(added, (QStringList{listed[0], listed[1], listed[4]}));

  const PeerResult stored = runPython(R"(
import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
sys.stdout.write(','.join(r[0] for r in db.execute('select filename from tblDetail order by filename')))
)",
                                      {dataFolder + TVantorDataModule::DatabaseFileName()});
  ASSERT_TRUE(stored.ran && stored.exitCode == 0) << stored.err.toStdString();
  EXPECT_EQ(stored.out, QStringLiteral("gone.ogg,one.mp3,two.mp2"));
  // The walk marked the rows of the missing files unavailable.
  EXPECT_FALSE(playlist->FindItem(listed[2])->Data.Available);
  EXPECT_FALSE(playlist->FindItem(listed[3])->Data.Available);
}

// "Remove Unavailable Files" on a playlist whose rows were read while every file was there:
// it looks at the files again, so it finds the ones another program deleted since. It looks
// on another thread, the window answering meanwhile under the busy cursor; then the entries
// go from the list and the stored playlist (as python's sqlite3 reads it), and the user is
// told which, or, run again, that none was unavailable.
TEST_F(FilesChangedOutside, RemoveUnavailableFilesFindsTheFilesDeletedSinceTheRowsWereRead) {
  TPlaylistViewBaseFrame* view = OpenPlaylistViewWith(*form, listed);
  ASSERT_NE(view, nullptr);
  TKZRContainer* playlist = form->GetActiveContainer();
  ASSERT_EQ(playlist->GetCount(), 5);
  const TPlaylistEx* shown = form->GetStandardDataModule()->GetPlaylist(0);
  for (int row = 0; row < 5; ++row) ASSERT_TRUE(playlist->Model()->Node(row)->Data.Available) << row;
  ASSERT_NO_FATAL_FAILURE(Python("import os, sys\nfor f in sys.argv[1:]: os.remove(f)", {listed[1], listed[3]}));

  OffThreadGate gate;
  dialogs.shown.clear();
  view->actRemoveDeadFiles->trigger();
  ASSERT_TRUE(gate.WaitHeld(1)) << "the files were not looked at off the window's thread";
  EXPECT_FALSE(gate.OnWindowThread());
  EXPECT_TRUE(AnswersEvents());
  ASSERT_NE(QApplication::overrideCursor(), nullptr) << "no sign of the work";
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  EXPECT_EQ(playlist->GetCount(), 5) << "removed before the files were looked at";
  gate.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, kEventCeilingMs));
  const QStringList kept{listed[0], listed[2], listed[4]};
  EXPECT_EQ(PlaylistRows(*playlist), kept);
  EXPECT_EQ(StoredPlaylistFiles(shown->ID), kept);
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("2 entries removed from the playlist \"%1\", the files are not "
                                                      "there:\r\r%2\r%3")
                                           .arg(shown->DisplayName, listed[1], listed[3])});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  dialogs.shown.clear();
  view->actRemoveDeadFiles->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, kEventCeilingMs));
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("Every file of the playlist \"%1\" is there: nothing was removed.")
                                           .arg(shown->DisplayName)});
  EXPECT_EQ(PlaylistRows(*playlist), kept);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Commands on the first selected file alone (the mix tagger, the file's properties) say so
// when another program deleted that file, and mark its row.
TEST_F(FilesChangedOutside, CommandsOnTheFirstSelectedFileSayWhenItIsGone) {
  ASSERT_NE(OpenPlaylistViewWith(*form, listed), nullptr);
  TKZRContainer* playlist = form->GetActiveContainer();
  ASSERT_NO_FATAL_FAILURE(Python("import os, sys\nos.remove(sys.argv[1])", {listed[0]}));
  form->ActionDataModule->RunModal = [](QDialog&) { return int(QDialog::Rejected); };
  const QString report = QStringLiteral(
                             "The selection doesn't contain any\ravailable files.\r\r"
                             "1 of 1 selected files was not found:\r") +
                         listed[0];
  for (const char* command : {"actMixTagger", "actProperties"}) {
    SCOPED_TRACE(command);
    SelectRow(*playlist, 0);
    dialogs.shown.clear();
    Named<QAction>(*form->Commands, command)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown, QStringList{report});
    EXPECT_FALSE(playlist->FindItem(listed[0])->Data.Available);
  }
}

}  // namespace

// A burst of another program's changes in a folder of 2,000 songs (200 songs made, 200
// renamed, 200 deleted and 200 retagged, by one python process): the list follows every one,
// and finds the row of each file in its lookup rather than walking every row, so that the
// burst costs the window's thread in proportion to the changes. The rows looked at to make
// the lookup are counted: a few times the list, not a walk of it per change.
TEST_F(FilesChangedOutside, ABurstOfChangesInALongListLooksAtEachRowAFewTimes) {
  constexpr int Songs = 2000, Each = 200;
  const QString many = At(QStringLiteral("many"));
  ASSERT_NO_FATAL_FAILURE(Python(R"(
import os, shutil, sys
folder, mp3, songs = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(folder)
for i in range(songs):
    shutil.copyfile(mp3, os.path.join(folder, "s%04d.mp3" % i))
)",
                                 {many, kMp3, QString::number(Songs)}));
  auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(folder->TreeFrame()->BrowseTo(many));
  auto* files = dynamic_cast<TKZRMP3Container*>(explorer);
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->IsBusy() && explorer->GetCount() == Songs; }, kEventCeilingMs));
  const qint64 Before = files->RowsLookedAt();

  ASSERT_NO_FATAL_FAILURE(Python(R"(
import os, shutil, sys
from mutagen.id3 import ID3, TIT2
folder, mp3, each = sys.argv[1], sys.argv[2], int(sys.argv[3])
name = lambda i: os.path.join(folder, "s%04d.mp3" % i)
for i in range(each):
    shutil.copyfile(mp3, os.path.join(folder, "new%04d.mp3" % i))
    os.rename(name(i), os.path.join(folder, "renamed%04d.mp3" % i))
    os.remove(name(each + i))
    t = ID3()
    t.add(TIT2(encoding=3, text="Changed"))
    t.save(name(2 * each + i))
)",
                                 {many, kMp3, QString::number(Each)}));
  QStringList expected;
  for (int i = 0; i < Songs; ++i) {
    const QString Name = QStringLiteral("s%1.mp3").arg(i, 4, 10, QChar(u'0'));
    if (i < Each)
      expected << many + QStringLiteral("/renamed%1.mp3").arg(i, 4, 10, QChar(u'0'));
    else if (i >= 2 * Each)
      expected << many + u'/' + Name;
  }
  for (int i = 0; i < Each; ++i) expected << many + QStringLiteral("/new%1.mp3").arg(i, 4, 10, QChar(u'0'));
  expected.sort();
  const auto retagged = [&] {
    for (int i = 2 * Each; i < 3 * Each; ++i) {
      const TKZRNode* Row = explorer->FindItem(many + QStringLiteral("/s%1.mp3").arg(i, 4, 10, QChar(u'0')));
      if (!Row || Row->Data.Title != QStringLiteral("Changed")) return false;
    }
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return ExplorerRows() == expected && retagged(); }, kEventCeilingMs))
      << ExplorerRows().size() << " rows";
  const qint64 LookedAt = files->RowsLookedAt() - Before;
  std::printf("%lld rows and file list entries looked at for %d changes in a list of %d\n", LookedAt, 4 * Each, Songs);
  EXPECT_LE(LookedAt, 8 * (Songs + Each)) << "the changes walked the list";
}
