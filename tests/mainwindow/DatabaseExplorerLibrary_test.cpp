// The library as the user fills it in the real main window: the libraries and volumes tree's
// "Directories..." and "Synchronize Volume...", on files written by lame, oggenc and
// python3-mutagen, the library file read back by python's sqlite3; Refresh of a chosen volume
// after another program changed the library file, and a removal of a library or a volume
// answered No; the header over the view that is shown; the statistics window as its command
// opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "controls/KZRCombo.h"
#include "controls/KZRSpeedButton.h"
#include "core/KZRContainer.h"
#include "core/ProgressFormUnitEx.h"
#include "core/SummaryFrameUnit.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "library/AddToDatabaseWizardForm.h"
#include "library/AddToDatabaseWizardPages.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/DBEAlbumViewModel.h"
#include "library/DBECustomViewFrameUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/NewCollectionToolBaseFormUnit.h"
#include "library/SelectAliasToolBaseFormUnit.h"
#include "library/SynchronizeVolumeBaseFormUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "main_form_fixture.h"
#include "many_frames_script.h"
#include "platform/shell_watcher.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/folder_browser.h"
#include "support/mutagen_peer.h"
#include "support/off_thread_gate.h"
#include "support/peer_process.h"
#include "support/run_watcher.h"
#include "support/screenshot.h"
#include "support/tree_walk.h"

namespace {

// Titles written by mutagen: ID3v2 into MPEG and Musepack files, Vorbis comments into Ogg.
const char* kTitleScript = R"(
import sys
from mutagen.id3 import ID3, TIT2
from mutagen.oggvorbis import OggVorbis
for path, title in zip(sys.argv[1::2], sys.argv[2::2]):
    if path.endswith('.ogg'):
        f = OggVorbis(path)
        f['title'] = [title]
        f.save()
    else:
        t = ID3()
        t.add(TIT2(encoding=3, text=title))
        t.save(path, v2_version=3)
print('{}')
)";

// Artist, album and a title after the artist written by mutagen: ID3v2 into MPEG files,
// Vorbis comments into Ogg; the arguments go in threes (file, artist, album).
const char* kArtistAlbumScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
from mutagen.oggvorbis import OggVorbis
for path, artist, album in zip(sys.argv[1::3], sys.argv[2::3], sys.argv[3::3]):
    if path.endswith('.ogg'):
        f = OggVorbis(path)
        f['artist'] = [artist]
        f['album'] = [album]
        f['title'] = [artist + ' song']
        f.save()
    else:
        t = ID3()
        t.add(TPE1(encoding=3, text=artist))
        t.add(TALB(encoding=3, text=album))
        t.add(TIT2(encoding=3, text=artist + ' song'))
        t.save(path, v2_version=3)
print('{}')
)";

// Python's sqlite3 on the library file (mode "ro" or "rw"), knowing the program's case-blind
// collation of its text columns; a script's first lines.
#define OPEN_LIBRARY_PY                                                                            \
  "import json, sqlite3, sys\n"                                                                    \
  "def open_library(path, mode):\n"                                                                \
  "    db = sqlite3.connect('file:' + path + '?mode=' + mode, uri=True)\n"                         \
  "    db.create_collation('NOCASE_U', lambda a, b: (a.casefold() > b.casefold()) - (a.casefold() " \
  "< b.casefold()))\n"                                                                             \
  "    return db\n"

