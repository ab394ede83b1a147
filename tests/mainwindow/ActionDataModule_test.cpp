/*
 * Triggers the action module's commands and checks what they do to files, to the two databases and
 * to a fake main window. ActionsMainForm hands out a selection the test sets and counts the
 * requests the module makes. The fixture replaces the modal run of a tool with `answer`, so a
 * test's lambda plays the user: it inspects the open dialog, works its controls and returns the
 * dialog result. A test therefore sets the selection, the view kind and the answer first, triggers
 * the action, and then reads the results from the window's counters, the recorded messages, the
 * disk and the databases.
 */
#include "mainwindow/ActionDataModuleUnit.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <stdexcept>

#include "../online/CddbStubServer.h"
#include "controls/KZRCombo.h"
#include "core/MPEGAnalyzerToolBaseFormUnit.h"
#include "mainwindow/NowPlayingPopup.h"
#include "core/RegVantor.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/ATEMCDIList.h"
#include "explorer/ATETagLists.h"
#include "explorer/Lyrics3ToolBaseFormUnit.h"
#include "core/fake_list.h"
#include "library/BasicReportBaseFormUnit.h"
#include "library/AddToDatabaseWizardForm.h"
#include "library/AddToDatabaseWizardPages.h"
#include "library/StatisticsToolBaseFormUnit.h"
#include "core/VantorDataModule.h"
#include "online/CDDBWizardForm.h"
#include "platform/database.h"
#include "playlists/AddPlaylistToolBaseFormUnit.h"
#include "playback/FMODClassUnit.h"
#include "core/standard_database_fixture.h"
#include "support/cd_image.h"
#include "support/fake_main_form.h"
#include "templates/DTE_FieldListFrame.h"
#include "templates/DTE_WizardMainFormUnit.h"
#include "templates/FRW_BaseFormUnit.h"
#include "templates/RenameWizardConfigureFrameUnit.h"
#include "rename_wizard_steps.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/scripted_dialogs.h"
#include "tags/size_text.h"

namespace {

// The main window as the module sees it: a current view with a selection that the walk
// goes through as the real window does, and counters of what the module asked for.
class ActionsMainForm : public FakeMainForm {
 public:
  // One selected file. ID is the library row in the database view and the entry index in the
  // playlist view, or -1 for a file with neither. An item that is not Available reaches only the
  // walks that ask for unavailable files too.
  struct Item {
    QString FileName;
    int ID = -1;
    bool Available = true;
  };
  std::vector<Item> selection;
  int viewKind = ViewKind::FolderExplorer;
  int databaseViewMode = 0, focusedNodeKind = -1, focusedNodeID = -1;
  int databaseQuestions = 0;  // asking a view that was never created is not allowed
  QString temporaryFolder = QStringLiteral("/tmp/vantor-temporary/");
  TVantorDataModule* library = nullptr;
  int refreshes = 0, subViewRefreshes = 0, outlookClears = 0;
  QStringList notifications;  // "disable" / "enable" in order
  std::vector<bool> walksWithUnavailable;

  // Calls back for each item the flag lets through and returns whether at least one was accepted.
  // A refused file does not stop the walk, and an empty selection returns false, as does one where
  // the callback refuses everything. The flag is noted first, so a test can see how the walk was
  // asked for even when nothing came of it.
  bool ForEachFile(bool IncludeUnavailable, const TForEachFileCallback& Callback) override {
    walksWithUnavailable.push_back(IncludeUnavailable);
    int accepted = 0;
    for (const Item& item : selection)
      if ((IncludeUnavailable || item.Available) && Callback(item.FileName, item.ID)) ++accepted;
    return accepted > 0;
  }
  bool GetSelectedFiles(QStringList& List) override {
    for (const Item& item : selection)
      if (item.Available) List << item.FileName;
    return false;
  }
  int GetActiveViewKind() override { return viewKind; }
  int currentPlaylist = -1;
  int GetCurrentPlaylistID() override { return currentPlaylist; }
  // The comma operator counts the question and then answers it. The statistics scope test reads
  // this count to see that the database view is asked nothing while another view is active.
  int GetDatabaseViewMode() override { return ++databaseQuestions, databaseViewMode; }
  int GetDatabaseFocusedNodeKind() override { return ++databaseQuestions, focusedNodeKind; }
  int GetDatabaseFocusedNodeID() override { return ++databaseQuestions, focusedNodeID; }
  QString GetTemporaryFolder() override { return temporaryFolder; }
  TVantorDataModule* GetVantorDataModule() override { return library; }
  bool RefreshActiveView() override {
    ++refreshes;
    return true;
  }
  void RefreshDatabaseSubView() override { ++subViewRefreshes; }
  void ClearOutlookSelection() override { ++outlookClears; }
  void DisableShellNotifications() override { notifications << "disable"; }
  void EnableShellNotifications() override { notifications << "enable"; }
  QString currentFolder;
  int selectedLibrary = -1, selectedVolume = -1, databaseRefreshes = 0;
  QString GetCurrentFolder() override { return currentFolder; }
  int GetSelectedLibraryID() override { return selectedLibrary; }
  int GetSelectedVolumeID() override { return selectedVolume; }
  void RefreshDatabaseView() override { ++databaseRefreshes; }
};

// Opens the routines that the wizard and editor actions will run, for stand-in tools.
class Module : public TActionDataModule {
 public:
  using TActionDataModule::TActionDataModule;
  using TActionDataModule::DeleteTemporaryTagFiles;
  using TActionDataModule::PrepareStatisticsScope;
  using TActionDataModule::RunTagEditor;
  using TActionDataModule::RunWizardWithTransaction;
  using TActionDataModule::TTagEditorKind;
  using TActionDataModule::TTagEditorRun;
  using TActionDataModule::TTempTagFiles;
  using TActionDataModule::TWizardRun;
};

// Holds a real standard database, the fake window and, for tests that call StartLibrary(), a real
// library database. The window only borrows raw pointers to the two data modules, while the
// fixture owns them.
class ActionDataModule : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    // The data module is given the fake window and the window is given the data module, so
    // requests in either direction reach the test's objects.
    standard = Start({}, &main);
    main.standardDataModule = standard.get();
  }
  void TearDown() override {
    // The action module goes first because its commands work on both databases, then the library,
    // then the standard database. The settings object stays alive past the library, which was
    // given a raw pointer to it.
    module.reset();
    library.reset();
    standard.reset();
  }

  // The module as the main window creates it, each tool's modal run answered by `answer`.
  Module& Create() {
    // On a repeated call the new module is built before the assignment destroys the previous one,
    // so a reference kept from an earlier Create() is dangling afterwards.
    module = std::make_unique<Module>(&main);
    // `answer` is looked up when a tool runs, not when the lambda is made, so a test may replace
    // it after Create() and between triggers. The recorded addresses serve for counting only,
    // because a tool may already be freed when the test looks at the list.
    module->RunModal = [this](QDialog& tool) {
      shownTools << &tool;
      return answer(tool);
    };
    return *module;
  }

  // Optional, since many commands work without a library. The settings are created before the
  // library because the library's constructor takes their pointer, and the window gets the library
  // last, once it exists.
  void StartLibrary() {
    settings = std::make_unique<TRegVantor>();
    TVantorDataModuleStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")};
    library = std::make_unique<TVantorDataModule>(nullptr, QStringLiteral("/dev/cdrom"), settings.get(), startup);
    main.library = library.get();
  }

  // Puts a writable copy of a test file below the sandbox's music folder and returns its path. The
  // name may contain subfolders, which are created as needed.
  QString Copy(const char* fixture, const QString& name) {
    const QString target = sandbox.path() + QStringLiteral("/music/") + name;
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy refuses to overwrite, so a copy left by an earlier case must go first. That also
    // gives each case a file without the tags the last one wrote.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/") + fixture, target)) << fixture;
    // QFile::copy carries over the permissions of the source, which would leave the copy
    // unwritable when the test data is read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }

  ActionsMainForm main;
  std::unique_ptr<TStandardDatabaseDataModule> standard;
  std::unique_ptr<TRegVantor> settings;
  std::unique_ptr<TVantorDataModule> library;
  std::unique_ptr<Module> module;
  // Unless a test sets its own answer, a tool that opens is treated as cancelled.
  std::function<int(QDialog&)> answer = [](QDialog&) { return int(QDialog::Rejected); };
  QList<QDialog*> shownTools;
};

}  // namespace

