// "General Settings..." closed with OK in the real main window, every view shown once
// before: the window's commands are as available after it as before it, in the view that is
// shown, and each selection made afterwards gives the commands the same selection gave
// without the preferences in between. Songs tagged by python3-mutagen; the library's rows
// read back by python's sqlite3.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "core/KZRContainer.h"
#include "core/KZRListModel.h"
#include "core/VantorDataModule.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "main_form_fixture.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/peer_process.h"
#include "support/tree_walk.h"
#include "support/when_shown.h"

namespace {

// Every command of the window by a name that says where it lives (its object name after
// those of its owners; a menu item without a name by its caption), and whether it is
// enabled.
using CommandTable = QMap<QString, bool>;

QString Where(const QObject* Object, const QObject* Top) {
  QStringList Names;
  for (const QObject* O = Object; O && O != Top; O = O->parent())
    if (!O->objectName().isEmpty()) Names.prepend(O->objectName());
  return Names.join(u'/');
}

CommandTable Commands(const QObject& Form) {
  CommandTable Table;
  for (const QAction* Action : Form.findChildren<QAction*>()) {
    QString Key = Where(Action, &Form);
    if (Action->objectName().isEmpty()) {
      if (Action->isSeparator() || Action->text().isEmpty()) continue;
      Key += QStringLiteral("/\"%1\"").arg(Action->text());
    }
    // Entries of one name in one place (the copies a merged menu holds) are told apart by order.
    QString Unique = Key;
    for (int N = 2; Table.contains(Unique); ++N) Unique = Key + QStringLiteral("#%1").arg(N);
    Table.insert(Unique, Action->isEnabled());
  }
  return Table;
}

// The commands whose state differs, each with its two states.
std::string Differences(const CommandTable& Expected, const CommandTable& Actual) {
  QStringList Lines;
  for (auto I = Expected.cbegin(); I != Expected.cend(); ++I)
    if (!Actual.contains(I.key()))
      Lines << I.key() + QStringLiteral(": gone");
    else if (Actual.value(I.key()) != I.value())
      Lines << I.key() + (I.value() ? QStringLiteral(": enabled -> disabled") : QStringLiteral(": disabled -> enabled"));
  for (auto I = Actual.cbegin(); I != Actual.cend(); ++I)
    if (!Expected.contains(I.key())) Lines << I.key() + QStringLiteral(": new");
  return Lines.join(u'\n').toStdString();
}

class PreferencesKeepCommands : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    music = TaggingFolder(QStringLiteral("music"));
    files = CopiesIn(music, kMp3, {QStringLiteral("a.mp3"), QStringLiteral("d.mp3")});
    files << CopiesIn(music, kMp2, {QStringLiteral("b.mp2")});
    files << CopiesIn(music, kOgg, {QStringLiteral("c.ogg")});
    TagTitlesAndAlbum(files, QStringLiteral("Album"));
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  // The window shown, the songs in the library's volume "Disc" of "Records" and in a
  // playlist, every view shown once, as a user who looked round before opening the settings.
  void OpenEveryView() {
    form = Open();
    form->show();
    TVantorDataModule* library = form->GetVantorDataModule();
    // An audio CD the user added before: three tracks, no files behind them.
    QList<QStringList> grid{QStringList(26, QStringLiteral("header"))};
    for (int track = 1; track <= 3; ++track) {
      QStringList row(26, QString());
      row[0] = QString::number(track);
      row[2] = QStringLiteral("Live");
      row[5] = QStringLiteral("Band");
      grid << row;
    }
    ASSERT_TRUE(library->AddAudioCD(library->AddAudioCDLibrary(QStringLiteral("CDs")), QStringLiteral("Live"),
                                    {100, 200, 300}, grid, 77));

    TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
    const qint32 playlistID = standard->InsertPlaylist(QStringLiteral("Mix"), QString(), QString());
    TPlaylistEx* playlist = standard->FindPlaylist(playlistID);
    ASSERT_NE(playlist, nullptr);
    for (int i = 0; i < files.size(); ++i) playlist->Add(files[i], 60 + i, QFileInfo(files[i]).baseName());
    ASSERT_TRUE(standard->SavePlaylist(playlistID));

    ASSERT_NE(OpenDatabaseViewOnVolume(*form, files), nullptr);
    ASSERT_EQ(form->GetContainer(ViewIndex::DatabaseExplorer)->GetCount(), files.size());
    const PeerResult stored = runPython(R"(
import json, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print(json.dumps(sorted(p + '/' + f for p, f in db.execute('SELECT path, filename FROM tblDetail WHERE ItemType <> 3'))))
)",
                                        {dataFolder + TVantorDataModule::DatabaseFileName()});
    ASSERT_TRUE(stored.ran && stored.exitCode == 0) << stored.err.toStdString();
    QStringList inLibrary;
    for (const QJsonValue& v : QJsonDocument::fromJson(stored.out.toUtf8()).array()) inLibrary << v.toString();
    QStringList sorted = files;
    sorted.sort();
    ASSERT_EQ(inLibrary, sorted);
    // The database explorer is left on a track of the CD, which no file command takes.
    ChooseVolume({"CDs", "Live"});
    ASSERT_EQ(form->GetContainer(ViewIndex::DatabaseExplorer)->GetCount(), 3);
    Choose(ViewIndex::DatabaseExplorer, {QStringLiteral("track02.cda")});