class DatabaseExplorerLibrary : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    music = TaggingFolder(QStringLiteral("music"));
    ASSERT_TRUE(QDir().mkpath(music + "/sub"));
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  // Copies of the stream fixtures (made by lame, oggenc and mpcenc) at music/<name>, each
  // titled by mutagen when a title is given.
  QString Song(const QString& name, const char* source, const QString& title = {}) {
    const QString path = music + "/" + name;
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/streams/") + source, path)) << source;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!title.isEmpty()) {
      EXPECT_TRUE(peer::runMutagen(kTitleScript, {path, title}).has_value());
    }
    return path;
  }

  // The window with the database explorer on its advanced view, the volume "Disc" of the
  // library "Records" chosen in the tree.
  void OpenOnVolume() {
    form = Open();
    form->show();
    TVantorDataModule* library = form->GetVantorDataModule();
    volume = library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
    form->actCreateDBExplorerView->trigger();
    view = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
    ASSERT_NE(view, nullptr);
    view->actLibraryVolumeView->trigger();
    tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
    tree->setCurrentIndex(TreeWalk{tree}.Find({"Records", "Disc"}));
    QApplication::processEvents();
    ASSERT_TRUE(TreeAction("actAddDirectories")->isEnabled());
  }

  QAction* TreeAction(const char* name) { return Named<QAction>(*view->DBELibraryVolumeFrame1, name); }

  // A copy of a stream fixture at music/<name> with its artist and album written by mutagen.
  QString Record(const QString& name, const char* source, const QString& artist, const QString& album) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(music + "/" + name).path()));
    const QString path = Song(name, source);
    EXPECT_TRUE(peer::runMutagen(kArtistAlbumScript, {path, artist, album}).has_value());
    return path;
  }
  // The first level of the custom view's tree (artists), as it shows now.
  QStringList CustomEntries() const { return TreeWalk{view->DBECustomViewFrame1->VSTCustom}.Texts({}); }
  // The album view's entries, as it lists them now.
  QStringList Albums() const {
    QStringList albums;
    const TDBEAlbumViewModel* model = view->DBEAlbumViewFrame1->Model();
    for (int row = 0; row < model->Count(); ++row) albums << model->Entry(row).Album;
    return albums;
  }
  // An entry of a sub-view's tree chosen by its text, as a click chooses it.
  void Choose(QTreeView* in, const QStringList& path) {
    in->setCurrentIndex(TreeWalk{in}.Find(path));
    QApplication::processEvents();
  }

  // The volume's records as python's sqlite3 reads them from the library file: file name
  // -> {title, filesize}.
  QJsonObject Stored() const {
    const PeerResult r = runPython(R"(
import json, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
rows = db.execute('select path, filename, title, filesize from tblDetail where alias_id = ?', (int(sys.argv[2]),))
print(json.dumps({p + '/' + f: {'title': t, 'filesize': s} for p, f, t, s in rows}))
)",
                                   {dataFolder + TVantorDataModule::DatabaseFileName(), QString::number(volume)});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
  }

  QString Header() const { return form->HeaderTopLabel->text(); }

  // Count copies of the lame- and oggenc-made samples under music/shelf, every seventh an Ogg
  // file, tagged by one run of mutagen: artist "Artist <i % 5>", album "Album <i % 9>".
  QStringList Shelf(int count) {
    const QString folder = music + "/shelf";
    EXPECT_TRUE(QDir().mkpath(folder));
    QStringList files, tags;
    for (int i = 0; i < count; ++i) {
      const bool ogg = i % 7 == 3;
      const QString path = folder + QStringLiteral("/song %1.%2").arg(i, 3, 10, QChar(u'0')).arg(ogg ? "ogg" : "mp3");
      EXPECT_TRUE(QFile::copy(ogg ? kOgg : kMp3, path)) << path.toStdString();
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
      files << path;
      tags << path << QStringLiteral("Artist %1").arg(i % 5) << QStringLiteral("Album %1").arg(i % 9);
    }
    EXPECT_TRUE(peer::runMutagen(kArtistAlbumScript, tags).has_value());
    return files;
  }

  // The window as the user reaches the library: the playlist view and the folder explorer
  // shown first, then the database explorer's album, custom and advanced views, each by its
  // command; the library "Records" with its volume "Disc" holding Files made before.
  void OpenAfterTheOtherViews(const QStringList& files) {
    form = Open();
    form->show();
    TVantorDataModule* library = form->GetVantorDataModule();
    volume = library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
    ASSERT_TRUE(library->AddFilesToVolume(volume, files, false));
    for (const char* command : {"actCreatePlaylistExplorerView", "actCreateMP3ExplorerView", "actCreateDBExplorerView"})
      Named<QAction>(*form, command)->trigger();
    view = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
    ASSERT_NE(view, nullptr);
    for (const char* command : {"actAlbumView", "actCustomView", "actLibraryVolumeView"})
      Named<QAction>(*view, command)->trigger();
    tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
  }

  // An entry of the tree clicked with the mouse.
  void ClickEntry(const QStringList& path) {
    const QModelIndex entry = TreeWalk{tree}.Find(path);
    tree->scrollTo(entry);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(entry).center());
    QApplication::processEvents();
  }

  // The volume's records as python's sqlite3 reads them from the library file, those of one
  // artist when Artist is given: id -> file name.
  QMap<int, QString> StoredIds(const QString& artist = {}) const {
    const PeerResult r = runPython(OPEN_LIBRARY_PY R"py(
db = open_library(sys.argv[1], 'ro')
sql, values = 'select id, filename from tblDetail where alias_id = ?', [int(sys.argv[2])]
if sys.argv[3]:
    sql, values = sql + ' and artist = ?', values + [sys.argv[3]]
print(json.dumps({str(i): f for i, f in db.execute(sql, values)}))
)py",
                                   {dataFolder + TVantorDataModule::DatabaseFileName(), QString::number(volume), artist});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    QMap<int, QString> ids;
    const QJsonObject rows = QJsonDocument::fromJson(r.out.toUtf8()).object();
    for (auto it = rows.begin(); it != rows.end(); ++it) ids.insert(it.key().toInt(), it.value().toString());
    return ids;
  }

  // The result list's rows: id -> file name.
  QMap<int, QString> Listed() const {
    QMap<int, QString> ids;
    const TKZRContainer& list = *view->GetContainer();
    for (TKZRNode* n = list.GetFirstItem(); n; n = list.GetNextItem(n)) ids.insert(n->Data.ID, n->Data.FileName);
    return ids;
  }

  // Another program's change of the library file, by python's sqlite3: a track of Artist
  // added to the volume under File, the record of Gone deleted.
  void ChangeOutside(const QString& artist, const QString& file, int gone) const {
    const PeerResult r = runPython(OPEN_LIBRARY_PY R"py(
db = open_library(sys.argv[1], 'rw')
db.execute("INSERT INTO tblDetail (alias_id, path, filename, artist, album, title, songlength, filesize, ItemType) "
           "VALUES (?, ?, ?, ?, 'Outside', 'Outside', 10, 1000, 0)",
           (int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]))
db.execute('DELETE FROM tblDetail WHERE id = ?', (int(sys.argv[6]),))
db.commit()
)py",
                                   {dataFolder + TVantorDataModule::DatabaseFileName(), QString::number(volume),
                                    music + "/shelf", file, artist, QString::number(gone)});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << "python3's sqlite3 is needed: " << r.err.toStdString();
  }

  QString music;
  std::unique_ptr<TVantorMainForm> form;
  TDBEViewBaseFrame* view = nullptr;
  QTreeView* tree = nullptr;
  qint64 volume = 0;
};

// "Directories..." on a volume, recursing as the dialog offers: the folder's audio files are
// added under the add's progress, a file of noise is named and left out, a Musepack SV8 file
// keeps its size; a folder without audio files says so. The browser opens in the home
// folder first and in the folder of the last import after it.
TEST_F(DatabaseExplorerLibrary, DirectoriesAddsTheAudioFilesOfAFolderAndItsSubFolders) {
  const QString mp3 = Song("a.mp3", "cbr_mpeg1_l3.mp3", "Alpha");
  const QString ogg = Song("sub/b.ogg", "vorbis_q0.ogg", "Beta");
  const QString sv8 = Song("sub/c.mpc", "musepack_sv8.mpc");
  const QString noise = music + "/sub/noise.mp3";
  writeFile(noise, noiseBytes(8000));
  writeFile(music + "/notes.txt", "not audio");
  ASSERT_TRUE(QDir().mkpath(home + "/empty/deeper"));
  writeFile(home + "/empty/deeper/notes.txt", "not audio");
  OpenOnVolume();

  QString startedIn;
  ChooseInFolderBrowser(music, &startedIn);
  RunWatcher watch;
  TreeAction("actAddDirectories")->trigger();
  watch.timer.stop();
  EXPECT_EQ(startedIn, home) << "the browser opens in the home folder, not at the top of the file system";

  const QJsonObject stored = Stored();
  EXPECT_EQ(stored.keys(), (QStringList{mp3, ogg, sv8}));
  EXPECT_EQ(stored[mp3].toObject()["title"].toString(), "Alpha");
  EXPECT_EQ(stored[ogg].toObject()["title"].toString(), "Beta");
  EXPECT_EQ(stored[sv8].toObject()["filesize"].toInteger(), QFileInfo(sv8).size());
  EXPECT_TRUE(watch.texts.contains("Reading Items 1 of 4")) << QStringList(watch.texts.values()).join("|").toStdString();
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(dialogs.shown[0].startsWith("These files could not be read and were not added:"));
  EXPECT_TRUE(dialogs.shown[0].contains(noise));
  EXPECT_EQ(view->GetContainer()->GetCount(), 3);
  EXPECT_EQ(Header(), "Database Explorer - 3 files - (Disc)");

  dialogs.shown.clear();
  ChooseInFolderBrowser(home + "/empty", &startedIn);
  TreeAction("actAddDirectories")->trigger();
  EXPECT_EQ(startedIn, music) << "the folder of the last import";
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0], "No audio files were found in " + home + "/empty or its sub-folders.");
  EXPECT_EQ(Stored().size(), 3);
}

// "Files..." opens in the home folder too while no import has been made.
TEST_F(DatabaseExplorerLibrary, FilesOpensInTheHomeFolder) {
  OpenOnVolume();
  QString shownIn;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* chooser = qobject_cast<QFileDialog*>(w); chooser && chooser->isVisible()) {
        shownIn = chooser->directory().absolutePath();
        chooser->reject();
      }
  });
  poll.start();
  TreeAction("actAddFiles")->trigger();
  poll.stop();
  EXPECT_EQ(shownIn, home);
  EXPECT_TRUE(Stored().isEmpty());
}

