// The database explorer view on a small generated library, driven by object names: its
// sub-views, header captions, quick filter, summary, command states and the commands that
// change the library (each all rows or none; texts of any kind only ever bound values,
// checked with Python's sqlite3 as an independent reader of the file).
#include <QAbstractButton>
#include <QBuffer>
#include <QButtonGroup>
#include <QImage>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <functional>

#include "controls/KZRSpeedButton.h"
#include "core/MainFormTexts.h"
#include "core/SettingsInstaller.h"
#include "core/SummaryFrameUnit.h"
#include "core/KZRContainer.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/CustomQueryFrameUnit.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/DBECustomViewFrameUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEListCommands.h"
#include "library/NewCollectionToolBaseFormUnit.h"
#include "library/DBEQuickFilter.h"
#include "library/DBESummary.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "library/DBEViewState.h"
#include "library/KZRDBEContainer.h"
#include "platform/kept_attributes.h"
#include "core/library_fixture.h"
#include "support/fake_main_form.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"

namespace {

// Python's sqlite3 reading the file on its own: the schema, and the tracks as JSON lines.
const char* kPeerScript = R"(
import sys, sqlite3, json
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
if sys.argv[2] == 'schema':
    for row in db.execute("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"):
        print(json.dumps(row))
else:
    for row in db.execute("SELECT id, artist, filename FROM tblDetail ORDER BY id"):
        print(json.dumps(row, ensure_ascii=True))
)";

// Records what the view tells its main window: the last header text and the object names of the
// task shortcuts, in the order added. ClearTaskShortcuts empties the names, so tasks holds only
// what was added since. The editor is a borrowed pointer that stays null unless a test sets it.
class HeaderWatch : public FakeMainForm {
 public:
  QString header;
  QStringList tasks;
  TQuickTagEditorFrame* editor = nullptr;
  void SetHeaderText(const QString& Text) override { header = Text; }
  TQuickTagEditorFrame* GetQuickTagEditorFrame() override { return editor; }
  void ClearTaskShortcuts() override { tasks.clear(); }
  void AddTaskShortcut(QAction* Action) override { tasks << Action->objectName(); }
};

// An apostrophe, a text that would close a statement and start another, the two wildcards of LIKE,
// and characters outside ASCII. They serve as artists, library names and file names, so none may
// contain a slash.
const QStringList kHostile{QStringLiteral("O'Brien"), QStringLiteral("`a'); DROP TABLE tblDetail;--`"),
                           QStringLiteral("%_"), QStringLiteral("é€")};

