// The main window's panes and links: the shortcut pane and the view panes switched from the
// View menu, the refresh and exit commands, the help and web links, the hand-over after the
// preferences dialog, and the dispatch of the shell's change notifications and media
// changes.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QToolBox>

#include "core/AboutForm.h"
#include "core/CollapsiblePanel.h"
#include "core/FileHelpers.h"
#include "core/MainFormView.h"
#include "core/RegVantor.h"
#include "core/ShellOpen.h"
#include "core/VantorMainFormUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRContainer.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/QuickTagEditorFrame.h"
#include "platform/dialogs.h"
#include "platform/shell_watcher.h"
#include "playback/FMODClassUnit.h"
#include "tags/LibraryHelpers.h"

namespace {

// An MPEG name: a non-empty path ending in ".MP3" or ".MP2", in any letter case.
bool IsMPEGName(const QString& Path) {
  // UpperExtension is trusted to return the extension with its dot and in capitals, so "song.mp3"
  // and "SONG.Mp3" both compare equal to ".MP3".
  const QString ext = UpperExtension(Path);
  return !Path.isEmpty() && (ext == u".MP3" || ext == u".MP2");
}

// The shell handlers compare the result with the tree's CurrentFolder by ==, so both have to end
// in the same separator; QFileInfo::path() alone leaves it off.
QString FolderOf(const QString& Path) { return TRegVantor::AddTrailingBackslash(QFileInfo(Path).path()); }

}  // namespace

// ---- Panes

void TVantorMainForm::actHideShowOutlookPaneExecute() {
  // The action's check mark is the request: the button and the pane are made to follow it,
  // whatever the pane's present width.
  const bool shown = actHideShowOutlookPane->isChecked();
  if (TMainFormView* view = View(ActiveView_)) view->SetShortcutsButton(shown);
  if (shown) {
    // A remembered width no larger than the collapsed one cannot stand for an open pane, so the
    // standard width replaces it before Expand runs.
    if (SplitterrmPanel->RememberedWidth() <= TCollapsiblePanel::CollapsedWidth)
      SplitterrmPanel->SetRememberedWidth(kShortcutPaneWidth);
    SplitterrmPanel->Expand();
  } else {
    SplitterrmPanel->Collapse();
  }
}

// The way back from the pane to the command: a resize sets the check mark and the view's button
// from the real width. setChecked does not emit triggered(), so a slot connected to that signal is
// not run again from here.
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

// close() sends the window a close event instead of ending the application outright, so a
// closeEvent handler can still refuse.
void TVantorMainForm::actExitExecute() { close(); }

// ---- The outlook bar's groups

void TVantorMainForm::AddNavigateShortcut(const QString&, const QString&) {}
void TVantorMainForm::ClearTaskShortcuts() {}
void TVantorMainForm::AddTaskShortcut(QAction*) {}
void TVantorMainForm::ClearOutlookSelection() { MarkedOutlookItem_ = -1; }

void TVantorMainForm::SetUpTrayIcon() {}

// ---- Help and links

void TVantorMainForm::actHelpExecute() {
  if (!ShellOpen(HelpFile_))
    platform::dialogs().MessageDlg(QStringLiteral("The help file \"%1\" could not be opened.").arg(HelpFile_),
                                   platform::MsgType::Information, platform::MsgButton::OK);
}

void TVantorMainForm::ReleaseNotes1Click() {
  ShellOpen(TStandardDatabaseDataModule::ProgramFolder() + QStringLiteral("Read Me/readme.htm"));
}

void TVantorMainForm::actAboutExecute() {
  // Without a data folder the dialog gets an empty string. It is modal and lives on the stack, so
  // it is gone when this returns.
  const QString dataFolder = GetDataFolder().value_or(QString());
  TAboutForm form(dataFolder, this);
  form.exec();
}

// The value read is SettingName followed by " Address" under the Preferences key: a SettingName of
// "Forum" reads "Forum Address". The data module and its RegVantor must exist, as neither is
// tested.
void TVantorMainForm::OpenLink(const QString& SettingName, const QString& Default) {
  // The addresses are settings, so a moved site needs no new program.
  const QString address = StandardDataModule_->RegVantor->ReadString(
      TRegVantor::RootKey() + QStringLiteral("\\Preferences"), SettingName + QStringLiteral(" Address"), Default);
  ShellOpen(address);
}

// ---- Preferences

void TVantorMainForm::ApplyPreferences() {
  TRegVantor& Settings = *StandardDataModule_->RegVantor;
  // 1
  if (TKZRContainer* list = GetActiveContainer()) {
    // Unsaved column changes are written first, because step 3 calls LoadColumns, and that may be
    // on this very list when the folder explorer is the current view.
    if (list->ColumnsChanged()) list->SaveColumns();
    list->SetStyleOptions(Settings.GetUnderline(), Settings.GetItalicize());
  }
  // 2
  SetUpTrayIcon();
  // 3
  if (TMainFormView* folder = View(ViewIndex::FolderExplorer)) {
    // Recursive and LoadColumns belong to the MP3 container, hence the cast; another kind of
    // container gets only the grid lines. This step does not depend on which view is current.
    if (auto* list = dynamic_cast<TKZRMP3Container*>(folder->Container())) {
      list->Recursive = Settings.GetMP3ERecurseSubDirs();
      list->LoadColumns();
    }
    folder->SetGridLines(Settings.GetMP3EGrid());
  }
  // 4-5: the database and playlist views are not part of this version.
  // 6
  if (StandardDataModule_->Player) StandardDataModule_->Player->NoEnqueue = Settings.GetNoEnqueue();
  UpdateOquinView();
}