// "Synchronize Volume..." as the dialog runs it: a new file is added and a Musepack SV8 file
// with its size; a new file of noise and a catalogued file that turned into noise are named
// in the run's one box, the first not added, the second's record kept. The dialog's own
// folder browser opens in the home folder.
TEST_F(DatabaseExplorerLibrary, SynchronisingNamesTheFilesItCannotReadAndAddsTheRest) {
  const QString kept = Song("kept.mp3", "cbr_mpeg1_l3.mp3", "Kept");
  const QString spoilt = Song("spoilt.mp3", "cbr_mpeg1_l3.mp3", "Spoilt");
  OpenOnVolume();
  ASSERT_TRUE(form->GetVantorDataModule()->AddFilesToVolume(volume, {kept, spoilt}, false));
  writeFile(spoilt, noiseBytes(9000));
  {
    QFile f(spoilt);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
  }
  const QString added = Song("sub/new.mp3", "cbr_mpeg1_l3.mp3", "New");
  const QString sv8 = Song("sub/c.mpc", "musepack_sv8.mpc", "Musepack");
  const QString noise = music + "/sub/noise.mp3";
  writeFile(noise, noiseBytes(7000, 7));

  QString startedIn = "(not opened)";
  int runs = 0;
  view->RunModal = [&](QDialog& dialog) {
    ++runs;
    dialog.show();
    auto* folders = dialog.findChild<QListWidget*>("DirListBox");
    EXPECT_EQ(folders->count(), 1);  // the volume's folder
    ChooseInFolderBrowser(QString(), &startedIn);
    QTest::mouseClick(dialog.findChild<QPushButton*>("ScanButton"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    return dialog.result();
  };
  view->actSynchronizeVolume->trigger();
  ASSERT_EQ(runs, 1);
  EXPECT_EQ(startedIn, home);

  const QJsonObject stored = Stored();
  EXPECT_EQ(stored.keys(), (QStringList{kept, spoilt, sv8, added}));
  EXPECT_EQ(stored[spoilt].toObject()["title"].toString(), "Spoilt") << "the record was not blanked";
  EXPECT_EQ(stored[added].toObject()["title"].toString(), "New");
  EXPECT_EQ(stored[sv8].toObject()["title"].toString(), "Musepack");
  EXPECT_EQ(stored[sv8].toObject()["filesize"].toInteger(), QFileInfo(sv8).size());
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(spoilt)) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(noise)) << dialogs.shown[0].toStdString();
}

// The header names the view that is shown: the playlist view keeps its own header when the
// folder explorer's list loses a moved or deleted file and when the preferences are applied,
// and counts the rows it lists after them. An empty library's advanced view shows the title
// alone.
TEST_F(DatabaseExplorerLibrary, TheHeaderNamesTheViewThatIsShown) {
  form = Open();
  form->show();
  TVantorDataModule* library = form->GetVantorDataModule();
  library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
  form->actCreateDBExplorerView->trigger();
  view = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
  ASSERT_NE(view, nullptr);
  view->actLibraryVolumeView->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Header(), "Database Explorer");
  // An entry made current without being chosen (as when the tree takes the focus) is chosen
  // and named: the header never shows a count of nothing.
  tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
  const QModelIndex disc = TreeWalk{tree}.Find({"Records", "Disc"});
  tree->selectionModel()->setCurrentIndex(disc, QItemSelectionModel::NoUpdate);
  QApplication::processEvents();
  EXPECT_EQ(Header(), "Database Explorer - 0 files - (Disc)");
  EXPECT_TRUE(tree->selectionModel()->isSelected(disc));
  tree->selectionModel()->clear();
  tree->selectionModel()->setCurrentIndex(TreeWalk{tree}.Find({"Records"}), QItemSelectionModel::NoUpdate);
  view->Refresh();
  EXPECT_EQ(Header(), "Database Explorer - No files - (Records)");

  const QStringList files{Song("one.mp3", "cbr_mpeg1_l3.mp3"), Song("two.mp3", "cbr_mpeg1_l3.mp3"),
                          Song("three.mp3", "cbr_mpeg1_l3.mp3")};
  form->actCreateMP3ExplorerView->trigger();
  auto* folderView = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folderView, nullptr);
  ASSERT_TRUE(folderView->TreeFrame()->BrowseTo(music));
  ASSERT_EQ(form->GetContainer(ViewIndex::FolderExplorer)->GetCount(), 3);

  form->actCreatePlaylistExplorerView->trigger();
  auto* playlists = form->findChild<TPlaylistViewBaseFrame*>();
  ASSERT_NE(playlists, nullptr);
  const TPlaylistEx* playlist = form->GetStandardDataModule()->GetPlaylist(0);
  ASSERT_NE(playlist, nullptr);
  const QString name = playlist->DisplayName;
  form->SelectPlaylist(playlist->ID);
  playlists->DropFiles(files);
  playlists->UpdateHeaderCaption();
  TKZRContainer* rows = playlists->Container();
  ASSERT_EQ(rows->GetCount(), 3);
  EXPECT_EQ(Header(), "Playlist Manager - 3 files - (" + name + ")");

  const auto selectRow = [&](const QString& file) {
    for (int row = 0; row < rows->GetCount(); ++row)
      if (rows->Model()->Node(row)->Data.FullPath() == file)
        rows->Selection()->setCurrentIndex(rows->Model()->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  // What the disk reports meanwhile (the recycle folder or a target folder made): the folder
  // explorer takes it in behind the view that is shown.
  const auto folderMade = [&](const QString& folder) {
    platform::ShellEvent made;
    made.kind = platform::ShellEvent::Kind::Created;
    made.isFolder = true;
    made.path = folder;
    form->ShellWatcher()->Inject(made);
    QApplication::processEvents();
  };

  selectRow(files[0]);
  form->findChild<QAction*>("actDeleteFiles")->trigger();
  EXPECT_FALSE(QFile::exists(files[0]));
  folderMade(home + "/recycled");
  EXPECT_EQ(Header(), "Playlist Manager - 2 files - (" + name + ")");

  ASSERT_TRUE(QDir().mkpath(home + "/elsewhere"));
  selectRow(files[1]);
  ChooseInFolderBrowser(home + "/elsewhere");
  form->findChild<QAction*>("actMoveFiles")->trigger();
  EXPECT_TRUE(QFile::exists(home + "/elsewhere/two.mp3"));
  folderMade(home + "/elsewhere");
  EXPECT_EQ(Header(), "Playlist Manager - 2 files - (" + name + ")");

  emit form->Commands->preferencesApplied();
  QApplication::processEvents();
  EXPECT_EQ(Header(), "Playlist Manager - 2 files - (" + name + ")");
  SaveShot(form.get(), "playlist_view_header");

  // Each view sets its own header again when it is shown.
  form->actCreateMP3ExplorerView->trigger();
  EXPECT_TRUE(Header().startsWith("Audio File Explorer - ")) << Header().toStdString();
  form->actCreateDBExplorerView->trigger();
  EXPECT_EQ(Header(), "Database Explorer - No files - (Records)");
}

// A library chosen after one of its volumes: the list is empty and the header says so. The
// refresh the add commands end with, and the window's own Refresh (F5), leave it empty: the
// volume's rows do not come back under the library's name.
TEST_F(DatabaseExplorerLibrary, ALibraryChosenAfterAVolumeListsNoneOfItsRows) {
  const QStringList files{Song("one.mp3", "cbr_mpeg1_l3.mp3", "One"), Song("two.mp3", "cbr_mpeg1_l3.mp3", "Two")};
  OpenOnVolume();
  ASSERT_TRUE(form->GetVantorDataModule()->AddFilesToVolume(volume, files, false));
  const auto choose = [&](const QStringList& path) {
    tree->setCurrentIndex(TreeWalk{tree}.Find(path));
    QApplication::processEvents();
  };
  choose({"Records"});
  choose({"Records", "Disc"});
  ASSERT_EQ(view->GetContainer()->GetCount(), 2);
  EXPECT_EQ(Header(), "Database Explorer - 2 files - (Disc)");

  choose({"Records"});
  EXPECT_EQ(view->GetContainer()->GetCount(), 0);
  EXPECT_EQ(Header(), "Database Explorer - No files - (Records)");

  form->RefreshDatabaseView();
  EXPECT_EQ(view->GetContainer()->GetCount(), 0) << "the refresh after an add";
  EXPECT_EQ(Header(), "Database Explorer - No files - (Records)");
  form->actGenericRefresh->trigger();
  EXPECT_EQ(view->GetContainer()->GetCount(), 0) << "Refresh";
  EXPECT_EQ(Header(), "Database Explorer - No files - (Records)");

  choose({"Records", "Disc"});
  EXPECT_EQ(view->GetContainer()->GetCount(), 2);
  EXPECT_EQ(Header(), "Database Explorer - 2 files - (Disc)");
}

// The statistics window as its command opens it, at the size it opens with: every value of
// its summary is shown whole.
TEST_F(DatabaseExplorerLibrary, TheStatisticsSummaryShowsItsValuesWhole) {
  OpenOnVolume();
  TVantorDataModule* library = form->GetVantorDataModule();
  for (int i = 0; i < 40; ++i)
    library->Database().execute("INSERT INTO tblDetail (alias_id, artist, filesize, songlength, bitrate) "
                                "VALUES (?, 'Artist', 3345678901, 35999, 320)",
                                {volume});
  int runs = 0;
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    ++runs;
    tool.show();
    QApplication::processEvents();
    auto* summary = tool.findChild<QTreeWidget*>("SummaryListView");
    EXPECT_NE(summary, nullptr);
    if (!summary) return int(QDialog::Rejected);
    EXPECT_GT(summary->topLevelItemCount(), 3);
    const int margin = 2 * (summary->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, summary) + 1);
    for (int row = 0; row < summary->topLevelItemCount(); ++row) {
      const QString value = summary->topLevelItem(row)->text(1);
      EXPECT_LE(summary->fontMetrics().horizontalAdvance(value) + margin, summary->columnWidth(1)) << value.toStdString();
    }
    EXPECT_LE(summary->header()->sectionViewportPosition(1) + summary->columnWidth(1), summary->viewport()->width());
    EXPECT_EQ(summary->horizontalScrollBar()->maximum(), 0);
    SaveShot(&tool, "statistics_of_a_volume");
    return int(QDialog::Rejected);
  };
  form->ActionDataModule->findChild<QAction*>("actDBStatistics")->trigger();
  EXPECT_EQ(runs, 1);
}