// The fixture puts tracks straight into the library, opens the whole view on it and reads results
// back three ways: from the list's model, from the widgets and, through Python, from the file.
// Settings that the view reads at its start must be written before Open, which the tests call
// themselves.
class DBEView : public LibraryVolume {
 protected:
  void SetUp() override {
    // The shipped tree, as the installation leaves it (the list's column layout among it).
    QString error;
    // The settings tree goes in before the base set-up and before a view exists, so both find the
    // shipped values. A failure ends the set-up with the installer's own text.
    ASSERT_TRUE(InstallSettingsTree(QStringLiteral(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg"), &error))
        << error.toStdString();
    LibraryVolume::SetUp();
  }
  void TearDown() override {
    // The view goes first: it works with the module and writes its page to the settings when
    // destroyed, so both must still be there.
    view.reset();
    LibraryVolume::TearDown();
  }

  // Writes only the record; no file is created, so tests that need one make it themselves. Title
  // and genre are fixed, the length is 210 seconds, and the sort fields repeat their texts.
  // Without a file name the artist gives it: "B" becomes "B.mp3".
  qint64 AddTrack(const QString& Artist, const QString& File = {}, qint64 Size = 1000, int ItemType = 0,
                  const QString& Album = QStringLiteral("Al")) {
    module->Database().execute(
        "INSERT INTO tblDetail (alias_id, path, filename, artist, artistsortorder, title, titlesortorder, album, "
        "albumsortorder, genre, filesize, songlength, bitrate, ItemType) VALUES (?, ?, ?, ?, ?, 'T', 'T', ?, ?, 'Pop', "
        "?, 210, 128, ?)",
        {volume, music, File.isEmpty() ? Artist + QStringLiteral(".mp3") : File, Artist, Artist, Album, Album, Size,
         ItemType});
    return module->Database().lastInsertId();
  }

  void Open() {
    view = std::make_unique<TDBEViewBaseFrame>(nullptr, nullptr, nullptr, nullptr, nullptr, module.get(), &main);
    // Nothing would close a modal dialog during a test, so dialogs are answered as cancelled
    // without being shown. A test that needs more sets RunModal again after Open.
    view->RunModal = [](QDialog&) { return int(QDialog::Rejected); };
    view->resize(900, 600);
    view->show();
  }

  void ListAll() { view->ExecuteQuery({}, false); }

  // The quick filter hides rows in the tree view and leaves them in the model, so the model's
  // count says nothing about what the user sees; hidden rows have to be skipped here.
  QStringList VisibleArtists() const {
    QStringList Artists;
    for (int Row = 0; Row < view->Container()->GetCount(); ++Row)
      if (!view->DBEListView->isRowHidden(Row, {})) Artists << view->Container()->Model()->Node(Row)->Data.Artist;
    return Artists;
  }

  // Goes through the viewport so that the row is selected and the list becomes the active part,
  // which decides what the remove command acts on.
  void ClickRow(int Row) {
    const QRect Rect = view->DBEListView->visualRect(view->Container()->Model()->index(Row, 0));
    QTest::mouseClick(view->DBEListView->viewport(), Qt::LeftButton, {}, Rect.center());
  }

  template <class T>
  T* Find(const char* Name) const {
    T* Found = view->findChild<T*>(QLatin1String(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }

  // The script runs in a process of its own and opens the file read-only, so it sees committed
  // data and nothing of the test connection's open transactions or TEMP triggers. One line of
  // output is one row; "schema" gives the schema and any other word the tracks.
  QStringList Peer(const QString& What) const {
    const PeerResult R = runPython(kPeerScript, {DatabasePath(), What});
    EXPECT_TRUE(R.ran) << "/usr/bin/python3 with its sqlite3 module is needed";
    EXPECT_EQ(R.exitCode, 0) << R.err.toStdString();
    return R.out.split(u'\n', Qt::SkipEmptyParts);
  }

  // A node of the libraries tree by its path of texts, opened as the user would.
  QModelIndex TreeNode(const QStringList& Path) const {
    auto* Tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
    QModelIndex At;
    for (const QString& Text : Path) {
      if (At.isValid()) {
        // Children are loaded when a node is expanded, so each parent on the path is opened, and
        // its events handled, before its rows are searched. The node at the end of the path is
        // left as it is.
        Tree->expand(At);
        QCoreApplication::processEvents();
      }
      QModelIndex Next;
      for (int I = 0; I < Tree->model()->rowCount(At); ++I)
        if (Tree->model()->index(I, 0, At).data().toString() == Text) Next = Tree->model()->index(I, 0, At);
      EXPECT_TRUE(Next.isValid()) << Text.toStdString();
      At = Next;
    }
    return At;
  }
  void SelectNode(const QStringList& Path) {
    view->DBELibraryVolumeFrame1->LibraryVolumeTree->setCurrentIndex(TreeNode(Path));
  }

  // Declared before the view, which is given its address: members are destroyed in reverse order.
  HeaderWatch main;
  std::unique_ptr<TDBEViewBaseFrame> view;
};

// ---- Sub-views and the page the view starts with --------------------------------------------

TEST(DBEViewState, StartModeFromLastPage) {
  // Stored pages 1 to 5 are the modes themselves; a number outside, such as 0, 7 or -1, falls back
  // to the album view, 1.
  const struct {
    int LastPage;
    int Mode;
  } Cases[] = {{0, 1}, {7, 1}, {-1, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  for (const auto& C : Cases) EXPECT_EQ(DBEViewState::StartMode(C.LastPage), C.Mode) << C.LastPage;
}

TEST_F(DBEView, StartsOnTheLastPageAndStoresThePageShown) {
  const struct {
    int LastPage;
    const char* Page;
    int Mode;
  } Cases[] = {{0, "AlbumViewPage", 1}, {7, "AlbumViewPage", 1}, {2, "CustomViewPage", 2},
               {3, "SearchViewPage", 3}, {4, "AdvancedViewPage", 4}};
  for (const auto& C : Cases) {
    settings->SetDBELastPage(C.LastPage);
    Open();
    EXPECT_EQ(view->GetViewMode(), C.Mode) << C.LastPage;
    EXPECT_EQ(view->SubViewStack->currentWidget()->objectName(), QLatin1String(C.Page)) << C.LastPage;
    // Destroying the view is what stores the page. The mode shown is written, not the number read:
    // a stored 7 comes back as 1.
    view.reset();
    EXPECT_EQ(settings->GetDBELastPage(), C.Mode) << C.LastPage;
  }
}

TEST_F(DBEView, ViewButtonsSwitchTheSubViewWithExactlyItsToolBar) {
  Open();
  const struct {
    const char* Button;
    int Mode;
    const char* ToolBar;
  } Cases[] = {{"AdvancedViewKZRSpeedButton", 4, "AdvancedViewToolBar"},
               {"CustomViewKZRSpeedButton", 2, "CustomViewToolBar"},
               {"AlbumViewKZRSpeedButton", 1, "AlbumViewToolBar"}};
  const QStringList Bars{"AlbumViewToolBar", "CustomViewToolBar", "CustomQueryToolBar", "AdvancedViewToolBar",
                         "QTEToolBar"};
  AddTrack("Abba");
  for (const auto& C : Cases) {
    // Filled again in each round, because the click before emptied it; the count of 1 makes the
    // later 0 mean something.
    ListAll();
    ASSERT_EQ(view->Container()->GetCount(), 1);
    QTest::mouseClick(Find<TKZRSpeedButton>(C.Button), Qt::LeftButton);
    EXPECT_EQ(view->GetViewMode(), C.Mode) << C.Button;
    for (const char* Other : {"AlbumViewKZRSpeedButton", "CustomViewKZRSpeedButton", "AdvancedViewKZRSpeedButton"})
      EXPECT_EQ(Find<TKZRSpeedButton>(Other)->Down(), QLatin1String(Other) == QLatin1String(C.Button)) << Other;
    // A new sub-view starts with an empty list.
    EXPECT_EQ(view->Container()->GetCount(), 0) << C.Button;
    for (const QString& Bar : Bars)
      EXPECT_EQ(Find<QWidget>(Bar.toLatin1().constData())->isVisible(), Bar == QLatin1String(C.ToolBar))
          << C.Button << " " << Bar.toStdString();
  }
  QTest::mouseClick(Find<TKZRSpeedButton>("SearchKZRSpeedButton"), Qt::LeftButton);
  EXPECT_EQ(view->GetViewMode(), 3);
  for (const QString& Bar : Bars)
    EXPECT_EQ(Find<QWidget>(Bar.toLatin1().constData())->isVisible(), Bar == QLatin1String("CustomQueryToolBar"))
        << Bar.toStdString();
}

TEST_F(DBEView, QuickTagEditorPageTakesTheWindowsEditorAndGivesItBack) {
  const QString File = CopyStream("q.mp3");
  AddTrack("Q", "q.mp3");
  // The test owns the editor and the view only borrows it: the page becomes its parent while the
  // mode is shown. The view must take it out again before it is destroyed, since a Qt parent
  // deletes its children and the unique_ptr would delete the editor a second time.
  auto Editor = std::make_unique<TQuickTagEditorFrame>(nullptr, &main);
  main.editor = Editor.get();
  settings->SetDBELastPage(5);
  Open();
  EXPECT_EQ(view->GetViewMode(), 5);
  EXPECT_EQ(Editor->parentWidget(), view->QuickTagEditorPage);
  EXPECT_TRUE(Find<QWidget>("QTEToolBar")->isVisible());
  EXPECT_NE(Find<QWidget>("ApplyToolButton"), nullptr);
  EXPECT_EQ(main.header, "");
  // The list keeps its rows in this mode; a selected row goes into the editor.
  ListAll();
  ClickRow(0);
  EXPECT_EQ(Editor->GetFileName(), File);
  view.reset();
  EXPECT_EQ(Editor->parentWidget(), nullptr);
}

// ---- Header captions -----------------------------------------------------------------------------

TEST(DBEViewState, HeaderCaptions) {
  // With no rows, the libraries tree gives "0 files" for node type 1, a volume, but "No files" for
  // type 0, a library, which lists nothing by itself. The custom view without an entry shows the
  // bare title even when 5 rows are listed, and so does the tree with node type -1.
  const struct {
    int Mode;
    TDBECaptionFacts Facts;
    const char* Caption;
  } Cases[] = {
      // {rows, artist list, entries, custom view's entry, node type, node text}
      {0, {0, false, 0, "", -1, ""}, ""},
      {5, {3, false, 0, "", -1, ""}, ""},
      {1, {0, false, 4, "", -1, ""}, "Database Explorer - 4 albums"},
      {1, {0, false, 0, "", -1, ""}, "Database Explorer - No albums"},
      {1, {0, true, 2, "", -1, ""}, "Database Explorer - 2 artists"},
      {1, {0, true, 0, "", -1, ""}, "Database Explorer - No artists"},
      {2, {5, false, 0, "", -1, ""}, "Database Explorer"},
      {2, {5, false, 0, "Abba", -1, ""}, "Database Explorer - 5 files - (Abba)"},
      {3, {7, false, 0, "", -1, ""}, "Database Explorer - 7 files - (Custom Query)"},
      {3, {0, false, 0, "", -1, ""}, "Database Explorer - No files - (Custom Query)"},
      {4, {0, false, 0, "", -1, ""}, "Database Explorer"},
      {4, {0, false, 0, "", 1, "Empty"}, "Database Explorer - 0 files - (Empty)"},
      {4, {2, false, 0, "", 2, "Abba"}, "Database Explorer - 2 files - (Abba)"},
      {4, {0, false, 0, "", 0, "L"}, "Database Explorer - No files - (L)"},
      {4, {9, false, 0, "", 0, "L"}, "Database Explorer - 9 files - (L)"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(DBEViewState::HeaderCaption(C.Mode, C.Facts), QString::fromUtf8(C.Caption)) << C.Caption;
}

TEST_F(DBEView, HeaderFollowsTheSubViewShown) {
  Open();
  EXPECT_EQ(main.header, "Database Explorer - No albums");
  view->actLibraryVolumeView->trigger();
  EXPECT_EQ(main.header, "Database Explorer");
  view->actCustomView->trigger();
  EXPECT_EQ(main.header, "Database Explorer");
}

// ---- The quick filter ------------------------------------------------------------------------------

TEST(DBEQuickFilter, KeysAcceptTexts) {
  // A letter takes the texts whose first character has it as its base: "Ånna" goes to A and
  // "Čeněk" to C. "Æther" has no such base, so it goes with the texts that start with a bracket, a
  // control character or nothing at all.
  const struct {
    int Key;
    QStringList Kept;
  } Cases[] = {
      {'A', {"Abba", "abc", "Ånna", "ångström"}},
      {'Z', {"Zoo"}},
      {'E', {"Émile"}},  // an accented initial is under its letter
      {'C', {"Čeněk"}},
      {TDBEQuickFilter::KeyOther, {"(Live)", "", "Æther", "\x01x"}},
      {TDBEQuickFilter::KeyAll,
       {"Abba", "abc", "(Live)", "", "Émile", "Zoo", "7 Seas", "Ånna", "Čeněk", "Æther", "ångström", "\x01x"}},
      {107, {"7 Seas"}},
  };
  const QStringList Texts{"Abba", "abc", "(Live)", "", "Émile", "Zoo", "7 Seas", "Ånna", "Čeněk", "Æther",
                          // decomposed: "a" and a combining ring
                          QString::fromUtf8("a\xcc\x8angstr\xc3\xb6m"), "\x01x"};
  for (const auto& C : Cases) {
    QStringList Kept;
    // One of the texts is stored as "a" plus a combining ring. It is composed before being kept,
    // so that it equals the composed spelling in the table.
    for (const QString& T : Texts)
      if (TDBEQuickFilter::Accepts(C.Key, T)) Kept << T.normalized(QString::NormalizationForm_C);
    EXPECT_EQ(Kept, C.Kept) << C.Key;
  }
}

TEST_F(DBEView, FilterButtonsKeepTheMatchingRowsAcrossReuse) {
  int N = 0;
  for (const char* Artist : {"Abba", "abc", "(Live)", "", "Émile", "Zoo"})
    AddTrack(QString::fromUtf8(Artist), QStringLiteral("f%1.mp3").arg(N++));
  Open();
  Find<QComboBox>("FilterComboBox")->setCurrentText("Artist");
  ListAll();
  const struct {
    const char* Button;
    QStringList Visible;
  } Cases[] = {{"FilterA", {"Abba", "abc"}},
               {"FilterOther", {"(Live)", ""}},
               {"FilterE", {"Émile"}},
               {"FilterZ", {"Zoo"}},
               {"FilterAll", {"Abba", "abc", "(Live)", "", "Émile", "Zoo"}}};
  for (const auto& C : Cases) {
    auto* Button = Find<QAbstractButton>(C.Button);
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_TRUE(Button->isChecked()) << C.Button;
    EXPECT_EQ(VisibleArtists(), C.Visible) << C.Button;
  }
  // The button stays down and the filter on when the list query runs again.
  QTest::mouseClick(Find<QAbstractButton>("FilterA"), Qt::LeftButton);
  // Refresh runs the query again and fills the model with all 6 rows; the pressed key must then be
  // applied anew, or "(Live)" and the others would reappear.
  view->Refresh();
  EXPECT_EQ(view->Container()->GetCount(), 6);
  EXPECT_EQ(VisibleArtists(), (QStringList{"Abba", "abc"}));
  // The caption counts the albums of the album page, not the list's rows: the 6 tracks share the
  // album "Al".
  EXPECT_EQ(main.header, "Database Explorer - 1 album");
  // Another field applies the pressed key to that field.
  Find<QComboBox>("FilterComboBox")->setCurrentText("Title");
  // AddTrack gives each track the title "T", so with A still pressed not one row passes.
  EXPECT_TRUE(VisibleArtists().isEmpty());
  EXPECT_EQ(view->FilterButtons->buttons().size(), 38);
}

// ---- Summary and command states ------------------------------------------------------------------

TEST(DBESummary, Texts) {
  // The lines are optional: one without a value belongs to a label that is not shown. Their
  // indexes start at 0 and the labels' numbers at 1, so the size is Lines[1] here and lbl(2) on
  // the frame. 5242880 / (1024 * 1024) gives the 5.00 MB.
  TKZRNodeData File;
  File.FileSize = 5242880;
  File.LengthText = "03:30";
  File.Bitrate = 192;
  File.EncodingType = 1;
  const TDBESummaryLines Lines = TDBESummary::AudioFileLines(File);
  EXPECT_EQ(Lines[1], "Size: 5.00 MB (5242880 bytes)");
  EXPECT_EQ(Lines[3], "Length: 03:30");
  EXPECT_EQ(Lines[4], "Bitrate: 192 kBps (avg.)");
  for (int Hidden : {5, 6, 7, 8}) EXPECT_FALSE(Lines[std::size_t(Hidden)].has_value());

  const struct {
    const char* Artist;
    const char* Title;
    const char* Album;
    const char* Line1;
    const char* Line2;
  } Cases[] = {{"", "", "", "<no information>", "Album: <no album>"},
               {"A", "", "X", "A", "Album: X"},
               {"", "T", "X", "T", "Album: X"},
               {"A", "T", "X", "A - T", "Album: X"}};
  for (const auto& C : Cases) {
    TKZRNodeData Track;
    Track.Artist = C.Artist;
    Track.Title = C.Title;
    Track.Album = C.Album;
    const TDBESummaryLines L = TDBESummary::CDTrackLines(Track);
    EXPECT_EQ(L[0], QString::fromUtf8(C.Line1));
    EXPECT_EQ(L[1], QString::fromUtf8(C.Line2));
  }
}

TEST(DBESummary, CommandStates) {
  // A command may be named more than once in the result and the last entry decides, so the search
  // goes on to the end instead of stopping at the first hit.
  const auto state = [](const TDBESelectionFacts& F, const char* Name) {
    std::optional<bool> Last;
    for (const auto& [N, E] : TDBESummary::CommandStates(F))
      if (N == QLatin1String(Name)) Last = E;
    EXPECT_TRUE(Last.has_value()) << Name;
    return Last.value_or(false);
  };
  // The facts not named keep the struct's defaults, and None consists of defaults only. Top has 2
  // rows selected, so it checks both the moves and the commands that take a single row.
  TDBESelectionFacts None;
  TDBESelectionFacts One{.Count = 1, .SingleExistingMPEG = true};
  TDBESelectionFacts Top{.Count = 2, .FirstRowSelected = true};
  TDBESelectionFacts Bottom{.Count = 1, .LastRowSelected = true};
  TDBESelectionFacts Child{.Count = 1, .TopLevel = false};
  TDBESelectionFacts CD{.Count = 1, .AllAudio = false};
  // Browsing and the mix tagger want a single row: One enables them, Top with its 2 rows does not.
  // Moving is refused at the end of the list that the selection touches. Editing is on without a
  // selection, yet off for a child row.
  const struct {
    const char* Command;
    TDBESelectionFacts Facts;
    bool Enabled;
  } Cases[] = {
      {"actBrowseAlbumListView", None, false}, {"actBrowseAlbumListView", One, true},
      {"actBrowseArtistListView", Top, false}, {"actBrowseGenreListView", Child, false},
      {"actRemapFilename", None, false},       {"actRemapPath", One, true},
      {"actRemapFilename", CD, false},         {"actMoveUp", Top, false},
      {"actMoveUp", Bottom, true},             {"actMoveDown", Bottom, false},
      {"actMoveDown", None, false},            {"actDelete", None, false},
      {"actDelete", One, true},                {"actDelete", Child, false},
      {"actEditDBItems", None, true},          {"actEditDBItems", Child, false},
      {"miRating1", CD, true},                 {"actATE", None, true},
      {"actATE", CD, false},                   {"actCopyFiles", Child, false},
      {"actMixTagger", One, true},             {"actMixTagger", Top, false},
      {"actMixTagger", CD, false},             {"actDTEWizard", Child, true},
  };
  for (const auto& C : Cases) EXPECT_EQ(state(C.Facts, C.Command), C.Enabled) << C.Command;
}

TEST_F(DBEView, SummaryFollowsTheClickedRows) {
  AddTrack("Abba", "abba.mp3", 5242880);
  // Item type 3 makes the record an audio-CD track: no file size, and here an empty album, which
  // the summary must show as "<no album>".
  const qint64 CD = AddTrack("Cd", "Track01.cda", 0, 3, "");
  // A drive that is not there: the track is simply not available.
  module->Database().execute("UPDATE tblDetail SET path = '/nonexistent/cd' WHERE id = ?", {CD});
  Open();
  view->SetSummaryShown(true);
  ListAll();
  ClickRow(0);
  EXPECT_TRUE(view->SummaryFrame->lbl(1)->isVisible()) << "the file name box's caption";
  EXPECT_EQ(view->SummaryFrame->lbl(1)->text(), "Filena&me");
  EXPECT_TRUE(view->SummaryFrame->FilenameEdit->isVisible());
  EXPECT_EQ(view->SummaryFrame->lbl(2)->text(), "Size: 5.00 MB (5242880 bytes)");
  EXPECT_FALSE(view->SummaryFrame->lbl(6)->isVisible());
  EXPECT_TRUE(view->actBrowseAlbumListView->isEnabled());
  EXPECT_TRUE(view->actDelete->isEnabled());
  EXPECT_FALSE(view->actMoveUp->isEnabled());
  ClickRow(1);
  EXPECT_EQ(view->SummaryFrame->lbl(1)->text(), "Cd - T");
  EXPECT_EQ(view->SummaryFrame->lbl(2)->text(), "Album: <no album>");
  EXPECT_FALSE(view->SummaryFrame->FilenameEdit->isVisible());
  // Its album's picture comes from the volume's stored pictures.
  QImage Red(8, 8, QImage::Format_RGB32);
  Red.fill(Qt::red);
  QByteArray Png;
  QBuffer Buffer(&Png);
  Buffer.open(QIODevice::WriteOnly);
  Red.save(&Buffer, "PNG");
  module->Database().execute(
      "INSERT INTO tblPictures (Alias_ID, Album, OriginalLocation, Picture) VALUES (?, 'Disc', '', ?)", {volume, Png});
  module->Database().execute("UPDATE tblDetail SET album = 'Disc' WHERE id = ?", {CD});
  // The rows hold the data read by the query, so the changed album reaches the summary only after
  // listing again. It then matches the picture stored for the same volume under the album "Disc".
  ListAll();
  ClickRow(1);
  EXPECT_EQ(view->SummaryFrame->FrontCoverImage->pixmap().toImage().pixelColor(4, 4), QColor(Qt::red));
  EXPECT_FALSE(view->actRemapFilename->isEnabled());
  view->DBEListView->selectAll();
  EXPECT_EQ(view->SummaryFrame->lbl(3)->text(), "Total size: 5.00 MB (5242880 bytes)");
  view->Container()->SelectNone();
  EXPECT_FALSE(view->actDelete->isEnabled());
  EXPECT_FALSE(view->actBrowseArtistListView->isEnabled());
}

// ---- Commands on rows --------------------------------------------------------------------------

TEST_F(DBEView, HostileTextsBrowseExactlyTheirRowsAndLeaveTheSchema) {
  // Read before the texts are used and compared at the end: a text that ran as SQL would leave a
  // different schema or, in the row count, fewer rows.
  const QStringList Schema = Peer("schema");
  ASSERT_FALSE(Schema.isEmpty());
  QList<qint64> IDs;
  for (const QString& Artist : kHostile) {
    IDs << AddTrack(Artist, QStringLiteral("%1.mp3").arg(IDs.size()));
    // The neighbour with an "x" behind the same text makes a match by prefix or wildcard list 2
    // rows instead of 1.
    AddTrack(Artist + QStringLiteral("x"), QStringLiteral("%1x.mp3").arg(IDs.size()));
  }
  AddTrack("", "empty.mp3");
  Open();
  for (int I = 0; I < kHostile.size(); ++I) {
    view->ExecuteQuery(DBEListCommands::BrowseQuery("artist", kHostile[I]), false);
    ASSERT_EQ(view->Container()->GetCount(), 1) << kHostile[I].toStdString();
    EXPECT_EQ(view->Container()->Model()->Node(0)->Data.ID, IDs[I]);
    // Browsing from that row finds it again and only it.
    ClickRow(0);
    // The query above got its text from the test; this one takes it from the row, so the text has
    // to survive the way through database and list unchanged.
    view->actBrowseArtistListView->trigger();
    ASSERT_EQ(view->Container()->GetCount(), 1);
    EXPECT_EQ(view->Container()->Model()->Node(0)->Data.Artist, kHostile[I]);
  }
  view->ExecuteQuery(DBEListCommands::BrowseQuery("artist", ""), false);
  ASSERT_EQ(view->Container()->GetCount(), 1);
  EXPECT_EQ(view->Container()->Model()->Node(0)->Data.FileName, "empty.mp3");
  // Any other column is never written into a condition.
  EXPECT_TRUE(DBEListCommands::BrowseQuery("artist = '' OR 1", "x").IsEmpty());
  EXPECT_EQ(Peer("schema"), Schema);
  EXPECT_EQ(Peer("rows").size(), 2 * kHostile.size() + 1);
}

TEST_F(DBEView, RemoveFromDatabaseIsAllRowsOrNone) {
  QList<qint64> IDs;
  for (const char* Artist : {"A", "B", "C", "D"}) IDs << AddTrack(Artist);
  Open();
  ListAll();
  const QStringList Before = Peer("rows");
  ASSERT_EQ(Before.size(), 4);
  // The third row refuses to go: nothing goes, the list keeps its rows, the user is told.
  module->Database().execute(QStringLiteral(
      "CREATE TEMP TRIGGER refuse BEFORE DELETE ON tblDetail WHEN old.id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(IDs[2]));
  // The remove command acts on the list or on the side pane, whichever is active; the list is made
  // active by hand because no click has done so yet.
  view->SetListActive(true);
  view->Container()->SelectAll();
  view->actDelete->trigger();
  // Rows A and B could be deleted before the trigger stops C. That the file still holds four rows
  // shows that the deletes stand or fall together.
  EXPECT_EQ(Peer("rows"), Before);
  EXPECT_EQ(view->Container()->GetCount(), 4);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("refused")) << dialogs.shown[0].toStdString();

  module->Database().execute("DROP TRIGGER refuse");
  // A click selects row 1 alone, "B", and makes the list active; with the trigger gone exactly
  // that record is removed.
  ClickRow(1);
  view->actDelete->trigger();
  EXPECT_EQ(view->Container()->GetCount(), 3);
  const QStringList After = Peer("rows");
  ASSERT_EQ(After.size(), 3);
  EXPECT_FALSE(After.join("").contains("\"B\""));
  // With the focus in the side pane the list's rows are not what the command removes.
  view->SetListActive(false);
  view->Container()->SelectAll();
  view->actDelete->trigger();
  EXPECT_EQ(Peer("rows").size(), 3);
}

TEST_F(DBEView, RereadingTagsIsAllRowsOrNone) {
  // The files are real ones, while their records claim 1000 bytes each. A size other than 1000
  // therefore tells that a record was updated from its file.
  const QString A = CopyStream("a.mp3"), B = CopyStream("b.mp3");
  AddTrack("Old", "a.mp3");
  AddTrack("Old", "b.mp3");
  Open();
  ListAll();
  view->Container()->SelectAll();
  const auto sizes = [&] {
    QList<qint64> Sizes;
    platform::RowSet Rows = module->Database().query("SELECT filesize FROM tblDetail ORDER BY id");
    while (Rows.next()) Sizes << Rows.integer(0);
    return Sizes;
  };
  module->Database().execute(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tblDetail WHEN old.filename = 'b.mp3' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  view->RereadSelectedTags();
  // The trigger refuses b.mp3 only, but a.mp3 must not be updated either, though nothing stood in
  // its own way.
  EXPECT_EQ(sizes(), (QList<qint64>{1000, 1000}));
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.last().contains("refused"));
  module->Database().execute("DROP TRIGGER refuse");
  view->Container()->SelectAll();
  view->RereadSelectedTags();
  EXPECT_EQ(sizes(), (QList<qint64>{QFileInfo(A).size(), QFileInfo(B).size()}));
}

TEST_F(DBEView, MixEntryRowsActOnTheirTrack) {
  const qint64 Track = AddTrack("Mixer", "mix.mp3");
  const qint64 Other = AddTrack("Other", "other.mp3");
  ASSERT_EQ(module->ImportMixTag(Track, "<Mix><E><Title>One</Title></E></Mix>"), 1);
  Open();
  view->ExecuteQuery(DBEListCommands::BrowseQuery("artist", "Other"), false);
  // The mix query adds its rows to the list instead of replacing it, so row 0 is the track "Other"
  // and row 1 the mix entry "One".
  view->ExecuteMixQuery({});
  ASSERT_EQ(view->Container()->GetCount(), 2);
  // A reference into the model's node; it must not be used after the delete below, which removes
  // the row.
  const TKZRNodeData& Entry = view->Container()->Model()->Node(1)->Data;
  EXPECT_EQ(Entry.Title, "One");
  EXPECT_EQ(Entry.ID, Track);  // the track's id, never the mix entry's
  ClickRow(1);
  // The row carries the track's id, so removing it deletes the track "Mixer" from tblDetail and
  // not a record that happens to have the entry's number.
  view->actDelete->trigger();
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail WHERE id = ?", {Track}).toInt(), 0);
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail WHERE id = ?", {Other}).toInt(), 1);
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblMix").toInt(), 0);  // its orphan entry went too
  EXPECT_EQ(view->Container()->GetCount(), 1);
}

TEST_F(DBEView, SummaryRenameRefusesUnsafeNamesAndUndoesAFailedUpdate) {
  QFile(music + "/song.mp3").open(QIODevice::WriteOnly);
  QFile(music + "/taken.mp3").open(QIODevice::WriteOnly);
  const qint64 ID = AddTrack("A", "song.mp3");
  Open();
  view->SetSummaryShown(true);
  ListAll();
  ClickRow(0);
  const auto rename = [&](const QString& Name) {
    // The name is entered without its extension, and the command adds ".mp3" again: "taken" meets
    // taken.mp3 and "new" would become new.mp3.
    view->SummaryFrame->FilenameEdit->setText(Name);
    view->SummaryFrameRenameSpeedButtonClick();
  };
  const auto stored = [&] {
    return module->Database().scalar("SELECT filename FROM tblDetail WHERE id = ?", {ID}).toString();
  };
  for (const char* Refused : {"../song", "sub/song", "taken", ""}) {
    rename(QString::fromUtf8(Refused));
    EXPECT_TRUE(QFile::exists(music + "/song.mp3")) << Refused;
    EXPECT_EQ(stored(), "song.mp3") << Refused;
  }
  EXPECT_TRUE(QFile::exists(music + "/taken.mp3"));
  EXPECT_EQ(dialogs.shown.size(), 4u);

  // The record cannot take the name: the file gets its old name back and the user is told.
  module->Database().execute(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF filename ON tblDetail BEGIN SELECT RAISE(ABORT, 'locked'); END");
  // File and record have to change together. When the trigger stops the record, the file must be
  // found under its old name, or the library would point to a file that is no longer there.
  rename("new");
  EXPECT_TRUE(QFile::exists(music + "/song.mp3"));
  EXPECT_FALSE(QFile::exists(music + "/new.mp3"));
  EXPECT_EQ(stored(), "song.mp3");
  EXPECT_TRUE(dialogs.shown.last().contains("locked"));
  module->Database().execute("DROP TRIGGER refuse");

  // Each round renames the file the round before left, so both file and record have to be right
  // for the next one to work.
  for (const QString& Hostile : kHostile) {
    rename(Hostile);
    EXPECT_EQ(stored(), Hostile + ".mp3");
    EXPECT_TRUE(QFile::exists(music + "/" + Hostile + ".mp3"));
  }
}

TEST_F(DBEView, MoveUpAndDownFollowTheSelection) {
  for (const char* Artist : {"A", "B", "C"}) AddTrack(Artist);
  Open();
  ListAll();
  const auto order = [&] {
    QString Text;
    for (int Row = 0; Row < 3; ++Row) Text += view->Container()->Model()->Node(Row)->Data.Artist;
    return Text;
  };
  ClickRow(1);
  EXPECT_TRUE(view->actMoveUp->isEnabled());
  EXPECT_TRUE(view->actMoveDown->isEnabled());
  // The selection moves along with its row: B goes from row 1 to row 0, ABC becomes BAC, and up is
  // off at the top. Two steps down lead over ABC to ACB, where down goes off.
  view->actMoveUp->trigger();
  EXPECT_EQ(order(), "BAC");
  EXPECT_FALSE(view->actMoveUp->isEnabled());
  view->actMoveDown->trigger();
  view->actMoveDown->trigger();
  EXPECT_EQ(order(), "ACB");
  EXPECT_FALSE(view->actMoveDown->isEnabled());
}

// ---- The player, the window's menus and tasks ---------------------------------------------------

TEST_F(DBEView, PlayerWalksTheListFromTheFocusedRow) {
  for (const char* Artist : {"A", "B", "C"}) AddTrack(Artist);
  Open();
  ListAll();
  ClickRow(1);
  EXPECT_EQ(view->GetFocusedFile(), music + "/B.mp3");
  EXPECT_EQ(view->GetCurrentLength(), 210);
  // Each call moves the current row and returns its file. At the ends there is nowhere to go, so
  // the same file comes back instead of an empty name or a jump to the other end.
  EXPECT_EQ(view->GetNextFile(), music + "/C.mp3");
  EXPECT_EQ(view->GetNextFile(), music + "/C.mp3");  // the last stays current
  EXPECT_EQ(view->GetPreviousFile(), music + "/B.mp3");
  EXPECT_EQ(view->GetPreviousFile(), music + "/A.mp3");
  EXPECT_EQ(view->GetPreviousFile(), music + "/A.mp3");
}

TEST_F(DBEView, MenusAndTasksHoldTheWindowsCommandsByName) {
  // Commands of the main window, found by their names; one of a later version among them.
  for (const char* Name : {"actPlay", "actCopyFiles", "actEditDBItems", "actDTEWizard", "actEnqueueToWinamp",
                           "actBasicReport", "actAddToDatabaseAssistant"}) {
    // The view finds these by object name, so they are children of the main window and exist
    // before Open. Each has its name as its caption too, which is why "actAddToDatabaseAssistant"
    // appears among the menu texts below.
    auto* A = new QAction(QString::fromLatin1(Name), &main);
    A->setObjectName(QLatin1String(Name));
  }
  // The note in the tool tip together with the disabled state marks a tool as not available; it
  // must stay off when a selection switches other commands on.
  QAction* Later = main.findChild<QAction*>("actBasicReport");
  Later->setToolTip(MainFormTexts::NotAvailableText());
  Later->setEnabled(false);
  AddTrack("A");
  Open();
  view->SetupOutlookTasks();
  EXPECT_EQ(main.tasks, (QStringList{"actAddToDatabaseAssistant", "actEditDBItems", "actSearchView", "actDTEWizard",
                                     "actEnqueueToWinamp"}));
  EXPECT_TRUE(view->PlayEmbedMenu->actions().contains(main.findChild<QAction*>("actPlay")));
  EXPECT_TRUE(view->EditEmbedMenu->actions().contains(view->actDelete));
  const QList<QAction*> File = view->FileEmbedMenu->actions();
  ASSERT_FALSE(File.isEmpty());
  QStringList Database;
  for (QAction* A : File[0]->menu()->actions())
    if (!A->isSeparator()) Database << A->text();
  EXPECT_EQ(Database, (QStringList{"Create Database...", "New Library...", "New Volume...", "actAddToDatabaseAssistant",
                                   "Synchronize Volume...", "Open Database..."}));
  File[0]->menu()->actions().last()->trigger();  // "Open Database...": the chooser is asked
  EXPECT_EQ(dialogs.openFilters, QStringList{"Vantor2 Databases (*.vdf)|*.vdf"});
  // A row selected: the selection's commands come on, a later version's stays off.
  ListAll();
  ClickRow(0);
  EXPECT_TRUE(main.findChild<QAction*>("actEditDBItems")->isEnabled());
  EXPECT_FALSE(Later->isEnabled());
}

// ---- The library database file ---------------------------------------------------------------

TEST_F(DBEView, ConnectTakesOnlyALibraryAndCreateNeverReplacesAFile) {
  AddTrack("A");
  Open();
  const QString Original = settings->GetRecentDatabasePath();
  const QString Text = sandbox.path() + "/notes.vdf";
  {
    // The inner block closes the file before the view opens it, which also writes out what QFile
    // had buffered.
    QFile F(Text);
    F.open(QIODevice::WriteOnly);
    F.write("not a database");
  }
  const QString Other = sandbox.path() + "/other.vdf";
  // A valid SQLite file without the library's tables: the check must look at the contents and not
  // only at the file type.
  ASSERT_TRUE(runPython("import sqlite3, sys\nsqlite3.connect(sys.argv[1]).execute('CREATE TABLE t (x)')", {Other}).ran);
  for (const QString& Refused : {Text, Other}) {
    // The hash is taken before and after, because opening a file to examine it could already
    // change it, for instance by adding tables.
    const QByteArray Before = Hash(Refused);
    dialogs.openNames = {Refused};
    view->actConnectDatabase->trigger();
    EXPECT_TRUE(dialogs.shown.last().contains("is not a Vantor2 database")) << Refused.toStdString();
    EXPECT_EQ(Hash(Refused), Before);
    EXPECT_EQ(settings->GetRecentDatabasePath(), Original);
  }
  ListAll();
  EXPECT_EQ(view->Container()->GetCount(), 1);

  // Creating over an existing file is refused; a new name gets the library's tables.
  const QByteArray Before = Hash(Other);
  dialogs.saveNames = {Other};
  view->actNewDB->trigger();
  EXPECT_EQ(Hash(Other), Before);
  EXPECT_EQ(settings->GetRecentDatabasePath(), Original);
  const QString Fresh = sandbox.path() + "/fresh.vdf";
  dialogs.saveNames = {Fresh};
  view->actNewDB->trigger();
  EXPECT_EQ(settings->GetRecentDatabasePath(), Fresh);
  // Python looks for the tables, so they must be in the file itself and committed; ORDER BY fixes
  // the order of the joined names.
  const PeerResult Tables = runPython(
      "import sqlite3, sys\nprint(','.join(r[0] for r in sqlite3.connect(sys.argv[1]).execute("
      "\"SELECT name FROM sqlite_master WHERE name IN ('tblCollections','tblAliases','tblDetail') ORDER BY name\")))",
      {Fresh});
  EXPECT_EQ(Tables.out.trimmed(), "tblAliases,tblCollections,tblDetail");
  // The new file has no tracks: 0 rows tell that the module now works on it and no longer on the
  // first library, which would give 1.
  ListAll();
  EXPECT_EQ(view->Container()->GetCount(), 0);

  // An older library file is taken and brought up to date.
  const QString Old = sandbox.path() + "/old.vdf";
  MakeLibraryFile(Old, OldShape());
  dialogs.openNames = {Old};
  view->actConnectDatabase->trigger();
  EXPECT_EQ(settings->GetRecentDatabasePath(), Old);
  EXPECT_TRUE(module->Database().tableExists("tblMix"));

  // Back to the first library: its tracks are there again.
  dialogs.openNames = {Original};
  view->actConnectDatabase->trigger();
  EXPECT_EQ(settings->GetRecentDatabasePath(), Original);
  ListAll();
  EXPECT_EQ(view->Container()->GetCount(), 1);
}

// ---- A new playlist from a tree entry ----------------------------------------------------------

TEST_F(DBEView, TrackFilesKeepMissingFilesWithTheirStoredLength) {
  const qint64 First = AddTrack("A", "a.mp3");
  AddTrack("B", "b.mp3");
  const auto Files = DBEListCommands::TrackFiles(module->Database(), DBEListCommands::RecurseQuery(1, volume));
  ASSERT_EQ(Files.size(), 2);
  EXPECT_EQ(Files[0].FileName, music + "/a.mp3");
  EXPECT_EQ(Files[0].ID, First);
  // No file exists, so the 210 can only come from the record.
  EXPECT_EQ(Files[0].Length, 210);
  EXPECT_FALSE(QFile::exists(Files[0].FileName));
}

// ---- The libraries tree as the sub-view of mode 4 ----------------------------------------------

TEST_F(DBEView, TreeNodesDriveListHeaderTotalsAndCommands) {
  int N = 0;
  for (const char* Artist : {"Abba", "Abba", "Zoo"}) AddTrack(Artist, QStringLiteral("t%1.mp3").arg(N++), 5242880);
  Open();
  view->SetSummaryShown(true);
  view->actLibraryVolumeView->trigger();
  const qint64 Library = module->GetLibraryID("L");
  // Rows is what the list shows and Files what the totals count; they differ for the library, with
  // 0 and 3. The total size follows from Files: each track has 5242880 bytes, 5 MB, so 3 files
  // give 15 MB and Abba's 2 give 10 MB. Recurse and Delete are the expected command states, both
  // off for a field value.
  const struct {
    QStringList Path;
    int Rows;  // a library lists nothing until "Recurse"
    int Files;
    const char* Header;
    int Type;
    qint64 ID;
    bool Recurse;
    bool Delete;
  } Cases[] = {
      {{"L"}, 0, 3, "Database Explorer - No files - (L)", 0, Library, true, true},
      {{"L", "V"}, 3, 3, "Database Explorer - 3 files - (V)", 1, volume, true, true},
      {{"L", "V", "Abba"}, 2, 2, "Database Explorer - 2 files - (Abba)", 2, volume, false, false},
  };
  for (const auto& C : Cases) {
    SelectNode(C.Path);
    EXPECT_EQ(view->Container()->GetCount(), C.Rows) << C.Header;
    EXPECT_EQ(main.header, QLatin1String(C.Header));
    EXPECT_EQ(view->GetSelectedNodeType(), C.Type) << C.Header;
    // The one getter returns different ids by node type: the library's for L, the volume's for V
    // and for the field value under it.
    EXPECT_EQ(view->GetSelectedLibraryID(), C.ID) << C.Header;
    EXPECT_EQ(view->actReadAliasContents->isEnabled(), C.Recurse) << C.Header;
    EXPECT_EQ(view->actDelete->isEnabled(), C.Delete) << C.Header;
    EXPECT_EQ(view->SummaryFrame->lbl(1)->text(), QStringLiteral("Files: %1").arg(C.Files)) << C.Header;
    EXPECT_EQ(view->SummaryFrame->lbl(2)->text(), QStringLiteral("Total Size: %1 MB").arg(5 * C.Files)) << C.Header;
  }
  // A node chosen after a click into the list takes "Remove From Database" back to the tree.
  ClickRow(0);
  EXPECT_TRUE(view->ListIsActive());
  SelectNode({"L", "V"});
  EXPECT_FALSE(view->ListIsActive());
  EXPECT_TRUE(view->actDelete->isEnabled());
  // "Recurse" on the library lists all of its tracks.
  SelectNode({"L"});
  view->actReadAliasContents->trigger();
  EXPECT_EQ(view->Container()->GetCount(), 3);
  // Remove From Database with the tree active clears the field value's tracks once confirmed.
  SelectNode({"L", "V", "Zoo"});
  // Choosing a field value leaves the command off, so it is switched on by hand; otherwise
  // trigger() would do nothing and the removal would not be reached.
  view->SetListActive(false);
  view->actDelete->setEnabled(true);
  dialogs.answers = {platform::MsgButton::Yes};
  view->actDelete->trigger();
  EXPECT_EQ(Peer("rows").size(), 2);
  // A volume goes with its tracks once confirmed; the tree no longer shows it.
  SelectNode({"L"});
  // The library was chosen in between, so that choosing the volume is a change of node and sets
  // the command's state anew.
  SelectNode({"L", "V"});
  EXPECT_TRUE(view->actDelete->isEnabled());
  dialogs.answers = {platform::MsgButton::Yes};
  view->actDelete->trigger();
  EXPECT_EQ(Peer("rows").size(), 0);
  EXPECT_EQ(view->DBELibraryVolumeFrame1->LibraryVolumeTree->model()->rowCount(TreeNode({"L"})), 0);
}

TEST_F(DBEView, AlbumAndCustomViewsFillTheListAndTheHeader) {
  int N = 0;
  for (const char* Artist : {"Abba", "Abba", "Zoo"}) AddTrack(Artist, QStringLiteral("t%1.mp3").arg(N++));
  Open();
  EXPECT_EQ(main.header, "Database Explorer - 1 album");
  QTreeView* Albums = view->DBEAlbumViewFrame1->AlbumList;
  Albums->setCurrentIndex(Albums->model()->index(0, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(view->Container()->GetCount(), 3);
  EXPECT_EQ(view->GetSelectedNodeText(), "Al");

  view->actCustomView->trigger();
  // Switching the sub-view empties the list, so the 2 rows later can only come from the entry
  // Abba.
  EXPECT_EQ(view->Container()->GetCount(), 0);
  QTreeView* Custom = view->DBECustomViewFrame1->VSTCustom;
  QModelIndex Abba;
  for (int Row = 0; Row < Custom->model()->rowCount(); ++Row)
    if (Custom->model()->index(Row, 0).data().toString() == "Abba") Abba = Custom->model()->index(Row, 0);
  ASSERT_TRUE(Abba.isValid());
  Custom->setCurrentIndex(Abba);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->Container()->GetCount(), 2);
  EXPECT_EQ(main.header, "Database Explorer - 2 files - (Abba)");
}

TEST_F(DBEView, NewLibraryRefusesATakenNameAndKeepsAnyOtherAsData) {
  Open();
  view->actLibraryVolumeView->trigger();
  QString Typed;
  int Type = 0;
  // Plays the user in the dialog: it fills in the form and accepts. Typed is captured by
  // reference, so a new name is set for each run without a new function. The cast holds because
  // the command triggered in this test is the one that opens this form.
  view->RunModal = [&](QDialog& Dialog) {
    auto& Form = static_cast<TNewCollectionToolBaseForm&>(Dialog);
    Form.CollectionComboBox->setCurrentText(Typed);
    (Type == 1 ? Form.AudioCDRadioButton : Form.AudioFilesRadioButton)->setChecked(true);
    return int(QDialog::Accepted);
  };
  Typed = "l";  // the database's comparison: letter case aside, the same name
  view->actNewCollection->trigger();
  EXPECT_EQ(dialogs.shown.value(0), "Library already exists.");
  const QStringList Schema = Peer("schema");
  for (const QString& Name : kHostile) {
    Typed = Name;
    view->actNewCollection->trigger();
    EXPECT_TRUE(TreeNode({Name}).isValid()) << Name.toStdString();
  }
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblCollections").toInt(), 1 + kHostile.size());
  EXPECT_EQ(Peer("schema"), Schema);
  // Still the one message about the taken name; none of the other names was refused.
  EXPECT_EQ(dialogs.shown.size(), 1);
}

// ---- The search page --------------------------------------------------------------------------

TEST_F(DBEView, SearchPageRunsTheBuildersQueriesAndKeepsSavedQueries) {
  const QString Folder = sandbox.path() + "/dbq";
  settings->SetDBQPath(Folder);
  AddTrack("Abba", "a.mp3");
  const qint64 Mixed = AddTrack("Bob", "b.mp3");
  AddTrack("Abc", "c.mp3");
  // The mixed song by "Abba Live" sits in Bob's track. Bob himself does not match "ab*", so this
  // artist in the list can only come from the search in mixed tracks.
  ASSERT_EQ(module->ImportMixTag(Mixed, "<Mix><E><Artist>Abba Live</Artist><Title>One</Title></E></Mix>"), 1);
  settings->SetDBELastPage(3);
  Open();
  EXPECT_EQ(view->GetViewMode(), 3);
  EXPECT_EQ(view->SubViewStack->currentWidget()->objectName(), "SearchViewPage");
  auto* Frame = Find<TCustomQueryFrame>("CustomQueryFrame1");
  ASSERT_EQ(Frame, view->CustomQueryFrame1);
  EXPECT_EQ(Frame->SearchAction, view->actCustomSQL);
  for (QAction* A : {view->actSearchView, view->actCustomSQL, view->actSaveDBQuery, view->actLoadDBQuery,
                     view->actClearDBQ, view->actSearchInMixedTracks})
    EXPECT_TRUE(A->isEnabled() && A->toolTip() != MainFormTexts::NotAvailableText()) << A->objectName().toStdString();
  EXPECT_TRUE(view->ConditionComboBox->isEnabled());
  EXPECT_TRUE(view->actSearchInMixedTracks->isChecked());
  // Nothing set: nothing runs, the list stays empty.
  EXPECT_EQ(view->Container()->GetCount(), 0);
  // Opening on the search page must not run a query made of empty criteria, which could list the
  // whole library.
  EXPECT_FALSE(view->HasLastQuery());
  EXPECT_EQ(main.header, "Database Explorer - No files - (Custom Query)");
  // The library names reach the builder.
  EXPECT_EQ(Find<QComboBox>("CollectionComboBox")->itemText(0), "L");
  EXPECT_EQ(Find<QComboBox>("AliasComboBox")->itemText(0), "V");
  module->AddVolume(module->AddAudioFileLibrary("Second"), "W", 0);
  // The boxes were filled at the start; a library added straight through the module reaches them
  // by this reload.
  view->ReloadLibraryLists();
  EXPECT_EQ(Find<QComboBox>("CollectionComboBox")->itemText(1), "Second");
  EXPECT_EQ(Find<QComboBox>("AliasComboBox")->itemText(1), "W");

  // Enter in a criterion runs the query: the tracks, then the mixed songs.
  auto* Artist = Find<QLineEdit>("ArtistEdit");
  // The star stands for any ending and letter case does not count: "ab*" finds Abba and Abc, and
  // among the mixed songs Abba Live, but not Bob.
  QTest::keyClicks(Artist, "ab*");
  QTest::keyClick(Artist, Qt::Key_Return);
  EXPECT_EQ(VisibleArtists(), (QStringList{"Abba", "Abc", "Abba Live"}));
  view->actSearchInMixedTracks->trigger();
  EXPECT_FALSE(view->actSearchInMixedTracks->isChecked());
  view->actCustomSQL->trigger();
  EXPECT_EQ(VisibleArtists(), (QStringList{"Abba", "Abc"}));
  EXPECT_EQ(main.header, "Database Explorer - 2 files - (Custom Query)");
  // The condition combo joins the criteria with OR and runs the query again.
  QTest::keyClicks(Find<QLineEdit>("TitleEdit"), "no such title");
  view->actCustomSQL->trigger();
  EXPECT_EQ(VisibleArtists(), QStringList{});
  // This is the signal of a choice by the user; setting the index in code does not send it, so it
  // is emitted here. With AND the title that no track has empties the list, with OR the artist
  // alone is enough for Abba and Abc.
  emit view->ConditionComboBox->activated(1);
  EXPECT_EQ(Frame->Operator, "OR");
  EXPECT_EQ(VisibleArtists(), (QStringList{"Abba", "Abc"}));

  // Saved under a name in the query folder, cleared, loaded back with its condition.
  dialogs.inputs = {"best.of"};
  view->actSaveDBQuery->trigger();
  // "best.of" is saved as best.xml, but the list of saved queries shows the full name, so the name
  // is kept apart from the file name.
  ASSERT_TRUE(QFile::exists(Folder + "/best.xml"));
  const PeerResult Lint = runProgram("/usr/bin/xmllint", {"--noout", Folder + "/best.xml"});
  EXPECT_TRUE(Lint.ran) << "xmllint (Debian package libxml2-utils) is needed";
  EXPECT_EQ(Lint.exitCode, 0) << Lint.err.toStdString();
  view->actClearDBQ->trigger();
  EXPECT_EQ(Artist->text(), "");
  // Set back to the first condition, so that index 1 after loading can only come from the saved
  // query.
  view->ConditionComboBox->setCurrentIndex(0);
  Frame->Operator = "AND";
  // Picks the one saved query and clicks OK without the dialog being run; any other contents of
  // the list reject it, and the checks on the criteria then fail.
  view->RunModal = [](QDialog& Dialog) {
    auto* List = Dialog.findChild<QListWidget*>("TplListBox");
    if (!List || List->count() != 1 || List->item(0)->text() != "best.of") return int(QDialog::Rejected);
    List->setCurrentRow(0);
    Dialog.findChild<QPushButton*>("OKButton")->click();
    return Dialog.result();
  };
  dialogs.shown.clear();
  view->actLoadDBQuery->trigger();
  EXPECT_EQ(Artist->text(), "ab*");
  EXPECT_EQ(Find<QLineEdit>("TitleEdit")->text(), "no such title");
  EXPECT_EQ(view->ConditionComboBox->currentIndex(), 1);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();

  // A refused name is reported and writes nothing.
  dialogs.inputs = {"../escape"};
  view->actSaveDBQuery->trigger();
  EXPECT_EQ(dialogs.shown, (QStringList{"Name: ", "\"../escape\" is not a valid query name."}));
  EXPECT_EQ(QDir(Folder).entryList(QDir::Files), QStringList{"best.xml"});
  EXPECT_FALSE(QFile::exists(sandbox.path() + "/escape.xml"));

  // A picture of the page.
  Frame->ClearQuery();
  view->ConditionComboBox->setCurrentIndex(0);
  emit view->ConditionComboBox->activated(0);
  EXPECT_EQ(Frame->Operator, "AND");
  QTest::keyClicks(Artist, "ab*");
  Frame->BROpComboBox->setCurrentIndex(Frame->BROpComboBox->findText("Between"));
  view->actSearchInMixedTracks->trigger();
  view->actCustomSQL->trigger();
  EXPECT_EQ(VisibleArtists(), (QStringList{"Abba", "Abc", "Abba Live"}));
  // A refresh runs the search again, its mixed songs included.
  view->actRefresh->trigger();
  // The mixed songs are part of the repeated search: a refresh that ran only the main query would
  // lose "Abba Live".
  EXPECT_EQ(VisibleArtists(), (QStringList{"Abba", "Abc", "Abba Live"}));
  QApplication::processEvents();
  EXPECT_TRUE(SaveScreenshot(view.get(), QStringLiteral("dbe_search_page")));
}

// A file the user keeps, written again over one that carries extended attributes: the new
// copy keeps those the file system takes and the command names, in its one warning, the one
// it could not be given, as a tag save names it.
TEST_F(DBEView, AFileWrittenOverOneWithAttributesNamesTheAttributesItCouldNotKeep) {
  AttributeFolder Kept;
  settings->SetDBQPath(Kept.path());
  AddTrack("Abba", "a.mp3");
  Open();
  ListAll();
  ASSERT_EQ(view->Container()->GetCount(), 1);
  // Run does the writing: the export gets the path directly, while the query goes to the folder
  // set in the settings under the name "best", which gives the same best.xml that File names.
  const struct {
    const char* Command;
    const char* File;
    std::function<void(const QString& File)> Run;
  } Cases[] = {
      {"the list's XML rowset export", "rows.xml",
       [this](const QString& File) { EXPECT_TRUE(view->Container()->ExportToXML(File, false)); }},
      {"a query saved under its earlier name", "best.xml",
       [this](const QString&) {
         dialogs.inputs = {"best"};
         view->actSaveDBQuery->trigger();
       }},
  };
  // The hook decides per attribute: 0 lets it go through, an error number makes it fail. So
  // user.origin is refused and user.rating is kept.
  platform::setKeptAttributeHook([](const char* Name) { return std::strcmp(Name, "user.origin") ? 0 : EOPNOTSUPP; });
  // The hook is shared by the whole process. The guard takes it away even when an ASSERT ends the
  // test early, or later tests would run with it.
  const auto Unhook = qScopeGuard([] { platform::setKeptAttributeHook({}); });
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    const QString File = Kept.filePath(Case.File);
    writeFile(File, "old");
    ASSERT_TRUE(setfattr(File, "user.origin", "made by hand"));
    ASSERT_TRUE(setfattr(File, "user.rating", "5"));
    dialogs.shown.clear();
    Case.Run(File);
    // The content must be new; otherwise attributes found on an untouched file would prove
    // nothing.
    EXPECT_NE(readFileBytes(File), "old");
    const QString Attributes = getfattr(File);
    EXPECT_TRUE(Attributes.contains("user.rating") && !Attributes.contains("user.origin")) << Attributes.toStdString();
    // Saving may show other dialogs, the question for the name among them, so the warning is
    // picked out by its words before being counted.
    const QStringList Told = dialogs.shown.filter("was saved");
    ASSERT_EQ(Told.size(), 1) << dialogs.shown.join(" | ").toStdString();
    EXPECT_TRUE(Told[0].contains(File) && Told[0].contains("user.origin (")) << Told[0].toStdString();
    EXPECT_FALSE(Told[0].contains("user.rating")) << Told[0].toStdString();
  }
}

}  // namespace
