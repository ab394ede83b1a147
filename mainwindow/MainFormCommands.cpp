/*
 * Creates the main window's command actions and carries out what they trigger. The constructor
 * builds them in four groups through MakeAction, and a triggered action runs its handler inside
 * RunCommand, which turns exceptions into an error message. Handlers ask MainForm_ for the active
 * container, the kind of view and the data modules when they run, so one action serves whichever
 * view is active. Dialogs opened by the commands go through RunTool and follow the same pattern:
 * fill the dialog, run it, and act only if it was accepted.
 */
#include "mainwindow/MainFormCommands.h"
#include "core/TextHelpers.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

#include "controls/KZRFolderDialog.h"
#include "core/CacheHandler.h"
#include "core/KZRContainer.h"
#include "core/SelectionReport.h"
#include "core/MainFormTexts.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/KZRDBEContainer.h"
#include "library/RemapPathToolBaseFormUnit.h"
#include "mainwindow/FilePropertiesDialog.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "mainwindow/SelectColumnsToolBaseFormUnit.h"
#include "platform/command_report.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"
#include "playlists/KZRPLSContainer.h"
#include "templates/WordReplacerToolBaseFormUnit.h"

QString TMainFormCommands::NotAvailableText() { return MainFormTexts::NotAvailableText(); }

// The explorer, the database and the playlist view each keep their column layout under a registry
// key of their own; actConfigureColumnsExecute picks the one to edit.
QString TMainFormCommands::ExplorerColumnsKey() { return TKZRContainer::ExplorerViewKey(); }
QString TMainFormCommands::DatabaseColumnsKey() {
  return TRegVantor::RootKey() + QStringLiteral("\\DBE\\View\\Normal");
}
QString TMainFormCommands::PlaylistColumnsKey() {
  return TRegVantor::RootKey() + QStringLiteral("\\Playlist Manager\\View\\Normal");
}

// Owner becomes the QObject parent, so it deletes this object, and OwnerWindow later takes it as
// the parent window for dialogs.
TMainFormCommands::TMainFormCommands(QObject* Owner, IMainForm* MainForm) : QObject(Owner), MainForm_(MainForm) {
  setObjectName(QStringLiteral("MainFormCommands"));
  // Replaceable by a caller that wants dialogs run in another way; its return value is compared
  // with QDialog::Accepted.
  RunModal = [](QDialog& Dialog) { return Dialog.exec(); };
  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));
  CreateTagActions();
  CreateFileActions();
  CreateSelectionActions();
  CreateToolActions();
}

TMainFormCommands::~TMainFormCommands() = default;

// The new action belongs to this object and shows Hint both in the status bar and as its tool tip.
QAction* TMainFormCommands::MakeAction(const char* Name, const QString& Caption, const QString& Hint,
                                      Command Handler) {
  auto* Action = new QAction(Caption, this);
  Action->setObjectName(QString::fromLatin1(Name));
  Action->setStatusTip(Hint);
  Action->setToolTip(Hint);
  // Without a handler the action is left unconnected, for the caller to connect as
  // CreateSelectionActions does. The handler is a member pointer captured by value, so it is still
  // valid when the action fires.
  if (Handler)
    connect(Action, &QAction::triggered, this,
            [this, Handler] { RunCommand([this, Handler] { (this->*Handler)(); }); });
  return Action;
}

void TMainFormCommands::RunCommand(const std::function<void()>& Body) {
  // What a command does not handle itself is shown here; it never reaches the event loop.
  try {
    // Body runs to its end inside the try, so an error thrown after a dialog was accepted is
    // reported as well. The steps of the command that follow the throw are skipped, but those
    // before it are not undone.
    Body();
  } catch (const std::exception& Error) {
    platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
  }
}