// Every view of the library shows what the program's own commands add, remove and edit, as
// soon as it is shown, the other views having been shown before: "Directories..." in the tree
// (an MP2 made by twolame and an Ogg made by oggenc), "Synchronize Volume..." from the custom
// view with nothing chosen in it (a new file added, a record of a gone file deleted), an edit
// of an artist in "Edit Database Contents", "Remove From Database" in the custom view, and
// the add-to-database assistant run while the folder explorer is shown.
TEST_F(DatabaseExplorerLibrary, EveryViewShowsWhatTheCommandsAddRemoveAndEdit) {
  const QString alpha = Record("a/alpha.mp3", "cbr_mpeg1_l3.mp3", "Alpha", "First");
  OpenOnVolume();
  TVantorDataModule* library = form->GetVantorDataModule();
  ASSERT_TRUE(library->AddFilesToVolume(volume, {alpha}, false));
  QTreeView* custom = view->DBECustomViewFrame1->VSTCustom;
  view->actAlbumView->trigger();
  EXPECT_EQ(Albums(), QStringList{"First"});
  view->actCustomView->trigger();
  EXPECT_EQ(CustomEntries(), QStringList{"Alpha"});
  view->actLibraryVolumeView->trigger();

  // Added by "Directories..." on the volume.
  Record("new/beta.mp2", "mpeg1_l2.mp2", "Beta", "Second");
  Record("new/gamma.ogg", "vorbis_q0.ogg", "Gamma", "Third");
  ChooseInFolderBrowser(music + "/new");
  TreeAction("actAddDirectories")->trigger();
  EXPECT_EQ(TreeWalk{tree}.Texts(TreeWalk{tree}.Find({"Records", "Disc"})), (QStringList{"Alpha", "Beta", "Gamma"}));
  view->actCustomView->trigger();
  EXPECT_EQ(CustomEntries(), (QStringList{"Alpha", "Beta", "Gamma"}));
  view->actAlbumView->trigger();
  EXPECT_EQ(Albums(), (QStringList{"First", "Second", "Third"}));
  EXPECT_EQ(Header(), "Database Explorer - 3 albums");

  // Synchronised from the custom view, which shows no chosen entry.
  view->actCustomView->trigger();
  Record("new/delta.mp3", "cbr_mpeg1_l3.mp3", "Delta", "Fourth");
  ASSERT_TRUE(QFile::remove(alpha));
  int runs = 0;
  view->RunModal = [&](QDialog& dialog) {
    ++runs;
    dialog.show();
    if (auto* chooser = dynamic_cast<TSelectAliasToolBaseForm*>(&dialog)) {
      chooser->AliasTree->setCurrentItem(
          chooser->AliasTree->findItems("Disc", Qt::MatchExactly | Qt::MatchRecursive).value(0));
      QTest::mouseClick(chooser->OKButton, Qt::LeftButton);
    } else if (auto* sync = dynamic_cast<TSynchronizeVolumeBaseForm*>(&dialog)) {
      sync->DeleteUnavailableItemsCheckBox->setChecked(true);
      QTest::mouseClick(sync->Button1, Qt::LeftButton);
    }
    return dialog.result();
  };
  view->actSynchronizeVolume->trigger();
  ASSERT_EQ(runs, 2) << "the volume chooser, then the synchronisation";
  EXPECT_EQ(Stored().size(), 3);
  EXPECT_EQ(CustomEntries(), (QStringList{"Beta", "Delta", "Gamma"})) << "the view shown follows at once";
  view->actAlbumView->trigger();
  EXPECT_EQ(Albums(), (QStringList{"Fourth", "Second", "Third"}));
  EXPECT_EQ(Header(), "Database Explorer - 3 albums");

  // Beta's artist edited to Epsilon in the advanced tag editor, opened on the custom view's list.
  view->actCustomView->trigger();
  Choose(custom, {"Beta"});
  ASSERT_EQ(view->GetContainer()->GetCount(), 1);
  ClickRow(*view->GetContainer(), 0);
  form->ActionDataModule->RunModal = [](QDialog& tool) {
    auto& editor = dynamic_cast<TAdvancedTagEditorForm&>(tool);
    editor.fldLeadArtist->SetEditText("Epsilon");
    editor.actNext->trigger();  // the one file's Finish
    return tool.result();
  };
  Named<QAction>(*form->ActionDataModule, "actATE")->trigger();
  QApplication::processEvents();
  const auto edited = peer::runMutagen(R"(
import sys, json
from mutagen.id3 import ID3
print(json.dumps({"artist": str(ID3(sys.argv[1])["TPE1"])}))
)",
                                       {music + "/new/beta.mp2"});
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(edited->object().value("artist").toString(), "Epsilon");
  view->RefreshToolButton->click();  // at the latest on Refresh
  EXPECT_EQ(CustomEntries(), (QStringList{"Delta", "Epsilon", "Gamma"}));
  view->actAlbumView->trigger();
  EXPECT_EQ(Albums(), (QStringList{"Fourth", "Second", "Third"}));
  Named<QTreeView>(*form, "AlbumList")->setCurrentIndex(view->DBEAlbumViewFrame1->Model()->index(1, 0));
  QApplication::processEvents();
  ASSERT_EQ(view->GetContainer()->GetCount(), 1);
  EXPECT_EQ(view->GetContainer()->Model()->Node(0)->Data.Artist, "Epsilon");

  // Gamma's tracks removed from the database in the custom view.
  view->actCustomView->trigger();
  Choose(custom, {"Gamma"});
  ASSERT_EQ(view->GetContainer()->GetCount(), 1);
  ClickRow(*view->GetContainer(), 0);
  ASSERT_TRUE(view->actDelete->isEnabled());
  view->actDelete->trigger();
  EXPECT_EQ(CustomEntries(), (QStringList{"Delta", "Epsilon"})) << "the view shown follows at once";
  view->actAlbumView->trigger();
  EXPECT_EQ(Albums(), (QStringList{"Fourth", "Second"}));
  EXPECT_EQ(Header(), "Database Explorer - 2 albums");

  // Added by the assistant while the folder explorer is shown.
  Record("more/zeta.ogg", "vorbis_q0.ogg", "Zeta", "Fifth");
  form->actCreateMP3ExplorerView->trigger();
  auto* folderView = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folderView, nullptr);
  ASSERT_TRUE(folderView->TreeFrame()->BrowseTo(music + "/more"));
  const qint64 records = library->GetLibraryID("Records");
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    auto* assistant = dynamic_cast<TAddToDataBaseBaseForm*>(&tool);
    EXPECT_NE(assistant, nullptr);
    if (!assistant) return int(QDialog::Rejected);
    assistant->show();
    assistant->AddToDatabaseAddFilesFrame1->ShowTarget(records, volume);
    for (int page = 0; page < 3 && assistant->isVisible(); ++page)
      QTest::mouseClick(assistant->NextButton, Qt::LeftButton);
    return assistant->result();
  };
  Named<QAction>(*form->ActionDataModule, "actAddDirectoryToDatabase")->trigger();
  EXPECT_EQ(Stored().size(), 3);
  form->actCreateDBExplorerView->trigger();
  EXPECT_EQ(Albums(), (QStringList{"Fifth", "Fourth", "Second"}));
  EXPECT_EQ(Header(), "Database Explorer - 3 albums");
  view->actCustomView->trigger();
  EXPECT_EQ(CustomEntries(), (QStringList{"Delta", "Epsilon", "Zeta"}));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// The assistant's add of a folder whose songs' tags hold broken frames, beside a file of
