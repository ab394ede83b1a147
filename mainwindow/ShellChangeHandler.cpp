#include "mainwindow/ShellChangeHandler.h"

#include <QDir>
#include <QFileInfo>

#include "core/VantorInterfaceUnit.h"
#include "platform/shell_watcher.h"

namespace {

QString WithTrailingSlash(const QString& Folder) {
  const QString Clean = QDir::cleanPath(Folder);
  return Clean.endsWith(QLatin1Char('/')) ? Clean : Clean + QLatin1Char('/');
}

QString FolderOf(const QString& Path) { return WithTrailingSlash(QFileInfo(Path).path()); }

}  // namespace

TShellChangeHandler::TShellChangeHandler(IShellChangeTarget& ChangeTarget, platform::ShellWatcher* Watcher,
                                         QObject* Parent)
    : QObject(Parent), Target(ChangeTarget) {
  if (Watcher) connect(Watcher, &platform::ShellWatcher::changed, this, &TShellChangeHandler::HandleEvent);
}

bool TShellChangeHandler::IsMPEGName(const QString& Path) {
  return Path.endsWith(QLatin1String(".MP3"), Qt::CaseInsensitive) ||
         Path.endsWith(QLatin1String(".MP2"), Qt::CaseInsensitive);
}

QString TShellChangeHandler::ExplorerFolder() { return WithTrailingSlash(Target.GetExplorerFolder()); }

bool TShellChangeHandler::ShowsFolderOf(const QString& Path) {
  return !Target.GetExplorerFolder().isEmpty() && FolderOf(Path) == ExplorerFolder();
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
      if (!Event.isFolder) ItemRenamed(Event.path, Event.newPath);
      break;
    case Kind::Changed:
      if (!Event.isFolder) ItemChanged(Event.path);
      break;
  }
}

void TShellChangeHandler::ItemCreated(const QString& Path) {
  if (!Enabled || !IsMPEGName(Path) || !Target.IsFolderExplorerCurrent()) return;
  if (ShowsFolderOf(Path)) Target.AddExplorerFile(Path);
  Target.UpdateExplorerHeader();
}

void TShellChangeHandler::ItemDeleted(const QString& Path) {
  if (!Enabled || !IsMPEGName(Path)) return;
  if (Target.GetQuickTagEditorFileName() == Path) Target.CloseQuickTagEditorFile();
  if (!Target.IsFolderExplorerCurrent()) return;
  if (ShowsFolderOf(Path)) Target.RemoveExplorerFile(Path);
  Target.UpdateExplorerHeader();
}

void TShellChangeHandler::ItemChanged(const QString& Path) {
  if (!Enabled || !IsMPEGName(Path) || !Target.IsFolderExplorerCurrent() || !ShowsFolderOf(Path)) return;
  Target.RefreshExplorerFile(Path);
  Target.UpdateExplorerHeader();
}

void TShellChangeHandler::ItemRenamed(const QString& OldPath, const QString& NewPath) {
  const bool OldMPEG = IsMPEGName(OldPath);
  const bool NewMPEG = IsMPEGName(NewPath);
  if (!Enabled || !(OldMPEG || NewMPEG) || !Target.IsFolderExplorerCurrent()) return;
  const QString Current = ExplorerFolder();
  const QString OldFolder = FolderOf(OldPath);
  const QString NewFolder = FolderOf(NewPath);
  // The list holds MPEG files only: a name that stops being one leaves it, a name that
  // becomes one joins it.
  if (OldFolder == Current && NewFolder == Current) {
    if (OldMPEG && NewMPEG)
      Target.RenameExplorerFile(OldPath, NewPath);
    else if (NewMPEG)
      Target.AddExplorerFile(NewPath);
    else
      Target.RemoveExplorerFile(OldPath);
  } else if (NewFolder != Current) {
    if (OldMPEG) Target.RemoveExplorerFile(OldPath);
  } else if (NewMPEG) {
    Target.AddExplorerFile(NewPath);
  }
  Target.UpdateExplorerHeader();
}

void TShellChangeHandler::FolderCreated(const QString& Path) {
  if (Path.isEmpty() || Target.IsClosing()) return;
  Target.RefreshExplorerHeaderFromTree();
}

void TShellChangeHandler::FolderRemoved(const QString& Path) {
  if (!Enabled || Path.isEmpty() || Target.IsClosing()) return;
  Target.RefreshExplorerHeaderFromTree();
}

void TShellChangeHandler::MediaInserted() {
  if (IAudioCDNotify* Notify = Target.GetActiveAudioCDNotify()) Notify->MediaInserted();
}

void TShellChangeHandler::MediaRemoved() {
  if (IAudioCDNotify* Notify = Target.GetActiveAudioCDNotify()) Notify->MediaRemoved();
}
