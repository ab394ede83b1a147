#pragma once
// TShellChangeHandler: what the main window makes of the shell's change notifications (the
// program's one platform::ShellWatcher) and of media changes of the optical drives. It
// decides; the window carries the operations out through IShellChangeTarget.
//
// Only MPEG files (".MP3", ".MP2", any case) concern the explorer list. While the window's
// move, delete and clean-up routines run, notifications are switched off
// (DisableShellNotifications / EnableShellNotifications), except for a created folder. A
// rename (by another program) reaches the quick tag editor whatever view is shown, so that
// what was typed there is written into the file under its new name.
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
  virtual bool IsFolderExplorerCurrent() = 0;
  // The folder the explorer shows.
  virtual QString GetExplorerFolder() = 0;
  // The file the quick tag editor edits while it is shown in a view's side pane; empty
  // otherwise.
  virtual QString GetQuickTagEditorFileName() = 0;
  virtual void CloseQuickTagEditorFile() = 0;
  // A file or folder was renamed or moved: the quick tag editor, shown or not, edits its
  // file where it is now when that is the file (or its folder).
  virtual void QuickTagEditorFileMoved(const QString& OldPath, const QString& NewPath) = 0;
  // The explorer's list: add, remove or rename one file's item, or read it again after the
  // file was written.
  virtual void AddExplorerFile(const QString& FileName) = 0;
  virtual void RefreshExplorerFile(const QString& FileName) = 0;
  virtual void RemoveExplorerFile(const QString& FileName) = 0;
  virtual void RenameExplorerFile(const QString& OldName, const QString& NewName) = 0;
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

  // A non-empty path whose extension is ".MP3" or ".MP2" in any case.
  static bool IsMPEGName(const QString& Path);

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

 public slots:
  void MediaInserted();
  void MediaRemoved();

 private:
  bool ShowsFolderOf(const QString& Path);
  QString ExplorerFolder();

  IShellChangeTarget& Target;
  bool Enabled = true;
};