// The table follows the order of MainActionList and must have the same length, so a new action
// needs its row at the same position. The length check is fatal because the loop indexes the list
// by table row.
TEST_F(ActionDataModule, OffersItsActionsByNameWithCaptionsAndMarksTheMissingToolsUnavailable) {
  const struct {
    const char* name;
    const char* caption;
    bool available;
    const char* hint;
  } actions[] = {
      {"actBasicReport", "Basic Report...", true, ""},
      {"actAutoFitColumns", "Auto-Fit", true, ""},
      {"actAddToDatabaseAssistant", "Add Items To Database...", true, ""},
      {"actAddToDatabaseAssistWithFiles", "Add To Database...", true, ""},
      {"actAddDirectoryToDatabase", "Add Selected Directory To Database...", true, ""},
      {"actAddDirectoryRecursivelyToDatabase", "Add Selected Directory Recursively To Database...", true, ""},
      {"actCDDBWizard", "CDDB Wizard...", true, "CDDB Wizard\r\nTake advantage of CDDB when tagging your files."},
      {"actDBStatistics", "Statistics...", true, ""},
      {"actDTEWizard", "Dynamic Tag Editor...", true,
       "Dynamic Tag Editor\r\nTag files with only the content that you are interested in"},
      {"actExtractAttachedPictures", "Extract Attached Pictures", true, ""},
      {"actAddToDefaultPlaylist", "Add To Default Playlist", true, ""},
      {"actAddToNewPlaylist", "Add To New Playlist...", true, ""},
      {"actFRWizard", "File Rename Wizard...", true, "File Rename Wizard\r\nRename your files using the tag information."},
      {"actAddCDAssistant", "Add Audio-CD's To Database...", true, ""},
      {"actMPEGAnalyzer", "MPEG Analyzer...", true, ""},
      {"actLyrics3TagEditor", "Lyrics 3 Tag Editor...", true, "Lyrics 3 Tag Editor\r\nTag files with Lyrics."},
      {"actATE", "Advanced ID3 Tag Editor...", true, "Advanced Tag Editor\r\nManage Tags with the maximum control."},
      {"actEditDBItems", "Edit Database Contents...", true,
       "Database Item Editor\r\nEdits the stored Database contents for one or more selected items."},
      {"actNowPlaying", "Now Playing...", true, ""},
      {"actCDBWizard", "CD-Burn Wizard", true, ""},
      {"actBackup", "Backup...", true, ""},
      {"actRestore", "Restore...", true, ""},
  };
  Module& m = Create();
  ASSERT_EQ(m.MainActionList.size(), qsizetype(std::size(actions)));
  for (size_t i = 0; i < std::size(actions); ++i) {
    const auto& a = actions[i];
    // Views find the actions by name on the main window.
    QAction* found = main.findChild<QAction*>(a.name);
    ASSERT_NE(found, nullptr) << a.name;
    EXPECT_EQ(found, m.MainActionList[qsizetype(i)]) << a.name;
    EXPECT_EQ(found->text(), a.caption) << a.name;
    EXPECT_EQ(found->isEnabled(), a.available) << a.name;
    EXPECT_EQ(found->statusTip(), a.hint) << a.name;
    const QString tip = a.available ? a.hint : "Not available in this version yet";
    // An action without a tooltip of its own reports its caption as one, so rows with an empty
    // hint have nothing to compare here.
    if (!tip.isEmpty()) {
      EXPECT_EQ(found->toolTip(), tip) << a.name;
    }
  }
}

TEST_F(ActionDataModule, BackupAndRestoreOpenTheirWindowsWithTheModules) {
  StartLibrary();
  Create();
  const struct {
    const char* action;
    const char* window;
  } cases[] = {{"actBackup", "BackupToolBaseForm"}, {"actRestore", "RestoreToolBaseForm"}};
  for (const auto& c : cases) {
    shownTools.clear();
    QString shown;
    // The form is reached through the tools' common base class and told apart by object name, so
    // the same lambda serves both windows. If no window opens, `shown` stays empty and the
    // comparison after the trigger fails.
    answer = [&](QDialog& tool) {
      shown = tool.objectName();
      auto* form = qobject_cast<TToolBaseForm*>(&tool);
      EXPECT_TRUE(form && form->StandardModule() == standard.get() && form->LibraryModule() == library.get());
      return int(QDialog::Rejected);
    };
    main.findChild<QAction*>(c.action)->trigger();
    EXPECT_EQ(shown, QString::fromLatin1(c.window)) << c.action;
  }
}

// The burner wizard opens modally; an error escaping it is swallowed.
TEST_F(ActionDataModule, CDBurnWizardOpensModallyAndSwallowsItsErrors) {
  Create();
  QString shown;
  answer = [&](QDialog& tool) {
    shown = tool.objectName();
    // The return after the throw is never reached. It gives the lambda its int result, without
    // which it would be void and could not be assigned to `answer`.
    throw std::runtime_error("escaped");
    return int(QDialog::Rejected);
  };
  ScriptedDialogs dialogs;
  main.findChild<QAction*>("actCDBWizard")->trigger();
  EXPECT_EQ(shown, QStringLiteral("CDB_WizardMainForm"));
  // Nothing may be shown here, unlike with the analyzer and the wizards that run in a transaction,
  // whose errors appear as a message.
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ActionDataModule, MPEGAnalyzerTakesOnlyMPEGFilesAndSaysWhatItLeftOut) {
  const QString onlyOgg = "The MPEG Analyzer can only be used with MPEG files.";
  const QString leftOut = "Not all files was included, since the selection\rcontained more than just MPEG files.";
  // The file type is judged by extension without regard to case: of a.mp3, b.ogg, c.mpc and d.MP2
  // the first and last are listed, and the message tells that the others were left out. With no
  // MPEG file at all the tool does not open. The unavailable gone.mp3 is passed over without a
  // message, and a refused selection check ends the command silently.
  const struct Case {
    const char* what;
    bool selectionChecked;
    std::vector<ActionsMainForm::Item> selection;
    QStringList messages;
    QStringList listed;  // the analyzer's rows; none when it is not shown
    bool shown;
  } cases[] = {
      {"only Ogg Vorbis", true, {{"/m/a.ogg"}, {"/m/b.OGG"}}, {onlyOgg}, {}, false},
      {"mixed", true, {{"/m/a.mp3"}, {"/m/b.ogg"}, {"/m/c.mpc"}, {"/m/d.MP2"}}, {leftOut}, {"/m/a.mp3", "/m/d.MP2"}, true},
      {"only MPEG", true, {{"/m/a.mp3"}, {"/m/gone.mp3", -1, false}}, {}, {"/m/a.mp3"}, true},
      {"selection refused", false, {{"/m/a.mp3"}}, {}, {}, false},
  };
  for (const Case& c : cases) {
    main.selection = c.selection;
    main.checkSelectionResult = c.selectionChecked;
    main.selectionChecks.clear();
    dialogs.shown.clear();
    shownTools.clear();
    QStringList listed;
    QString temporary, recycle;
    answer = [&](QDialog& tool) {
      auto* analyzer = qobject_cast<TMPEGAnalyzerToolBaseForm*>(&tool);
      // The global pointer must already refer to this tool while it runs and be null again after
      // the trigger, which is checked at the end of the case.
      EXPECT_EQ(MPEGAnalyzerToolBaseForm, analyzer) << c.what;
      for (int row = 0; analyzer && row < analyzer->FileListModel->rowCount(); ++row)
        listed << analyzer->FileListModel->item(row, 0)->toolTip();  // the row shows the name, the path is its tip
      if (analyzer) temporary = analyzer->TempFolder, recycle = analyzer->RecycleFolder;
      return int(QDialog::Accepted);
    };
    Module& m = Create();
    m.actMPEGAnalyzer->trigger();

    // The selection is checked exactly once in every case, even when the tool never opens. The
    // check is fatal because element 0 is read next.
    ASSERT_EQ(main.selectionChecks.size(), 1u) << c.what;
    EXPECT_TRUE(main.selectionChecks[0].ShowNoFilesMessage) << c.what;
    EXPECT_FALSE(main.selectionChecks[0].IncludeOgg || main.selectionChecks[0].IncludeMusepack) << c.what;
    EXPECT_EQ(dialogs.shown, c.messages) << c.what;
    EXPECT_EQ(shownTools.size(), c.shown ? 1 : 0) << c.what;
    EXPECT_EQ(listed, c.listed) << c.what;
    if (c.shown) {
      EXPECT_EQ(temporary, main.temporaryFolder) << c.what;
      // Despite its name the helper must end the path with '/' on this platform, which the next
      // check pins down. Comparing with the helper's own result alone would not show a wrong
      // separator.
      EXPECT_EQ(recycle, TRegVantor::AddTrailingBackslash(TRegVantor().GetRecycleBinPath())) << c.what;
      EXPECT_TRUE(recycle.endsWith('/')) << c.what;
    }
    EXPECT_EQ(MPEGAnalyzerToolBaseForm, nullptr) << c.what << ": the tool is freed";
  }
}

