#pragma once
// The folder pane of the audio-file explorer: a tree of folders whose selected folder is
// loaded into the explorer's file list, with the folder commands around it.

#include <QWidget>

class IAudioExplorer;
class IMainForm;
class QAction;
class QMenu;
class QToolBar;
class QTreeView;
class TFolderTreeModel;

namespace platform {
class ShellWatcher;
}

class TAudioExplorerTreeFrame : public QWidget {
  Q_OBJECT

 public:
  // Watcher: the program's change notifications (not owned); RecycleFolder: the program's
  // recycle folder, shown as a root of its own.
  TAudioExplorerTreeFrame(QWidget* Owner, platform::ShellWatcher* Watcher, const QString& RecycleFolder);
  ~TAudioExplorerTreeFrame() override;

  // Called on the main window's first activation: browses to the setting "LastPath" (under
  // MP3E) or selects the first root, and reads that folder: its names at once, its files
  // while the window is in use. With DeferLoad the folder is only selected, and
  // LoadStartFolder reads it (the window does so once it is on screen).
  void Initialize(IMainForm* MainForm, IAudioExplorer* Explorer, bool DeferLoad = false);
  // Reads the folder Initialize selected. Nothing when it ran already, or when a folder has
  // been loaded since.
  void LoadStartFolder();
  void RefreshHeader();
  // The folder last loaded, with a trailing "/"; empty when none.
  QString CurrentFolder() const { return CurrentFolder_; }
  // Selects Folder in the tree (reading the folders on the way); false when no root holds it.
  bool BrowseTo(const QString& Folder);
  QString SelectedPath() const;
  TFolderTreeModel* Model() const { return Model_; }

  QTreeView* AFEShellTree;
  QToolBar* ToolBar1;
  QMenu* TreeViewPopupMenu;
  class TKZRFolderDialog* KZRFolderDialog;
  QAction *actRefresh, *actRenameFolder, *actDeleteFolder, *actRecurse, *actCopyFolder, *actMoveFolder,
      *actNewFolder, *actExplore, *actNewShortCut, *actCreateSinglePlaylist, *actCreateRecursePlaylist,
      *actToggleRecurseScan, *actDownloadCover;

 public slots:
  void AFEShellTreeChange();
  void actRefreshExecute();
  void actRenameFolderExecute();
  void actDeleteFolderExecute();
  void actRecurseExecute();
  void actNewFolderExecute();
  void actExploreExecute();
  void actDownloadCoverExecute();
  void actToggleRecurseScanExecute();
  void actCopyFolderExecute();
  void actMoveFolderExecute();
  void actNewShortCutExecute();
  // Clears the status text a folder drag over the tree put up.
  void AFEShellTreeEndDrag();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QString FolderToLoad() const;
  void EnableFolderActions();
  // Copies or moves the selected folder into one the user picks; an existing entry there
  // is never replaced (the newcomer gets a free name).
  void CopyOrMoveFolder(const QString& Operation);
  // Puts Source into Target by Operation ("COPY"/"MOVE"), renaming on collision; a folder
  // is never put into itself. Failures are shown.
  void PutFolder(const QString& Operation, const QString& Source, const QString& Target);
  // A drag over the tree's viewport: accepted or refused; a folder or the list's files dropped.
  bool HandleDrag(class QDropEvent* Event, bool Drop);
  // The files a drag carries when every one of them is a row of the explorer's list;
  // empty otherwise.
  QStringList ListFilesOf(const class QMimeData* Data) const;
  // Makes a playlist named after the selected folder (a free "name(n)" when taken) of the
  // folder's audio files; a folder without any makes none.
  void CreatePlaylistOfFolder(bool Recursive);
  void Load(const QString& Folder, bool Recursive);
  // Ends a load; a folder selected while it ran is loaded next.
  void EndLoad();
  // The end of a folder's load, once its list holds every row: the status text goes and
  // the header counts them all.
  void FolderListed();
  // Another program renamed or moved a folder: the folder selected, or the one holding it,
  // stays selected under its new name, without a load (the list follows by itself).
  void FolderRenaming(const QString& OldPath, const QString& NewPath);
  void FolderRenamed(const QString& OldPath, const QString& NewPath);
  // Another program deleted the folder selected, or one holding it: the nearest folder
  // above it that is still there is selected and listed, never a neighbour the selection
  // would pass to.
  void FolderRemoving(const QString& Path);
  void FolderRemoved(const QString& Path);
  // Lists the folder selected after another program's change moved the selection: its rows
  // are read while the window is in use, and a damaged tag among them is told in the status
  // bar (the user did not open that folder, and may be in another view).
  void ListFollowedFolder();
  // The setting "LastPath" under MP3E; empty when it cannot be read.
  QString LastPath() const;

  IMainForm* MainForm_ = nullptr;
  IAudioExplorer* Explorer_ = nullptr;
  TFolderTreeModel* Model_;
  QString RecycleFolder_;
  QString CurrentFolder_;
  bool Loading_ = false;
  bool SkipChange_ = false;          // the selection changes without a load (right click)
  bool ChangedWhileLoading_ = false;  // another folder was selected during a load
  bool LoadedRecursive_ = false;      // how the current folder was loaded
  bool FillInBackground_ = false;     // the next load reads its rows while the window is in use
  bool QuietNextLoad_ = false;        // the next load tells damaged tags in the status bar
  bool StartFolderPending_ = false;   // Initialize selected a folder that no load has read yet
  bool MenuFlag_ = false;      // set by the right-click menu; no drag starts meanwhile
  bool DragRefused_ = false;   // the current mouse press may not start a drag
  QStringList DraggedListFiles_;  // the list's files the current drag carries
  QString RenamedSelection_;      // the folder selected when its rename began
  bool SkipBeforeRename_ = false;  // SkipChange_ as the rename found it
  QString RemovedSelection_;       // the folder selected when its deletion began
  bool SkipBeforeRemoval_ = false;  // SkipChange_ as the deletion found it
};
