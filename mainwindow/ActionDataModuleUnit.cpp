/*
 * Creates the menu actions, connects each to its command, and holds the commands that need no
 * transaction of the module's. A typical command checks the main window and the selection, builds
 * a tool, feeds it files, and runs it through RunToolShowingErrors, which turns an escaping error
 * into a message and a cancel. Views are refreshed only after the tool has closed. The Lyrics 3
 * editor and the MPEG analyzer share one walk that filters the selection. Modal runs go through
 * RunModal, so replacing that one function redirects them together.
 */
#include "mainwindow/ActionDataModuleUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QScopeGuard>
#include <QWidget>

#include "core/CacheHandler.h"
#include "core/KZRContainer.h"
#include "core/MPEGAnalyzerToolBaseFormUnit.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/Lyrics3ToolBaseFormUnit.h"
#include "library/BackupToolBaseFormUnit.h"
#include "library/BasicReportBaseFormUnit.h"
#include "library/RestoreToolBaseFormUnit.h"
#include "mainwindow/NowPlayingPopup.h"
#include "online/CDBurnerWizardMainForm.h"
#include "platform/dialogs.h"
#include "playback/FMODClassUnit.h"
#include "playlists/AddPlaylistToolBaseFormUnit.h"
#include "tags/MP3Object.h"
#include "tags/id32_class.h"

namespace {

void information(const QString& Text) {
  platform::dialogs().MessageDlg(Text, platform::MsgType::Information, platform::MsgButton::OK);
}

// Works by exclusion: a kind other than these two counts as MPEG, so a new kind added to
// TMP3Object would pass until it is named here.
bool isMPEGFile(const QString& FileName) {
  const int Kind = TMP3Object::FileKindOf(FileName);
  return Kind != TMP3Object::KindOggVorbis && Kind != TMP3Object::KindMusepack;
}

// The program's recycle folder with a trailing separator; empty when the settings cannot
// be read.
QString recycleFolder() {
  try {
    TRegVantor Settings;
    return TRegVantor::AddTrailingBackslash(Settings.GetRecycleBinPath());
  } catch (const platform::RegistryError&) {
    return {};
  }
}

}  // namespace