TEST_F(ActionDataModule, NowPlayingWithoutAFileShowsTheSmallPopup) {
  // No file name was given to the player in this test, and that is what leads to the short form of
  // the popup: a title, two empty columns and a fixed height of 80.
  Module& m = Create();
  m.actNowPlaying->trigger();
  TNowPlayingPopup* popup = m.MSNPopUp();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->TitleLabel->text(), "No file playing...");
  EXPECT_EQ(popup->LabelColumn->text(), "");
  EXPECT_EQ(popup->ValueColumn->text(), "");
  EXPECT_EQ(popup->height(), 80);
  // The expected width is measured with the label's own font plus a margin of 64, so the check
  // does not depend on the fonts installed on the machine.
  EXPECT_EQ(popup->width(), QFontMetrics(popup->TitleLabel->font()).horizontalAdvance("No file playing...") + 64);
  // It never takes the focus from the window the user works in.
  EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(popup->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

TEST_F(ActionDataModule, NowPlayingShowsTheThirteenValuesOfThePlayingFile) {
  const QString tagged = Copy("streams/cbr_mpeg1_l3.mp3", "tagged.mp3");
  const QString plain = Copy("streams/cbr_mpeg1_l3.mp3", "plain.mp3");
  // The tags come from an independent writer.
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TPE1, TIT2, TALB, TIT3, TPE4, TCON, TDRC, TDRL, TRCK, TPOS
t = ID3()
t.add(TPE1(encoding=3, text=['  Ørjan  ']))
t.add(TIT2(encoding=3, text=['東京 Nights']))
t.add(TALB(encoding=1, text=['Album']))
t.add(TIT3(encoding=0, text=['Sub']))
t.add(TCON(encoding=0, text=['Trip-Hop']))
t.add(TDRC(encoding=0, text=['1999']))
t.add(TDRL(encoding=0, text=['2001']))
t.add(TRCK(encoding=0, text=['3/12']))
t.add(TPOS(encoding=0, text=['1/2']))
t.save(sys.argv[1], v2_version=4)
print('{}')
)",
                               {tagged}));
  const QString u = "<Unknown>";
  // Ten values come from the tag. Spaces around the artist are trimmed, 3/12 and 1/2 are padded to
  // 03/12 and 01/02, and the remixer, which the script does not write, shows as unknown. A file
  // without any tag shows unknown in all ten places.
  const struct Case {
    QString file;
    QStringList tagValues;  // artist .. CD
  } cases[] = {
      {tagged, {"Ørjan", "東京 Nights", "Album", "Sub", u, "Trip-Hop", "1999", "2001", "03/12", "01/02"}},
      {plain, {u, u, u, u, u, u, u, u, u, u}},
  };
  Module& m = Create();
  for (const Case& c : cases) {
    // Setting the player's file name is enough, since the popup takes its file from there and
    // nothing has to be playing.
    standard->Player->FileName = c.file;
    m.actNowPlaying->trigger();
    TNowPlayingPopup* popup = m.MSNPopUp();
    ASSERT_NE(popup, nullptr);
    // The size is taken from each copy, because the tag makes one file larger than the other
    // although both started from the same test file.
    const qint64 size = QFileInfo(c.file).size();
    const QStringList values =
        c.tagValues + QStringList{"00:00", QStringLiteral("%1 (%2 bytes)").arg(BytesToMegabytesText(quint64(size))).arg(size),
                                  "128 kBps"};
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->TitleLabel->text(), QFileInfo(c.file).fileName());
    EXPECT_EQ(popup->LabelColumn->text().split('\n'),
              QStringList({"Artist:", "Title:", "Album:", "Subtitle:", "Remix:", "Genre:", "Rec. Year:", "Rel. Year:",
                           "Track:", "CD:", "Songlength:", "Size:", "Bitrate:"}));
    EXPECT_EQ(popup->ValueColumn->text().split('\n'), values) << c.file.toStdString();
    EXPECT_EQ(popup->height(), 250);
    // The popup is as wide as its widest line: the title needs its text plus 64, a value needs its
    // text plus 96. A value can therefore decide the width even when it is slightly shorter than
    // the title.
    int widest = QFontMetrics(popup->TitleLabel->font()).horizontalAdvance(popup->TitleLabel->text()) + 64;
    for (const QString& v : values) widest = std::max(widest, QFontMetrics(popup->ValueColumn->font()).horizontalAdvance(v) + 96);
    EXPECT_EQ(popup->width(), widest);
  }
  // The kept texts break lines as designed.
  EXPECT_TRUE(NowPlayingInfoFor(plain).Labels.startsWith("Artist:\rTitle:\r"));
}

TEST_F(ActionDataModule, ExtractAttachedPicturesWritesEachPictureInItsRealFormat) {
  const QString song = Copy("streams/cbr_mpeg1_l3.mp3", "song.mp3");
  const QString ogg = Copy("streams/vorbis_q0.ogg", "song.ogg");
  const QString untagged = Copy("streams/cbr_mpeg2_l3.mp3", "untagged.mp3");
  // Three pictures whose MIME types lie or say nothing, written by an independent writer.
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3()
png = b'\x89PNG\r\n\x1a\n' + bytes(range(256))
jpg = b'\xff\xd8\xff\xe0' + b'JFIF\x00' + bytes(range(200))
gif = b'GIF89a' + b'\x00\x01' * 40
t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='front', data=png))
t.add(APIC(encoding=0, mime='image/png', type=4, desc='back', data=jpg))
t.add(APIC(encoding=0, mime='application/octet-stream', type=0, desc='other', data=gif))
t.save(sys.argv[1], v2_version=3)
print('{}')
)",
                               {song}));
  const auto dump = peer::runMutagen(peer::frameDumpScript, {song});
  ASSERT_TRUE(dump);
  const QJsonObject frames = dump->object()["frames"].toObject();
  // The extension must follow the picture's bytes and not its declared type: the PNG data claims
  // to be image/jpeg and is still expected as png, and the GIF data names no picture type at all.
  // The right-hand side is the frame whose data the file must hold.
  const std::map<QString, QString> expected = {{"png", "APIC:front"}, {"jpg", "APIC:back"}, {"gif", "APIC:other"}};

  const QDir folder(QFileInfo(song).path());
  // The folder is listed before the command runs, so that the new files can be found by taking
  // these names away, without knowing how the command names them.
  const QStringList before = folder.entryList(QDir::Files);
  std::map<QString, QByteArray> originals;
  for (const QString& f : before) originals[f] = readFileBytes(folder.filePath(f));
  // Beside the file with pictures the selection holds an Ogg file, an MP3 without pictures and a
  // file that is gone. None of these may produce a picture or a message.
  main.selection = {{song}, {ogg}, {untagged}, {folder.filePath("gone.mp3"), -1, false}};

  Module& m = Create();
  // The second run meets the files of the first. It must add three more under other names, so
  // there are three files after one run and six after two, with one and then two for each
  // extension.
  for (int run = 1; run <= 2; ++run) {
    m.actExtractAttachedPictures->trigger();
    QStringList made = folder.entryList(QDir::Files);
    for (const QString& f : before) made.removeOne(f);
    ASSERT_EQ(made.size(), 3 * run) << "one new file per picture and run, none overwritten";
    std::map<QString, int> perExtension;
    for (const QString& f : made) {
      const QString extension = QFileInfo(f).suffix();
      ASSERT_TRUE(expected.count(extension)) << f.toStdString();
      ++perExtension[extension];
      const QByteArray bytes = readFileBytes(folder.filePath(f));
      // The bytes are compared with what the independent reader found in the frame, which also
      // shows that none were lost or added at either end.
      EXPECT_EQ(QString::fromLatin1(bytes.toHex()), frames[expected.at(extension)].toObject()["data"].toString())
          << f.toStdString();
    }
    for (const auto& [extension, count] : perExtension) EXPECT_EQ(count, run) << extension.toStdString();
  }
  // The command only reads the songs: every file that was there before, the one with the pictures
  // included, must be unchanged byte for byte.
  for (const auto& [f, bytes] : originals) EXPECT_EQ(readFileBytes(folder.filePath(f)), bytes) << f.toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
}

TEST_F(ActionDataModule, AddToDefaultPlaylistAddsTheCheckedSelectionAndShowsThatPlaylist) {
  FakeList list;
  list.files = {{"/music/a.mp3", "", 61}, {"/music/b.ogg", "", 7}, {"/music/c.mp3", "", 1}};
  // Two of the three files count as selected, so c.mp3 must not reach the playlist and the
  // expected count is 2.
  list.selected = 2;
  main.activeList = &list;
  // A second playlist exists so that files added to the wrong one would be noticed. It must still
  // be empty at the end.
  const qint32 other = standard->InsertPlaylist("Other", "", "");
  Module& m = Create();
  m.actAddToDefaultPlaylist->trigger();

  ASSERT_EQ(main.selectionChecks.size(), 1u);
  EXPECT_TRUE(main.selectionChecks[0].IncludeOgg && main.selectionChecks[0].IncludeMusepack);
  EXPECT_EQ(main.selectedPlaylists, std::vector<int>{standard->DefaultPlaylistID});
  const TPlaylistEx* playlist = standard->GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  ASSERT_EQ(playlist->GetCount(), 2);
  EXPECT_EQ(playlist->GetItem(0)->FileName, "/music/a.mp3");
  EXPECT_EQ(playlist->GetItem(1)->FileName, "/music/b.ogg");
  EXPECT_EQ(playlist->GetItem(0)->Length, 61);
  EXPECT_EQ(standard->FindPlaylist(other)->GetCount(), 0);
}

