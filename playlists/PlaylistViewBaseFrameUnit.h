#pragma once
// The playlist view, the third of the main window's views: on the left the playlist
// manager (the stored playlists as cards) or the main window's quick tag editor, with the
// renderer panel below; on the right the items of the playlist chosen in the manager, in a
// file list driven by TKZRPLSContainer, with the summary panel below it. It answers the
// player as IPlayerList and its manager and list model as IPlaylistViewCallbacks.
//
// Every command that changes the shown playlist's items or order writes the entries it
// touched to the standard database at once (RefreshPlaylistEntry); a failed write is
// reported by the data module and the playlist stays as it is in memory.
//
// Commands of the main window, of the action data module and of the manager are found by
// their object names; one that does not exist is left out of the menus and tool bars.

#include <QPointer>
#include <functional>
#include <memory>

#include "core/ContainerPlayerList.h"
#include "core/LogClassUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "core/ViewBaseFrameUnit.h"

class QAction;
class QMenu;
class QSplitter;
class QTreeView;
class TKZRPLSContainer;
class TKZRSpeedButton;
class TKZRWrapToolBar;
class TPlaylistEx;
class TPlaylistManagerPlaylistFrame;
class TQuickTagEditorFrame;
class TRegVantor;
class TSummaryFrame;

class TPlaylistViewBaseFrame : public TViewBaseFrame,
                               public IBaseView,
                               public TContainerPlayerList,
                               public IPlaylistViewCallbacks {
  Q_OBJECT

 public:
  // Left pane modes.
  static constexpr int PaneManager = 0;
  static constexpr int PaneQuickTagEditor = 5;

  // MainForm: the main window's services; taken from AOwner when not given.
  TPlaylistViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost, QWidget* ToolsHost,
                         TStandardDatabaseDataModule* StandardModule, TVantorDataModule* LibraryModule,
                         IMainForm* MainForm = nullptr);
  ~TPlaylistViewBaseFrame() override;

  // ---- IBaseView
  void RebuildPlaylistMenus() override {}  // the manager's cards are the playlists here

  // ---- IPlayerList: answered from the file list
  TKZRContainer* PlayerContainer() override;

  // ---- IPlaylistViewCallbacks
  void ClearCurrentItem() override;
  void LoadSelectedPlaylist() override;
  void SelectPlaylistInMainWindow() override;
  // Writes what changed of the shown playlist and refreshes its card in the manager.
  void RefreshPlaylistEntry() override;

  // ---- The view's operations for the main window
  TKZRPLSContainer* Container() const { return Container_.get(); }
  TPlaylistManagerPlaylistFrame* Manager() const { return PlaylistManagerPlaylistFrame1; }
  // Shows the playlist with that ID in the list (-1 or an unknown ID: none).
  void ShowPlaylist(qint32 ID);
  // The ID of the playlist shown, -1 when none.
  qint32 ShownPlaylistID() const;
  void UpdateHeaderCaption();
  void UpdateSummary();
  void SetupOutlookTasks();
  void SaveSplitterWidth();
  void ReadPlayingItemTags();
  // Adds the audio files among the dropped paths (folders and other files are ignored).
  void DropFiles(const QStringList& Paths);

  // ---- Panes, for the main window's toggles.
  int LeftPaneMode() const { return LeftPaneMode_; }
  int OquinRestoreHeight() const { return Pane_.OquinRestoreHeight; }
  bool SummaryShown() const;
  void SetSummaryShown(bool Shown);

  // The setting "Action" under "Playlist Manager": 0 play, 1 advanced tag editor, 2 tag
  // synchroniser, 3 wipe tags, 4 dynamic tag editor, 5 enqueue to the external player.
  int DblClickAction = 0;
  void ReadViewOptions() override;
  // Makes the next summary refresh show the single selected item again.
  bool ForceSummary = false;

  // ---- Controls and commands
  QWidget* ContainerPanel;
  QWidget* ContainerRightPanel;
  QTreeView* PlaylistExplorerContentsListView;
  QMenu* HeaderPopupMenu;
  QMenu* ContentsPopupMenu;
  QMenu* FileEmbedMenu;
  QMenu* EditEmbedMenu;
  QMenu* ToolsEmbedMenu;
  QMenu* PlayEmbedMenu;
  QMenu* DeleteTagsPopupMenu;
  TSummaryFrame* SummaryFrame;
  QWidget* SplitterrmPanel;
  QWidget* LeftPagesPanel;
  QWidget* OquinrmPanel;
  TKZRWrapToolBar* QTEToolBar;
  TPlaylistManagerPlaylistFrame* PlaylistManagerPlaylistFrame1;
  TKZRSpeedButton* PlaylistsKZRSpeedButton;
  TKZRSpeedButton* QuickTagViewKZRSpeedButton;
  TKZRSpeedButton* SummarySpeedButton;
  TKZRSpeedButton* ShortCutSpeedButton;
  TKZRSpeedButton* FoldersSpeedButton;
  QAction *actDeleteSelection, *actRandomizeList, *actMoveUp, *actMoveDown, *actRemoveDeadFiles, *actWipeTags,
      *actRemapFile, *actDBLClick, *actDelete, *actQuickTagEditor, *actPlaylists, *actReadAllUnreadTags;

  // How "Remap Filename..." asks for the new path of the selected file; false when
  // cancelled. By default the dialogs seam's open-file chooser.
  std::function<bool(const QString& OldPath, QString& NewPath)> ChooseRemapPath;

 public slots:
  void actDeleteSelectionExecute();
  void actRemoveDeadFilesExecute();
  void actRandomizeListExecute();
  void actMoveUpExecute();
  void actMoveDownExecute();
  void actRemapFileExecute();
  void actDBLClickExecute();
  void actWipeTagsExecute();
  void actDeleteExecute();
  void actQuickTagEditorExecute();
  void actPlaylistsExecute();
  void actReadAllUnreadTagsExecute();
  void PlaylistExplorerContentsListViewChange();
  void PlaylistExplorerContentsListViewClick();
  void SummaryFrameSummaryPanelBtnClick();
  void SummaryFrameRenameSpeedButtonClick();
  void SplitterrmPanelResize() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QAction* ManagerAction(const QString& Name) const;
  // Whether the main window's keyboard focus is in the file list.
  bool ListHasFocus() const;
  void UpdateMoveActions();
  void ShowSingleItem();
  void ShowSelection(int Count);
  void BuildUi();
  void BuildMenus();
  void ReadSettings();
  bool RenameSelected(const QString& OldPath, const QString& NewPath);
  // The end of Remove Unavailable Files: the busy sign goes, and the user hears what was
  // removed, or that nothing was unavailable.
  void UnavailableRemoved(const QStringList& Files, bool Applied);

  IMainForm* MainForm_;
  int LeftPaneMode_ = -1;
  QPointer<QWidget> LeftPage_;
  std::unique_ptr<TKZRPLSContainer> Container_;
  QPointer<TQuickTagEditorFrame> Editor_;
  TPlaylistEx* Shown_ = nullptr;
  bool LookingForUnavailable_ = false;  // Remove Unavailable Files runs: the busy cursor is set
  TLogClass Log_;
};