// The cast gives null when the owner does not implement IMainForm; commands that depend on the
// window test the pointer and return. RunModal starts as a plain exec().
TActionDataModule::TActionDataModule(QObject* Owner)
    : QObject(Owner), RunModal([](QDialog& Tool) { return Tool.exec(); }), MainForm(dynamic_cast<IMainForm*>(Owner)) {
  setObjectName(QStringLiteral("ActionDataModule"));
  // AddAction appends to MainActionList, so the order of these calls is the order of the list. The
  // quoted names become object names by which views find the actions; renaming one breaks that
  // lookup without a compile error.
  actBasicReport = AddAction("actBasicReport", QStringLiteral("Basic Report..."));
  actAutoFitColumns = AddAction("actAutoFitColumns", QStringLiteral("Auto-Fit"));
  actAddToDatabaseAssistant = AddAction("actAddToDatabaseAssistant", QStringLiteral("Add Items To Database..."));
  actAddToDatabaseAssistWithFiles = AddAction("actAddToDatabaseAssistWithFiles", QStringLiteral("Add To Database..."));
  actAddDirectoryToDatabase =
      AddAction("actAddDirectoryToDatabase", QStringLiteral("Add Selected Directory To Database..."));
  actAddDirectoryRecursivelyToDatabase = AddAction("actAddDirectoryRecursivelyToDatabase",
                                                   QStringLiteral("Add Selected Directory Recursively To Database..."));
  actCDDBWizard = AddAction("actCDDBWizard", QStringLiteral("CDDB Wizard..."),
                            QStringLiteral("CDDB Wizard\r\nTake advantage of CDDB when tagging your files."));
  actDBStatistics = AddAction("actDBStatistics", QStringLiteral("Statistics..."));
  actDTEWizard =
      AddAction("actDTEWizard", QStringLiteral("Dynamic Tag Editor..."),
                QStringLiteral("Dynamic Tag Editor\r\nTag files with only the content that you are interested in"));
  actExtractAttachedPictures = AddAction("actExtractAttachedPictures", QStringLiteral("Extract Attached Pictures"));
  actAddToDefaultPlaylist = AddAction("actAddToDefaultPlaylist", QStringLiteral("Add To Default Playlist"));
  actAddToNewPlaylist = AddAction("actAddToNewPlaylist", QStringLiteral("Add To New Playlist..."));
  actFRWizard = AddAction("actFRWizard", QStringLiteral("File Rename Wizard..."),
                          QStringLiteral("File Rename Wizard\r\nRename your files using the tag information."));
  actAddCDAssistant = AddAction("actAddCDAssistant", QStringLiteral("Add Audio-CD's To Database..."));
  actMPEGAnalyzer = AddAction("actMPEGAnalyzer", QStringLiteral("MPEG Analyzer..."));
  actLyrics3TagEditor = AddAction("actLyrics3TagEditor", QStringLiteral("Lyrics 3 Tag Editor..."),
                                  QStringLiteral("Lyrics 3 Tag Editor\r\nTag files with Lyrics."));
  actATE = AddAction("actATE", QStringLiteral("Advanced ID3 Tag Editor..."),
                     QStringLiteral("Advanced Tag Editor\r\nManage Tags with the maximum control."));
  actEditDBItems = AddAction(
      "actEditDBItems", QStringLiteral("Edit Database Contents..."),
      QStringLiteral("Database Item Editor\r\nEdits the stored Database contents for one or more selected items."));
  actNowPlaying = AddAction("actNowPlaying", QStringLiteral("Now Playing..."));
  actCDBWizard = AddAction("actCDBWizard", QStringLiteral("CD-Burn Wizard"));
  actBackup = AddAction("actBackup", QStringLiteral("Backup..."));
  actRestore = AddAction("actRestore", QStringLiteral("Restore..."));

  // The checked flag that triggered carries is dropped, since the slots take no argument. Each
  // action is connected once; a second connection would run its command twice per click.
  connect(actBasicReport, &QAction::triggered, this, &TActionDataModule::actBasicReportExecute);
  connect(actAutoFitColumns, &QAction::triggered, this, &TActionDataModule::actAutoFitColumnsExecute);
  connect(actAddToDefaultPlaylist, &QAction::triggered, this, &TActionDataModule::actAddToDefaultPlaylistExecute);
  connect(actAddToNewPlaylist, &QAction::triggered, this, &TActionDataModule::actAddToNewPlaylistExecute);
  connect(actExtractAttachedPictures, &QAction::triggered, this,
          &TActionDataModule::actExtractAttachedPicturesExecute);
  connect(actMPEGAnalyzer, &QAction::triggered, this, &TActionDataModule::actMPEGAnalyzerExecute);
  connect(actBackup, &QAction::triggered, this, &TActionDataModule::actBackupExecute);
  connect(actRestore, &QAction::triggered, this, &TActionDataModule::actRestoreExecute);
  connect(actDBStatistics, &QAction::triggered, this, &TActionDataModule::actDBStatisticsExecute);
  connect(actLyrics3TagEditor, &QAction::triggered, this, &TActionDataModule::actLyrics3TagEditorExecute);
  connect(actATE, &QAction::triggered, this, &TActionDataModule::actATEExecute);
  connect(actEditDBItems, &QAction::triggered, this, &TActionDataModule::actEditDBItemsExecute);
  connect(actNowPlaying, &QAction::triggered, this, &TActionDataModule::actNowPlayingExecute);
  connect(actAddToDatabaseAssistant, &QAction::triggered, this, &TActionDataModule::actAddToDatabaseAssistantExecute);
  connect(actAddToDatabaseAssistWithFiles, &QAction::triggered, this,
          &TActionDataModule::actAddToDatabaseAssistWithFilesExecute);
  connect(actAddDirectoryToDatabase, &QAction::triggered, this, &TActionDataModule::actAddDirectoryToDatabaseExecute);
  connect(actAddDirectoryRecursivelyToDatabase, &QAction::triggered, this,
          &TActionDataModule::actAddDirectoryRecursivelyToDatabaseExecute);
  connect(actFRWizard, &QAction::triggered, this, &TActionDataModule::actFRWizardExecute);
  connect(actAddCDAssistant, &QAction::triggered, this, &TActionDataModule::actAddCDAssistantExecute);
  connect(actCDDBWizard, &QAction::triggered, this, &TActionDataModule::actCDDBWizardExecute);
  connect(actDTEWizard, &QAction::triggered, this, &TActionDataModule::actDTEWizardExecute);
  connect(actCDBWizard, &QAction::triggered, this, &TActionDataModule::actCDBWizardExecute);
}