    form->actCreatePlaylistExplorerView->trigger();
    form->SelectPlaylist(playlistID);
    QApplication::processEvents();
    ASSERT_EQ(form->GetContainer(ViewIndex::PlaylistView)->GetCount(), files.size());

    form->actCreateMP3ExplorerView->trigger();
    auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->TreeFrame()->BrowseTo(music));
    ASSERT_EQ(form->GetContainer(ViewIndex::FolderExplorer)->GetCount(), files.size());
  }

  // A volume chosen in the database explorer's libraries tree by a click on it.
  void ChooseVolume(const QStringList& Path) {
    auto* database = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
    ASSERT_NE(database, nullptr);
    QTreeView* tree = database->DBELibraryVolumeFrame1->LibraryVolumeTree;
    const QModelIndex node = TreeWalk{tree}.Find(Path);
    ASSERT_TRUE(node.isValid()) << Path.join(u'/').toStdString();
    tree->scrollTo(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
    QApplication::processEvents();
  }

  // The rows of the named files chosen in the shown view's list by clicks on them (the first
  // a plain click, the others with Ctrl), as the user chooses them.
  void Choose(int View, const QStringList& Names) {
    TKZRContainer* list = form->GetContainer(View);
    QTreeView* tree = list->Tree();
    bool first = true;
    for (const QString& name : Names) {
      int row = -1;
      for (int r = 0; r < list->GetCount(); ++r)
        if (list->Model()->Node(r)->Data.FileName == name) row = r;
      ASSERT_GE(row, 0) << name.toStdString();
      const QModelIndex index = list->Model()->index(row, 0);
      tree->scrollTo(index);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers{} : Qt::ControlModifier,
                        tree->visualRect(index).center());
      first = false;
    }
    QApplication::processEvents();
    ASSERT_EQ(list->GetSelectedCount(), Names.size());
  }

  // "General Settings..." from the window's command, its dialog closed with its OK button.
  void PreferencesOK() {
    bool shown = false;
    WhenShown<TPreferencesToolBaseForm>([&shown](TPreferencesToolBaseForm& dialog) {
      shown = true;
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    });
    Named<QAction>(*form, "actPreferences")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(shown);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  // In View: the commands each selection gives, the selections made in turn and then the
  // first again (some commands keep what the selection before left them: a CD track has no
  // file properties to offer or refuse). The preferences closed with OK there change no
  // command; then the same turn of selections gives what it gave without them.
  void CheckView(int View, const std::vector<QStringList>& Selections) {
    const std::array<QAction*, 3> show = {form->actCreateMP3ExplorerView, form->actCreateDBExplorerView,
                                          form->actCreatePlaylistExplorerView};
    show[std::size_t(View)]->trigger();
    QApplication::processEvents();
    std::vector<CommandTable> before;
    for (const QStringList& selection : Selections) {
      Choose(View, selection);
      before.push_back(Commands(*form));
    }
    Choose(View, Selections.front());
    const CommandTable chosen = Commands(*form);

    PreferencesOK();
    EXPECT_EQ(Differences(chosen, Commands(*form)), "") << "right after OK";
    for (std::size_t i = 1; i < Selections.size(); ++i) {
      Choose(View, Selections[i]);
      EXPECT_EQ(Differences(before[i], Commands(*form)), "")
          << "after OK, choosing " << Selections[i].join(QStringLiteral(", ")).toStdString();
    }
    Choose(View, Selections.front());
    EXPECT_EQ(Differences(chosen, Commands(*form)), "")
        << "after OK, choosing " << Selections.front().join(QStringLiteral(", ")).toStdString() << " again";
  }

  QString music;
  QStringList files;
  std::unique_ptr<TVantorMainForm> form;
};

