#pragma once
// The interfaces through which the windows, frames, tools and data modules of the program
// reach each other without knowing each other's classes. They are plain abstract classes:
// the objects implementing them are owned by their owners (Qt parents, unique_ptr) and an
// interface pointer never owns or frees anything. A caller that may meet an object without
// the interface tests it with dynamic_cast first.
//
// View index: 0 folder explorer, 1 database explorer, 2 playlist view, 255 none.
// View kind:  1 folder explorer, 2 database explorer, 3 playlist view, 0 none.

#include <QString>
#include <QStringList>

#include <functional>

#include "core/PathChanges.h"
#include "playback/PlayerHost.h"

class QAction;
class QWidget;

class TStandardDatabaseDataModule;
class TGeneralDataModule;
class TVantorDataModule;
class TKZRContainer;
class TCapitalizerObject;
class TQuickTagEditorFrame;
class TOquinViewFrame;
class TViewBaseFrame;
class ISelectableList;
class IPlayerList;
struct TItemQuery;

namespace ViewIndex {
inline constexpr int FolderExplorer = 0;
inline constexpr int DatabaseExplorer = 1;
inline constexpr int PlaylistView = 2;
inline constexpr int None = 255;
}  // namespace ViewIndex

namespace ViewKind {
inline constexpr int None = 0;
inline constexpr int FolderExplorer = 1;
inline constexpr int DatabaseExplorer = 2;
inline constexpr int PlaylistView = 3;
}  // namespace ViewKind

// Called once per selected file by IMainForm::ForEachFile with the file's full path and its
// database id (-1 outside the database view); true when the tool accepted the file.
using TForEachFileCallback = std::function<bool(const QString& FileName, int ID)>;

// The main window's services for every other window. Only the main window implements it;
// the players reach the part they need through IPlayerHost.
class IMainForm : public IPlayerHost {
 public:
  virtual ~IMainForm() = default;

