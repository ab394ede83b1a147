// The playlist view, headless, on real files and the real standard database of a sandboxed
// user: its header texts, files dropped from the shell, the double-click action, Delete by
// where the keyboard is, the commands that change the playlist (each read back from the
// database file by python's sqlite3 without a shut-down), and the rename from the summary.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButton.h"
#include "controls/KZRWrapToolBar.h"
#include "core/RegVantor.h"
#include "core/SummaryFrameUnit.h"
#include "core/standard_database_fixture.h"
#include "explorer/QuickTagEditorFrame.h"
#include "core/list_fixture.h"
#include "playback/FMODClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/ExportPLSToolBaseFormUnit.h"
#include "playlists/ImportPLSToolBaseFormUnit.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/fake_main_form.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"
#include "support/sound_fixture.h"
#include "support/when_shown.h"

namespace {

const char* tagScript = R"(
import sys
from mutagen.id3 import ID3, TPE1, TIT2
t = ID3()
t.add(TPE1(encoding=0, text=sys.argv[2]))
t.add(TIT2(encoding=0, text=sys.argv[3]))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";

class ViewMainForm : public FakeMainForm {
 public:
  QStringList headers;
  TQuickTagEditorFrame* editor = nullptr;
  void SetHeaderText(const QString& Text) override { headers << Text; }
  TQuickTagEditorFrame* GetQuickTagEditorFrame() override { return editor; }
  int GetActiveViewKind() override { return ViewKind::PlaylistView; }
};

class PlaylistView : public StandardDatabase {
 protected:
  QTemporaryDir dir;
  ViewMainForm main;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  std::unique_ptr<TQuickTagEditorFrame> editor;
  std::unique_ptr<TPlaylistViewBaseFrame> view;
  QMap<QString, int> runs;  // how often each main-window command ran
  qint32 rock = -1, jazz = -1;

  void SetUp() override {
    StandardDatabase::SetUp();
    importShippedSettings();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    song("a.mp3", "Alpha", "First");
    song("b.mp3", "Beta", "Second");
    song("c.mp3", "Gamma", "Third");
    module = Start({}, &main);
    main.standardDataModule = module.get();
    for (const char* name : {"actSyncTags", "actWipeTags", "actATE", "actRateFiles", "actProperties"}) {
      auto* a = new QAction(QString::fromLatin1(name), &main);
      a->setObjectName(QString::fromLatin1(name));
      QObject::connect(a, &QAction::triggered, [this, name] { ++runs[QString::fromLatin1(name)]; });
    }
    rock = module->InsertPlaylist("Rock", "", "");
    jazz = module->InsertPlaylist("Jazz", "", "");
    for (const char* f : {"a.mp3", "b.mp3", "c.mp3"}) module->FindPlaylist(rock)->Add(at(f), 1);
    editor = std::make_unique<TQuickTagEditorFrame>(nullptr, &main);
    main.editor = editor.get();
    makeView();
  }
  void makeView() {
    view = std::make_unique<TPlaylistViewBaseFrame>(nullptr, nullptr, nullptr, nullptr, module.get(), nullptr, &main);
    view->resize(1000, 700);
    view->show();
    main.activeViewIndex = ViewIndex::PlaylistView;
    main.playerLists[ViewIndex::PlaylistView] = view.get();
  }
  void TearDown() override {
    view.reset();
    editor.reset();
    module.reset();
  }