// noise: what the reads met is told in the add's one message, after the file not added and
// under a heading of its own (the songs were added, and are not listed among the files not
// added), once the add is done (its records already in the library file as python's sqlite3
// reads it), not in a box the add waits on midway.
TEST_F(DatabaseExplorerLibrary, TheAssistantTellsTheTagsBrokenFramesInItsOneMessageOnceDone) {
  OpenOnVolume();
  ASSERT_TRUE(QDir().mkpath(music + "/broken"));
  const QStringList songs{Song("broken/one.mp3", "cbr_mpeg1_l3.mp3"), Song("broken/two.mp3", "cbr_mpeg1_l3.mp3")};
  ASSERT_TRUE(peer::runMutagen(kManyFramesScript, QStringList{QStringLiteral("-40")} + songs));
  const QString noise = music + "/broken/noise.mp3";
  writeFile(noise, noiseBytes(8000));
  form->actCreateMP3ExplorerView->trigger();
  auto* folderView = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(folderView, nullptr);
  ASSERT_TRUE(folderView->TreeFrame()->BrowseTo(music + "/broken"));
  dialogs.shown.clear();  // what the folder's list told of the tags it read
  const qint64 records = form->GetVantorDataModule()->GetLibraryID("Records");
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    auto* assistant = dynamic_cast<TAddToDataBaseBaseForm*>(&tool);
    EXPECT_NE(assistant, nullptr);
    if (!assistant) return int(QDialog::Rejected);
    assistant->show();
    assistant->AddToDatabaseAddFilesFrame1->ShowTarget(records, volume);
    for (int page = 0; page < 3 && assistant->isVisible(); ++page)
      QTest::mouseClick(assistant->NextButton, Qt::LeftButton);
    return assistant->result();
  };
  QList<QStringList> storedAtBox;
  dialogs.onShown = [&](const QString&) { storedAtBox << Stored().keys(); };
  Named<QAction>(*form->ActionDataModule, "actAddDirectoryToDatabase")->trigger();
  dialogs.onShown = nullptr;
  form->ActionDataModule->RunModal = nullptr;
  EXPECT_EQ(Stored().keys(), songs);
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join("\n----\n").toStdString();
  const QString& text = dialogs.shown[0];
  EXPECT_TRUE(text.startsWith("These files could not be read and were not added:")) << text.toStdString();
  const qsizetype added = text.indexOf("These files were added, but parts of their tags could not be read:");
  ASSERT_GT(added, 0) << text.toStdString();
  const QString notAdded = text.left(added), read = text.mid(added);
  EXPECT_TRUE(notAdded.contains(noise)) << text.toStdString();
  for (const QString& song : songs) {
    EXPECT_FALSE(notAdded.contains(song)) << "a file added is listed among the files not added: " << text.toStdString();
    EXPECT_TRUE(read.contains(song)) << text.toStdString();
  }
  EXPECT_TRUE(read.contains("Unknown text encoding 9")) << text.toStdString();
  EXPECT_FALSE(read.contains(noise)) << text.toStdString();
  EXPECT_EQ(storedAtBox.value(0), songs) << "the box came before the add was done";
}

