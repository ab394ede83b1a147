// The audio-file explorer view, headless, on real files in a sandboxed user: a folder chosen
// in its folder pane fills the list and the header; the quick filter, the move commands, the
// summary, the quick tag editor's apply on a row change (read back with python3-mutagen),
// the rename from the summary and the double-click actions.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRSpeedButton.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "core/RegVantor.h"
#include "core/SummaryFrameUnit.h"
#include "core/standard_database_fixture.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/FolderTreeModel.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/MP3ExplorerViewBaseFrameUnit.h"
#include "explorer/QuickTagEditorFrame.h"
#include "core/list_fixture.h"
#include "playback/FMODClassUnit.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/screenshot.h"
#include "support/sound_fixture.h"

namespace {

// Arguments are the file, the artist, the title and, optionally, a picture as hex digits. It
// starts from an empty ID3() rather than reading the file, so nothing from an earlier tag carries
// over. The picture gets type 3, which the cover test relies on. The script prints an empty JSON
// object because it has nothing to report.
const char* artistTitleScript = R"(
import sys
from mutagen.id3 import ID3, TPE1, TIT2, APIC
t = ID3()
t.add(TPE1(encoding=0, text=sys.argv[2]))
t.add(TIT2(encoding=0, text=sys.argv[3]))
if len(sys.argv) > 4:
    t.add(APIC(encoding=0, mime="image/png", type=3, desc="cover", data=bytes.fromhex(sys.argv[4])))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";

// Prints null for a file whose tag has no TIT2, so a missing title reads back as an empty string
// instead of failing the script with a KeyError.
const char* titleScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({"title": str(t["TIT2"]) if "TIT2" in t else None}))
)";

// Stands in for the main window: it keeps what the view sends to it and hands out what the view
// asks for, so the tests can check both sides of that exchange.
class ViewMainForm : public FakeMainForm {
 public:
  QStringList headers;
  // Not owned here; the fixture's unique_ptr owns the editor, and the pointer stays null until
  // SetUp has made it.
  TQuickTagEditorFrame* editor = nullptr;
  QString temporaryFolder;
  // Counted apart, so a rename that switches notifications off and fails to switch them back on
  // shows as unequal numbers.
  int notificationsOff = 0, notificationsOn = 0;
  void SetHeaderText(const QString& Text) override { headers << Text; }
  TQuickTagEditorFrame* GetQuickTagEditorFrame() override { return editor; }
  QString GetTemporaryFolder() override { return temporaryFolder; }
  int GetActiveViewKind() override { return ViewKind::FolderExplorer; }
  void DisableShellNotifications() override { ++notificationsOff; }
  void EnableShellNotifications() override { ++notificationsOn; }
};

// Builds a small music folder, the database module and a shown explorer view for each test.
// Members are destroyed in reverse order, so the view goes before the editor, the module and the
// main form it was given pointers to; keep that order when adding members.
class ExplorerView : public StandardDatabase {
 protected:
  QTemporaryDir dir;
  ViewMainForm main;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  std::unique_ptr<TQuickTagEditorFrame> editor;
  std::unique_ptr<TMP3ExplorerViewBaseFrame> view;
  QMap<QString, QAction*> commands;  // the main window's commands, by name
  QMap<QString, int> runs;           // how often each ran