  QString at(const QString& name) const { return dir.filePath(name); }
  void song(const QString& name, const QString& artist, const QString& title) {
    writeFile(at(name), readFileBytes(SoundFixture("tone.mp3")));
    ASSERT_TRUE(peer::runMutagen(tagScript, {at(name), artist, title}));
  }
  TKZRPLSContainer& list() { return *view->Container(); }
  QStringList rows() {
    return column(list(), [](const TKZRNodeData& d) { return d.FullPath(); });
  }
  QStringList stored(qint32 id) { return StoredPlaylistFiles(id); }
  void select(const std::vector<int>& rows) {
    QItemSelection selection;
    for (int r : rows) selection.select(list().Model()->index(r, 0), list().Model()->index(r, 0));
    list().Selection()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.empty())
      list().Selection()->setCurrentIndex(list().Model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
  }
  void drop(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    QWidget* target = view->PlaylistExplorerContentsListView->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    delete data;
  }
};

TEST_F(PlaylistView, HeaderNamesThePlaylistAndItsFileCount) {
  view->ShowPlaylist(-1);
  EXPECT_EQ(main.headers.last(), "Playlist Manager - No files - (No playlist selected)");
  EXPECT_FALSE(view->actRandomizeList->isEnabled());
  view->ShowPlaylist(rock);
  EXPECT_EQ(main.headers.last(), "Playlist Manager - 3 files - (Rock)");
  EXPECT_TRUE(view->actRandomizeList->isEnabled());
  view->ShowPlaylist(jazz);
  EXPECT_EQ(main.headers.last(), "Playlist Manager - 0 files - (Jazz)");
}

TEST_F(PlaylistView, DroppedAudioFilesAreAddedWithTheirTagsAndStored) {
  view->ShowPlaylist(-1);
  drop({at("a.mp3")});
  EXPECT_EQ(list().GetCount(), 0) << "nothing is shown: the drop is ignored";

  view->ShowPlaylist(jazz);
  QDir().mkpath(at("folder"));
  writeFile(at("notes.txt"), "text");
  drop({at("folder"), at("b.mp3"), at("notes.txt"), at("c.mp3")});
  ASSERT_EQ(rows(), (QStringList{at("b.mp3"), at("c.mp3")}));
  EXPECT_EQ(list().Model()->Node(0)->Data.Artist, "Beta");
  EXPECT_TRUE(list().Model()->Node(1)->Data.TagsRead);
  EXPECT_EQ(stored(jazz), (QStringList{at("b.mp3"), at("c.mp3")}));
  EXPECT_EQ(main.headers.last(), "Playlist Manager - 2 files - (Jazz)");
}

TEST_F(PlaylistView, DoubleClickRunsTheChosenAction) {
  view->Container()->SetReadTagsMode(1);  // tags read when played
  view->ShowPlaylist(rock);
  select({1});
  view->DblClickAction = 0;
  QTest::keyClick(view->PlaylistExplorerContentsListView, Qt::Key_Return);
  ASSERT_NE(list().Current(), nullptr);
  EXPECT_EQ(list().Current()->Row, 1) << "the row plays and is the playing row";
  EXPECT_EQ(module->Player->GetFileName(), at("b.mp3"));
  EXPECT_FALSE(list().Current()->Data.TagsRead);
  view->ReadPlayingItemTags();  // what the main window does after its player commands
  EXPECT_TRUE(list().Current()->Data.TagsRead);
  EXPECT_EQ(list().Current()->Data.Artist, "Beta");
  EXPECT_FALSE(list().Model()->Node(0)->Data.TagsRead) << "only the playing row";
  const struct {
    int action;
    const char* command;
  } cases[] = {{2, "actSyncTags"}, {3, "actWipeTags"}, {1, "actATE"}};
  for (const auto& c : cases) {
    view->DblClickAction = c.action;
    view->actDBLClick->trigger();
    EXPECT_EQ(runs[c.command], 1) << c.command;
  }
}

TEST_F(PlaylistView, DeleteActsWhereTheKeyboardIs) {
  view->ShowPlaylist(rock);
  QAction* removePlaylist = view->PlaylistManagerPlaylistFrame1->findChild<QAction*>("actRemovePlaylist");
  ASSERT_NE(removePlaylist, nullptr);
  int removeRuns = 0;
  QObject::connect(removePlaylist, &QAction::triggered, [&] { ++removeRuns; });
  // The manager's side: its command for the selected playlist, the rows stay.
  removePlaylist->setEnabled(true);
  view->PlaylistManagerPlaylistFrame1->setFocus();
  select({0});
  view->actDelete->trigger();
  EXPECT_EQ(removeRuns, 1);
  EXPECT_EQ(list().GetCount(), 3);
  // The list's side: the selected rows leave the playlist, and the database at once.
  view->PlaylistExplorerContentsListView->setFocus();
  view->actDelete->trigger();
  EXPECT_EQ(rows(), (QStringList{at("b.mp3"), at("c.mp3")}));
  select({0});
  QTest::keyClick(view->PlaylistExplorerContentsListView, Qt::Key_Delete);  // the key on the list
  EXPECT_EQ(rows(), (QStringList{at("c.mp3")}));
  EXPECT_EQ(removeRuns, 1);
  EXPECT_EQ(stored(rock), (QStringList{at("c.mp3")}));
}

TEST_F(PlaylistView, CommandsStoreThePlaylistAtOnce) {
  module->FindPlaylist(rock)->Add(at("gone.mp3"), 5);
  // Remove Unavailable Files lets the events run: the window's activation, which puts the
  // focus in the manager's list of playlists, is over before the playlist is shown.
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), kEventCeilingMs));
  view->ShowPlaylist(rock);
  select({2});
  view->actMoveUp->trigger();
  EXPECT_EQ(stored(rock), (QStringList{at("a.mp3"), at("c.mp3"), at("b.mp3"), at("gone.mp3")}));
  view->actRemoveDeadFiles->trigger();
  // The files are looked at on another thread: the entries go once that look is back.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !list().RemovingUnavailable(); }, kEventCeilingMs));
  EXPECT_EQ(stored(rock), (QStringList{at("a.mp3"), at("c.mp3"), at("b.mp3")}));
  EXPECT_EQ(main.selectedPlaylists.back(), rock);
  select({1});
  view->ChooseRemapPath = [&](const QString& old, QString& chosen) {
    EXPECT_EQ(old, at("c.mp3"));
    chosen = at("b.mp3");
    return true;
  };
  view->actRemapFile->trigger();
  EXPECT_EQ(stored(rock), (QStringList{at("a.mp3"), at("b.mp3"), at("b.mp3")})) << "the remapped row is stored";
  view->actRandomizeList->trigger();
  const QStringList shuffled = rows();
  EXPECT_EQ(stored(rock), shuffled) << "the shuffled order is stored";
  EXPECT_EQ(QSet<QString>(shuffled.begin(), shuffled.end()), (QSet<QString>{at("a.mp3"), at("b.mp3")}));
}