// Defined here and not in the header because popup_ is a unique_ptr to a class that is only
// forward-declared there; deleting it needs the complete type.
TActionDataModule::~TActionDataModule() = default;

QAction* TActionDataModule::AddAction(const char* Name, const QString& Caption, const QString& Hint) {
  // The module is the parent and deletes the action; MainActionList holds plain pointers and owns
  // nothing.
  auto* Action = new QAction(Caption, this);
  Action->setObjectName(QString::fromLatin1(Name));
  // Without a hint the tooltip is left unset, and Qt then derives it from the action's text. A
  // hint serves as both tooltip and status tip, with its title and description parted by a line
  // break.
  if (!Hint.isEmpty()) {
    Action->setToolTip(Hint);
    Action->setStatusTip(Hint);
  }
  MainActionList << Action;
  return Action;
}

// Null when the parent is not a widget; the tools then open without a parent window.
QWidget* TActionDataModule::OwnerWidget() const { return qobject_cast<QWidget*>(parent()); }

// RunModal must hold a callable: calling an empty std::function throws std::bad_function_call,
// which callers would take for an error of the tool.
int TActionDataModule::RunTool(QDialog& Tool) { return RunModal(Tool); }

int TActionDataModule::RunToolShowingErrors(QDialog& Tool) {
  try {
    return RunTool(Tool);
  } catch (...) {
    // The exception is captured inside the handler, while it is still the current one. Callers
    // compare the result with Accepted, so Rejected makes them skip their refresh.
    ShowToolError(std::current_exception());
    return QDialog::Rejected;
  }
}

// The burner wizard touches nothing of the views; whatever escapes it ends it quietly.
void TActionDataModule::actCDBWizardExecute() {
  try {
    // Built inside the try block, so an error in the constructor ends the command as quietly as
    // one during the run.
    TCDB_WizardMainForm Wizard(OwnerWidget());
    RunTool(Wizard);
  } catch (...) {
  }
}

void TActionDataModule::actBasicReportExecute() {
  if (!MainForm) return;
  TStandardDatabaseDataModule* Standard = MainForm->GetStandardDataModule();
  // A missing standard module is no obstacle: the report is then built with null in place of the
  // settings object.
  TBasicReportBaseForm Tool(OwnerWidget(), MainForm->GetActiveViewKind(), MainForm->GetActiveContainer(),
                            Standard ? Standard->RegVantor : nullptr);
  Tool.CacheFolder = TagCacheFolder(MainForm);
  RunToolShowingErrors(Tool);
}

void TActionDataModule::actAutoFitColumnsExecute() {
  if (!MainForm) return;
  if (TKZRContainer* Container = MainForm->GetActiveContainer()) Container->AutoFitColumns();
}

void TActionDataModule::actAddToDefaultPlaylistExecute() {
  if (!MainForm) return;
  // The target is whatever DefaultPlaylistID holds at the time of the click. No selection check is
  // made here, unlike for a new playlist.
  if (TStandardDatabaseDataModule* Standard = MainForm->GetStandardDataModule())
    Standard->AddSelectionToPlaylist(Standard->DefaultPlaylistID);
}