  // The folder ends up with three audio files at the top, one in each of sub1 and sub2, and an
  // empty folder, which gives the counts 3, 5, 1 and 0 used below. The commands and the editor are
  // made before the view, since the view looks them up through the main form.
  void SetUp() override {
    StandardDatabase::SetUp();
    importShippedSettings();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    song("a.mp3", "Alpha", "First");
    // The artist starts with a digit so that the quick filter has a case that is not a letter.
    song("b.mp3", "2 Beta", "Second");
    QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg"), at("c.ogg"));
    song("sub1/d.mp3", "Delta", "Fourth");
    song("sub2/e.mp3", "Echo", "Fifth");
    QDir().mkpath(at("empty"));
    main.temporaryFolder = at("tmp") + "/";
    module = Start({}, &main);
    main.standardDataModule = module.get();
    // Commands of the main window: one enabled, one disabled as a tool not built yet.
    for (const char* name : {"actSyncTags", "actATE", "actRateFiles", "actWipeTags", "actCopyFiles", "actDeleteFiles",
                             "actProperties", "actMixTagger", "actHideShowFolders"}) {
      // The main form is the parent, which both lets the commands be found under it and deletes
      // them with it.
      auto* a = new QAction(QString::fromLatin1(name), &main);
      a->setObjectName(QString::fromLatin1(name));
      // Capturing the bare pointer is sound because it points to a string literal, which outlives
      // the loop.
      QObject::connect(a, &QAction::triggered, [this, name] { ++runs[QString::fromLatin1(name)]; });
      commands[QString::fromLatin1(name)] = a;
    }
    // A disabled QAction ignores trigger(), so its count in runs has to stay 0.
    commands["actATE"]->setEnabled(false);
    // A QAction that is not checkable stays unchecked whatever it is told, and the splitter test
    // reads this one's checked state.
    commands["actHideShowFolders"]->setCheckable(true);
    editor = std::make_unique<TQuickTagEditorFrame>(nullptr, &main);
    main.editor = editor.get();
    module->RegVantor->SetMP3ELastPath(dir.path());  // the pane opens here, not in the real home
    makeView();
  }
  // Kept apart from SetUp so that a test can change settings or commands and build the view again.
  // Reset the old view first: make_unique finishes the new view before the assignment destroys the
  // old one, which would then write its own settings over the stored ones after the new view had
  // read them.
  void makeView() {
    view = std::make_unique<TMP3ExplorerViewBaseFrame>(nullptr, nullptr, nullptr, nullptr, module.get(), nullptr, &main);
    view->resize(900, 600);
    view->show();
    // The main form learns of the view before the folder pane is initialised, as the pane is given
    // both of them.
    main.activeViewIndex = ViewIndex::FolderExplorer;
    main.playerLists[ViewIndex::FolderExplorer] = view.get();
    view->AudioExplorerTreeFrame1->Initialize(&main, view.get());
  }
  // The view stores its pane sizes through the module's settings when it is destroyed, so it has
  // to go first.
  void TearDown() override {
    view.reset();
    module.reset();
  }

  QString at(const QString& name) const { return dir.filePath(name); }
  // Every song has the same sound and differs only in its tag. The ASSERT leaves this helper
  // alone, not the caller, so a test goes on after a failure here although it is recorded.
  void song(const QString& name, const QString& artist, const QString& title, const QByteArray& cover = {}) {
    writeFile(at(name), readFileBytes(SoundFixture("tone.mp3")));
    QStringList args{at(name), artist, title};
    // The picture travels as a command-line argument, so its bytes are sent as hex and decoded in
    // the script.
    if (!cover.isEmpty()) args << QString(cover.toHex());
    ASSERT_TRUE(peer::runMutagen(artistTitleScript, args));
  }
  void browse(const QString& folder) { ASSERT_TRUE(view->AudioExplorerTreeFrame1->BrowseTo(folder)); }
  TKZRMP3Container& list() { return *view->Container(); }
  // Takes all rows in the model's order, including those the quick filter hides; shownNames()
  // leaves the hidden ones out.
  QStringList names() { return column(list(), [](const TKZRNodeData& d) { return d.FileName; }); }
  // Replaces the whole selection. The current row is then moved to the first of the rows with
  // NoUpdate, which keeps the other rows selected. With no rows the selection is cleared and the
  // current row stays where it was.
  void select(const std::vector<int>& rows) {
    QItemSelection selection;
    for (int r : rows) selection.select(list().Model()->index(r, 0), list().Model()->index(r, 0));
    list().Selection()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.empty()) list().Selection()->setCurrentIndex(list().Model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
  }
  // Gives -1 for a name that is not in the list. Tests look rows up by name so that they don't
  // depend on the order in which the folder was read.
  int rowOf(const QString& name) { return int(names().indexOf(name)); }
  // The filter hides rows in the tree view and leaves the model as it is, so the visible rows have
  // to be asked of the view.
  QStringList shownNames() {
    QStringList out;
    for (int r = 0; r < list().GetCount(); ++r)
      if (!view->MP3ExplorerListView->isRowHidden(r, {})) out << list().Model()->Node(r)->Data.FileName;
    return out;
  }
};