// Albums, Advanced, Albums again by their commands: the album still chosen lists its tracks
// again, and a click on it keeps them listed (the view did not read them again as they had
// been read for that album before, and a click on the current album changes nothing).
TEST_F(DatabaseExplorerLibrary, TheAlbumStillChosenListsItsTracksAfterAnotherView) {
  ASSERT_NO_FATAL_FAILURE(OpenAfterTheOtherViews(Shelf(18)));
  view->actAlbumView->trigger();
  auto* albums = Named<QTreeView>(*form, "AlbumList");
  ASSERT_NE(albums, nullptr);
  ASSERT_EQ(Albums().size(), 9);
  const QModelIndex second = view->DBEAlbumViewFrame1->Model()->index(1, 0);
  const auto click = [&] {
    albums->scrollTo(second);
    QTest::mouseClick(albums->viewport(), Qt::LeftButton, {}, albums->visualRect(second).center());
    QApplication::processEvents();
  };
  click();
  ASSERT_EQ(albums->currentIndex(), second);
  const QMap<int, QString> tracks = Listed();
  ASSERT_EQ(tracks.size(), 2) << "Album 1 holds songs 1 and 10";
  view->actLibraryVolumeView->trigger();
  view->actAlbumView->trigger();
  ASSERT_EQ(albums->currentIndex(), second);
  EXPECT_EQ(Listed(), tracks) << "on coming back";
  click();
  EXPECT_EQ(Listed(), tracks) << "after a click on the album still chosen";
  EXPECT_EQ(Header(), "Database Explorer - 9 albums");
}

// Select All Unavailable chooses a song another program deleted after the list was read:
// the rows' files are looked at again off the window's thread, under the wait cursor, while
// the window answers; the song's row is then marked and chosen.
TEST_F(DatabaseExplorerLibrary, SelectAllUnavailableFindsASongDeletedSinceTheListWasRead) {
  const QStringList files = Shelf(6);
  ASSERT_NO_FATAL_FAILURE(OpenAfterTheOtherViews(files));
  ClickEntry({"Records", "Disc"});
  TKZRContainer& list = *view->GetContainer();
  ASSERT_EQ(list.GetCount(), 6);
  for (int row = 0; row < list.GetCount(); ++row) ASSERT_TRUE(list.Model()->Node(row)->Data.Available) << row;
  const PeerResult deleted = runPython("import os, sys\nos.remove(sys.argv[1])\n", {files[2]});
  ASSERT_TRUE(deleted.ran && deleted.exitCode == 0) << deleted.err.toStdString();

  OffThreadGate gate;
  QSignalSpy done(&list, &TKZRContainer::unavailableLookDone);
  Named<QAction>(*form, "actSelectAllUnavailable")->trigger();
  ASSERT_TRUE(gate.WaitHeld(1)) << "the files were not looked at off the window's thread";
  EXPECT_FALSE(gate.OnWindowThread());
  EXPECT_TRUE(AnswersEvents());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "no sign while the files are looked at";
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(done.count(), 0);
  gate.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() > 0; }, kEventCeilingMs));
  ASSERT_EQ(list.GetSelectedCount(), 1);
  EXPECT_EQ(list.GetFirstSelected()->Data.FullPath(), files[2]);
  EXPECT_FALSE(list.GetFirstSelected()->Data.Available);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// "New Library..." as the user runs it: the box opens with the keyboard in its name, so the
// name typed at once and Enter make the library; the tree then lists it.
TEST_F(DatabaseExplorerLibrary, NewLibraryTakesTheNameTypedAtOnce) {
  OpenOnVolume();
  QString focusedIn;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<TNewCollectionToolBaseForm*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no New Database Library box";
    seen = true;
    // A check that fails still closes the box, so that the test goes on.
    struct CloseAtEnd {
      QDialog* box;
      ~CloseAtEnd() {
        if (box->isVisible()) box->reject();
      }
    } closeAtEnd{box};
    ASSERT_TRUE(QTest::qWaitForWindowActive(box, kEventCeilingMs));
    QWidget* focused = QApplication::focusWidget();
    focusedIn = focused ? focused->objectName() + u' ' + QLatin1String(focused->metaObject()->className()) : "nothing";
    ASSERT_TRUE(focused == box->CollectionComboBox || box->CollectionComboBox->isAncestorOf(focused))
        << focusedIn.toStdString();
    QTest::keyClicks(focused, "Tapes");
    QTest::keyClick(focused, Qt::Key_Return);
  });
  view->actNewCollection->trigger();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(TreeWalk{tree}.Texts({}).contains("Tapes")) << "the keyboard was in " << focusedIn.toStdString();
  EXPECT_TRUE(form->GetVantorDataModule()->LibraryExists(QStringLiteral("Tapes"), 0));
}

// "Files..." and "Directories..." add to a chosen volume: after "New Library..." (the tree
// filled again, nothing chosen in it) and with a library chosen they are disabled, with the
// volume chosen again they are enabled. Run without a volume they say so before any chooser
// opens, and add nothing.
TEST_F(DatabaseExplorerLibrary, FilesAndDirectoriesAddOnlyToAChosenVolume) {
  OpenOnVolume();
  const QStringList commands{"actAddFiles", "actAddDirectories"};
  const auto enabled = [&] {
    QList<bool> states;
    for (const QString& name : commands) states << TreeAction(name.toLatin1().constData())->isEnabled();
    return states;
  };
  EXPECT_EQ(enabled(), (QList<bool>{true, true}));
  view->RunModal = [](QDialog& dialog) {
    auto& newLibrary = dynamic_cast<TNewCollectionToolBaseForm&>(dialog);
    newLibrary.show();
    newLibrary.CollectionComboBox->setEditText("Tapes");
    QTest::mouseClick(newLibrary.OKButton, Qt::LeftButton);
    return dialog.result();
  };
  view->actNewCollection->trigger();
  ASSERT_TRUE(TreeWalk{tree}.Texts({}).contains("Tapes"));
  ASSERT_EQ(view->DBELibraryVolumeFrame1->GetSelectedNodeType(), -1);
  EXPECT_EQ(enabled(), (QList<bool>{false, false})) << "right after New Library";
  Choose(tree, {"Tapes"});
  EXPECT_EQ(enabled(), (QList<bool>{false, false})) << "a library";
  Choose(tree, {"Records", "Disc"});
  EXPECT_EQ(enabled(), (QList<bool>{true, true})) << "the volume";

  Choose(tree, {"Tapes"});
  bool chooserOpened = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (qobject_cast<QFileDialog*>(w) || w->objectName() == "FolderBrowser")) {
        chooserOpened = true;
        w->close();
      }
  });
  poll.start();
  const std::function<void()> runs[] = {[&] { view->DBELibraryVolumeFrame1->actAddFilesExecute(); },
                                        [&] { view->DBELibraryVolumeFrame1->actAddDirectoriesExecute(); }};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(commands[i].toStdString());
    dialogs.shown.clear();
    runs[i]();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains("you must first select which\rVolume")) << dialogs.shown[0].toStdString();
  }
  poll.stop();
  EXPECT_FALSE(chooserOpened);
  EXPECT_TRUE(Stored().isEmpty());
}

