#pragma once
// TShellChangeHandler: what the main window makes of the shell's change notifications (the
// program's one platform::ShellWatcher) and of media changes of the optical drives. It
// decides; the window carries the operations out through IShellChangeTarget.
//
// The files that concern the explorer's list are those its folder scan lists (every audio
// kind the list shows, by the scan's own name test), and the list follows them whatever view
// is shown: coming back to the explorer, the user finds the folder as it is now. While the
// window's move, delete and clean-up routines run, notifications are switched off
// (DisableShellNotifications / EnableShellNotifications), except for a created folder. A
// rename (by another program) reaches the quick tag editor whatever view is shown, so that
// what was typed there is written into the file under its new name. A file written (or
// replaced) by another program reaches every summary that shows it, after the explorer's
// row was read again, so that the summary is built from the row as it is now.
//
// How the main window wires it: implements IShellChangeTarget, creates the handler with
// itself as target and the watcher it shares with the folder tree (and makes sure the
// folder the explorer shows is watched); answers IMainForm's DisableShellNotifications and
// EnableShellNotifications with it; connects TMediaChangeWatcher's signals to
// MediaInserted / MediaRemoved.

#include <QObject>
#include <QString>

class IAudioCDNotify;

namespace platform {
class ShellWatcher;
struct ShellEvent;
}  // namespace platform

// The main window's side of the notifications.
class IShellChangeTarget {
 public:
  virtual ~IShellChangeTarget() = default;
  virtual bool IsClosing() = 0;
  // Whether the explorer's list shows the files of the folder (the folder it shows, or one
  // below it when the list takes the sub-folders' files too).
  virtual bool ExplorerShowsFolder(const QString& Folder) = 0;
  // Whether the explorer's list has a row for the file.
  virtual bool ExplorerListsFile(const QString& FileName) = 0;
  // The file the quick tag editor edits while it is shown in a view's side pane; empty
  // otherwise.
  virtual QString GetQuickTagEditorFileName() = 0;
  virtual void CloseQuickTagEditorFile() = 0;
  // A file or folder was renamed or moved: the quick tag editor, shown or not, edits its
  // file where it is now when that is the file (or its folder).
  virtual void QuickTagEditorFileMoved(const QString& OldPath, const QString& NewPath) = 0;
  // The explorer's list: add, remove or rename one file's item (a rename over a listed
  // file leaves one row, the renamed file's), or read it again after the file was written.
  virtual void AddExplorerFile(const QString& FileName) = 0;
  virtual void RefreshExplorerFile(const QString& FileName) = 0;
  virtual void RemoveExplorerFile(const QString& FileName) = 0;
  virtual void RenameExplorerFile(const QString& OldName, const QString& NewName) = 0;
  // Folders another program made, renamed (or moved) and deleted: the explorer's list, when
  // it shows the sub-folders' files too, lists a new folder's files, takes a renamed folder's
  // rows to the new name and lets a deleted folder's rows go (the list decides whether the
  // folder is one it shows).
  virtual void ExplorerFolderCreated(const QString& Folder) = 0;
  virtual void ExplorerFolderRenamed(const QString& OldPath, const QString& NewPath) = 0;
  virtual void ExplorerFolderRemoved(const QString& Folder) = 0;
  // A file was written, or another renamed over it: the summaries that show it show it as
  // it is now, and so does the quick tag editor when it edits the file and holds nothing
  // typed and not applied (whatever view is shown).
  virtual void FollowChangedFile(const QString& FileName) = 0;
  virtual void UpdateExplorerHeader() = 0;
  // The explorer's header caption as its folder tree gives it (after a folder change).
  virtual void RefreshExplorerHeaderFromTree() = 0;
  // The active window when it shows an audio CD; nullptr otherwise.
  virtual IAudioCDNotify* GetActiveAudioCDNotify() = 0;
};

class TShellChangeHandler : public QObject {
  Q_OBJECT

 public:
  // Watcher: not owned; may be nullptr (then only HandleEvent brings events).
  TShellChangeHandler(IShellChangeTarget& Target, platform::ShellWatcher* Watcher, QObject* Parent = nullptr);

  bool IsEnabled() const { return Enabled; }
  void DisableShellNotifications() { Enabled = false; }
  void EnableShellNotifications() { Enabled = true; }

  void HandleEvent(const platform::ShellEvent& Event);
  void ItemCreated(const QString& Path);
  void ItemDeleted(const QString& Path);
  // A file was written and closed: a copy that made it empty first has filled it now.
  void ItemChanged(const QString& Path);
  void ItemRenamed(const QString& OldPath, const QString& NewPath);
  void FolderCreated(const QString& Path);
  void FolderRemoved(const QString& Path);
  void FolderRenamed(const QString& OldPath, const QString& NewPath);

 public slots:
  void MediaInserted();
  void MediaRemoved();

 private:
  // Whether a file of that path belongs in the explorer's list: a name its scan lists, in
  // the folder it shows (or below it, when it shows the sub-folders' files too).
  bool BelongsInList(const QString& Path);

  IShellChangeTarget& Target;
  bool Enabled = true;
};