TEST_F(ExplorerView, AChosenFolderFillsTheListAndTheHeader) {
  const QString header = QStringLiteral("Audio File Explorer - %1 - (%2)");
  browse(dir.path());
  EXPECT_EQ(names().size(), 3);
  EXPECT_EQ(main.headers.last(), header.arg("3 files", dir.path()));
  // Turning recursion on scans the current folder again without another browse: the three files at
  // the top plus d.mp3 and e.mp3 make 5.
  view->AudioExplorerTreeFrame1->actRecurse->trigger();
  EXPECT_EQ(names().size(), 5);
  EXPECT_EQ(main.headers.last(), header.arg("5 files", dir.path()) + "+") << "several folders scanned";
  // Recursion is still on here; sub1 has no folders below it, so only one folder is scanned.
  browse(at("sub1"));
  EXPECT_EQ(main.headers.last(), header.arg("1 file", at("sub1"))) << "one folder: no \"+\"";
  browse(at("empty"));
  EXPECT_EQ(main.headers.last(), header.arg("No files", at("empty")));

  QTreeView* tree = view->AudioExplorerTreeFrame1->AFEShellTree;
  // The recycle bin is an entry of the pane's model and not a folder path, so it is found by its
  // text and made current directly.
  const auto recycle = view->AudioExplorerTreeFrame1->Model()->findItems("Vantor2 Recycle Bin");
  ASSERT_EQ(recycle.size(), 1);
  tree->setCurrentIndex(recycle[0]->index());
  EXPECT_EQ(main.headers.last(), header.arg("No files", "Vantor2 Recycle Bin"));
  tree->setCurrentIndex({});
  EXPECT_EQ(main.headers.last(), header.arg("No files", "Apa")) << "nothing selected in the folder pane";
}

TEST_F(ExplorerView, QuickFilterShowsItemsByTheFirstLetterOfAField) {
  browse(dir.path());
  view->FilterComboBox->setCurrentText("Artist");
  select({rowOf("a.mp3")});
  // Lets pending events, painting among them, run before the picture is taken.
  QApplication::processEvents();
  ASSERT_TRUE(SaveScreenshot(view.get(), QStringLiteral("explorer_view")));
  const struct {
    const char* button;
    QStringList shown;
  } cases[] = {{"FilterA", {"a.mp3"}}, {"Filter2", {"b.mp3"}}, {"FilterOther", {}}, {"FilterAll", {"a.mp3", "b.mp3", "c.ogg"}}};
  for (const auto& c : cases) {
    auto* button = view->findChild<QAction*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr) << c.button;
    button->trigger();
    QStringList shown = shownNames();
    // Sorted because the expected lists are alphabetical while the list's own order is not what is
    // tested.
    shown.sort();
    EXPECT_EQ(shown, c.shown) << c.button;
  }
  EXPECT_EQ(view->FilterLetter(), QStringLiteral("*"));
}

TEST_F(ExplorerView, MovesAreOfferedOnlyWhereTheSelectionCanGo) {
  browse(dir.path());
  const struct {
    std::vector<int> rows;
    bool up, down;
  } cases[] = {{{0}, false, true}, {{1}, true, true}, {{2}, true, false}, {{0, 2}, false, false}, {{}, false, false}};
  for (const auto& c : cases) {
    select(c.rows);
    EXPECT_EQ(view->actMoveUp->isEnabled(), c.up) << c.rows.size();
    EXPECT_EQ(view->actMoveDown->isEnabled(), c.down) << c.rows.size();
  }
  const QStringList before = names();
  select({1});
  view->actMoveUp->trigger();
  // Rows 0 and 1 have changed places. The selection went along with the moved row, which is why
  // moving up is no longer offered.
  EXPECT_EQ(names(), (QStringList{before[1], before[0], before[2]}));
  EXPECT_FALSE(view->actMoveUp->isEnabled()) << "now the first row";
  EXPECT_TRUE(view->actMoveDown->isEnabled());
}

