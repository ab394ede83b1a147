#pragma once
// A sandboxed user with fresh standard and library databases and the main window created
// in it as start-up would; the player plays into a pulled output and no drive is probed.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTreeView>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

#include "controls/KZRElidedLabel.h"
#include "core/RegVantor.h"
#include "core/KZRContainer.h"
#include "core/KZRListModel.h"
#include "core/SettingsInstaller.h"
#include "core/ViewBaseFrameUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "core/standard_database_fixture.h"
#include "explorer/FilenameChangerToolBaseFormUnit.h"
#include "support/mutagen_peer.h"
#include "support/peer_process.h"
#include "support/screenshot.h"
#include "support/tree_walk.h"

// The sample streams the window's tests copy into its folders.
inline const QString kMp3 = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");
inline const QString kMp2 = QStringLiteral(VANTOR_TEST_DATA "/streams/mpeg1_l2.mp2");
inline const QString kOgg = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg");

class MainWindow : public StandardDatabase {
 protected:
  // The folder tree's home root is the sandbox: nothing of the real home is read.
  void SetUp() override {
    StandardDatabase::SetUp();
    // The shipped tree, as the installation leaves it (column layouts among it).
    QString error;
    ASSERT_TRUE(InstallSettingsTree(QStringLiteral(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg"), &error))
        << error.toStdString();
    // A CD-audio drive chosen before: no drive is probed or watched.
    Stored()->SetCDAudioDrive(QStringLiteral("/dev/sr0"));
    savedHome = qgetenv("HOME");
    home = sandbox.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toLocal8Bit());
  }
  void TearDown() override {
    qputenv("HOME", savedHome);
    StandardDatabase::TearDown();
  }

  std::unique_ptr<TVantorMainForm> Create() {
    TMainFormStartup startup;
    startup.Standard.Arguments = QStringList{QStringLiteral("Vantor2")};
    startup.Standard.ProbeCDDrives = [this] { return foundDrives; };
    startup.Standard.SoundOutput = [this] {
      auto output = std::make_unique<platform::PulledSoundOutput>();
      soundOutput = output.get();
      return output;
    };
    startup.Standard.OpenMixer = openMixer;
    startup.Standard.PlaylistRowStepWritten = rowStep;
    startup.Standard.PlaylistRowsAwaited = rowsAwaited;
    startup.Library.Arguments = startup.Standard.Arguments;
    startup.Library.ChooseLibrary = [](TVantorDataModule*, int, const QString&) { return qint64(-1); };
    return std::make_unique<TVantorMainForm>(nullptr, startup);
  }

  // Created and through its first activation.
  std::unique_ptr<TVantorMainForm> Open() {
    auto form = Create();
    form->FirstActivation();
    return form;
  }

  // A copy of the lame-made sample with an ID3v2 title written by python3-mutagen; with
  // Damaged the tag's header then claims far more bytes than the file holds, as a tag cut
  // short by a broken copy does. Fails the test when mutagen cannot run.
  static void WriteTaggedSong(const QString& Path, const QString& Title, bool Damaged = false) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile::remove(Path);
    ASSERT_TRUE(QFile::copy(kMp3, Path)) << Path.toStdString();
    ASSERT_TRUE(QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner));
    const PeerResult r = runPython(R"(
import sys
from mutagen.id3 import ID3, TIT2
tag = ID3()
tag.add(TIT2(encoding=3, text=sys.argv[2]))
tag.save(sys.argv[1])
if sys.argv[3] == "1":
    with open(sys.argv[1], "r+b") as f:
        f.seek(6)
        f.write(bytes([0x7f, 0x7f, 0x7f, 0x7f]))
)",
                                   {Path, Title, Damaged ? QStringLiteral("1") : QStringLiteral("0")});
    ASSERT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
  }

  // Writable copies of a sample stream in Folder (made when missing), one per name; their
  // paths.
  static QStringList CopiesIn(const QString& Folder, const QString& Sample, const QStringList& Names) {
    EXPECT_TRUE(QDir().mkpath(Folder)) << Folder.toStdString();
    QStringList paths;
    for (const QString& name : Names) {
      paths << Folder + u'/' + name;
      EXPECT_TRUE(QFile::copy(Sample, paths.last())) << paths.last().toStdString();
      QFile::setPermissions(paths.last(), QFile::ReadOwner | QFile::WriteOwner);
    }
    return paths;
  }

  // Tags every file by python3-mutagen (ID3v2.3 for MPEG files, comments for Ogg files)
  // with its name without the extension as title and Album as album. Fails the test when
  // mutagen cannot run.
  static void TagTitlesAndAlbum(const QStringList& Files, const QString& Album) {
    ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TALB
from mutagen.oggvorbis import OggVorbis
album = sys.argv[1]
for path in sys.argv[2:]:
    title = path.rsplit("/", 1)[1].rsplit(".", 1)[0]
    if path.endswith(".ogg"):
        f = OggVorbis(path)
        f["TITLE"] = title
        f["ALBUM"] = album
        f.save()
    else:
        t = ID3()
        t.add(TIT2(encoding=3, text=title))
        t.add(TALB(encoding=3, text=album))
        t.save(path, v2_version=3)
print("{}")
)",
                                 QStringList{Album} + Files));
  }

  // The first text of an ID3v2 frame of the file as mutagen reads it; empty when none.
  static QString MutagenText(const QString& File, const char* Key) {
    const auto doc = peer::runMutagen(peer::frameDumpScript, {File});
    const QJsonObject frames = doc ? doc->object().value("frames").toObject() : QJsonObject();
    return frames.value(Key).toObject().value("text").toArray().first().toString();
  }

  // The file-name changer's run, as the main window's commands run it modally: Text added
  // after every selected name, then OK.
  static std::function<int(QDialog&)> AppendToNames(const QString& Text) {
    return [Text](QDialog& d) {
      auto* tool = qobject_cast<TFilenameChangerToolBaseForm*>(&d);
      if (!tool) return int(QDialog::Rejected);
      tool->AddRadioButton->setChecked(true);
      tool->AddComboBox->setCurrentIndex(1);  // "After"
      tool->AddEdit->setText(Text);
      tool->OKButton->click();
      return tool->result();
    };
  }

  // Lets the window lay itself out and paint.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // A picture of a window or a part of it, for a look: first_start_<name>.
  static void Shoot(QWidget& window, const char* name) {
    EXPECT_TRUE(SaveScreenshot(&window, QStringLiteral("first_start_") + QLatin1String(name)));
  }

  // A folder Name under the home, made, for files that python3-mutagen writes or tags; its
  // path. The test fails at once when mutagen is not there or the folder cannot be made.
  QString TaggingFolder(const QString& name) const {
    const QString folder = home + u'/' + name;
    [&folder] {
      ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
      ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    }();
    return folder;
  }

  // The settings as a fresh store reads them (what the next start finds).
  static std::unique_ptr<TRegVantor> Stored() { return std::make_unique<TRegVantor>(); }

  QByteArray savedHome;
  QString home;
  // The output the window's player plays into; the test pulls what a device would consume.
  platform::PulledSoundOutput* soundOutput = nullptr;
  // The system mixer the window's player opens (nullptr from it: none); the machine's when unset.
  std::function<std::unique_ptr<platform::Mixer>()> openMixer;
  // The optical drives the start finds: none unless a test puts some (CD images) here.
  QStringList foundDrives;

  template <class T>
  static T* Named(QObject& form, const char* name) {
    T* found = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // The database explorer made the current view, its list showing the first album of the
  // album view; nullptr when the view is not there.
  static TDBEViewBaseFrame* OpenDatabaseViewOnFirstAlbum(TVantorMainForm& form) {
    form.actCreateDBExplorerView->trigger();
    auto* view = Named<TDBEViewBaseFrame>(form, "DBEViewBaseFrame");
    if (!view) return nullptr;
    QTreeView* albums = Named<QTreeView>(form, "AlbumList");
    albums->setCurrentIndex(albums->model()->index(0, 0));
    QCoreApplication::processEvents();
    return view;
  }

  // The files put into the volume "Disc" of a new library "Records", then the database
  // explorer made the current view on that volume; nullptr when the view is not there.
  static TDBEViewBaseFrame* OpenDatabaseViewOnVolume(TVantorMainForm& form, const QStringList& files) {
    TVantorDataModule* library = form.GetVantorDataModule();
    const qint64 volume =
        library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
    EXPECT_TRUE(library->AddFilesToVolume(volume, files, false));
    form.actCreateDBExplorerView->trigger();
    auto* view = Named<TDBEViewBaseFrame>(form, "DBEViewBaseFrame");
    if (!view) return nullptr;
    view->actLibraryVolumeView->trigger();
    QTreeView* tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
    tree->setCurrentIndex(TreeWalk{tree}.Find({"Records", "Disc"}));
    QCoreApplication::processEvents();
    return view;
  }

  // The playlist view made the current view on the first stored playlist, the files dropped
  // on it; nullptr when the view or the playlist is not there.
  static TPlaylistViewBaseFrame* OpenPlaylistViewWith(TVantorMainForm& form, const QStringList& files) {
    form.actCreatePlaylistExplorerView->trigger();
    auto* view = form.findChild<TPlaylistViewBaseFrame*>();
    const TPlaylistEx* playlist = form.GetStandardDataModule()->GetPlaylist(0);
    EXPECT_NE(view, nullptr);
    EXPECT_NE(playlist, nullptr);
    if (!view || !playlist) return nullptr;
    form.SelectPlaylist(playlist->ID);
    view->DropFiles(files);
    return view;
  }

  // The row of a file name in a list; -1 when none has it.
  static int RowOf(TKZRContainer& list, const QString& fileName) {
    for (int row = 0; row < list.GetCount(); ++row)
      if (list.Model()->Node(row)->Data.FileName == fileName) return row;
    return -1;
  }

  // A row of a list clicked: chosen, and the list the window's active control.
  static void ClickRow(TKZRContainer& list, int row) {
    QTreeView* tree = list.Tree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(list.Model()->index(row, 0)).center());
    QCoreApplication::processEvents();
  }

  // The splitter between the shown view's side pane and its list; nullptr when none.
  static QSplitter* SidePaneSplitter(TVantorMainForm& form) {
    for (auto* splitter : form.GetActiveView()->findChildren<QSplitter*>(QStringLiteral("MainSplitter")))
      if (splitter->widget(0) && splitter->widget(0)->objectName() == QLatin1String("SplitterrmPanel")) return splitter;
    return nullptr;
  }

  // The splitter's handle dragged sideways by the mouse, Dx pixels (to the left when
  // negative); the window settles after it.
  static void DragSplitter(QSplitter& splitter, int dx) {
    QSplitterHandle* handle = splitter.handle(1);
    const QPoint grip = handle->rect().center();
    const QPoint to = grip + QPoint(dx, 0);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, to);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    Settle();
  }

  // A row of a list made the current, selected one, as a click makes it; its record's ID.
  static int SelectRow(TKZRContainer& list, int row) {
    const int id = list.Model()->Node(row)->Data.ID;
    list.Selection()->setCurrentIndex(list.Model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return id;
  }
};