void TMainFormCommands::CreateTagActions() {
  actClearID31 = MakeAction("actClearID31", QStringLiteral("ID3 v1.x Tags"),
                            QStringLiteral("Removes the ID3 v1.x tags of the selected files"),
                            &TMainFormCommands::actClearID31Execute);
  actClearID32 = MakeAction("actClearID32", QStringLiteral("ID3 v2.x Tags"),
                            QStringLiteral("Removes the ID3 v2.x tags of the selected files"),
                            &TMainFormCommands::actClearID32Execute);
  actClearL32 = MakeAction("actClearL32", QStringLiteral("Lyrics 3 v2.0 Tags"),
                           QStringLiteral("Removes the Lyrics 3 v2.0 tags of the selected files"),
                           &TMainFormCommands::actClearL32Execute);
  actClearAll = MakeAction("actClearAll", QStringLiteral("All Tags"),
                           QStringLiteral("Removes every tag of the selected files"),
                           &TMainFormCommands::actClearAllExecute);
  actClearOgg = MakeAction("actClearOgg", QStringLiteral("Ogg Vorbis Tags"),
                           QStringLiteral("Removes the comments of the selected Ogg Vorbis files"),
                           &TMainFormCommands::actClearOggExecute);
  actSwitchArtistTitle = MakeAction("actSwitchArtistTitle", QStringLiteral("Artist<->Title"),
                                    QStringLiteral("Switches artist and title of the selected files"),
                                    &TMainFormCommands::actSwitchArtistTitleExecute);
  actSwitchArtistAlbum = MakeAction("actSwitchArtistAlbum", QStringLiteral("Artist<->Album"),
                                    QStringLiteral("Switches artist and album of the selected files"),
                                    &TMainFormCommands::actSwitchArtistAlbumExecute);
  actSwitchCommentTitle = MakeAction("actSwitchCommentTitle", QStringLiteral("Comment<->Title"),
                                     QStringLiteral("Switches comment and title of the selected files"),
                                     &TMainFormCommands::actSwitchCommentTitleExecute);
  actSwitchTagsCustom = MakeAction("actSwitchTagsCustom", QStringLiteral("Customize..."),
                                   QStringLiteral("Switches two fields of your choice"),
                                   &TMainFormCommands::actSwitchTagsCustomExecute);
  // Has the same caption as actSwitchTagsCustom; the object name and the hint tell the two apart.
  actWipeTags = MakeAction("actWipeTags", QStringLiteral("Customize..."),
                           QStringLiteral("Removes the tags and fields of your choice"),
                           &TMainFormCommands::actWipeTagsExecute);
  // The handler takes no argument, so the trigger itself does not carry the rating.
  actRateFiles = MakeAction("actRateFiles", QStringLiteral("Rate Files"),
                            QStringLiteral("Gives the selected files the chosen rating"),
                            &TMainFormCommands::actRateFilesExecute);
}

void TMainFormCommands::CreateFileActions() {
  actCopyFiles = MakeAction("actCopyFiles", QStringLiteral("Copy Files..."),
                            QStringLiteral("Copies the selected files into a folder"),
                            &TMainFormCommands::actCopyFilesExecute);
  actMoveFiles = MakeAction("actMoveFiles", QStringLiteral("Move Files..."),
                            QStringLiteral("Moves the selected files into a folder"),
                            &TMainFormCommands::actMoveFilesExecute);
  actDeleteFiles = MakeAction("actDeleteFiles", QStringLiteral("Delete Files"),
                              QStringLiteral("Moves the selected files into the recycle folder"),
                              &TMainFormCommands::actDeleteFilesExecute);
  actExportPlaylist = MakeAction("actExportPlaylist", QStringLiteral("Export Playlist..."),
                                 QStringLiteral("Writes the selected files into a playlist file"),
                                 &TMainFormCommands::actExportPlaylistExecute);
  actEnqueueToWinamp = MakeAction("actEnqueueToWinamp", QStringLiteral("Enqueue Selected Files To External Player"),
                                  QStringLiteral("Hands the selected files to the external media player"),
                                  &TMainFormCommands::actEnqueueToWinampExecute);
  actProperties = MakeAction("actProperties", QStringLiteral("Properties..."),
                             QStringLiteral("Shows the properties of the selected file"),
                             &TMainFormCommands::actPropertiesExecute);
  actDelegatedQuickTagSave = MakeAction("actDelegatedQuickTagSave", QStringLiteral("Save Quick Tag"),
                                        QStringLiteral("Saves the changes of the quick tag editor"),
                                        &TMainFormCommands::actDelegatedQuickTagSaveExecute);
}