TEST_F(ExplorerView, SummaryDescribesTheSelection) {
  browse(dir.path());
  TSummaryFrame* summary = view->SummaryFrame;
  select({rowOf("a.mp3")});
  const qint64 size = QFileInfo(at("a.mp3")).size();
  EXPECT_EQ(summary->lbl(1)->text(), QStringLiteral("Filena&me"));
  // The edit field holds the name without its extension; a rename keeps the extension, as the
  // rename test shows.
  EXPECT_EQ(summary->FilenameEdit->text(), QStringLiteral("a"));
  EXPECT_TRUE(summary->lbl(2)->text().startsWith("Size: ")) << summary->lbl(2)->text().toStdString();
  // Only the start and the exact byte count are checked, which leaves the rounded size between
  // them free.
  EXPECT_TRUE(summary->lbl(2)->text().endsWith(QStringLiteral(" (%1 bytes)").arg(size)));
  EXPECT_EQ(summary->lbl(3)->text(), QStringLiteral("Tags: ID3v2"));
  EXPECT_TRUE(summary->lbl(8)->text().startsWith("Frequency: ") && summary->lbl(8)->text().endsWith(" Hz"));
  EXPECT_TRUE(commands["actProperties"]->isEnabled());
  EXPECT_TRUE(commands["actMixTagger"]->isEnabled());

  select({rowOf("a.mp3"), rowOf("b.mp3")});
  EXPECT_EQ(summary->lbl(1)->text(), QStringLiteral("2 Items Selected"));
  EXPECT_TRUE(summary->lbl(3)->text().startsWith("Total size: "));
  EXPECT_TRUE(summary->lbl(3)->text().endsWith(QStringLiteral(" (%1 bytes)").arg(size + QFileInfo(at("b.mp3")).size())));
  // New actions start enabled, so it is this change to disabled that proves the view follows the
  // selection: both commands are for a single file.
  EXPECT_FALSE(commands["actProperties"]->isEnabled());
  EXPECT_FALSE(commands["actMixTagger"]->isEnabled());
  select({});
  EXPECT_EQ(summary->lbl(1)->text(), QStringLiteral("No Items Selected"));
}

// The cover of the picture type "Pic Type 1" shows while the summary panel is shown.
TEST_F(ExplorerView, SummaryShowsTheCoverOfTheChosenPictureType) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  song("covered.mp3", "Cover", "Art", png);
  // The file was added after the view had opened this folder, so going elsewhere and back fills
  // the list again with it.
  browse(at("sub1"));
  browse(dir.path());
  ASSERT_GE(rowOf("covered.mp3"), 0);
  TSummaryFrame* summary = view->SummaryFrame;
  const struct {
    const char* what;
    int frontType;
    bool shown;
    int frontIndex;
  } cases[] = {{"front cover", 3, true, 0}, {"another type", 5, true, -1}, {"summary hidden", 3, false, -1}};
  for (const auto& c : cases) {
    module->RegVantor->SetPicType1(c.frontType);
    view->SetSummaryShown(c.shown);
    // Selecting another row first makes each case a real change of selection; selecting the row
    // that is already selected would signal nothing, and the new setting would go unseen.
    select({rowOf("a.mp3")});
    select({rowOf("covered.mp3")});
    EXPECT_EQ(summary->FrontIndex(), c.frontIndex) << c.what;
    EXPECT_EQ(summary->BackIndex(), -1) << c.what;
  }
  select({rowOf("a.mp3")});
  EXPECT_EQ(summary->FrontCoverImage->toolTip(), QStringLiteral("No Picture Loaded"));
}