const std::vector<QStringList> kSelections = {{QStringLiteral("a.mp3")},
                                              {QStringLiteral("c.ogg")},
                                              {QStringLiteral("b.mp2"), QStringLiteral("c.ogg")},
                                              {QStringLiteral("d.mp3")}};

TEST_F(PreferencesKeepCommands, InTheAudioFileExplorer) {
  OpenEveryView();
  CheckView(ViewIndex::FolderExplorer, kSelections);
}

// Each view shown after OK finds the commands as it found them without the preferences in
// between: the database explorer left on a CD track, the playlist view on its playlist. The
// database explorer shown finds them as a click on its chosen track gives them, not as the
// folder explorer left them.
TEST_F(PreferencesKeepCommands, InEachViewShownAfterwards) {
  OpenEveryView();
  const std::array<QAction*, 4> round = {form->actCreateDBExplorerView, form->actCreatePlaylistExplorerView,
                                         form->actCreateMP3ExplorerView, form->actCreateDBExplorerView};
  const auto Tables = [&] {
    std::vector<CommandTable> tables;
    for (QAction* show : round) {
      show->trigger();
      QApplication::processEvents();
      tables.push_back(Commands(*form));
      if (show == form->actCreateDBExplorerView) {
        Choose(ViewIndex::DatabaseExplorer, {QStringLiteral("track02.cda")});
        EXPECT_EQ(Differences(tables.back(), Commands(*form)), "") << "the CD track chosen again";
      }
    }
    return tables;
  };
  Choose(ViewIndex::FolderExplorer, {QStringLiteral("a.mp3")});
  const std::vector<CommandTable> without = Tables();
  form->actCreateMP3ExplorerView->trigger();
  PreferencesOK();
  const std::vector<CommandTable> with = Tables();
  for (std::size_t i = 0; i < round.size(); ++i)
    EXPECT_EQ(Differences(without[i], with[i]), "") << round[i]->objectName().toStdString() << " (step " << i << ")";
}

TEST_F(PreferencesKeepCommands, InTheDatabaseExplorer) {
  OpenEveryView();
  form->actCreateDBExplorerView->trigger();
  ChooseVolume({"Records", "Disc"});
  CheckView(ViewIndex::DatabaseExplorer, kSelections);
}

TEST_F(PreferencesKeepCommands, OnTheTracksOfAnAudioCDInTheDatabaseExplorer) {
  OpenEveryView();
  CheckView(ViewIndex::DatabaseExplorer, {{QStringLiteral("track01.cda")},
                                          {QStringLiteral("track02.cda"), QStringLiteral("track03.cda")}});
}

TEST_F(PreferencesKeepCommands, InThePlaylistExplorer) {
  OpenEveryView();
  CheckView(ViewIndex::PlaylistView, kSelections);
}

}  // namespace