void TMainFormCommands::CreateSelectionActions() {
  // One row of the table below: the field that receives the action, its object name, its caption,
  // and the container method it calls.
  struct Selection {
    QAction** Action;
    const char* Name;
    const char* Caption;
    void (TKZRContainer::*Select)();
  };
  // Holds addresses of this object's own fields, so it is built anew for each object and must not
  // become static.
  const Selection Selections[] = {
      {&actSelectAll, "actSelectAll", "Select All", &TKZRContainer::SelectAll},
      {&actSelectNone, "actSelectNone", "Select None", &TKZRContainer::SelectNone},
      {&actSelectInverted, "actSelectInverted", "Invert Selection", &TKZRContainer::InvertSelection},
      {&actSelectNoTags, "actSelectNoTags", "Select All Without Tags", &TKZRContainer::SelectNoTags},
      {&actSelectAllID31, "actSelectAllID31", "Select All With ID3 v1.x Tags", &TKZRContainer::SelectAllID31},
      {&actSelectAllID32, "actSelectAllID32", "Select All With ID3 v2.x Tags", &TKZRContainer::SelectAllID32},
      {&actSelectAllLyrics3, "actSelectAllLyrics3", "Select All With Lyrics3 v2.0 Tags",
       &TKZRContainer::SelectAllLyrics3},
      {&actSelectAllUnavailable, "actSelectAllUnavailable", "Select All Unavailable",
       &TKZRContainer::SelectAllUnavailable},
  };
  for (const Selection& S : Selections) {
    // The captions are plain Latin-1 literals, and each serves as the hint too.
    const QString Caption = QString::fromLatin1(S.Caption);
    *S.Action = MakeAction(S.Name, Caption, Caption);
    // Select is copied out of the row, because the table is gone by the time the action fires.
    connect(*S.Action, &QAction::triggered, this, [this, Select = S.Select] {
      // MakeAction was given no handler here, so this connection has to add the error handling
      // itself.
      RunCommand([this, Select] {
        // The container is looked up on each trigger, so the command follows the view that is
        // active then; without one it does nothing.
        if (TKZRContainer* Container = MainForm_->GetActiveContainer()) (Container->*Select)();
      });
    });
  }
}

void TMainFormCommands::CreateToolActions() {
  actSyncTags = MakeAction("actSyncTags", QStringLiteral("Synchronize Tags..."),
                           QStringLiteral("Copies fields between the tags of the selected files"),
                           &TMainFormCommands::actSyncTagsExecute);
  actExtractTags = MakeAction("actExtractTags", QStringLiteral("Export Tags..."),
                              QStringLiteral("Stores the tags of the selected files in tag files"),
                              &TMainFormCommands::actExtractTagsExecute);
  actImportTags = MakeAction("actImportTags", QStringLiteral("Import Tags..."),
                             QStringLiteral("Reads stored tag files back into the selected files"),
                             &TMainFormCommands::actImportTagsExecute);
  actFilenameChanger = MakeAction("actFilenameChanger", QStringLiteral("Filename Changer..."),
                                  QStringLiteral("Changes the names of the selected files"),
                                  &TMainFormCommands::actFilenameChangerExecute);
  actMixTagger = MakeAction("actMixTagger", QStringLiteral("Mix Tag Editor..."),
                            QStringLiteral("Edits the songs of a mix"), &TMainFormCommands::actMixTaggerExecute);
  actWordPrefs = MakeAction("actWordPrefs", QStringLiteral("Word Replacer/Capitalizer Settings..."),
                            QStringLiteral("Edits the word list of the capitalizer"),
                            &TMainFormCommands::actWordPrefsExecute);
  actRemapPath = MakeAction("actRemapPath", QStringLiteral("Remap Paths..."),
                            QStringLiteral("Points the selected items at another folder"),
                            &TMainFormCommands::actRemapPathExecute);
  actPreferences = MakeAction("actPreferences", QStringLiteral("General Settings..."),
                              QStringLiteral("Changes the settings of the program"),
                              &TMainFormCommands::actPreferencesExecute);
  actConfigureColumns = MakeAction("actConfigureColumns", QStringLiteral("Configure Columns..."),
                                   QStringLiteral("Chooses the columns of the list"),
                                   &TMainFormCommands::actConfigureColumnsExecute);
}

// Null when the parent is not a widget; the dialogs are then opened without a parent window.
QWidget* TMainFormCommands::OwnerWindow() const { return qobject_cast<QWidget*>(parent()); }

// An emptied RunModal falls back to the dialog's own exec(), so calling an empty function, which
// would throw, is avoided.
int TMainFormCommands::RunTool(QDialog& Tool) { return RunModal ? RunModal(Tool) : Tool.exec(); }