// The editor's pending change is written into the file it was made for before the next row
// is loaded into the editor.
TEST_F(ExplorerView, PendingEditorChangeIsAppliedBeforeTheNextRowLoads) {
  browse(dir.path());
  select({rowOf("a.mp3")});
  view->actQuickTagEditor->trigger();
  EXPECT_EQ(view->LeftPageKind(), TMP3ExplorerViewBaseFrame::PageQuickTagEditor);
  EXPECT_EQ(editor->GetFileName(), at("a.mp3"));
  EXPECT_TRUE(view->isAncestorOf(editor.get())) << "the main window's editor sits in the side pane";
  auto* title = editor->findChild<TKZRComboBoxEx*>("TitleComboBox");
  ASSERT_EQ(title->currentText(), QStringLiteral("First"));
  // Only the editor holds the new title now; the file is written when the row changes.
  title->ChangeText("Edited");

  select({rowOf("b.mp3")});
  // Read back by another library from the disk, so the check doesn't depend on the editor's own
  // view of the file.
  const auto a = peer::runMutagen(titleScript, {at("a.mp3")});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->object()["title"].toString(), QStringLiteral("Edited"));
  EXPECT_EQ(editor->GetFileName(), at("b.mp3"));
  EXPECT_EQ(title->currentText(), QStringLiteral("Second"));
  // The old edit must not land in the file of the newly selected row.
  EXPECT_EQ(peer::runMutagen(titleScript, {at("b.mp3")})->object()["title"].toString(), QStringLiteral("Second"));

  // Another folder empties the list: the change is not lost with the rows.
  title->ChangeText("Left behind");
  browse(at("sub1"));
  EXPECT_EQ(peer::runMutagen(titleScript, {at("b.mp3")})->object()["title"].toString(), QStringLiteral("Left behind"));

  view->actFolderView->trigger();
  EXPECT_EQ(view->LeftPageKind(), TMP3ExplorerViewBaseFrame::PageFolders);
  // While it sits in the pane the editor is a child of the view's widgets, and Qt deletes children
  // with their parent. The view therefore has to release it on destruction, or the fixture's
  // unique_ptr would delete it a second time.
  view.reset();
  EXPECT_EQ(editor->parentWidget(), nullptr) << "the editor goes back when the view goes";
}

TEST_F(ExplorerView, RenameFromTheSummaryNeverOverwrites) {
  browse(dir.path());
  const QByteArray b = readFileBytes(at("b.mp3"));
  select({rowOf("a.mp3")});
  // The name is typed without an extension, so this aims at b.mp3, which exists.
  view->SummaryFrame->FilenameEdit->setText("b");
  view->SummaryFrame->RenameSpeedButton->Click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("Cannot rename file: \r\n\r\n%1\r\n\r\nA possible reason").arg(at("a.mp3"))));
  EXPECT_TRUE(dialogs.shown[0].endsWith("Press Retry to stop the track and try to save again."));
  EXPECT_TRUE(QFileInfo::exists(at("a.mp3")));
  // Comparing the bytes shows that the existing file was neither replaced nor altered.
  EXPECT_EQ(readFileBytes(at("b.mp3")), b);
  EXPECT_TRUE(names().contains("a.mp3"));

  view->SummaryFrame->FilenameEdit->setText("renamed");
  QTest::keyClick(view->SummaryFrame->FilenameEdit, Qt::Key_Return);
  // Still the one message from the first attempt, so the second rename raised none.
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(at("renamed.mp3")));
  EXPECT_FALSE(QFileInfo::exists(at("a.mp3")));
  EXPECT_TRUE(names().contains("renamed.mp3"));
  // Two attempts, one refused and one done, each switching notifications off once.
  EXPECT_EQ(main.notificationsOff, 2);
  EXPECT_EQ(main.notificationsOn, 2) << "notifications come back after a failure too";
}

TEST_F(ExplorerView, DoubleClickRunsTheChosenAction) {
  browse(dir.path());
  select({rowOf("b.mp3")});
  view->DblClickAction = 0;
  // Return on the list takes the same path as a double-click; action 0 plays the selected file.
  QTest::keyClick(view->MP3ExplorerListView, Qt::Key_Return);
  ASSERT_FALSE(main.playerStatuses.empty());
  EXPECT_EQ(main.playerStatuses.back().Kind, 1);
  EXPECT_EQ(main.playerStatuses.back().Text, at("b.mp3"));
  EXPECT_EQ(module->Player->GetFileName(), at("b.mp3"));

  const struct {
    int action;
    const char* command;
    int runs;
  } cases[] = {{3, "actSyncTags", 1}, {1, "actATE", 0}, {4, "actWipeTags", 1}, {6, "actEnqueueToWinamp", 0}};
  for (const auto& c : cases) {
    view->DblClickAction = c.action;
    view->actDBLClick->trigger();
    EXPECT_EQ(runs[c.command], c.runs) << c.command;
  }
  QTest::keyClick(view->MP3ExplorerListView, Qt::Key_Delete);
  EXPECT_EQ(runs["actDeleteFiles"], 1);
  view->RatingActions.first()->trigger();
  // The rating is left in the module before the command runs, so the command itself needs no
  // argument.
  EXPECT_EQ(module->RatingValue, 5);
  EXPECT_EQ(runs["actRateFiles"], 1);
}