void TActionDataModule::actAddToNewPlaylistExecute() {
  if (!MainForm || !MainForm->CheckSelection(true, true, true)) return;
  TStandardDatabaseDataModule* Standard = MainForm->GetStandardDataModule();
  // An instance that already exists ends the command, so a second playlist tool is not opened
  // beside it.
  if (!Standard || TAddPlaylistToolBaseForm::Instance()) return;
  auto Tool = TToolBaseForm::CreateTool<TAddPlaylistToolBaseForm>(OwnerWidget(), Standard, MainForm->GetVantorDataModule());
  Tool->SetCaptionAndToolName(QStringLiteral("Create New Play List"));
  Tool->SetMode(1);
  // The new playlist is named after what the selection came from (a folder, an album).
  QString Title;
  MainForm->GetSelectedNodeText(Title);
  Tool->TitleComboBox->setEditText(Title);
  // Called by hand after the title is preset, so the tool handles the text before it is shown. The
  // mode is set earlier, and the selection's title must be in place first.
  Tool->TitleComboChange();
  if (RunToolShowingErrors(*Tool) != QDialog::Accepted) return;
  // The ID is known only once the tool has been accepted. The list and menus are renewed first,
  // then the selection goes into the new playlist, and the length is updated last because it
  // depends on the tracks just added.
  const qint32 ID = Tool->AddedPlaylistID();
  MainForm->RefreshPlaylistList();
  MainForm->RebuildPlaylistMenus();
  Standard->AddSelectionToPlaylist(ID);
  Standard->UpdatePlaylistLength(ID);
}

void TActionDataModule::actExtractAttachedPicturesExecute() {
  if (!MainForm) return;
  QStringList Files;
  MainForm->GetSelectedFiles(Files);
  // Each file gets its own TMP3Object, so no frames carry over from the one before. Ogg Vorbis
  // files are skipped because the pictures are looked up as ID3v2 frames, and a file that fails to
  // load is passed over without stopping the rest.
  for (const QString& FileName : Files) {
    if (TMP3Object::FileKindOf(FileName) == TMP3Object::KindOggVorbis) continue;
    TMP3Object File(false, false, true);
    File.Clear();
    if (!File.LoadFromFile(FileName, false, true, false, true)) continue;
    // APIC is the ID3v2 frame for an attached picture, and a tag may hold several. With three such
    // frames the loop extracts indexes 0, 1 and 2; with none it does nothing.
    const int Count = int(File.ID3v2Tag->List(QStringLiteral("APIC")).size());
    for (int Index = 0; Index < Count; ++Index) File.ExtractPicture(FileName, Index);
  }
}

void TActionDataModule::actBackupExecute() {
  if (!MainForm) return;
  // The copy holds what the playlists' row writer was handed.
  if (TStandardDatabaseDataModule* Standard = MainForm->GetStandardDataModule()) Standard->WaitForPlaylistRows();
  // Created after the wait above, so the tool does not start while playlist rows are still on
  // their way to the database.
  auto Tool = TToolBaseForm::CreateTool<TBackupToolBaseForm>(OwnerWidget(), MainForm->GetStandardDataModule(),
                                                            MainForm->GetVantorDataModule());
  RunToolShowingErrors(*Tool);
}

void TActionDataModule::actRestoreExecute() {
  if (!MainForm) return;
  auto Tool = TToolBaseForm::CreateTool<TRestoreToolBaseForm>(OwnerWidget(), MainForm->GetStandardDataModule(),
                                                             MainForm->GetVantorDataModule());
  RunToolShowingErrors(*Tool);
}