// Refresh reads the chosen entry of the tree again: after another program added a track to
// the volume and deleted one, the tool bar's Refresh and the window's Refresh (F5) list
// exactly the records python's sqlite3 reads for the volume or the artist, count them in the
// header and the totals, and keep the entry chosen in its open tree.
TEST_F(DatabaseExplorerLibrary, RefreshListsTheChosenEntryAsTheLibraryHoldsItNow) {
  constexpr int kFiles = 300;
  OpenAfterTheOtherViews(Shelf(kFiles));
  const struct {
    QStringList entry;
    const char* refresh;  // the tool bar's button or the window's command, by object name
  } cases[] = {{{"Records", "Disc"}, "ToolButton6"},
               {{"Records", "Disc", "Artist 2"}, "ToolButton6"},
               {{"Records", "Disc"}, "actGenericRefresh"},
               {{"Records", "Disc", "Artist 2"}, "actGenericRefresh"}};
  int added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.join(" > ").toStdString() + " by " + c.refresh);
    const QString artist = c.entry.size() > 2 ? c.entry.last() : QString();
    ClickEntry(c.entry);
    const QMap<int, QString> before = StoredIds(artist);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(Listed(), before);

    const QString file = QStringLiteral("outside %1.mp3").arg(++added);
    ChangeOutside("Artist 2", file, before.lastKey());
    const QMap<int, QString> now = StoredIds(artist);
    ASSERT_EQ(now.size(), before.size()) << "one added, one deleted";
    ASSERT_TRUE(now.values().contains(file));
    ASSERT_FALSE(now.contains(before.lastKey()));

    if (QString(c.refresh) == "ToolButton6")
      Named<QToolButton>(*form, "ToolButton6")->click();
    else
      Named<QAction>(*form, c.refresh)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Listed(), now);
    EXPECT_EQ(Header(), QStringLiteral("Database Explorer - %1 files - (%2)").arg(now.size()).arg(c.entry.last()));
    EXPECT_EQ(view->SummaryFrame->lbl(1)->text(), QStringLiteral("Files: %1").arg(now.size()));
    EXPECT_EQ(view->DBELibraryVolumeFrame1->GetSelectedNodeText(), c.entry.last());
    for (int level = 1; level < c.entry.size(); ++level)
      EXPECT_TRUE(tree->isExpanded(TreeWalk{tree}.Find(c.entry.mid(0, level)))) << "the tree stays open";
  }
  EXPECT_EQ(StoredIds().size(), kFiles);
}

// "Remove From Database" with the tree's focus on a library or a volume, or the Delete key
// in the tree, answered No: the question is asked, and the library file (read by python's
// sqlite3), the list, the header and the open tree with its chosen entry stay as they were.
// Answered Yes, the volume and its tracks are gone.
TEST_F(DatabaseExplorerLibrary, AnsweringNoToTheRemovalOfALibraryOrVolumeChangesNothing) {
  OpenAfterTheOtherViews(Shelf(200));
  const QStringList disc{"Records", "Disc"};
  const QMap<int, QString> stored = StoredIds();
  ASSERT_EQ(stored.size(), 200);
  const struct {
    QStringList entry;
    bool key;  // the Delete key in the tree, else the command
    const char* question;
  } cases[] = {
      {disc, false, "Would you like to remove the entire\rVolume, including all its contents?"},
      {disc, true, "Would you like to remove the entire\rVolume, including all its contents?"},
      {{"Records"}, false, "Would you like to remove the entire\rLibrary, including all its contents?"},
      {{"Records"}, true, "Would you like to remove the entire\rLibrary, including all its contents?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.join(" > ").toStdString() + (c.key ? " by the Delete key" : " by the command"));
    // The list's row looked at, then the entry clicked (from another one): the tree has the focus.
    ClickEntry(disc);
    ClickRow(*view->GetContainer(), 0);
    ASSERT_TRUE(view->ListIsActive());
    TreeWalk{tree}.Texts(TreeWalk{tree}.Find(disc));  // the volume's artists shown
    if (c.entry == disc) ClickEntry({"Records"});
    ClickEntry(c.entry);
    ASSERT_FALSE(view->ListIsActive()) << "the tree has the focus";
    const QMap<int, QString> listed = Listed();
    ASSERT_EQ(listed.isEmpty(), c.entry != disc);
    const QString header = Header();
    const QStringList artists = TreeWalk{tree}.Texts(TreeWalk{tree}.Find(disc));
    ASSERT_EQ(artists.size(), 5);

    dialogs.shown.clear();
    dialogs.answers = {platform::MsgButton::No};
    if (c.key) {
      // Sent where the window sends the keyboard's keys: the entry clicked keeps the focus in
      // the tree (the list's query, which disables the tree meanwhile, handed it to "Library
      // Type", where Delete did nothing).
      QWidget* focused = form->focusWidget();
      ASSERT_EQ(focused, tree) << (focused ? focused->objectName().toStdString() : "nothing has the focus");
      QTest::keyClick(focused, Qt::Key_Delete);
    } else {
      QAction* remove = Named<QAction>(*view, "actDelete");
      ASSERT_TRUE(remove->isEnabled());
      remove->trigger();
    }
    QApplication::processEvents();
    EXPECT_EQ(dialogs.shown, QStringList{c.question});
    EXPECT_EQ(StoredIds(), stored);
    EXPECT_EQ(Listed(), listed);
    EXPECT_EQ(Header(), header);
    EXPECT_EQ(view->DBELibraryVolumeFrame1->GetSelectedNodeText(), c.entry.last());
    const QModelIndex library = tree->model()->index(0, 0);
    EXPECT_TRUE(tree->isExpanded(library)) << "the tree stays open";
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0, library))) << "the volume stays open";
    EXPECT_EQ(tree->model()->rowCount(tree->model()->index(0, 0, library)), artists.size());
  }

  ClickEntry(disc);
  dialogs.answers = {platform::MsgButton::Yes};
  Named<QAction>(*view, "actDelete")->trigger();
  EXPECT_TRUE(StoredIds().isEmpty());
  const PeerResult volumes = runPython(OPEN_LIBRARY_PY R"py(
print(open_library(sys.argv[1], 'ro').execute('select count(*) from tblAliases').fetchone()[0])
)py",
                                       {dataFolder + TVantorDataModule::DatabaseFileName()});
  EXPECT_EQ(volumes.out.trimmed(), "0");
  EXPECT_TRUE(Listed().isEmpty());
}

}  // namespace