TEST_F(ActionDataModule, AddToNewPlaylistCreatesThePlaylistNamedAfterTheSelectionAndFillsIt) {
  FakeList list;
  list.files = {{"/music/a.mp3", "", 61}, {"/music/b.ogg", "", 7}};
  list.selected = 2;
  main.activeList = &list;
  main.selectedNodeText = QStringLiteral("Blue Album");
  Module& m = Create();
  // The cancelled run comes first, so the playlist and the single list refresh checked at the end
  // can only come from the accepted run.
  for (const bool ok : {false, true}) {
    QString title;
    // This replaces the fixture's modal run altogether, so `answer` and shownTools play no part in
    // this test. The dynamic_cast to a reference throws if another tool opens.
    m.RunModal = [&](QDialog& tool) {
      auto& form = dynamic_cast<TAddPlaylistToolBaseForm&>(tool);
      title = form.TitleComboBox->currentText();
      EXPECT_TRUE(form.OKButton->isEnabled());
      if (!ok) return int(QDialog::Rejected);
      // The form's own accept() runs and its result is passed on, as after a real click on OK,
      // instead of just reporting success to the caller.
      form.accept();
      return form.result();
    };
    const int before = standard->GetPlaylistCount();
    m.actAddToNewPlaylist->trigger();
    EXPECT_EQ(title, "Blue Album");
    ASSERT_EQ(standard->GetPlaylistCount(), before + (ok ? 1 : 0)) << "Cancel adds no playlist";
  }
  // The new playlist's id is not known to the test, so it is taken from the last playlist the
  // window was told to select. The check is fatal because back() on an empty vector is undefined.
  ASSERT_FALSE(main.selectedPlaylists.empty());
  const TPlaylistEx* added = standard->FindPlaylist(main.selectedPlaylists.back());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->DisplayName, "Blue Album");
  ASSERT_EQ(added->GetCount(), 2);
  EXPECT_EQ(added->GetItem(1)->FileName, "/music/b.ogg");
  EXPECT_EQ(main.playlistListRefreshes, 1);
}

namespace {
// What a stand-in tool does in its modal run.
enum class Outcome { OK, Cancel, Throw };

// Turns the outcome of a case into a modal result, or throws a database error from inside the
// modal run. Tests that expect the error to be reported look for exactly this text among the shown
// messages.
int RunAs(Outcome outcome) {
  if (outcome == Outcome::Throw) throw platform::DatabaseError("the wizard failed");
  return outcome == Outcome::OK ? QDialog::Accepted : QDialog::Rejected;
}
}  // namespace