// ---- Shell change notifications

void TVantorMainForm::DisableShellNotifications() { ShellNotificationsEnabled_ = false; }
// A plain flag, not a counter: one call ends any number of earlier Disable calls. The handlers
// below drop events while it is off and do not replay them.
void TVantorMainForm::EnableShellNotifications() { ShellNotificationsEnabled_ = true; }

void TVantorMainForm::HandleShellEvent(const platform::ShellEvent& Event) {
  using Kind = platform::ShellEvent::Kind;
  // Folder events end here and never reach the file handlers. A created folder refreshes the
  // tree's header even while notifications are off, a deleted one only while they are on.
  if (Event.isFolder) {
    if (Event.kind == Kind::Created && !Event.path.isEmpty()) ShellFolderChanged();
    if (Event.kind == Kind::Deleted && ShellNotificationsEnabled_) ShellFolderChanged();
    return;
  }
  switch (Event.kind) {
    case Kind::Created: ShellItemCreated(Event.path); break;
    case Kind::Deleted: ShellItemDeleted(Event.path); break;
    case Kind::Renamed: ShellItemRenamed(Event.path, Event.newPath); break;
    case Kind::Changed: break;
  }
}

void TVantorMainForm::ShellItemCreated(const QString& Path) {
  if (!ShellNotificationsEnabled_ || !IsMPEGName(Path) || ActiveView_ != ViewIndex::FolderExplorer) return;
  auto* folder = dynamic_cast<TMainFormFolderView*>(View(ViewIndex::FolderExplorer));
  if (!folder) return;
  // The program may have listed the file itself before the shell's event arrives, so FindItem
  // keeps it from being added twice.
  if (FolderOf(Path) == folder->TreeFrame()->CurrentFolder() && !folder->Container()->FindItem(Path))
    folder->Container()->AddFile(Path);
  folder->Explorer()->UpdateHeaderCaption(false);
}

void TVantorMainForm::ShellItemDeleted(const QString& Path) {
  if (!ShellNotificationsEnabled_ || !IsMPEGName(Path)) return;
  // This comes before the test of the current view, since the quick tag editor may hold the
  // deleted file whichever view is shown.
  if (IsQuickTagEditorShown() && QuickTagEditorFrame1->GetFileName() == Path) QuickTagEditorFrame1->CloseFile();
  if (ActiveView_ != ViewIndex::FolderExplorer) return;
  auto* folder = dynamic_cast<TMainFormFolderView*>(View(ViewIndex::FolderExplorer));
  if (!folder) return;
  if (FolderOf(Path) == folder->TreeFrame()->CurrentFolder()) folder->Container()->DeleteItem(Path);
  folder->Explorer()->UpdateHeaderCaption(false);
}

void TVantorMainForm::ShellItemRenamed(const QString& OldPath, const QString& NewPath) {
  // One MPEG name of the two is enough, so both "a.tmp" to "a.mp3" and the reverse get through.
  if (!ShellNotificationsEnabled_ || !(IsMPEGName(OldPath) || IsMPEGName(NewPath)) ||
      ActiveView_ != ViewIndex::FolderExplorer)
    return;
  auto* folder = dynamic_cast<TMainFormFolderView*>(View(ViewIndex::FolderExplorer));
  if (!folder) return;
  const QString current = folder->TreeFrame()->CurrentFolder();
  const QString oldFolder = FolderOf(OldPath);
  const QString newFolder = FolderOf(NewPath);
  TKZRContainer* list = folder->Container();
  // With D:/New/ open, a rename inside it keeps the row under its new name, D:/New/a.mp3 to
  // D:/Old/a.mp3 removes the row, and the opposite move adds one unless it is already listed. A
  // rename wholly outside the folder also ends in DeleteItem.
  if (oldFolder == current && newFolder == current)
    list->RenameItem(OldPath, NewPath);
  else if (newFolder != current)
    list->DeleteItem(OldPath);
  else if (!list->FindItem(NewPath))
    list->AddFile(NewPath);
  folder->Explorer()->UpdateHeaderCaption(false);
}

void TVantorMainForm::ShellFolderChanged() {
  if (Closing_) return;
  if (auto* folder = dynamic_cast<TMainFormFolderView*>(View(ViewIndex::FolderExplorer)))
    folder->TreeFrame()->RefreshHeader();
}

void TVantorMainForm::HandleMediaChange(bool Inserted) {
  // Only the active window is told. activeWindow() is null while another application has the
  // focus; the cast then gives null too and the change is ignored.
  auto* notify = dynamic_cast<IAudioCDNotify*>(QApplication::activeWindow());
  if (!notify) return;
  if (Inserted)
    notify->MediaInserted();
  else
    notify->MediaRemoved();
}