// A volume of thousands of tracks chosen in the tree with the mouse. While its rows are read
// the window handles its events, and the progress window holds the window's input: a click
// on another view's button meanwhile does nothing. Then every row shows its record and
// whether its file is there as python sees them, the header and the totals count them all,
// "Select All" takes them all, a click on a header sorts them all, and "Remove From
// Database" removes them all.
TEST_F(DatabaseExplorerLibrary, AVolumeOfThousandsOfTracksListsEveryRowWhileTheWindowAnswers) {
  OpenOnVolume();
  TVantorDataModule* library = form->GetVantorDataModule();
  constexpr int kTracks = 3000;
  {
    platform::Transaction t(library->Database());
    for (int i = 0; i < kTracks; ++i) {
      const QString folder = music + QStringLiteral("/album %1").arg(i / 12);
      const QString name = QStringLiteral("track %1.mp3").arg(i % 12);
      QDir().mkpath(folder);
      if (i % 10 != 7) QFile(folder + u'/' + name).open(QIODevice::WriteOnly);
      const QString title = QStringLiteral("Title %1").arg((i * 7919) % kTracks, 4, 10, QChar(u'0'));
      library->Database().execute(
          "INSERT INTO tblDetail (alias_id, path, filename, artist, title, titlesortorder, songlength, filesize) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {volume, folder, name, QStringLiteral("Artist %1").arg(i / 100), title, title, 60 + i % 600, 1000000 + i});
    }
    t.commit();
  }
  Choose(tree, {"Records"});
  TKZRContainer& list = *view->GetContainer();
  ASSERT_EQ(list.GetCount(), 0);
  bool handledWhileReading = false;  // while the rows were read, before their files were looked for
  bool clicked = false;
  QWidget* modalWhileReading = nullptr;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!list.IsBusy()) return;
    if (ProgressFormEx && !ProgressFormEx->Started()) handledWhileReading = true;
    if (clicked) return;
    clicked = true;
    modalWhileReading = QApplication::activeModalWidget();
    // A click on the Albums view's button, as the window system delivers it.
    QWidget* albums = view->AlbumViewKZRSpeedButton;
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, albums->mapTo(form.get(), albums->rect().center()));
  });
  probe.start();
  const QModelIndex disc = TreeWalk{tree}.Find({"Records", "Disc"});
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(disc).center());
  probe.stop();
  EXPECT_TRUE(handledWhileReading);
  EXPECT_NE(qobject_cast<TProgressFormEx*>(modalWhileReading), nullptr);
  EXPECT_EQ(view->GetViewMode(), 4) << "the click on another view did not act on a list still coming";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(list.GetCount(), kTracks);
  EXPECT_EQ(Header(), QStringLiteral("Database Explorer - %1 files - (Disc)").arg(kTracks));
  EXPECT_EQ(view->SummaryFrame->lbl(1)->text(), QStringLiteral("Files: %1").arg(kTracks));

  const PeerResult peer = runPython(R"(
import json, os, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print(json.dumps({str(i): [p, f, a, t, os.path.isfile(os.path.join(p, f))] for i, p, f, a, t in
                  db.execute('SELECT id, path, filename, artist, title FROM tblDetail WHERE alias_id = ?', (int(sys.argv[2]),))}))
)",
                                    {dataFolder + TVantorDataModule::DatabaseFileName(), QString::number(volume)});
  ASSERT_TRUE(peer.ran && peer.exitCode == 0) << peer.err.toStdString();
  const QJsonObject records = QJsonDocument::fromJson(peer.out.toUtf8()).object();
  ASSERT_EQ(records.size(), kTracks);
  int there = 0;
  for (TKZRNode* n = list.GetFirstItem(); n; n = list.GetNextItem(n)) {
    const QJsonArray r = records.value(QString::number(n->Data.ID)).toArray();
    ASSERT_EQ(r.size(), 5) << n->Data.ID;
    EXPECT_EQ(n->Data.Path, r[0].toString() + u'/');
    EXPECT_EQ(n->Data.FileName, r[1].toString());
    EXPECT_EQ(n->Data.Artist, r[2].toString());
    EXPECT_EQ(n->Data.Title, r[3].toString());
    EXPECT_EQ(n->Data.Available, r[4].toBool()) << n->Data.FullPath().toStdString();
    there += n->Data.Available;
  }
  EXPECT_EQ(there, kTracks - kTracks / 10);

  Named<QAction>(*form, "actSelectAll")->trigger();
  EXPECT_EQ(list.GetSelectedCount(), kTracks);
  QHeaderView* header = view->DBEListView->header();
  const int title = list.Model()->ColumnOf("Title");
  ASSERT_GE(title, 0);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(title) + header->sectionSize(title) / 2, header->height() / 2));
  QStringList titles;
  for (TKZRNode* n = list.GetFirstItem(); n; n = list.GetNextItem(n)) titles << n->Data.Title;
  ASSERT_EQ(titles.size(), kTracks);
  EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end())) << titles.first().toStdString();

  ClickRow(list, 0);
  Named<QAction>(*form, "actSelectAll")->trigger();
  ASSERT_TRUE(view->actDelete->isEnabled());
  view->actDelete->trigger();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(library->Database().scalar("SELECT count(*) FROM tblDetail WHERE alias_id = ?", {volume}).toInt(), 0);
}

// The search of every column, as the search page runs it, lists exactly the tracks that
// hold the text anywhere: its rows are read on a connection of their own, which must know
// the search's own temporary view as the window's connection does.
TEST_F(DatabaseExplorerLibrary, TheSearchOfEveryColumnListsTheTracksThatHoldTheText) {
  OpenOnVolume();
  TVantorDataModule* library = form->GetVantorDataModule();
  const struct {
    const char *artist, *album, *title;
  } tracks[] = {{"ABBA", "Arrival", "Dancing Queen"},
                {"Various", "Abba Gold", "Waterloo"},
                {"Nobody", "Nothing", "Silence"},
                {"Ärger", "Ohne", "Zabbaglione"}};
  for (const auto& t : tracks)
    library->Database().execute("INSERT INTO tblDetail (alias_id, path, filename, artist, album, title) VALUES (?, ?, ?, ?, "
                                "?, ?)",
                                {volume, music, QStringLiteral("%1.mp3").arg(t.title), t.artist, t.album, t.title});
  view->actSearchView->trigger();
  if (view->actSearchInMixedTracks->isChecked()) view->actSearchInMixedTracks->trigger();
  auto* all = Named<QLineEdit>(*view, "AllEdit");
  ASSERT_NE(all, nullptr);
  QTest::keyClicks(all, "abba");
  QTest::keyClick(all, Qt::Key_Return);
  QStringList titles;
  TKZRContainer& list = *view->GetContainer();
  for (TKZRNode* n = list.GetFirstItem(); n; n = list.GetNextItem(n)) titles << n->Data.Title;
  titles.sort();
  EXPECT_EQ(titles, (QStringList{"Dancing Queen", "Waterloo", "Zabbaglione"}));
}