TEST_F(ActionDataModule, AWizardInTheDatabaseViewKeepsItsLibraryChangesOnlyOnOK) {
  StartLibrary();
  // In the database view the wizard runs in a transaction, so cancel and error undo what it did to
  // the library. From the folder explorer there is no transaction, and the same change stays even
  // after a cancel or an error.
  const struct Case {
    const char* what;
    int viewKind;
    Outcome outcome;
    bool kept;
    bool inTransaction;
  } cases[] = {
      {"database view, OK", ViewKind::DatabaseExplorer, Outcome::OK, true, true},
      {"database view, cancel", ViewKind::DatabaseExplorer, Outcome::Cancel, false, true},
      {"database view, error", ViewKind::DatabaseExplorer, Outcome::Throw, false, true},
      {"folder explorer, cancel", ViewKind::FolderExplorer, Outcome::Cancel, true, false},
      {"folder explorer, error", ViewKind::FolderExplorer, Outcome::Throw, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case adds a library under a new name. Those kept by earlier cases stay in the database,
    // so a repeated name could make a case look kept when its own change was rolled back.
    const QString name = QStringLiteral("Library %1").arg(++n);
    main.viewKind = c.viewKind;
    main.refreshes = 0;
    main.selection = {{"/m/a.mp3", 7}, {"/m/b.ogg", 8}, {"/m/gone.mp3", 9, false}};
    dialogs.shown.clear();
    QStringList added;
    QList<int> factoryViewKinds;
    bool prepared = false, inTransaction = false;
    answer = [&](QDialog&) {
      EXPECT_TRUE(prepared) << c.what << ": the pages are prepared before the wizard shows";
      inTransaction = library->Database().inTransaction();
      // The added library is the marker for the transaction: whether it still exists after the
      // command tells whether the change was committed or rolled back.
      library->AddAudioFileLibrary(name);
      return RunAs(c.outcome);
    };
    Module& m = Create();
    // The factory receives the view kind and returns the wizard together with its callbacks. The
    // selected files are handed to AddFile, PreparePages follows, and only then is the wizard run.
    // The callbacks write to locals of this case, which outlive the call.
    m.RunWizardWithTransaction([&](QWidget*, int viewKind) {
      factoryViewKinds << viewKind;
      Module::TWizardRun run;
      run.Wizard = std::make_unique<QDialog>();
      run.AddFile = [&](const QString& file, int id) {
        added << QStringLiteral("%1#%2").arg(file).arg(id);
        return true;
      };
      run.PreparePages = [&] { prepared = true; };
      return run;
    });

    EXPECT_EQ(factoryViewKinds, QList<int>{c.viewKind}) << c.what;
    EXPECT_EQ(added, QStringList({"/m/a.mp3#7", "/m/b.ogg#8"})) << c.what << ": unavailable files are skipped";
    EXPECT_EQ(inTransaction, c.inTransaction) << c.what;
    // No transaction may be left open after any outcome, the thrown error included, or the next
    // case would start inside it.
    EXPECT_FALSE(library->Database().inTransaction()) << c.what;
    EXPECT_EQ(library->LibraryExists(name, 0), c.kept) << c.what;
    EXPECT_EQ(main.refreshes, c.outcome == Outcome::OK ? 1 : 0) << c.what;
    // An error is shown, never taken for a cancel.
    EXPECT_EQ(dialogs.shown, c.outcome == Outcome::Throw ? QStringList{"the wizard failed"} : QStringList{}) << c.what;
  }
}

TEST_F(ActionDataModule, FileRenameWizardRenamesTheSelectionAndKeepsItsLibraryRows) {
  StartLibrary();
  const qint64 volume = library->AddVolume(library->AddAudioFileLibrary("L"), "V", 0);
  const QString file = Copy("sound/tone.mp3", QStringLiteral("a.mp3"));
  library->Database().execute(QStringLiteral("INSERT INTO tblDetail (alias_id) VALUES (?)"), {volume});
  const qint64 id = library->Database().lastInsertId();
  // The row starts with only its volume and gets its path through the library's own routine, so
  // folder and file name are stored in the form the rename has to update.
  library->UpdateTrackFileName(file, id);
  main.viewKind = ViewKind::DatabaseExplorer;
  main.selection = {{file, int(id)}};
  // The single step supplies the fixed text "renamed" and the extension is kept, so a.mp3 becomes
  // renamed.mp3. The callback looks at the open wizard and finds the transaction already started.
  answer = FinishRenameWizard({{QStringLiteral("[Undefined]"), QStringLiteral("renamed"), {}, {}}}, [&](TFRW_BaseForm& wizard) {
    EXPECT_EQ(wizard.Files.GetFileName(0), file);
    EXPECT_TRUE(library->Database().inTransaction());
  });
  Create().actFRWizard->trigger();
  ASSERT_EQ(shownTools.size(), 1);
  const QString renamed = QFileInfo(file).path() + QStringLiteral("/renamed.mp3");
  EXPECT_TRUE(QFile::exists(renamed));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(library->Database().inTransaction());
  // Folder and file name are separate columns, so they are joined for the comparison. A rename
  // that updated only one of them would fail here.
  EXPECT_EQ(library->Database()
                .scalar(QStringLiteral("SELECT path || '/' || filename FROM tblDetail WHERE id = ?"), {id})
                .toString(),
            renamed)
      << "the row keeps the new path";
  EXPECT_EQ(main.refreshes, 1);
}

// The dynamic tag editor writes the title typed on its only page; only the database view
// re-reads the file into its library record, inside the transaction that OK keeps.
TEST_F(ActionDataModule, DynamicTagEditorUpdatesTheLibraryRecordOnlyInTheDatabaseView) {
  StartLibrary();
  const QString key = TDTE_FieldListFrame::FieldListKey();
  // Sets up a field list with one visible field. The content value TITL reappears in the name of
  // the control the test looks up later, so the two must change together.
  ASSERT_TRUE(reg.setValue(key + "\\Type", "Title", platform::RegValue::dword(0)));
  ASSERT_TRUE(reg.setValue(key + "\\Content", "Title", platform::RegValue::string("TITL")));
  settings->SaveColumnOrder({"Title"}, key);
  settings->SaveColumnVisibility({"Title=1"}, key);
  // With both opening steps skipped the wizard starts on the page of the first file. As there is
  // only one file, its Next button already finishes.
  settings->SetDynamicWizardSkipFirstStep(true);
  settings->SetDynamicWizardSkipSecondStep(true);
  const qint64 volume = library->AddVolume(library->AddAudioFileLibrary("L"), "V", 0);
  // Only the record is compared. From the folder explorer it keeps the title Old, because the row
  // is not refreshed there even though the selection carries its id.
  const struct {
    int viewKind;
    const char* title;  // the record's title afterwards
  } cases[] = {{ViewKind::FolderExplorer, "Old"}, {ViewKind::DatabaseExplorer, "Typed Title"}};
  for (const auto& c : cases) {
    const QString file = Copy("sound/tone.mp3", QStringLiteral("dte.mp3"));
    // Each case gets its own row, so the title written in one cannot be mistaken for the result of
    // the other.
    library->Database().execute(QStringLiteral("INSERT INTO tblDetail (alias_id, title) VALUES (?, 'Old')"), {volume});
    const qint64 id = library->Database().lastInsertId();
    library->UpdateTrackFileName(file, id);
    main.viewKind = c.viewKind;
    main.selection = {{file, int(id)}};
    answer = [&](QDialog& tool) {
      auto& wizard = dynamic_cast<TDTE_WizardMainForm&>(tool);
      wizard.show();
      auto* title = wizard.findChild<TKZRCombo*>("ctrl_cmb_zzTITL");
      EXPECT_NE(title, nullptr);
      // A fatal assertion returns void and cannot be used in a lambda that returns int. The
      // expectation reports the missing control and this return keeps the code below from using a
      // null pointer.
      if (!title) return int(QDialog::Rejected);
      EXPECT_EQ(wizard.NextButton->text(), "&Finish") << "one file: its page finishes";
      title->SetEditText("Typed Title");
      wizard.NextButton->click();
      return wizard.result();
    };
    Create().actDTEWizard->trigger();
    EXPECT_FALSE(library->Database().inTransaction());
    EXPECT_EQ(library->Database().scalar(QStringLiteral("SELECT title FROM tblDetail WHERE id = ?"), {id}).toString(),
              QString::fromLatin1(c.title))
        << c.viewKind;
  }
}

TEST_F(ActionDataModule, FileRenameWizardInThePlaylistViewMovesEntriesWithTheirFiles) {
  const QString a = Copy("sound/tone.mp3", QStringLiteral("a.mp3"));
  const QString b = Copy("sound/tone.mp3", QStringLiteral("b.mp3"));
  ASSERT_GE(standard->AddItemsToDefaultPlaylist({{a, 1}}), 0);
  const TPlaylistEx* playlist = standard->GetDefaultPlaylist();
  ASSERT_EQ(playlist->GetCount(), 1);
  main.viewKind = ViewKind::PlaylistView;
  main.currentPlaylist = standard->DefaultPlaylistID;
  // The first item carries the index of a real playlist entry, while 999 matches none.
  main.selection = {{a, playlist->GetItem(0)->Index}, {b, 999}};  // b has no entry to follow it
  // The two steps are joined: the text "new-" and then the Filename field, which already contains
  // the extension. The file's extension is added once more, so a.mp3 becomes new-a.mp3.mp3.
  answer = FinishRenameWizard(
      {{QStringLiteral("[Undefined]"), QStringLiteral("new-"), {}, {}}, {QStringLiteral("Filename"), {}, {}, {}}});
  Create().actFRWizard->trigger();
  const QString newA = QFileInfo(a).path() + QStringLiteral("/new-a.mp3.mp3");
  EXPECT_TRUE(QFile::exists(newA));
  EXPECT_EQ(playlist->GetItem(0)->FileName, newA);
  EXPECT_TRUE(QFile::exists(b)) << "a file whose entry cannot follow is moved back";
  EXPECT_FALSE(QFile::exists(QFileInfo(b).path() + QStringLiteral("/new-b.mp3.mp3")));
  // One message is expected for the file that was moved back, naming it by its full path. The
  // rename of the first file stands.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(b)) << dialogs.shown[0].toStdString();
}

TEST_F(ActionDataModule, TheAddToDatabaseCommandsOpenTheAssistantWithTheirFilesAndRefreshTheLibraryOnOK) {
  StartLibrary();
  const qint64 lib = library->AddAudioFileLibrary("L");
  const qint64 vol = library->AddVolume(lib, "V", 0);
  const QString top = Copy("streams/cbr_mpeg1_l3.mp3", "top/a.MP3");
  const QString sub = Copy("streams/vorbis_q0.ogg", "top/sub/b.Ogg");
  // This copy holds MPEG audio under a .txt name and must not be offered by the directory
  // commands, so files are chosen by extension. The mixed case of .MP3 and .Ogg shows that case
  // does not matter.
  Copy("streams/cbr_mpeg1_l3.mp3", "top/notes.txt");
  main.currentFolder = QFileInfo(top).path();
  main.selection = {{top}, {sub}};
  main.selectedLibrary = int(lib);
  main.selectedVolume = int(vol);
  const QString targetText = R"(The files will be added to Library "L", in Volume "V")";
  // The plain command opens the assistant without files but aimed at the selected library and
  // volume. The other three bring files and show no target, although the same library and volume
  // are selected. The directory command takes only the files directly in the folder, the recursive
  // one those in subfolders too.
  const struct Case {
    const char* action;
    QStringList entries;
    QString target;
    int result;
  } cases[] = {
      {"actAddToDatabaseAssistant", {}, targetText, QDialog::Accepted},
      {"actAddToDatabaseAssistant", {}, targetText, QDialog::Rejected},
      {"actAddToDatabaseAssistWithFiles", {top, sub}, TAddToDatabaseAddFilesFrame::NoTargetText(), QDialog::Accepted},
      {"actAddDirectoryToDatabase", {top}, TAddToDatabaseAddFilesFrame::NoTargetText(), QDialog::Accepted},
      {"actAddDirectoryRecursivelyToDatabase", {top, sub}, TAddToDatabaseAddFilesFrame::NoTargetText(),
       QDialog::Accepted},
  };
  Create();
  for (const Case& c : cases) {
    main.databaseRefreshes = 0;
    QStringList entries;
    QString target;
    answer = [&](QDialog& tool) {
      auto* assistant = dynamic_cast<TAddToDataBaseBaseForm*>(&tool);
      EXPECT_NE(assistant, nullptr) << c.action;
      if (!assistant) return int(QDialog::Rejected);
      assistant->show();
      assistant->AddToDatabaseAddFilesFrame1->GetEntries(entries);
      target = assistant->AddToDatabaseAddFilesFrame1->SelectedLibLabel->text();
      assistant->hide();
      return c.result;
    };
    main.findChild<QAction*>(c.action)->trigger();
    EXPECT_EQ(entries, c.entries) << c.action;
    EXPECT_EQ(target, c.target) << c.action;
    // Only an accepted assistant makes the database view refresh. The first two cases differ in
    // nothing but the result, so they show that the refresh depends on it.
    EXPECT_EQ(main.databaseRefreshes, c.result == QDialog::Accepted ? 1 : 0) << c.action;
  }
  // The list is never cleared between the cases, so its size shows that each command opened one
  // tool and none opened a second.
  EXPECT_EQ(shownTools.size(), qsizetype(std::size(cases)));
}

TEST_F(ActionDataModule, AWizardIsNotShownWhenTheSelectionCheckOrTheWalkFails) {
  // Two ways to end up without a wizard: the selection check refuses, or the check passes but
  // AddFile turns every file away, which makes the walk return false.
  const struct {
    bool check;
    bool accept;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    main.checkSelectionResult = c.check;
    main.selection = {{"/m/a.mp3"}};
    shownTools.clear();
    Module& m = Create();
    m.RunWizardWithTransaction([&](QWidget*, int) {
      Module::TWizardRun run;
      run.Wizard = std::make_unique<QDialog>();
      run.AddFile = [&](const QString&, int) { return c.accept; };
      return run;
    });
    EXPECT_TRUE(shownTools.isEmpty());
  }
  // The records of both cases add up because nothing clears them, so 2 means the selection was
  // checked once in each. Ogg and Musepack files are allowed for these wizards.
  EXPECT_EQ(main.selectionChecks.size(), 2u);
  EXPECT_TRUE(main.selectionChecks[0].IncludeOgg && main.selectionChecks[0].IncludeMusepack);
}

TEST_F(ActionDataModule, ATagEditorKeepsItsChangesWhenItClosesAndRollsBackOnError) {
  StartLibrary();
  const QString cache = TRegVantor().GetCachePath();
  // An editor has no cancel that undoes: when it closes, its changes stay whatever the result, and
  // only an error rolls them back. The library transaction is opened for the tag editor in the
  // database view alone, but for the items editor in every view.
  const struct Case {
    const char* what;
    Module::TTagEditorKind kind;
    int viewKind;
    Outcome outcome;
    bool libraryTransaction;
    bool kept;
  } cases[] = {
      {"editor, folder explorer", Module::TTagEditorKind::AdvancedTagEditor, ViewKind::FolderExplorer, Outcome::Cancel, false, true},
      {"editor, database view", Module::TTagEditorKind::AdvancedTagEditor, ViewKind::DatabaseExplorer, Outcome::OK, true, true},
      {"editor, error", Module::TTagEditorKind::AdvancedTagEditor, ViewKind::DatabaseExplorer, Outcome::Throw, true, false},
      {"items editor, folder explorer", Module::TTagEditorKind::DatabaseItemsEditor, ViewKind::FolderExplorer, Outcome::Cancel, true, true},
      {"items editor, error", Module::TTagEditorKind::DatabaseItemsEditor, ViewKind::DatabaseExplorer, Outcome::Throw, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The same new name is used as a marker in both databases, so the test can tell for each of
    // them whether the case was committed or rolled back, without mixing it up with earlier cases.
    const QString name = QStringLiteral("Value %1").arg(++n);
    const bool items = c.kind == Module::TTagEditorKind::DatabaseItemsEditor;
    main.viewKind = c.viewKind;
    main.refreshes = main.subViewRefreshes = 0;
    main.selectionChecks.clear();
    main.walksWithUnavailable.clear();
    main.notifications.clear();
    main.selection = {{"/m/a.mp3", 1}, {"/m/gone.mp3", 2, false}};
    dialogs.shown.clear();
    // Plants a leftover tag file in the cache folder before every case, so the clean-up can be
    // checked after a normal close and after an error alike.
    writeFile(cache + "~a00001.ID32", "tag");
    QStringList added;
    bool libraryOpen = false, standardOpen = false;
    answer = [&](QDialog&) {
      libraryOpen = library->Database().inTransaction();
      standardOpen = standard->Database().inTransaction();
      library->AddAudioFileLibrary(name);
      standard->Database().execute("INSERT INTO tblTitles (content) VALUES (?)", {name});
      return RunAs(c.outcome);
    };
    Module& m = Create();
    m.RunTagEditor(c.kind, [&](QWidget*, int) {
      Module::TTagEditorRun run;
      run.Editor = std::make_unique<QDialog>();
      run.AddFile = [&](const QString& file, int) {
        added << file;
        return true;
      };
      run.Modified = [] { return true; };
      return run;
    });

    ASSERT_EQ(main.selectionChecks.size(), 1u) << c.what;
    EXPECT_EQ(main.selectionChecks[0].IncludeOgg, items) << c.what;
    EXPECT_TRUE(main.selectionChecks[0].IncludeMusepack) << c.what;
    // The items editor works on records and asks for unavailable files too, so it receives both
    // items. The tag editor needs the file itself and gets only a.mp3.
    EXPECT_EQ(main.walksWithUnavailable, std::vector<bool>{items}) << c.what;
    EXPECT_EQ(added.size(), items ? 2 : 1) << c.what;
    EXPECT_EQ(libraryOpen, c.libraryTransaction) << c.what;
    EXPECT_TRUE(standardOpen) << c.what << ": the editor always runs inside a standard transaction";
    EXPECT_FALSE(library->Database().inTransaction() || standard->Database().inTransaction()) << c.what;
    EXPECT_EQ(library->LibraryExists(name, 0), c.kept) << c.what;
    QStringList titles;
    standard->GetTitleValues(titles);
    EXPECT_EQ(titles.contains(name), c.kept) << c.what;
    // Any normal close refreshes the active view once, and the items editor refreshes the database
    // sub-view as well. After an error neither happens, since the changes were rolled back.
    EXPECT_EQ(main.refreshes, c.outcome == Outcome::Throw ? 0 : 1) << c.what;
    EXPECT_EQ(main.subViewRefreshes, items && c.outcome != Outcome::Throw ? 1 : 0) << c.what;
    EXPECT_EQ(dialogs.shown, c.outcome == Outcome::Throw ? QStringList{"the wizard failed"} : QStringList{}) << c.what;
    // The temporary tag files are gone however the editor ended.
    EXPECT_FALSE(QFile::exists(cache + "~a00001.ID32")) << c.what;
    // Shell notifications are switched off and on again exactly once, in this order. After an
    // error the second half still has to happen, or they would stay off.
    EXPECT_EQ(main.notifications, QStringList({"disable", "enable"})) << c.what;
  }
}

TEST_F(ActionDataModule, CleanUpDeletesOnlyTheProgramsTemporaryTagFilesInTheCacheFolder) {
  const QString cache = TRegVantor().GetCachePath();
  ASSERT_FALSE(cache.isEmpty());
  const QString elsewhere = sandbox.path() + "/elsewhere/";
  // A file is deleted only if its name starts with a tilde and its whole extension matches, in
  // either case: ~song00002.id31 goes, while keep.ID32 and ~y.l3x stay. The last name makes a
  // folder that itself fits the pattern, and neither it nor the file inside may be touched.
  const QStringList files = {"~song00001.ID32", "~song00002.id31", "~x.L3",  "keep.ID32",
                             "~notes.txt",      "song.mp3",        "~y.l3x", "~dir.ID32/inner.ID32"};
  const struct Case {
    Module::TTempTagFiles kind;
    QStringList deleted;
  } cases[] = {
      {Module::TTempTagFiles::ID3, {"~song00001.ID32", "~song00002.id31"}},
      {Module::TTempTagFiles::Lyrics3, {"~x.L3"}},
  };
  for (const Case& c : cases) {
    // All files are written again for each case, because the case before deleted some of them.
    for (const QString& f : files) writeFile(cache + f, "x");
    writeFile(elsewhere + "~other.ID32", "x");
    writeFile(elsewhere + "~other.L3", "x");
    main.notifications.clear();
    Module& m = Create();
    m.DeleteTemporaryTagFiles(c.kind);
    // Every name is checked in both directions. The clean-up for one kind must therefore also
    // leave the temporary files of the other kind alone.
    for (const QString& f : files) EXPECT_EQ(QFile::exists(cache + f), !c.deleted.contains(f)) << f.toStdString();
    EXPECT_TRUE(QFile::exists(elsewhere + "~other.ID32") && QFile::exists(elsewhere + "~other.L3"));
    EXPECT_EQ(main.notifications, QStringList({"disable", "enable"}));
  }
}

TEST_F(ActionDataModule, AnErrorEscapingTheAnalyzerIsShownAndTheToolFreed) {
  main.selection = {{"/m/a.mp3"}};
  answer = [](QDialog&) { return RunAs(Outcome::Throw); };
  Module& m = Create();
  m.actMPEGAnalyzer->trigger();
  EXPECT_EQ(dialogs.shown, QStringList{"the wizard failed"});
  EXPECT_EQ(MPEGAnalyzerToolBaseForm, nullptr);
}

TEST_F(ActionDataModule, StatisticsTakeTheirScopeFromTheDatabaseViewsLibraryVolumeTree) {
  StartLibrary();
  // Only view mode 4 of the database explorer narrows the scope: node kind 1 gives a volume and
  // node kind 0 a library. Another mode or another main view means the whole database, even though
  // the fake still has a focused node to offer.
  const struct {
    int viewKind, mode, kind, id;
    TStatisticsScope::Kind scope;
  } cases[] = {
      {ViewKind::DatabaseExplorer, 4, 1, 7, TStatisticsScope::Volume},
      {ViewKind::DatabaseExplorer, 4, 0, 3, TStatisticsScope::Library},
      {ViewKind::DatabaseExplorer, 0, 0, 3, TStatisticsScope::WholeDatabase},  // another sub-view
      {ViewKind::FolderExplorer, 4, 1, 7, TStatisticsScope::WholeDatabase},
      {ViewKind::PlaylistView, 4, 0, 3, TStatisticsScope::WholeDatabase},
  };
  Module& m = Create();
  for (const auto& c : cases) {
    main.viewKind = c.viewKind;
    main.databaseViewMode = c.mode, main.focusedNodeKind = c.kind, main.focusedNodeID = c.id;
    main.databaseQuestions = 0;
    const TStatisticsScope scope = m.PrepareStatisticsScope();
    EXPECT_EQ(scope.Scope, c.scope) << c.viewKind << "/" << c.mode;
    // The scope is returned and its query format is also stored in the library module, so the two
    // must agree after every call, including when the scope widens again.
    EXPECT_EQ(library->FieldQueryFormat, scope.FieldQueryFormat) << c.viewKind << "/" << c.mode;
    EXPECT_EQ(main.databaseQuestions > 0, c.viewKind == ViewKind::DatabaseExplorer) << c.viewKind;
  }
}

TEST_F(ActionDataModule, StatisticsCommandOpensTheWindowOnTheDatabaseViewsScope) {
  StartLibrary();
  const qint64 lib = library->AddAudioFileLibrary("L"), other = library->AddAudioFileLibrary("M");
  const qint64 v = library->AddVolume(lib, "V", 0), w = library->AddVolume(lib, "W", 0),
               x = library->AddVolume(other, "X", 0);
  // Two spellings of one artist lie in V, one artist in W of the same library and one in a volume
  // of the other library. The counts thus grow with the scope: 1 for the volume, 2 for the library
  // and 3 for the database.
  for (const auto& [volume, artist] : {std::pair{v, "abba"}, {v, "ABBA"}, {w, "Moby"}, {x, "Zed"}})
    library->Database().execute("INSERT INTO tblDetail (alias_id, artist) VALUES (?, ?)", {volume, artist});
  const struct {
    int viewKind, mode, kind;
    qint64 id;
    const char* title;
    QStringList bars;
    const char* firstSummaryRow;
  } cases[] = {
      // "abba" and "ABBA" are one group, named as the library spells it.
      {ViewKind::DatabaseExplorer, 4, 1, v, "Total artists found in Volume: 1", {"ABBA"}, "Total files"},
      {ViewKind::DatabaseExplorer, 4, 0, lib, "Total artists found in Library: 2", {"ABBA", "Moby"}, "Total Volumes"},
      {ViewKind::FolderExplorer, 4, 0, lib, "Total artists found in database: 3", {"ABBA", "Moby", "Zed"},
       "Total Libraries"},
  };
  Module& m = Create();
  for (const auto& c : cases) {
    main.viewKind = c.viewKind;
    main.databaseViewMode = c.mode, main.focusedNodeKind = c.kind, main.focusedNodeID = int(c.id);
    // The checks inside the lambda run only if the window opens, so this flag makes the case fail
    // when it does not.
    bool shown = false;
    answer = [&](QDialog& tool) {
      auto* form = qobject_cast<TStatisticsToolBaseForm*>(&tool);
      EXPECT_TRUE(form && form == StatisticsToolBaseForm && form->LibraryModule() == library.get());
      if (!form) return int(QDialog::Rejected);
      shown = true;
      EXPECT_EQ(form->objectName(), "StatisticsToolBaseForm");
      EXPECT_EQ(form->Chart1->title(), c.title);
      EXPECT_EQ(form->CategoryAxis->categories(), c.bars);
      auto* summary = form->findChild<QTreeWidget*>("SummaryListView");
      EXPECT_TRUE(summary && summary->topLevelItemCount() > 0 && summary->topLevelItem(0)->text(0) == c.firstSummaryRow);
      return int(QDialog::Rejected);
    };
    m.actDBStatistics->trigger();
    EXPECT_TRUE(shown) << c.title;
    EXPECT_EQ(StatisticsToolBaseForm, nullptr) << "the window is freed";
  }
}

TEST_F(ActionDataModule, Lyrics3EditorTakesMPEGFilesAndLeavesOnlyOtherRunsCacheFiles) {
  const QString song = Copy("streams/cbr_mpeg1_l3.mp3", "song.mp3");
  const QString cache = TRegVantor().GetCachePath();
  // Stands for a cache file that belongs to another run of the program. It fits the same name
  // pattern as the editor's own files and must survive with its content unchanged.
  const QString foreign = cache + "~other00000.L3";
  writeFile(foreign, "kept");
  main.selection = {{song}, {"/m/b.ogg"}};
  QStringList cacheFilesWhileShown;
  answer = [&](QDialog& tool) {
    auto* editor = qobject_cast<TLyrics3ToolBaseForm*>(&tool);
    EXPECT_NE(editor, nullptr);
    if (!editor) return int(QDialog::Rejected);
    EXPECT_EQ(editor->Session.Count(), 1);
    editor->show();
    EXPECT_FALSE(editor->BackButton->isVisible()) << "one file: no Back and Next";
    EXPECT_FALSE(editor->NextButton->isVisible());
    EXPECT_TRUE(editor->ExitButton->isVisible());
    editor->LyricsMemo->setPlainText("Hello");
    // The reply has to be queued before the trigger, because closing the editor asks whether to
    // apply the changes.
    dialogs.answers = {platform::Yes};
    editor->actNext->trigger();  // the last file: saves its page and closes with the question
    // Listed after the editor has closed but before the command returns: the other run's file and
    // the editor's own are both there. The editor's file disappears only once the command has
    // finished with the tool.
    cacheFilesWhileShown = QDir(cache).entryList({"~*.L3"}, QDir::Files);
    return editor->result();
  };
  Module& m = Create();
  ASSERT_TRUE(m.actLyrics3TagEditor->isEnabled());
  m.actLyrics3TagEditor->trigger();

  EXPECT_EQ(dialogs.shown,
            (QStringList{"Not all files was included, since the selection\rcontained more than just MPEG files.",
                         "Apply changes to the modified files/items?"}));
  EXPECT_EQ(cacheFilesWhileShown.size(), 2);
  EXPECT_EQ(QDir(cache).entryList({"~*.L3"}, QDir::Files), QStringList{"~other00000.L3"});
  EXPECT_EQ(readFileBytes(foreign), "kept");
  EXPECT_EQ(main.notifications, (QStringList{"disable", "enable"}));
  const QByteArray bytes = readFileBytes(song);
  // The audio of the untouched test file must still come first, byte for byte, with the lyrics tag
  // appended behind it.
  EXPECT_TRUE(bytes.startsWith(readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3"))));
  EXPECT_TRUE(bytes.endsWith("LYRICS200"));
  // The field holds its name, a five-digit length and the text. "Hello" plus the line end makes 5
  // + 2 = 7 bytes, hence 00007.
  EXPECT_TRUE(bytes.contains("LYR00007Hello\r\n"));
}

// One file: the advanced tag editor shows "&Save" and Exit, never All and Next; several
// files show All, Back and Next.
TEST_F(ActionDataModule, AdvancedTagEditorOnOneFileHidesAllAndNext) {
  const QString one = Copy("streams/cbr_mpeg1_l3.mp3", "one.mp3");
  const QString two = Copy("streams/cbr_mpeg1_l3.mp3", "two.mp3");
  const struct {
    const char* what;
    QStringList files;
    bool navigation;
    QString back;
  } cases[] = {{"one file", {one}, false, "&Save"}, {"two files", {one, two}, true, "< &Back"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    main.selection.clear();
    for (const QString& file : c.files) main.selection.push_back({file, -1});
    // Set at the end of the lambda, so an editor that never opened, or another tool that made the
    // cast throw, fails the case instead of passing without a check.
    bool checked = false;
    answer = [&](QDialog& tool) {
      auto& editor = dynamic_cast<TAdvancedTagEditorForm&>(tool);
      editor.show();
      QCoreApplication::processEvents();
      EXPECT_EQ(editor.AllButton->isVisible(), c.navigation);
      EXPECT_EQ(editor.NextButton->isVisible(), c.navigation);
      EXPECT_TRUE(editor.BackButton->isVisible());
      EXPECT_EQ(editor.BackButton->text(), c.back);
      // With one file the Back button serves as Save and is the default. With several files the
      // default is Next, so exactly one of the two answers the Enter key.
      EXPECT_EQ(editor.BackButton->isDefault(), !c.navigation) << "Enter saves the one file";
      EXPECT_EQ(editor.NextButton->isDefault(), c.navigation);
      EXPECT_TRUE(editor.CancelButton->isVisible());
      checked = true;
      return int(QDialog::Rejected);
    };
    Create().actATE->trigger();
    EXPECT_TRUE(checked) << "the editor did not open";
  }
}

TEST_F(ActionDataModule, BasicReportOpensOnTheCurrentViewAndPreviewsIntoTheCacheFolder) {
  QString opened;
  // Starts as true, the opposite of what is expected, so the check below also fails if the report
  // never opened.
  bool librariesEnabled = true;
  answer = [&](QDialog& tool) {
    auto* report = qobject_cast<TBasicReportBaseForm*>(&tool);
    EXPECT_NE(report, nullptr);
    if (!report) return int(QDialog::Rejected);
    report->show();
    librariesEnabled = report->LibrariesCheckBox->isEnabled();
    // Takes the place of opening the finished report in a viewer. It notes the path and reports
    // success, so the preview writes its file but starts no other program.
    report->OpenFile = [&](const QString& path) { return opened = path, true; };
    report->PreviewButton->click();
    return int(QDialog::Accepted);
  };
  Module& m = Create();
  m.actBasicReport->trigger();
  ASSERT_EQ(shownTools.size(), 1);
  EXPECT_FALSE(librariesEnabled);  // the folder explorer has no libraries
  EXPECT_EQ(opened, TRegVantor().GetCachePath() + "~brep.txt");
  EXPECT_TRUE(QFile::exists(opened));
}

TEST_F(ActionDataModule, DatabaseItemsEditorShowsEachRecordsOwnRatingAndChangesOnlyTheEditedRow) {
  StartLibrary();
  const QString one = Copy("streams/cbr_mpeg1_l3.mp3", "one.mp3");
  const QString two = Copy("streams/cbr_mpeg1_l3.mp3", "two.mp3");
  const qint64 volume = library->AddVolume(library->AddAudioFileLibrary("Records"), "Disc", 0);
  ASSERT_TRUE(library->AddFilesToVolume(volume, {one, two}, false));
  const auto idOf = [&](const char* name) {
    return library->Database().scalar("SELECT id FROM tblDetail WHERE filename = ?", {QString(name)}).toLongLong();
  };
  const qint64 first = idOf("one.mp3"), second = idOf("two.mp3");
  // The first record gets a rating, a title and a mix link, the second only a title. The titles
  // exist only in the database, so seeing them in the editor shows that the page is filled from
  // the record and not from the file.
  library->Database().execute("UPDATE tblDetail SET rating = 3, title = 'Stored One', mixmaster = 1 WHERE id = ?",
                              {first});
  library->Database().execute("UPDATE tblDetail SET title = 'Stored Two' WHERE id = ?", {second});
  library->Database().execute("INSERT INTO tblMix (artist, title) VALUES ('Mix', 'Linked')");
  // The id is read while the arguments are built, before this insert runs, so it is the id of the
  // new tblMix row.
  library->Database().execute("INSERT INTO tblDetail_mix (detail_id, mix_id) VALUES (?, ?)",
                              {first, library->Database().lastInsertId()});
  const QByteArray oneBefore = readFileBytes(one);

  main.viewKind = ViewKind::DatabaseExplorer;
  main.selection = {{one, int(first)}, {two, int(second)}};
  struct Shown {
    QString title;
    int rating;
  };
  std::vector<Shown> shown;
  QString caption;
  answer = [&](QDialog& tool) {
    auto& editor = dynamic_cast<TAdvancedTagEditorForm&>(tool);
    caption = editor.ToolNameLabel->text();
    // Title and rating are noted on each page before anything is edited there. The second record
    // has no rating and must show 0, not the 3 from the page before.
    shown.push_back({editor.fldTitle->EditText(), editor.RatingKZRCombo->ItemIndex()});
    editor.fldTitle->SetEditText("Edited One");
    editor.actNext->trigger();
    shown.push_back({editor.fldTitle->EditText(), editor.RatingKZRCombo->ItemIndex()});
    editor.actNext->trigger();  // Finish: the edited record is refreshed from its cached tag
    return editor.result();
  };
  Create().actEditDBItems->trigger();

  EXPECT_EQ(caption, "Database Items Editor");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Stored One");
  EXPECT_EQ(shown[0].rating, 3);
  EXPECT_EQ(shown[1].title, "Stored Two");
  EXPECT_EQ(shown[1].rating, 0) << "the previous record's rating stayed on the page";
  const auto column = [&](const char* name, qint64 id) {
    return library->Database().scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE id = ?").arg(name), {id});
  };
  EXPECT_EQ(column("title", first).toString(), "Edited One");
  EXPECT_EQ(column("rating", first).toInt(), 3);
  EXPECT_EQ(column("title", second).toString(), "Stored Two");
  // Saving the edited title must leave the rest of the record alone: the rating, the mix flag and
  // the linked row in tblDetail_mix all have to survive.
  EXPECT_EQ(column("mixmaster", first).toInt(), 1) << "the record's mix link was dropped";
  EXPECT_EQ(library->Database().scalar("SELECT COUNT(*) FROM tblDetail_mix WHERE detail_id = ?", {first}).toInt(), 1);
  EXPECT_EQ(readFileBytes(one), oneBefore) << "records are edited without their files";
  QStringList titles;
  standard->GetTitleValues(titles);
  EXPECT_TRUE(titles.contains("Edited One")) << "the saved title joins the remembered titles";
  EXPECT_EQ(main.refreshes, 1);
  EXPECT_EQ(main.subViewRefreshes, 1);
}

TEST_F(ActionDataModule, AdvancedTagEditorInTheDatabaseViewWritesTheFileAndRefreshesItsRow) {
  StartLibrary();
  settings->SetAdvancedTaggerSaveID32(true);
  const QString one = Copy("streams/cbr_mpeg1_l3.mp3", "one.mp3");
  const qint64 volume = library->AddVolume(library->AddAudioFileLibrary("Files"), "Disc", 0);
  ASSERT_TRUE(library->AddFilesToVolume(volume, {one}, false));
  const qint64 id = library->Database().scalar("SELECT id FROM tblDetail WHERE filename = 'one.mp3'").toLongLong();
  // The rating is set in the database only, after the file was added, so the 4 seen in the editor
  // cannot come from the file's tag.
  library->Database().execute("UPDATE tblDetail SET rating = 4 WHERE id = ?", {id});

  main.viewKind = ViewKind::DatabaseExplorer;
  main.selection = {{one, int(id)}};
  int rating = -1;
  QColor caption;
  answer = [&](QDialog& tool) {
    auto& editor = dynamic_cast<TAdvancedTagEditorForm&>(tool);
    rating = editor.RatingKZRCombo->ItemIndex();
    caption = editor.fldTitle->CheckColor();
    editor.fldTitle->SetEditText("Written Title");
    editor.BackButton->click();  // "&Save" with one file
    return editor.result();
  };
  Create().actATE->trigger();

  EXPECT_EQ(rating, 4) << "the rating comes from the record";
  EXPECT_EQ(caption, QColor(Qt::darkBlue)) << "fields the library stores are marked";
  // The file is read back with an independent reader, so a mistake shared by the program's own tag
  // writer and reader would not go unnoticed. The library row is checked separately below.
  const auto frames = peer::runMutagen(peer::frameDumpScript, {one});
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->object()["frames"].toObject()["TIT2"].toObject()["text"].toArray().at(0).toString(),
            "Written Title");
  EXPECT_EQ(library->Database().scalar("SELECT title FROM tblDetail WHERE id = ?", {id}).toString(), "Written Title");
  EXPECT_EQ(library->Database().scalar("SELECT rating FROM tblDetail WHERE id = ?", {id}).toInt(), 4);
  EXPECT_EQ(main.refreshes, 1);
}

// The drive chosen as the CD-audio drive (a CD image here) is the one the CDDB wizard's
// audio-CD mode looks up and the one the advanced tag editor's music CD identifier reads.
TEST_F(ActionDataModule, CDDBWizardAndTagEditorReadTheChosenCDAudioDrive) {
  const QString image = WriteSilentCdImage(sandbox.path(), {200, 124});
  ASSERT_FALSE(image.isEmpty());
  standard->CDAudioDrive = image;
  CddbServer server;
  server.Query = "202 No match for disc ID 06014402.\r\n";
  TRegVantor().SetCDDBServer(server.Url());
  const QString one = Copy("streams/cbr_mpeg1_l3.mp3", "one.mp3");
  main.selection = {{one, -1}};
  answer = [&](QDialog& tool) {
    auto& wizard = dynamic_cast<TCDDBW_BaseForm&>(tool);
    // The wizard may open on its welcome page or already past it, so that page is left only when
    // it is showing.
    if (wizard.Step == TCDDBW_BaseForm::stWelcome) wizard.NextButton->click();
    wizard.findChild<QRadioButton*>(QStringLiteral("AudioCDRadioButton"))->setChecked(true);
    wizard.NextButton->click();  // the query
    return int(QDialog::Rejected);
  };
  Create().actCDDBWizard->trigger();
  // The image's tracks last 200 and 124 seconds at 75 frames each. The first starts at frame 150,
  // the second at 150 + 200 * 75 = 15150, and the disc ends at second 326. The start seconds 2 and
  // 202 have the digit sum 6, the playing time is 324 = 0x144 and there are 2 tracks, which
  // together give 06014402.
  EXPECT_EQ(server.Commands, QStringList{QStringLiteral("cddb query 06014402 2 150 15150 326")});

  QString device;
  answer = [&](QDialog& tool) {
    device = dynamic_cast<TAdvancedTagEditorForm&>(tool).Lists->MCDI->CDDevice;
    return int(QDialog::Rejected);
  };
  // The same module is used again with a new answer, so both tools get the drive from one setting
  // made before either was opened.
  module->actATE->trigger();
  EXPECT_EQ(device, image);
}

TEST_F(ActionDataModule, CDDBWizardInTheDatabaseViewWritesItsFilesAndKeepsTheirRows) {
  StartLibrary();
  CddbServer server;
  // The stub answers the query with one match, and the category and disc id in that answer form
  // the key under which the entry is then fetched. The two strings must therefore agree. The entry
  // has one title for the one selected file.
  server.Query = "200 rock 05014302 Band / Album\r\n";
  server.Entries[QStringLiteral("rock 05014302")] = Xmcd("Band / Album", {"Found Title"});
  settings->SetCDDBServer(server.Url());
  const QString one = Copy("streams/cbr_mpeg1_l3.mp3", "one.mp3");
  const qint64 volume = library->AddVolume(library->AddAudioFileLibrary("Files"), "Disc", 0);
  ASSERT_TRUE(library->AddFilesToVolume(volume, {one}, false));
  const qint64 id = library->Database().scalar("SELECT id FROM tblDetail WHERE filename = 'one.mp3'").toLongLong();
  main.viewKind = ViewKind::DatabaseExplorer;
  main.selection = {{one, int(id)}};
  bool inTransaction = false;
  answer = [&](QDialog& tool) {
    auto& wizard = dynamic_cast<TCDDBW_BaseForm&>(tool);
    inTransaction = library->Database().inTransaction();
    if (wizard.Step == TCDDBW_BaseForm::stWelcome) wizard.NextButton->click();
    wizard.findChild<QRadioButton*>(QStringLiteral("MP3RadioButton"))->setChecked(true);
    wizard.NextButton->click();  // the query
    wizard.NextButton->click();  // Finish
    return wizard.result();
  };
  Create().actCDDBWizard->trigger();
  ASSERT_EQ(shownTools.size(), 1);
  // The flag was noted while the wizard was open. Together with the next check it shows that the
  // transaction spans the modal run and is closed when the command returns.
  EXPECT_TRUE(inTransaction);
  EXPECT_FALSE(library->Database().inTransaction());
  const auto frames = peer::runMutagen(peer::frameDumpScript, {one});
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->object()["frames"].toObject()["TIT2"].toObject()["text"].toArray().at(0).toString(), "Found Title");
  EXPECT_EQ(library->Database().scalar("SELECT title FROM tblDetail WHERE id = ?", {id}).toString(), "Found Title")
      << "the record was refreshed and kept";
  EXPECT_EQ(main.refreshes, 1);
}
