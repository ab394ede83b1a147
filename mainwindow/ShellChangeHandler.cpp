#include "mainwindow/ShellChangeHandler.h"

#include <QFileInfo>

#include "core/KZRFolderScan.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/shell_watcher.h"

TShellChangeHandler::TShellChangeHandler(IShellChangeTarget& ChangeTarget, platform::ShellWatcher* Watcher,
                                         QObject* Parent)
    : QObject(Parent), Target(ChangeTarget) {
  if (Watcher) connect(Watcher, &platform::ShellWatcher::changed, this, &TShellChangeHandler::HandleEvent);
}

bool TShellChangeHandler::BelongsInList(const QString& Path) {
  return TKZRFolderScan::IsListedName(Path) && Target.ExplorerShowsFolder(QFileInfo(Path).path());
}

void TShellChangeHandler::HandleEvent(const platform::ShellEvent& Event) {
  using Kind = platform::ShellEvent::Kind;
  switch (Event.kind) {
    case Kind::Created:
      Event.isFolder ? FolderCreated(Event.path) : ItemCreated(Event.path);
      break;
    case Kind::Deleted:
      Event.isFolder ? FolderRemoved(Event.path) : ItemDeleted(Event.path);
      break;
    case Kind::Renamed:
      // First the editor, whatever view is shown: a row change that the list's own change
      // brings writes its pending text into the file under the new name.
      if (Enabled) Target.QuickTagEditorFileMoved(Event.path, Event.newPath);
      Event.isFolder ? FolderRenamed(Event.path, Event.newPath) : ItemRenamed(Event.path, Event.newPath);
      break;
    case Kind::Changed:
      if (!Event.isFolder) ItemChanged(Event.path);
      break;
  }
}

void TShellChangeHandler::ItemCreated(const QString& Path) {
  if (!Enabled || !TKZRFolderScan::IsListedName(Path)) return;
  if (BelongsInList(Path)) Target.AddExplorerFile(Path);
  Target.UpdateExplorerHeader();
}

void TShellChangeHandler::ItemDeleted(const QString& Path) {
  if (!Enabled || !TKZRFolderScan::IsListedName(Path)) return;
  if (Target.GetQuickTagEditorFileName() == Path) Target.CloseQuickTagEditorFile();
  if (Target.ExplorerListsFile(Path)) Target.RemoveExplorerFile(Path);
  Target.UpdateExplorerHeader();
}

void TShellChangeHandler::ItemChanged(const QString& Path) {
  // Most changes in a watched folder are to other files (logs, downloads): only names the
  // list can hold are looked for in it.
  if (!Enabled || !TKZRFolderScan::IsListedName(Path)) return;
  if (Target.ExplorerListsFile(Path) || BelongsInList(Path)) {
    Target.RefreshExplorerFile(Path);
    Target.UpdateExplorerHeader();
  }
  Target.FollowChangedFile(Path);
}

void TShellChangeHandler::ItemRenamed(const QString& OldPath, const QString& NewPath) {
  if (!Enabled || !(TKZRFolderScan::IsListedName(OldPath) || TKZRFolderScan::IsListedName(NewPath))) return;
  const bool Listed = Target.ExplorerListsFile(OldPath);
  const bool Belongs = BelongsInList(NewPath);
  // The row goes with the file while the file stays where the list looks, and leaves when
  // the file does; a file that comes in gets a row, and one that replaced a listed file
  // (a program that saves through a temporary file) is read again.
  if (Listed && Belongs)
    Target.RenameExplorerFile(OldPath, NewPath);
  else if (Listed)
    Target.RemoveExplorerFile(OldPath);
  else if (Belongs && Target.ExplorerListsFile(NewPath))
    Target.RefreshExplorerFile(NewPath);
  else if (Belongs)
    Target.AddExplorerFile(NewPath);
  Target.UpdateExplorerHeader();
  if (TKZRFolderScan::IsListedName(NewPath)) Target.FollowChangedFile(NewPath);
}

void TShellChangeHandler::FolderCreated(const QString& Path) {
  if (Path.isEmpty() || Target.IsClosing()) return;
  Target.ExplorerFolderCreated(Path);
  Target.RefreshExplorerHeaderFromTree();
}

void TShellChangeHandler::FolderRemoved(const QString& Path) {
  if (!Enabled || Path.isEmpty() || Target.IsClosing()) return;
  Target.ExplorerFolderRemoved(Path);
  Target.RefreshExplorerHeaderFromTree();
}

void TShellChangeHandler::FolderRenamed(const QString& OldPath, const QString& NewPath) {
  if (!Enabled || OldPath.isEmpty() || NewPath.isEmpty() || Target.IsClosing()) return;
  Target.ExplorerFolderRenamed(OldPath, NewPath);
  Target.UpdateExplorerHeader();
}

void TShellChangeHandler::MediaInserted() {
  if (IAudioCDNotify* Notify = Target.GetActiveAudioCDNotify()) Notify->MediaInserted();
}

void TShellChangeHandler::MediaRemoved() {
  if (IAudioCDNotify* Notify = Target.GetActiveAudioCDNotify()) Notify->MediaRemoved();
}