// On a long playlist a command that changes one row writes that entry's row alone: Move
// Down, Remove From Playlist and a file dropped on the list; what is stored is the list.
TEST_F(PlaylistView, AOneRowCommandOnALongPlaylistWritesOneRow) {
  const qint32 id = module->InsertPlaylist("Long", "", "");
  for (int i = 0; i < 2000; ++i) module->FindPlaylist(id)->Add(at(QStringLiteral("gone %1.mp3").arg(i)), 60);
  ASSERT_TRUE(module->SavePlaylist(id));
  view->ShowPlaylist(id);
  RowsWritten written(module->Database());
  select({1000});
  view->actMoveDown->trigger();
  EXPECT_EQ(written.Take(), 1) << "Move Down";
  select({500});
  view->actDeleteSelection->trigger();
  EXPECT_EQ(written.Take(), 1) << "Remove From Playlist";
  drop({at("a.mp3")});
  EXPECT_EQ(written.Take(), 1) << "a file dropped";
  ASSERT_EQ(list().GetCount(), 2000);
  EXPECT_EQ(rows().mid(999, 2), (QStringList{at("gone 1001.mp3"), at("gone 1000.mp3")}));
  EXPECT_EQ(rows().last(), at("a.mp3"));
  EXPECT_EQ(stored(id), rows());
}