  virtual bool IsPlayerBusy() = 0;
  virtual TStandardDatabaseDataModule* GetStandardDataModule() = 0;
  virtual TGeneralDataModule* GetGeneralDataModule() = 0;
  // The list container of the current view; nullptr while no view is open.
  virtual TKZRContainer* GetActiveContainer() = 0;
  // The container of a view index; any other value gives the folder explorer's.
  virtual TKZRContainer* GetContainer(int View) = 0;
  // The current view's list (the active container) as the non-visual modules use it;
  // nullptr while no view is open.
  virtual ISelectableList* GetActiveList() = 0;
  // The "Temporary" folder with a trailing separator, created when missing.
  virtual QString GetTemporaryFolder() = 0;
  virtual QWidget* GetOutlookBar() = 0;
  virtual TCapitalizerObject* GetCapitalizer() = 0;
  virtual bool CheckSelection(bool ShowNoFilesMessage, bool IncludeOgg, bool IncludeMusepack) = 0;
  virtual int GetActiveViewKind() = 0;
  virtual bool ForEachFile(bool IncludeUnavailable, const TForEachFileCallback& Callback) = 0;
  virtual int GetDatabaseViewMode() = 0;
  virtual int GetDatabaseFocusedNodeID() = 0;
  virtual int GetDatabaseFocusedNodeKind() = 0;
  // The current view frame; nullptr while no view is open.
  virtual TViewBaseFrame* GetActiveView() = 0;
  virtual TQuickTagEditorFrame* GetQuickTagEditorFrame() = 0;
  virtual TOquinViewFrame* GetOquinViewFrame() = 0;
  virtual int GetCurrentPlaylistID() = 0;
  // The folder selected in the folder explorer, with a trailing separator.
  virtual QString GetCurrentFolder() = 0;
  // -1 unless the database view is current and shows its library/volume tree.
  virtual int GetSelectedLibraryID() = 0;
  virtual int GetSelectedVolumeID() = 0;
  // ViewIndex::None before the first view is opened.
  virtual int GetActiveViewIndex() = 0;
  virtual bool GetWriteID3v24() = 0;
  // Sets Text to the focused folder or the selected database node's text; leaves it
  // unchanged when there is none.
  virtual void GetSelectedNodeText(QString& Text) = 0;
  virtual QString GetCoverDatabasePath() = 0;
  virtual int GetVolume() = 0;
  virtual QString GetDownloadPicturesPath() = 0;
  virtual void UpdateDatabaseTagMasks() = 0;
  virtual void RefreshDatabaseView() = 0;
  virtual bool RefreshDatabaseItem(int ID) = 0;
  virtual void AddNavigateShortcut(const QString& Caption, const QString& Path) = 0;
  virtual void SetActiveControl(QWidget* Control) = 0;
  virtual void SetStatusText(const QString& Text, int Panel) = 0;
  virtual void ClearTaskShortcuts() = 0;
  virtual void AddTaskShortcut(QAction* Action) = 0;
  virtual void SetHeaderText(const QString& Text) = 0;
  virtual void ClearOutlookSelection() = 0;
  virtual void ExecuteWordPrefs() = 0;
  virtual bool RefreshActiveView() = 0;
  virtual void ApplyQuickTagEditorChanges() = 0;
  // Full paths of the current view's selected, existing files; true when a selected file
  // was missing, which the main window then reports (how many, and which), as the walk of
  // ForEachFile does.
  virtual bool GetSelectedFiles(QStringList& List) = 0;
  virtual void SelectPlaylist(int PlaylistID) = 0;
  virtual void RebuildPlaylistMenus() = 0;
  virtual void RefreshPlaylistList() = 0;
  virtual void NotifyAudioCDForms() = 0;
  virtual void RemoveItemsOutsideScannedFolders() = 0;
  // Copies (Copy) or moves the files of Container's rows named in Files into Folder, as the
  // Copy and Move commands do once their folder is chosen (files of the explorer's list
  // dropped onto a folder of its tree).
  virtual void PutFilesIntoFolder(TKZRContainer* Container, const QStringList& Files, const QString& Folder,
                                  bool Copy) = 0;
  virtual void DisableShellNotifications() = 0;
  virtual void EnableShellNotifications() = 0;
  virtual void RefreshDatabaseSubView() = 0;
  virtual bool IsQuickTagEditorShown() = 0;
  // The program moved or renamed files or folders (each to its new path, a folder with
  // whatever it holds) or deleted them, a batch at once: the quick tag editor, the lists of
  // the open views, every stored playlist and the library's records follow, whichever view
  // the command ran from; the stored ones are written in one transaction each. Every
  // command, tool and wizard that moves, renames or deletes files or folders says so here.
  virtual void PathsChanged(const TPathChanges& Changes) { Q_UNUSED(Changes); }
  // One file or folder moved or renamed.
  void FileRenamed(const QString& OldPath, const QString& NewPath) { PathsChanged(TPathChanges(OldPath, NewPath)); }
  virtual bool GetSharedFlag() = 0;
  virtual void SetSharedFlag(bool Value) = 0;
  virtual void SetRecurseSubDirs(bool Value) = 0;
  virtual void ShowProgressWindow() = 0;
  virtual void SetPlayerStatus(quint8 Kind, const QString& Text) = 0;
  virtual void StartEndTimer() = 0;
  virtual void SetActivePlayerList(int View) = 0;
  // The list the player plays from in a view (ViewIndex); nullptr when that view has none.
  virtual IPlayerList* GetPlayerList(int View) = 0;
  virtual void BuildCUEPointsMenu() = 0;
  virtual void UpdateOquinView() = 0;
  virtual TVantorDataModule* GetVantorDataModule() = 0;
};

// What every view offers the main window.
class IBaseView {
 public:
  virtual ~IBaseView() = default;
  // Rebuilds the view's add-to-playlist menus from the playlists of the standard database.
  virtual void RebuildPlaylistMenus() = 0;
};

// The folder explorer's services.
class IAudioExplorer : public virtual IBaseView {
 public:
  virtual bool IsScanning() = 0;
  virtual TKZRContainer* GetContainer() = 0;
  virtual void UpdateHeaderCaption(bool Recursive) = 0;
  virtual void RefreshSummary() = 0;
  virtual void DisableMoveActions() = 0;
};