TEST_F(ExplorerView, PanesAndOptionsComeFromTheSettingsAndGoBack) {
  // The view writes its settings when it goes, so it is removed before new ones are stored;
  // otherwise it would overwrite them.
  view.reset();
  TRegVantor& reg = *module->RegVantor;
  reg.SetMP3EAction(2);
  reg.SetMP3EOquinHeight(3);
  reg.SetMP3EWidth(5);
  reg.SetMP3ERecurseSubDirs(true);
  makeView();
  EXPECT_EQ(view->DblClickAction, 2);
  EXPECT_TRUE(view->Container()->Recursive);
  EXPECT_TRUE(view->AudioExplorerTreeFrame1->actToggleRecurseScan->isChecked());
  // No browse() is called: the new view opens the stored last folder by itself and already scans
  // it recursively, which gives all 5 files.
  EXPECT_EQ(names().size(), 5) << "the folder is scanned with its sub-folders";
  EXPECT_EQ(view->SplitterRestoreWidth(), 280) << "a stored width of 6 or less opens at 280";
  EXPECT_EQ(view->OquinHeight(), 0) << "a stored height of 6 or less opens collapsed";
  view->CollapseSplitter();
  EXPECT_LE(view->SplitterWidth(), 6);
  EXPECT_FALSE(commands["actHideShowFolders"]->isChecked());
  view->ExpandSplitter();
  // The width is measured rather than assumed to be 280, since the layout may give the pane a
  // different one; the stored value is compared with it below.
  const int width = view->SplitterWidth();
  EXPECT_GT(width, 6);
  EXPECT_TRUE(commands["actHideShowFolders"]->isChecked());
  // Destroying the view is what stores the sizes, so the settings can be read only after this.
  view.reset();
  EXPECT_EQ(reg.GetMP3EWidth(), width);
  EXPECT_EQ(reg.GetMP3EOquinHeight(), 0);
  EXPECT_EQ(reg.GetMP3ELastPath(), dir.path());
}

// Commands are found by name under the main window; missing ones are left out of the menus.
TEST_F(ExplorerView, MenusHoldTheCommandsThatExist) {
  QStringList names;
  // Submenus are listed by their text and commands by their object name; a separator gives an
  // empty string.
  for (QAction* a : view->ListviewPopupMenu->actions()) names << (a->menu() ? a->text() : a->objectName());
  EXPECT_TRUE(names.contains("actCopyFiles"));
  EXPECT_TRUE(names.contains("actProperties"));
  EXPECT_FALSE(names.contains("actMoveFiles")) << "no such command here";
  EXPECT_FALSE(names.first().isEmpty());
  EXPECT_FALSE(view->ListviewPopupMenu->actions().first()->isSeparator());
  EXPECT_FALSE(view->ListviewPopupMenu->actions().last()->isSeparator());
  // The commands made by the fixture include none for this menu.
  EXPECT_TRUE(view->FileEmbedMenu->actions().isEmpty());

  // With the action data module under the main window its tools join the menus.
  view.reset();
  // Declared after the old view is gone and destroyed before the main form, from whose children it
  // then removes itself.
  TActionDataModule actions(&main);
  // The menus are filled while the view is built, so a new view is needed to pick up the added
  // commands.
  makeView();
  QMenu* editors = nullptr;
  for (QAction* a : view->ListviewPopupMenu->actions())
    if (a->menu() && a->text() == "Tag Editors") editors = a->menu();
  ASSERT_NE(editors, nullptr);
  QStringList tools;
  for (QAction* a : editors->actions()) tools << a->objectName();
  // The order matters, and the empty name is the separator before the last tool.
  EXPECT_EQ(tools, (QStringList{"actDTEWizard", "actCDDBWizard", "actATE", "actMixTagger", "", "actLyrics3TagEditor"}));
  EXPECT_FALSE(view->FileEmbedMenu->actions().isEmpty());
  // The menus hold actions of the local data module, so the view is destroyed before that module
  // leaves scope.
  view.reset();
}

}  // namespace