TEST_F(PlaylistView, RenameFromTheSummaryRefusesPathsAndNeverReplaces) {
  view->ShowPlaylist(rock);
  select({0});
  view->UpdateSummary();
  const QByteArray a = readFileBytes(at("a.mp3")), b = readFileBytes(at("b.mp3"));
  QDir().mkpath(at("x"));
  const struct {
    const char* typed;
    bool asksRetry;
  } refused[] = {{"../x", false}, {"..", false}, {"", false}, {"sub/x", false}, {"b", true}};
  for (const auto& c : refused) {
    dialogs.shown.clear();
    dialogs.answers = {platform::MsgButton::Cancel};
    view->SummaryFrame->FilenameEdit->setText(c.typed);
    view->SummaryFrameRenameSpeedButtonClick();
    ASSERT_EQ(dialogs.shown.size(), 1) << c.typed;
    EXPECT_EQ(dialogs.shown[0].contains("Press Retry"), c.asksRetry) << c.typed;
    EXPECT_EQ(readFileBytes(at("a.mp3")), a) << c.typed;
    EXPECT_EQ(readFileBytes(at("b.mp3")), b) << c.typed;
    EXPECT_EQ(rows().first(), at("a.mp3")) << c.typed;
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("x.mp3")));
  // A free name: the file, the row, the item and the stored row follow.
  view->SummaryFrame->FilenameEdit->setText("renamed");
  view->SummaryFrameRenameSpeedButtonClick();
  EXPECT_EQ(readFileBytes(at("renamed.mp3")), a);
  EXPECT_EQ(rows().first(), at("renamed.mp3"));
  EXPECT_EQ(stored(rock).first(), at("renamed.mp3"));
}

TEST_F(PlaylistView, TheLeftPaneSwitchesBetweenTheManagerAndTheQuickTagEditor) {
  view->ShowPlaylist(rock);
  select({1});
  EXPECT_EQ(view->LeftPaneMode(), TPlaylistViewBaseFrame::PaneManager);
  EXPECT_EQ(view->actDelete->shortcut(), QKeySequence(Qt::Key_Delete));
  view->actQuickTagEditor->trigger();
  QApplication::processEvents();
  EXPECT_EQ(view->LeftPaneMode(), TPlaylistViewBaseFrame::PaneQuickTagEditor);
  EXPECT_TRUE(editor->isVisibleTo(view.get()));
  EXPECT_FALSE(view->PlaylistManagerPlaylistFrame1->isVisibleTo(view.get()));
  EXPECT_FALSE(view->QTEToolBar->isHidden());
  EXPECT_EQ(editor->GetFileName(), at("b.mp3"));
  EXPECT_TRUE(view->actDelete->shortcut().isEmpty()) << "Delete belongs to the editor's fields";
  EXPECT_TRUE(SaveScreenshot(view.get(), QStringLiteral("playlist_view_quick_tag_editor")));
  select({2});
  EXPECT_EQ(editor->GetFileName(), at("c.mp3")) << "the editor follows the selection";
  view->actPlaylists->trigger();
  EXPECT_EQ(view->LeftPaneMode(), TPlaylistViewBaseFrame::PaneManager);
  EXPECT_TRUE(view->PlaylistManagerPlaylistFrame1->isVisibleTo(view.get()));
  EXPECT_TRUE(view->QTEToolBar->isHidden());
  view.reset();
  EXPECT_EQ(editor->parent(), nullptr) << "the main window's editor goes back where it came from";
}

TEST_F(PlaylistView, SummaryTellsWhatIsKnownOfTheSelection) {
  view->ShowPlaylist(rock);  // read when played: no tags yet
  select({0});
  EXPECT_EQ(view->SummaryFrame->lbl(2)->text(), "Size: N/A");
  EXPECT_TRUE(view->SummaryFrame->lbl(6)->isHidden());
  EXPECT_TRUE(view->actDeleteSelection->isEnabled());
  EXPECT_FALSE(view->actMoveUp->isEnabled());
  EXPECT_TRUE(view->actMoveDown->isEnabled());
  view->actReadAllUnreadTagsExecute();
  view->ForceSummary = true;
  view->UpdateSummary();
  EXPECT_TRUE(view->SummaryFrame->lbl(2)->text().startsWith("Size: "));
  EXPECT_NE(view->SummaryFrame->lbl(2)->text(), "Size: N/A");
  EXPECT_FALSE(view->SummaryFrame->lbl(6)->isHidden());
  select({});
  EXPECT_FALSE(view->actDeleteSelection->isEnabled());
  EXPECT_FALSE(view->actRemapFile->isEnabled());
}