// The database explorer's services to its sub-views, tools and the main window.
class IDatabaseExplorer : public virtual IBaseView {
 public:
  virtual TKZRContainer* GetContainer() = 0;
  // The sub-view in the side pane (0..5): 4 the library/volume tree, 5 the quick tag editor.
  virtual int GetViewMode() = 0;
  // Id of the first selected node of the library/volume tree (a library's collection_id, a
  // volume's alias_id, a field value's volume), -1 when nothing is selected there.
  virtual int GetSelectedLibraryID() = 0;
  // 0 library, 1 volume, 2 field value, -1 when nothing is selected.
  virtual int GetSelectedNodeType() = 0;
  virtual void ClearSummary() = 0;
  // Runs an item query into the result list; Reuse runs the last one again.
  virtual void ExecuteQuery(const TItemQuery& Query, bool Reuse) = 0;
  // Fills the summary with the totals of the tracks the query selects.
  virtual void ShowStatistics(const TItemQuery& Query) = 0;
  virtual void EnableFileActions(bool Enabled, int NodeType, int Unused) = 0;
  virtual void Refresh() = 0;
  virtual void ReloadLibraryLists() = 0;
  virtual void UpdateHeaderCaption() = 0;
  virtual void SetSkipQueryRefresh(bool Skip) = 0;
  virtual bool RefreshSelectedItem() = 0;
  virtual void PressAlbumListButton() = 0;
  virtual void PressArtistListButton() = 0;
  virtual void ResetViews() = 0;
};

// A sub-view of the database explorer (album view, custom view, library/volume tree):
// (re)loads itself when shown.
class IExplorerSubView {
 public:
  virtual ~IExplorerSubView() = default;
  virtual void Activate() = 0;
  // The library changed since the sub-view was filled.
  virtual bool Stale() const = 0;
};

// The playlist view's services to its playlist manager.
class IPlaylistViewCallbacks {
 public:
  virtual ~IPlaylistViewCallbacks() = default;
  virtual void ClearCurrentItem() = 0;
  virtual void LoadSelectedPlaylist() = 0;
  virtual void SelectPlaylistInMainWindow() = 0;
  virtual void RefreshPlaylistEntry() = 0;
};

// What every wizard offers.
class IBasicWizard {
 public:
  virtual ~IBasicWizard() = default;
  // The wizard's header texts for the page shown.
  virtual void SetStepTexts(const QString& ToolName, const QString& StepDescription) = 0;
};

// The dynamic tag editor's extra service.
class IDynamicTagEditor : public IBasicWizard {
 public:
  virtual void EnableNext(bool Enabled) = 0;
};

// What a window that embeds the mini player supplies to it.
class IMiniPlayerHost {
 public:
  virtual ~IMiniPlayerHost() = default;
  // The file the mini player is to play.
  virtual QString GetPlayFileName() = 0;
  // Its length in seconds, 0 when the host does not know it.
  virtual int GetPlayLength() = 0;
};

// The standard data module's position tick shows the time texts through it.
class IPlayerTimeDisplay {
 public:
  virtual ~IPlayerTimeDisplay() = default;
  virtual void SetPlayerTimeText(const QString& Elapsed, const QString& Total, const QString& Remaining) = 0;
};

// Each view answers the player's request for the file to play from its own list.
class IPlayerList {
 public:
  virtual ~IPlayerList() = default;
  // The item before the current one becomes current (the first stays current); its path.
  virtual QString GetPreviousFile() = 0;
  // The item after the current one becomes current (the last stays current); its path.
  virtual QString GetNextFile() = 0;
  // The focused item becomes current; its path.
  virtual QString GetFocusedFile() = 0;
  // Seconds of the current item, 0 when none.
  virtual int GetCurrentLength() = 0;
};

// Reads the inserted disc's table of contents into the form.
class IAudioCDReader {
 public:
  virtual ~IAudioCDReader() = default;
  virtual void ReadDisc() = 0;
};

// Windows that show an audio CD learn of media changes through it.
class IAudioCDNotify {
 public:
  virtual ~IAudioCDNotify() = default;
  virtual void MediaRemoved() = 0;
  virtual void MediaInserted() = 0;
  virtual void ProgressCancelled() = 0;
};
