// The main window's panes and links: the shortcut pane and the view panes switched from the
// View menu, the refresh and exit commands, the help and web links, the hand-over after the
// preferences dialog, and the dispatch of the shell's change notifications and media
// changes.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QToolBox>

#include "core/CollapsiblePanel.h"
#include "core/FileHelpers.h"
#include "core/KZRContainer.h"
#include "core/MainFormTexts.h"
#include "core/RegVantor.h"
#include "core/ShellOpen.h"
#include "core/ViewBaseFrameUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/QuickTagEditorFrame.h"
#include "mainwindow/AboutForm.h"
#include "mainwindow/DatabaseExplorerViewAdapter.h"
#include "mainwindow/FolderExplorerViewAdapter.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/OutlookBarUnit.h"
#include "mainwindow/PlayerControlsUnit.h"
#include "mainwindow/TrayIconUnit.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "platform/dialogs.h"
#include "platform/shell_watcher.h"
#include "playback/FMODClassUnit.h"
#include "tags/LibraryHelpers.h"

// ---- Panes

void TVantorMainForm::actHideShowOutlookPaneExecute() {
  // Qt flips a checkable action before it reports the trigger, so the check mark already holds the
  // state the user asked for. The other show and hide commands here read it the same way.
  const bool shown = actHideShowOutlookPane->isChecked();
  if (TMainFormView* view = View(ActiveView_)) view->SetShortcutsButton(shown);
  if (shown) {
    // A remembered width no larger than the collapsed strip would give the pane nothing to open
    // to, so the default width is stored before Expand.
    if (SplitterrmPanel->RememberedWidth() <= TCollapsiblePanel::CollapsedWidth)
      SplitterrmPanel->SetRememberedWidth(kShortcutPaneWidth);
    SplitterrmPanel->Expand();
  } else {
    SplitterrmPanel->Collapse();
  }
}

// The opposite direction to the command above: the pane's width has changed and the menu follows.
// A width equal to CollapsedWidth counts as hidden. setChecked emits toggled but not triggered.
void TVantorMainForm::SplitterrmPanelResize(int Width) {
  const bool shown = Width > TCollapsiblePanel::CollapsedWidth;
  actHideShowOutlookPane->setChecked(shown);
  if (TMainFormView* view = View(ActiveView_)) view->SetShortcutsButton(shown);
}

void TVantorMainForm::actHideShowFoldersExecute() {
  if (TMainFormView* view = View(ActiveView_)) view->ShowSidePane(actHideShowFolders->isChecked());
}

void TVantorMainForm::actSummaryPanelExecute() {
  if (TMainFormView* view = View(ActiveView_)) view->ShowSummary(actSummaryPanel->isChecked());
}

void TVantorMainForm::actHideShowDBEFilterExecute() {
  if (ActiveView_ == ViewIndex::PlaylistView) return;
  if (TMainFormView* view = View(ActiveView_)) view->ShowQuickFilter(actHideShowDBEFilter->isChecked());
}

void TVantorMainForm::actGenericRefreshExecute() {
  if (TMainFormView* view = View(ActiveView_)) view->Refresh();
}

// Goes through close(), so the window's close event runs just as it does for the title bar's
// button.
void TVantorMainForm::actExitExecute() { close(); }

// ---- The outlook bar's groups

void TVantorMainForm::AddNavigateShortcut(const QString& Caption, const QString& Path) {
  OutlookBar->AddNavigateShortcut(Caption, Path);
}
void TVantorMainForm::ClearTaskShortcuts() { OutlookBar->ClearTaskShortcuts(); }
void TVantorMainForm::AddTaskShortcut(QAction* Action) { OutlookBar->AddTaskShortcut(Action); }
void TVantorMainForm::ClearOutlookSelection() {
  // The window's own record is reset together with the bar's selection so that the two agree; -1
  // stands for no item.
  MarkedOutlookItem_ = -1;
  OutlookBar->ClearOutlookSelection();
}

// Reads the mode from the settings on each call, so calling it again is enough after a change. A
// window that is not minimized is also brought to the front by it.
void TVantorMainForm::SetUpTrayIcon() { TrayIcon->SetupTrayIcon(StandardDataModule_->RegVantor->GetSystrayMode()); }

// ---- Help and links

void TVantorMainForm::OpenOrSay(const QString& Path, const QString& What) {
  if (ShellOpen(Path)) return;
  // Nothing opens and nothing else would say so: the desktop found no program (no browser,
  // no xdg-open), or the path was refused.
  const QString refusal = ShellOpenRefusal(Path);
  // An empty refusal means the path itself was acceptable, which leaves a missing program as the
  // reason to give.
  const QString why = !refusal.isEmpty()
                          ? refusal
                          : QStringLiteral("No program to show it was found (a web browser, opened through xdg-open).");
  // The three texts go into one arg call because it fills the places in a single pass. Chained
  // calls would take the "%2" of an address holding "%2F" for a place and put the reason inside
  // the address.
  platform::dialogs().MessageDlg(QStringLiteral("%1 could not be opened:\r%2\r\r%3").arg(What, Path, why),
                                 platform::MsgType::Information, platform::MsgButton::OK);
}

