#pragma once
// The database explorer, the second of the main window's three views: on the left one of
// five sub-views (album and artist view, custom field tree, query builder, libraries and
// volumes tree, the quick tag editor), each with its tool bar, on one page of a stacked
// widget, with the renderer panel under them; on the right the result list of the library
// with its quick filter bar and the summary panel. It runs every list query of the
// explorer (item queries as TItemQuery values: conditions on the program's own columns,
// every value bound), answers the sub-views and tools as IDatabaseExplorer and the player
// as IPlayerList, and offers the menus the main window merges.
//
// Commands of the main window and of the action data module are found by their object
// names among the main window's children; one that does not exist is left out of the menus
// and tool bars. Commands of tools this version lacks stay disabled with their tooltip.

#include <QPointer>
#include <functional>
#include <memory>

#include "core/ContainerPlayerList.h"
#include "core/VantorInterfaceUnit.h"
#include "core/ViewBaseFrameUnit.h"
#include "library/DBEQuickFilter.h"
#include "library/DBESummary.h"
#include "library/ItemQuery.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QDialog;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTreeView;
class QToolButton;
class TDBEAlbumViewFrame;
class TCustomQueryFrame;
class TDBECustomViewFrame;
class TDBELibraryVolumeFrame;
class TKZRDBEContainer;
class TKZRSpeedButton;
class TKZRWrapToolBar;
class TQuickTagEditorFrame;
class TRegVantor;
class TSummaryFrame;
struct TKZRNode;
struct TKZRNodeData;

namespace platform {
class ShellWatcher;
}

class TDBEViewBaseFrame : public TViewBaseFrame, public IDatabaseExplorer, public TContainerPlayerList {
  Q_OBJECT

 public:
  // The side pane is never narrower than this while open, and opens at it when it was
  // stored closed.
  static constexpr int OpenSplitterWidth = 350;