// A playlist file kept beside the music, imported in the view's manager: its entries name
// their files as the explorer does, so a move made elsewhere finds its row. Exporting the
// list gives each entry the title it has: its file's tags (read at that moment when the
// row was not read yet), else the title the imported file gave it, never "N/A"
// placeholders; a length nobody knows is written as -1, a known one as it is.
TEST_F(PlaylistView, ImportedEntriesFollowTheirFilesAndExportWithTheirTitles) {
  writeFile(at("Playlists/mix.m3u"), "#EXTM3U\n#EXTINF:100,Alpha - From The List\n../a.mp3\n"
                                     "#EXTINF:100,Ghost - Missing\n../Music/Ghost.mp3\n../Music/Nameless.mp3\n");
  const QString ghost = at("Music/Ghost.mp3"), nameless = at("Music/Nameless.mp3");
  view->Container()->SetReadTagsMode(1);  // rows are read when played: the export meets unread rows
  WhenShown<TImportPLSToolBaseForm>([this](TImportPLSToolBaseForm& form) {
    form.SetPlaylistFile(at("Playlists/mix.m3u"));
    form.TitleComboBox->setEditText("Imported");
    form.OKButton->click();
  });
  view->Manager()->actImportPlaylist->trigger();
  qint32 id = -1;
  for (int i = 0; i < module->GetPlaylistCount(); ++i)
    if (module->GetPlaylist(i)->DisplayName == "Imported") id = module->GetPlaylist(i)->ID;
  ASSERT_NE(id, -1);
  EXPECT_EQ(stored(id), (QStringList{at("a.mp3"), ghost, nameless}));
  view->ShowPlaylist(id);
  ASSERT_EQ(list().GetCount(), 3);
  EXPECT_FALSE(list().Model()->Node(0)->Data.TagsRead);

  // The main window's Move Files tells the list of the file's new place; the row follows.
  ASSERT_NE(list().FindItem(at("a.mp3")), nullptr);
  QDir().mkpath(at("moved"));
  ASSERT_TRUE(QFile::rename(at("a.mp3"), at("moved/a.mp3")));
  list().RenameItem(at("a.mp3"), at("moved/a.mp3"));
  EXPECT_EQ(stored(id), (QStringList{at("moved/a.mp3"), ghost, nameless}));

  // "Export Playlist..." of the list, as the main window runs it, every row selected.
  TExportPLSDialogRunner runner(view.get());
  module->ExportPlaylistDialog = &runner;
  QDir().mkpath(at("out"));
  const auto exportAs = [this](const char* type, bool relative, const QString& folder) {
    WhenShown<TExportPLSToolBaseForm>([=](TExportPLSToolBaseForm& form) {
      form.TypeComboBox->setCurrentText(type);
      form.ExtendedCheckBox->setChecked(true);
      form.RelativePathCheckBox->setChecked(relative);
      form.SetFolder(folder);
      form.FilenameEdit->setText("list");
      form.btnOK->click();
    });
  };
  select({0, 1, 2});
  exportAs("M3U", false, at("out"));
  ASSERT_TRUE(module->ExportPlaylist(list(), "Imported"));
  const TKZRNodeData& song = list().Model()->Node(0)->Data;
  EXPECT_TRUE(song.TagsRead) << "the row was read for its title";
  ASSERT_GT(song.LengthSeconds, 0);
  EXPECT_EQ(QString::fromUtf8(readFileBytes(at("out/list.M3U"))),
            "#EXTM3U\r\n#EXTINF:" + QString::number(song.LengthSeconds) + ",Alpha - First\r\n" + at("moved/a.mp3") +
                "\r\n#EXTINF:100,Ghost - Missing\r\n" + ghost + "\r\n#EXTINF:-1,\r\n" + nameless + "\r\n");

  // Relative paths are what the file must carry then; a real player (ffprobe reads an
  // extended M3U as a playlist of segments) finds the song through them.
  select({0});
  exportAs("M3U", true, at("Playlists"));
  ASSERT_TRUE(module->ExportPlaylist(list(), "Imported"));
  EXPECT_EQ(QString::fromUtf8(readFileBytes(at("Playlists/list.M3U"))),
            "#EXTM3U\r\n#EXTINF:" + QString::number(song.LengthSeconds) + ",Alpha - First\r\n../moved/a.mp3\r\n");
  const PeerResult probe = runProgram("/usr/bin/ffprobe", {"-v", "error", "-f", "hls", "-show_entries",
                                                           "stream=codec_name", "-of", "csv=p=0",
                                                           at("Playlists/list.M3U")});
  ASSERT_TRUE(probe.ran) << "ffprobe is needed (scripts/setup.sh installs ffmpeg)";
  EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
  EXPECT_TRUE(probe.out.startsWith("mp3")) << probe.out.toStdString() << probe.err.toStdString();
  module->ExportPlaylistDialog = nullptr;

  // The manager's "Export Selected Playlist..." writes the stored playlist with the titles
  // the list's export gives: from the file's tags by "Playlist Export Format", the title the
  // imported file gave where the file is missing. python's configparser reads them back.
  ASSERT_TRUE(view->Manager()->SelectPlaylistID(id));
  exportAs("PLS", false, at("out"));
  view->Manager()->actExportSelectedPlaylist->trigger();
  const PeerResult py = runPython(R"(
import configparser, json, sys
cp = configparser.ConfigParser(interpolation=None, delimiters=('=',))
cp.read(sys.argv[1], encoding='utf-8')
s = cp['playlist']
print(json.dumps([[s['File%d' % i], s['Title%d' % i], int(s['Length%d' % i])]
                  for i in range(1, int(s['NumberOfEntries']) + 1)]))
)",
                                  {at("out/list.PLS")});
  ASSERT_TRUE(py.ran && py.exitCode == 0) << py.err.toStdString();
  const qint32 songLength = module->FindPlaylist(id)->GetItem(0)->Length;
  EXPECT_EQ(py.out.trimmed(), QString(R"([["%1", "Alpha - First", %2], ["%3", "Ghost - Missing", 100], )"
                                      R"(["%4", "", -1]])")
                                  .arg(at("moved/a.mp3"))
                                  .arg(songLength > 0 ? songLength : -1)
                                  .arg(ghost, nameless));
}

TEST_F(PlaylistView, PanesAndOptionsComeFromTheSettingsAndGoBack) {
  view.reset();
  TRegVantor& reg = *module->RegVantor;
  reg.SetPlaylistManagerOquinHeight(0);
  reg.SetPLSWidth(4);
  reg.SetPlaylistManagerCacheMode(2);
  reg.SetPlaylistManagerAction(3);
  makeView();
  EXPECT_EQ(view->DblClickAction, 3);
  EXPECT_EQ(view->Container()->ReadMode(), 2);
  EXPECT_EQ(view->OquinHeight(), 0) << "stored closed: opens closed";
  EXPECT_EQ(view->OquinRestoreHeight(), 100) << "and opens later to 100";
  EXPECT_EQ(view->SplitterRestoreWidth(), 280) << "a stored width of 6 or less opens at 280";
  view->CollapseSplitter();
  EXPECT_LE(view->SplitterWidth(), 6);
  view->ExpandSplitter();
  const int width = view->SplitterWidth();
  EXPECT_GT(width, 6);
  view.reset();
  EXPECT_EQ(reg.GetPLSWidth(), width);
  EXPECT_EQ(reg.GetPlaylistManagerOquinHeight(), 0);
}

}  // namespace