void TVantorMainForm::actHelpExecute() { OpenOrSay(HelpFile_, QStringLiteral("The help file")); }

void TVantorMainForm::ReleaseNotes1Click() {
  // The relative path is appended without a separator, so ProgramFolder has to end with one.
  OpenOrSay(TStandardDatabaseDataModule::ProgramFolder() + QStringLiteral("Read Me/readme.htm"),
            QStringLiteral("The release notes"));
}

void TVantorMainForm::actAboutExecute() {
  // Having no data folder is passed on as an empty string.
  const QString dataFolder = GetDataFolder().value_or(QString());
  TAboutForm form(dataFolder, this);
  form.exec();
}

// SettingName comes without its suffix: "Home" reads the value "Home Address" under the
// Preferences key.
void TVantorMainForm::OpenLink(const QString& SettingName, const QString& Default) {
  // The addresses are settings, so a moved site needs no new program.
  const QString address = StandardDataModule_->RegVantor->ReadString(
      TRegVantor::RootKey() + QStringLiteral("\\Preferences"), SettingName + QStringLiteral(" Address"), Default);
  OpenOrSay(address, QStringLiteral("The web page"));
}

// ---- Preferences

void TVantorMainForm::ApplyPreferences() {
  TRegVantor& Settings = *StandardDataModule_->RegVantor;
  // 1
  if (TKZRContainer* list = GetActiveContainer()) {
    // Saved before the LoadColumns calls further down, which would otherwise replace a layout the
    // user has just changed with the stored one.
    if (list->ColumnsChanged()) list->SaveColumns();
    list->SetStyleOptions(Settings.GetUnderline(), Settings.GetItalicize());
  }
  // 2
  SetUpTrayIcon();
  // 3-5: every open view takes its options, columns and grid lines at once.
  if (TMainFormView* folder = View(ViewIndex::FolderExplorer)) {
    // Recursive belongs to the explorer's own list type and not to the general container, hence
    // the cast.
    if (auto* list = dynamic_cast<TKZRMP3Container*>(folder->Container()))
      list->Recursive = Settings.GetMP3ERecurseSubDirs();
    folder->Frame()->ReadViewOptions();
    folder->Container()->LoadColumns();
    folder->SetGridLines(Settings.GetMP3EGrid());
  }
  if (TMainFormView* database = View(ViewIndex::DatabaseExplorer)) {
    database->Frame()->ReadViewOptions();
    database->Container()->LoadColumns();
    database->SetGridLines(Settings.GetDBEGrid());
    // Of the three views this one alone is refreshed as well, and last, so that the refresh works
    // with the new options and columns.
    database->Refresh();
  }
  if (TMainFormView* playlists = View(ViewIndex::PlaylistView)) {
    playlists->Frame()->ReadViewOptions();
    playlists->Container()->LoadColumns();
    playlists->SetGridLines(Settings.GetPlaylistManagerGrid());
  }
  // 6
  if (StandardDataModule_->Player) StandardDataModule_->Player->NoEnqueue = Settings.GetNoEnqueue();
  // The CD-audio drive: the player, the CD tools and the library's new CD tracks take it now,
  // not at the next start; the status bar says which drive it is (or, emptied on a machine
  // without a drive, that there is none), unless the player speaks.
  const QString DriveNotice = StandardDataModule_->CDDriveNotice;
  // The old notice and the old drive text are taken before ReadCDAudioDrive, which may replace the
  // values they come from; afterwards they could no longer be recognized in the panel.
  const QString OldDriveText = MainFormTexts::CDAudioDriveText(StandardDataModule_->CDAudioDrive);
  if (StandardDataModule_->ReadCDAudioDrive()) {
    if (VantorDataModule_) VantorDataModule_->CDDriveLetter = StandardDataModule_->CDAudioDrive;
    // SetPlayerStatus writes to this same panel. The text is replaced if it is empty or is one of
    // the two old drive texts; anything else, such as the name of the file being played, stays.
    const QString Shown = StatusPanels[2]->text();
    const QString Notice = StandardDataModule_->CDDriveNotice;
    if (Shown.isEmpty() || Shown == DriveNotice || Shown == OldDriveText)
      StatusPanels[2]->setText(Notice.isEmpty() ? MainFormTexts::CDAudioDriveText(StandardDataModule_->CDAudioDrive)
                                                : Notice);
  }
  PlayerDIBImageContainer->UpdateMixerProgram();
  // Renders the page for the player's file again, and returns at once when the player has no file.
  UpdateOquinView();
  OutlookBar->LoadShortcuts();
}

// ---- Shell change notifications: the handler decides, the window carries them out.

void TVantorMainForm::DisableShellNotifications() { ShellChangeHandler->DisableShellNotifications(); }
void TVantorMainForm::EnableShellNotifications() { ShellChangeHandler->EnableShellNotifications(); }
bool TVantorMainForm::ShellNotificationsEnabled() const { return ShellChangeHandler->IsEnabled(); }

void TVantorMainForm::HandleShellEvent(const platform::ShellEvent& Event) { ShellChangeHandler->HandleEvent(Event); }