  // MainForm: the main window's services; taken from AOwner when not given.
  TDBEViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost, QWidget* ToolsHost,
                    TStandardDatabaseDataModule* StandardModule, TVantorDataModule* LibraryModule,
                    IMainForm* MainForm = nullptr);
  ~TDBEViewBaseFrame() override;

  // ---- IBaseView, IDatabaseExplorer
  void RebuildPlaylistMenus() override;
  TKZRContainer* GetContainer() override;
  int GetViewMode() override { return ViewMode_; }
  int GetSelectedLibraryID() override;
  int GetSelectedNodeType() override;
  void ClearSummary() override;
  void ExecuteQuery(const TItemQuery& Query, bool Reuse) override;
  void ShowStatistics(const TItemQuery& Query) override;
  void EnableFileActions(bool Enabled, int NodeType, int Unused) override;
  void Refresh() override;
  void ReloadLibraryLists() override;
  void UpdateHeaderCaption() override;
  void SetSkipQueryRefresh(bool Skip) override { SkipQueryRefresh_ = Skip; }
  bool RefreshSelectedItem() override;
  void PressAlbumListButton() override;
  void PressArtistListButton() override;
  void ResetViews() override;

  // ---- IPlayerList: answered from the file list
  TKZRContainer* PlayerContainer() override;

  TKZRDBEContainer* Container() const { return Container_.get(); }
  // The rows of the last list query appended with mix-entry search rows.
  void ExecuteMixQuery(const TItemQuery& Query);
  // The query the list was last filled from (what a reuse runs again); empty when none.
  const TItemQuery& LastQuery() const { return LastQuery_; }
  bool HasLastQuery() const { return HasLastQuery_; }

  // ---- For the main window
  void SetupOutlookTasks();
  void SaveSplitterWidth();
  void UpdateSummary();
  void RefreshView();
  // The sub-view shown is filled again when the library changed since it was filled
  // (another window or command added, removed or edited tracks), keeping its place.
  void FollowLibraryChanges();
  void SyncSelectedTags();
  void RereadSelectedTags();
  int GetTreeLibraryID();
  int GetTreeVolumeID();
  QString GetSelectedNodeText();
  void RefreshItem(int TrackID);
  // The selected rows read again from their library records (after an editor saved them);
  // rows that no longer match the list's query go, and the query runs again.
  void RefreshSelectedRows();
  // Another program changed FileName: a summary that shows it (the one selected row) shows
  // it as it is now.
  void FollowFileChange(const QString& FileName);
  // The program's change notifications (not owned; may be nullptr): the folder of the file
  // the summary shows is watched while it shows it, so that its changes reach the summary.
  void SetWatcher(platform::ShellWatcher* Watcher);
  // The album picture of an audio-CD track: the volume's first stored picture of the album.
  void LoadAlbumPicture(qint64 VolumeID, const QString& Album);
  // The list counts as the window's active control (what the summary and "Remove From
  // Database" act on) after it took the focus or a click, until the side pane takes it.
  bool ListIsActive() const { return ListActive_; }
  void SetListActive(bool Active) { ListActive_ = Active; }

  // ---- Panes
  bool SummaryShown() const;
  void SetSummaryShown(bool Shown);
  void SetQuickFilterShown(bool Shown);
  // The page that holds the quick tag editor while mode 5 is shown.
  QWidget* QuickTagEditorPage;

  // The double-click action (setting "Action" under DBE): 0 play, 1 advanced tag editor,
  // 2 tag synchronisation, 3 customisable tag removal, 4 edit database items, 5 dynamic tag
  // editor, 6 enqueue.
  int DblClickAction = 0;
  void ReadViewOptions() override;
  // Set by the main window to force the next single-item summary.
  bool SummaryRefresh = false;
  QString ActiveField;
  TDBEQuickFilter QuickFilter;
  // Runs a modal dialog; tests replace it.
  std::function<int(QDialog&)> RunModal;

  // ---- Controls and commands
  QTreeView* DBEListView;
  QStackedWidget* SubViewStack;
  QWidget* SplitterrmPanel;
  QWidget* ViewsPanel;
  QWidget* OquinrmPanel;
  QWidget* FilterFECaptionPanel;
  QComboBox* FilterComboBox;
  QButtonGroup* FilterButtons;
  QComboBox* ConditionComboBox;
  TSummaryFrame* SummaryFrame;
  TDBEAlbumViewFrame* DBEAlbumViewFrame1;
  TDBECustomViewFrame* DBECustomViewFrame1;
  TCustomQueryFrame* CustomQueryFrame1;
  TDBELibraryVolumeFrame* DBELibraryVolumeFrame1;
  QToolBar *AlbumViewToolBar, *CustomViewToolBar, *CustomQueryToolBar, *AdvancedViewToolBar;
  TKZRWrapToolBar* QTEToolBar;
  TKZRSpeedButton *AlbumViewKZRSpeedButton, *CustomViewKZRSpeedButton, *SearchKZRSpeedButton,
      *AdvancedViewKZRSpeedButton, *QuickTaggerViewKZRSpeedButton;
  TKZRSpeedButton *SummarySpeedButton, *ShortCutSpeedButton, *FoldersSpeedButton, *QFilterSpeedButton;
  QMenu *HeaderPopupMenu, *ListViewPopupMenu, *NormalViewPopupMenu, *FileEmbedMenu, *EditEmbedMenu, *ToolsEmbedMenu,
      *PlayEmbedMenu, *DeleteTagsPopupMenu, *PlaylistsPopupMenu, *AddItemsPopupMenu, *BrowseByPopupMenu,
      *ReportPopupMenu, *miPlaylists;
  QAction *actNewCollection, *actDelete, *actConnectDatabase, *actNewDB, *actCustomSQL, *actRefresh, *actMoveUp,
      *actMoveDown, *actWipeTags, *actSaveDBQuery, *actLoadDBQuery, *actClearDBQ, *actRemapFilename,
      *actReadAliasContents, *actDBLClick, *actCreatePlaylist, *actNormalViewProperties, *actCollectionProperties,
      *actAliasProperties, *actBrowseArtistListView, *actBrowseAlbumListView, *actBrowseGenreListView, *actAlbumView,
      *actCustomView, *actSearchView, *actLibraryVolumeView, *actQuickTagEditor, *actSynchronizeVolume,
      *actSearchInMixedTracks;
  QToolButton* RefreshToolButton;  // "Refresh": forgets the list query, then refreshes

 public slots:
  void SwitchSubView(int Mode);
  void actRefreshExecute();
  void ToolButton6Click();
  void actDeleteExecute();
  void actMoveUpExecute();
  void actMoveDownExecute();
  void actDBLClickExecute();
  void actRemapFilenameExecute();
  void actReadAliasContentsExecute();
  void BrowseExecute(const QString& Column);
  void actNewCollectionExecute();
  void actCreatePlaylistExecute();
  void actNormalViewPropertiesExecute();
  void actCollectionPropertiesExecute();
  void actAliasPropertiesExecute();
  void actSynchronizeVolumeExecute();
  void actConnectDatabaseExecute();
  void actNewDBExecute();
  // The query builder's commands: run its queries, save, load and clear its criteria.
  void actCustomSQLExecute();
  void actSaveDBQueryExecute();
  void actLoadDBQueryExecute();
  void actClearDBQExecute();
  void ConditionComboBoxChange(int Index);
  void FilterButtonClick(int Key);
  void SummaryFrameRenameSpeedButtonClick();
  void DBEListViewChange();
  void SplitterrmPanelResize() override;
  void FilterFECaptionPanelBtnClick();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Shown again after another view: what changed in the library meanwhile shows.
  void showEvent(QShowEvent* Event) override;

 private:
  // The settings store: the standard module's, else the library module's.
  TRegVantor* SettingsStore() const override;
  void BuildActions();
  void BuildUi();
  void BuildSubViews();
  void BuildFilterBar(QWidget* Parent);
  void BuildMenus();
  void ReadSettings();
  void LoadQuickTagEditor();
  // Loads the list from the query with the progress window; the quick filter follows.
  void LoadList(const TItemQuery& Query);
  void FillFromResultSet();
  void ShowSummaryLines(const TDBESummaryLines& Lines);
  void ShowSingleItem(TKZRNode* Node);
  // The one audio file of the selection; true when its file is there.
  bool ShowAudioFile(TKZRNode* Node, const QString& FullPath);
  void WatchShownFolder();
  void ShowSelection(int Count);
  void ApplyCommandStates();
  // Enables or disables the commands of these names, in order (a later state of a name wins).
  void SetCommandsEnabled(const std::vector<std::pair<QString, bool>>& States);
  QList<qint64> SelectedTrackIDs() const;
  void ReportFailure(const QString& What, const QString& Why) const;
  IExplorerSubView* SubViewOf(int Mode) const;
  QWidget* PageOf(int Mode) const;
  // Re-reads the selected existing files into their records; false when nothing was kept.
  bool RereadSelected(const QString& ProgressText);
  // Connects the library module to File (a checked library file) and reloads every list.
  void OpenLibraryFile(const QString& File);

  IMainForm* MainForm_;
  int ViewMode_ = 0;
  TItemQuery LastQuery_;
  bool HasLastQuery_ = false;
  bool SkipQueryRefresh_ = false;
  bool ListActive_ = false;
  std::unique_ptr<TKZRDBEContainer> Container_;
  QPointer<TQuickTagEditorFrame> Editor_;
  QPointer<platform::ShellWatcher> Watcher_;  // may end before the view
  QString WatchedFolder_;
};