namespace {

// The two carriage returns set the heading apart from the list of files.
QString FailedFilesText(const QString& Heading, const QStringList& Files) {
  return Heading + QStringLiteral("\r\r") + ListedForMessage(Files);
}

}  // namespace

// Shows the warning at once. An empty list means nothing failed and shows nothing, so callers need
// no check of their own.
void ReportFailedFiles(const QString& Heading, const QStringList& Files) {
  if (Files.isEmpty()) return;
  platform::dialogs().MessageDlg(FailedFilesText(Heading, Files), platform::MsgType::Warning, platform::OK);
}

// Leaves the message to the report instead of opening a box here. With an empty list the report is
// not touched, so an outcome set earlier stays.
void ReportFailedFiles(const QString& Heading, const QStringList& Files, platform::CommandReport& Report) {
  if (!Files.isEmpty()) Report.setOutcome(FailedFilesText(Heading, Files), platform::MsgType::Warning);
}

// ---- Tool launchers

void TMainFormCommands::actRemapPathExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  // The container is tested first, so without an active view CheckSelection is not even asked.
  if (!Container || !MainForm_->CheckSelection(true, true, true)) return;
  TRemapPathToolBaseForm Tool(OwnerWindow());
  // Set before SetupMode, which takes no argument and so can only learn the mode from the field.
  Tool.Mode = 0;
  Tool.SetupMode();
  if (RunTool(Tool) != QDialog::Accepted) return;
  // Read after the run; the dialog lives on the stack until the end of this method, so its fields
  // are still there.
  const QString NewPath = Tool.NewPathEdit->text();
  const int Kind = MainForm_->GetActiveViewKind();
  // In the database view the stored paths change first and the rows after them. If the update
  // fails, the return below keeps the rows from showing a path that the database does not have.
  if (Kind == ViewKind::DatabaseExplorer) {
    // The database is told which records to change by ID, not by their present path.
    QList<qint64> IDs;
    for (TKZRNode* Node : Container->SelectedNodes()) IDs << Node->Data.ID;
    TVantorDataModule* Library = MainForm_->GetVantorDataModule();
    QString Error;
    if (!IDs.isEmpty() && Library && !Library->UpdatePath(IDs, NewPath, &Error)) {
      platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::OK);
      return;
    }
    if (auto* Database = qobject_cast<TKZRDBEContainer*>(Container)) Database->RemapSelectedPaths(NewPath);
    // Comes last, so that the view is refreshed after both the records and the rows have the new
    // path.
    MainForm_->RefreshActiveView();
  } else if (auto* Playlist = qobject_cast<TKZRPLSContainer*>(Container)) {
    // The playlist's items move with their rows, and the playlist is stored at once.
    Playlist->RemapSelectedPaths(NewPath);
  }
  // The folder explorer shows what is on disk and keeps its rows.
}

void TMainFormCommands::actPreferencesExecute() {
  TStandardDatabaseDataModule* Standard = MainForm_->GetStandardDataModule();
  auto Tool = TToolBaseForm::CreateTool<TPreferencesToolBaseForm>(OwnerWindow(), Standard,
                                                                  MainForm_->GetVantorDataModule());
  // Needed before the run, so that the dialog opens with the settings loaded.
  Tool->LoadSettings();
  // Sent only after an accepted run; a cancelled dialog tells its listeners nothing.
  if (RunTool(*Tool) == QDialog::Accepted) emit preferencesApplied();
}

void TMainFormCommands::actConfigureColumnsExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container) return;
  try {
    // The dialog is given a registry key and not the container, so column changes made in the list
    // itself must be stored before it opens. Otherwise it would start from the older layout, and
    // LoadColumns below would replace those changes.
    if (Container->ColumnsChanged()) Container->SaveColumns();
  } catch (const platform::RegistryError& Error) {
    platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
    // Going on after a failed save could lose the list's present columns in the same way, so the
    // command ends here.
    return;
  }
  const int Kind = MainForm_->GetActiveViewKind();
  // Any view that is neither the database nor the playlist view uses the explorer's layout.
  const QString Key = Kind == ViewKind::DatabaseExplorer ? DatabaseColumnsKey()
                      : Kind == ViewKind::PlaylistView   ? PlaylistColumnsKey()
                                                         : ExplorerColumnsKey();
  auto Tool = TToolBaseForm::CreateTool<TSelectColumnsToolBaseForm>(OwnerWindow(), MainForm_->GetStandardDataModule(),
                                                                    MainForm_->GetVantorDataModule());
  Tool->SetLayoutKey(Key);
  // The list takes up the stored layout only after an accepted run; on cancel it stays as it is.
  if (RunTool(*Tool) == QDialog::Accepted) Container->LoadColumns();
}