void TVantorMainForm::HandleMediaChange(bool Inserted) {
  if (Inserted)
    ShellChangeHandler->MediaInserted();
  else
    ShellChangeHandler->MediaRemoved();
}

namespace {

// Returns null both when there is no folder view and when its container is of another type, so
// callers need a single test.
TKZRMP3Container* ExplorerList(TMainFormFolderView* Folder) {
  return Folder ? dynamic_cast<TKZRMP3Container*>(Folder->Container()) : nullptr;
}

}  // namespace

// Without a folder view the answer is false, the same as for a folder that is not shown.
bool TVantorMainForm::ExplorerShowsFolder(const QString& Folder) {
  const TKZRMP3Container* files = ExplorerList(FolderView());
  return files && files->ShowsFolder(Folder);
}

bool TVantorMainForm::ExplorerListsFile(const QString& FileName) {
  const TKZRMP3Container* files = ExplorerList(FolderView());
  return files && files->ListsFile(FileName);
}

// Empty while the editor is not shown, although it may still hold a file then; FollowChangedFile
// asks the frame itself for that reason.
QString TVantorMainForm::GetQuickTagEditorFileName() {
  return IsQuickTagEditorShown() ? QuickTagEditorFrame1->GetFileName() : QString();
}

void TVantorMainForm::CloseQuickTagEditorFile() { QuickTagEditorFrame1->CloseFile(); }

void TVantorMainForm::QuickTagEditorFileMoved(const QString& OldPath, const QString& NewPath) {
  // A single move is wrapped as a set of path changes, so the editor follows it by the same route
  // as moves made in the program.
  QuickTagEditorFrame1->FollowPathChanges(TPathChanges(OldPath, NewPath));
}

void TVantorMainForm::AddExplorerFile(const QString& FileName) {
  // The list's lookup finds a row of the file at once, filled or not yet (a walk over every
  // row for each file another program makes would grow with the list).
  TKZRMP3Container* files = ExplorerList(FolderView());
  // The test keeps a file that is already listed, for example one reported twice, from getting a
  // second row.
  if (files && !files->ListsFile(FileName)) files->AddFile(FileName);
}

void TVantorMainForm::RefreshExplorerFile(const QString& FileName) {
  if (TKZRMP3Container* files = ExplorerList(FolderView())) files->RefreshFile(FileName);
}

void TVantorMainForm::RemoveExplorerFile(const QString& FileName) {
  // Deleting and renaming rows are offered by the container as the view returns it, so these two
  // need no cast to the explorer's list type.
  if (TMainFormFolderView* folder = FolderView()) folder->Container()->DeleteItem(FileName);
}

void TVantorMainForm::RenameExplorerFile(const QString& OldName, const QString& NewName) {
  if (TMainFormFolderView* folder = FolderView()) folder->Container()->RenameItem(OldName, NewName);
}

void TVantorMainForm::ExplorerFolderCreated(const QString& Folder) {
  if (TKZRMP3Container* files = ExplorerList(FolderView())) files->FollowNewFolder(Folder);
}

void TVantorMainForm::ExplorerFolderRenamed(const QString& OldPath, const QString& NewPath) {
  if (TKZRMP3Container* files = ExplorerList(FolderView())) files->FollowFolderRename(OldPath, NewPath);
}

void TVantorMainForm::ExplorerFolderRemoved(const QString& Folder) {
  if (TKZRMP3Container* files = ExplorerList(FolderView())) files->FollowFolderGone(Folder);
}

void TVantorMainForm::FollowChangedFile(const QString& FileName) {
  // The explorer, the library and the tag editor are told independently, whichever view is
  // current, since each may show the file. A view not created yet gives null, the cast passes null
  // on, and that step is skipped.
  if (auto* folder = dynamic_cast<TFolderExplorerViewAdapter*>(View(ViewIndex::FolderExplorer)))
    folder->ExplorerView()->FollowFileChange(FileName);
  if (auto* library = dynamic_cast<TDatabaseExplorerViewAdapter*>(View(ViewIndex::DatabaseExplorer)))
    library->ExplorerView()->FollowFileChange(FileName);
  // The comparison is exact and case-sensitive, so FileName must be spelled as the editor holds
  // it.
  if (QuickTagEditorFrame1 && QuickTagEditorFrame1->GetFileName() == FileName)
    QuickTagEditorFrame1->FollowOutsideChange();
}

void TVantorMainForm::UpdateExplorerHeader() {
  if (TMainFormFolderView* folder = FolderView()) folder->Explorer()->UpdateHeaderCaption(false);
}

void TVantorMainForm::RefreshExplorerHeaderFromTree() {
  if (TMainFormFolderView* folder = FolderView()) folder->TreeFrame()->RefreshHeader();
}

IAudioCDNotify* TVantorMainForm::GetActiveAudioCDNotify() {
  // The result is null when no window of the program is active or when the active one does not
  // implement the interface, so callers must test it. NotifyAudioCDForms, in contrast, goes
  // through all top-level windows.
  return dynamic_cast<IAudioCDNotify*>(QApplication::activeWindow());
}