void TActionDataModule::actMPEGAnalyzerExecute() {
  if (!MainForm) return;
  MainForm->ClearOutlookSelection();
  if (!MainForm->CheckSelection(true, false, false)) return;
  auto Tool = TToolBaseForm::CreateTool<TMPEGAnalyzerToolBaseForm>(OwnerWidget(), MainForm->GetStandardDataModule(),
                                                                   MainForm->GetVantorDataModule());
  MPEGAnalyzerToolBaseForm = Tool.get();
  // Both folders are set before files are added and the window is shown. RecycleFolder is empty
  // when the settings could not be read.
  Tool->TempFolder = MainForm->GetTemporaryFolder();
  Tool->RecycleFolder = recycleFolder();
  // Musepack and Ogg Vorbis files are left out: the checker knows only MPEG streams, and
  // the tool offers to move the files it judges damaged.
  if (!AddMPEGSelection([&](const QString& FileName) { return Tool->AddFile(FileName); },
                        QStringLiteral("The MPEG Analyzer can only be used with MPEG files.")))
    return;
  RunToolShowingErrors(*Tool);
}

// Wraps AddFile in a filter for ForEachFile; returning false tells the walk that the file was not
// taken. With three MP3 files and one Ogg file, the Ogg file sets LeftOut, and the tool opens
// after the note about mixed files. With Ogg files alone nothing is taken, so only OnlyMPEGText is
// shown and the caller must stop. A file that AddFile itself refuses does not set LeftOut.
bool TActionDataModule::AddMPEGSelection(const std::function<bool(const QString&)>& AddFile,
                                         const QString& OnlyMPEGText) {
  bool LeftOut = false;
  const bool Walked = MainForm->ForEachFile(false, [&](const QString& FileName, int) {
    if (!isMPEGFile(FileName)) {
      LeftOut = true;
      return false;
    }
    return AddFile(FileName);
  });
  if (!Walked) {
    information(OnlyMPEGText);
    return false;
  }
  if (LeftOut)
    information(QStringLiteral("Not all files was included, since the selection\rcontained more than just MPEG files."));
  return true;
}

void TActionDataModule::actLyrics3TagEditorExecute() {
  if (!MainForm) return;
  MainForm->ClearOutlookSelection();
  if (!MainForm->CheckSelection(true, false, false)) return;
  auto Tool = TToolBaseForm::CreateTool<TLyrics3ToolBaseForm>(OwnerWidget(), MainForm->GetStandardDataModule(),
                                                             MainForm->GetVantorDataModule());
  // Set before files are added. The clean-up guard below is declared after Tool and holds it by
  // reference, so it runs while the tool still exists, also when no file was taken.
  Tool->MainForm = MainForm;
  // Only the cache files of this run go, however the command ends; the editor's files are
  // named for the run, so no other tool's files are touched.
  const auto CleanUp = qScopeGuard([this, &Tool] {
    MainForm->DisableShellNotifications();
    Tool->DeleteCacheFiles();
    MainForm->EnableShellNotifications();
  });
  if (!AddMPEGSelection([&](const QString& FileName) { return Tool->AddFile(FileName); },
                        QStringLiteral("The Lyrics 3 Tag Editor can only be used with MPEG files.")))
    return;
  // Start comes after the walk, so it works on the complete list of files, and before the modal
  // run.
  Tool->Start(MainForm->GetCapitalizer());
  RunToolShowingErrors(*Tool);
  // The tool is asked whether files changed, whatever the dialog's result was, since edits may
  // have been saved before it was cancelled. Only the database view has tag masks to renew.
  if (Tool->HasModifiedFiles() && MainForm->GetActiveViewKind() == ViewKind::DatabaseExplorer)
    MainForm->UpdateDatabaseTagMasks();
}

void TActionDataModule::actNowPlayingExecute() {
  // A popup still showing is closed first and then reused: the object is created on the first call
  // and kept for later ones. Without a main window, standard module or player, FileName stays
  // empty and the popup is shown all the same.
  if (popup_) popup_->close();
  QString FileName;
  if (TStandardDatabaseDataModule* Standard = MainForm ? MainForm->GetStandardDataModule() : nullptr;
      Standard && Standard->Player)
    FileName = Standard->Player->GetFileName();
  if (!popup_) popup_ = std::make_unique<TNowPlayingPopup>();
  popup_->ShowInfo(NowPlayingInfoFor(FileName));
}