void TMainFormCommands::actWordPrefsExecute() {
  TStandardDatabaseDataModule* Standard = MainForm_->GetStandardDataModule();
  auto Tool = TToolBaseForm::CreateTool<TWordReplacerToolBaseForm>(OwnerWindow(), Standard,
                                                                   MainForm_->GetVantorDataModule());
  // Handed over before LoadSettings, so that the dialog already has the main form when it loads.
  Tool->SetMainForm(MainForm_);
  Tool->LoadSettings();
  if (RunTool(*Tool) != QDialog::Accepted) return;
  // The capitalizer in use holds its own words, so they are loaded into it again after the edit.
  // This is skipped when the capitalizer or the data module is missing.
  if (TCapitalizerObject* Capitalizer = MainForm_->GetCapitalizer(); Capitalizer && Standard)
    Standard->LoadReplaceWords(*Capitalizer);
}

// ---- Other commands

void TMainFormCommands::actExportPlaylistExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  TStandardDatabaseDataModule* Standard = MainForm_->GetStandardDataModule();
  if (!Container || !Standard || !MainForm_->CheckSelection(true, true, true)) return;
  // Stays empty outside the playlist view, and also when the current playlist's ID is not found.
  QString Suggested;
  if (MainForm_->GetActiveViewKind() == ViewKind::PlaylistView)
    if (TPlaylistEx* Playlist = Standard->FindPlaylist(MainForm_->GetCurrentPlaylistID()))
      Suggested = Playlist->DisplayName;
  Standard->ExportPlaylist(*Container, Suggested);
}

void TMainFormCommands::actEnqueueToWinampExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  TStandardDatabaseDataModule* Standard = MainForm_->GetStandardDataModule();
  if (!Container || !Standard || !MainForm_->CheckSelection(true, true, true)) return;
  // The selection is turned into a list of files here, so the data module works on that list and
  // not on the container.
  Standard->EnqueueToWinamp(GatherSelectedFiles(*Container));
}

void TMainFormCommands::actPropertiesExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || Container->GetSelectedCount() == 0) {
    // Triggered without a selection, the command only disables its own action. Nothing in this
    // method enables it again.
    actProperties->setEnabled(false);
    return;
  }
  const QString File = Container->GetSelectedFileName();
  // False for a folder as well as for a missing file, so the next line asks the container which
  // case it is. Only an item it finds unavailable is reported; otherwise the command ends without
  // a message.
  if (!QFileInfo(File).isFile()) {
    if (!Container->CheckItemAvailable(Container->GetFirstSelected())) ReportUnavailableFiles({File}, 1, false);
    return;
  }
  TFilePropertiesDialog Dialog(File, OwnerWindow());
  RunTool(Dialog);
}

void TMainFormCommands::actDelegatedQuickTagSaveExecute() {
  // Goes through the editor's own action instead of calling its save directly. QAction ignores
  // trigger() while it is disabled, so nothing happens when the editor has Apply switched off.
  if (TQuickTagEditorFrame* Editor = MainForm_->GetQuickTagEditorFrame()) Editor->actApply->trigger();
}

// ---- Folders the commands use

QString TMainFormCommands::RecycleFolder() const {
  try {
    // The settings object of the data module is preferred; the temporary one below serves when
    // there is no module or it has no settings.
    if (TStandardDatabaseDataModule* Standard = MainForm_->GetStandardDataModule())
      if (Standard->RegVantor) return Standard->RegVantor->GetRecycleBinPath();
    TRegVantor Settings;
    return Settings.GetRecycleBinPath();
  } catch (const platform::RegistryError&) {
    // An unreadable registry gives an empty string instead of an exception, so callers must test
    // for it before building a path from the result.
    return QString();
  }
}

// The leading :: is needed: without it the name would find this method, which takes no argument,
// and the call would not compile.
QString TMainFormCommands::TagCacheFolder() const { return ::TagCacheFolder(MainForm_); }
