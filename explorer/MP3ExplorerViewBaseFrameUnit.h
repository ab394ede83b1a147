#pragma once
// The folder explorer, the first of the main window's three views: the folder pane or the
// quick tag editor on the left with the renderer panel below them, and on the right the
// file list of the scanned folder with its quick filter bar and the summary panel. It
// answers the main window as IAudioExplorer and the player as IPlayerList.
//
// Commands of the main window and of the action data module are found by their object
// names among the main window's children; one that does not exist is left out of the
// menus and tool bars, and a double-click action whose command is missing does nothing.

#include <QPointer>
#include <functional>
#include <memory>

#include "core/ContainerPlayerList.h"
#include "core/LogClassUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "core/ViewBaseFrameUnit.h"

class QAction;
class QComboBox;
class QMenu;
class QSplitter;
class QTreeView;
class QToolButton;
class TAudioExplorerTreeFrame;
class TKZRMP3Container;
class TKZRSpeedButton;
class TKZRWrapToolBar;
class TQuickTagEditorFrame;
class TRegVantor;
class TSummaryFrame;

namespace platform {
class ShellWatcher;
}

class TMP3ExplorerViewBaseFrame : public TViewBaseFrame, public IAudioExplorer, public TContainerPlayerList {
  Q_OBJECT

 public:
  // Left page kinds.
  static constexpr int PageNone = -1;
  static constexpr int PageFolders = 0;
  static constexpr int PageQuickTagEditor = 5;

  // MainForm: the main window's services; taken from AOwner when not given. Watcher: the
  // program's change notifications for the folder pane (not owned; may be nullptr).
  TMP3ExplorerViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost, QWidget* ToolsHost,
                            TStandardDatabaseDataModule* StandardModule, TVantorDataModule* LibraryModule,
                            IMainForm* MainForm = nullptr, platform::ShellWatcher* Watcher = nullptr);
  ~TMP3ExplorerViewBaseFrame() override;

  // ---- IBaseView, IAudioExplorer
  void RebuildPlaylistMenus() override;
  bool IsScanning() override;
  TKZRContainer* GetContainer() override;
  void UpdateHeaderCaption(bool Recursive) override;
  void RefreshSummary() override;
  void DisableMoveActions() override;

  // ---- IPlayerList: answered from the file list
  TKZRContainer* PlayerContainer() override;

  TKZRMP3Container* Container() const { return Container_.get(); }
  // The folder selected in the folder pane (empty when none).
  QString GetCurrentFolder() const;
  // The header for the current list, not recursive.
  void RefreshHeaderCaption();
  // Fills the main window's task group with this view's tasks.
  void SetupOutlookTasks();
  // Stores the left pane's width as "MP3EW".
  void SaveSplitterWidth();
  // The summary of the selection; from the list's events and from the main window.
  void UpdateSummary();
  // Another program changed FileName and its row was read again: a summary that shows it
  // (the one selected row) shows it as it is now.
  void FollowFileChange(const QString& FileName);

  // ---- Panes, for the main window's toggles.
  int LeftPageKind() const { return LeftPageKind_; }
  bool SummaryShown() const;
  // The summary 128 pixels high, or 0.
  void SetSummaryShown(bool Shown);
  void SetQuickFilterShown(bool Shown);

  // The double-click action (setting "Action" under MP3E): 0 play, 1 advanced tag editor,
  // 2 rename wizard, 3 synchronise tags, 4 remove tags, 5 dynamic tag editor, 6 enqueue.
  int DblClickAction = 0;
  void ReadViewOptions() override;
  // Set by the main window to force the next single-item summary.
  bool SummaryRefresh = false;
  QString FilterLetter() const { return FilterLetter_; }

  // ---- Controls and commands
  QTreeView* MP3ExplorerListView;
  QMenu* HeaderPopupMenu;
  QMenu* ListviewPopupMenu;
  QMenu* FileEmbedMenu;
  QMenu* EditEmbedMenu;
  QMenu* ToolsEmbedMenu;
  QMenu* PlayEmbedMenu;
  QMenu* DeleteTagsPopupMenu;
  QMenu* miPlaylists;
  QMenu* PlaylistsPopupMenu;
  TAudioExplorerTreeFrame* AudioExplorerTreeFrame1;
  TSummaryFrame* SummaryFrame;
  QWidget* SplitterrmPanel;
  QWidget* LeftPagesPanel;
  QWidget* OquinrmPanel;
  QWidget* FilterFECaptionPanel;
  QComboBox* FilterComboBox;
  TKZRWrapToolBar* QTEToolBar;
  TKZRSpeedButton* FolderViewKZRSpeedButton;
  TKZRSpeedButton* QuickTagViewKZRSpeedButton;
  TKZRSpeedButton* SummarySpeedButton;
  TKZRSpeedButton* ShortCutSpeedButton;
  TKZRSpeedButton* FoldersSpeedButton;
  TKZRSpeedButton* QFilterSpeedButton;
  // Over the empty list of a folder whose audio files are all in its sub-folders.
  QWidget* SubFolderHint;
  QAction *actMoveUp, *actMoveDown, *actWipeTags, *actDBLClick, *actFolderView, *actQuickTagEditor;

 public slots:
  void _MP3ExplorerListViewChange();
  void _MP3ExplorerListViewClick();
  void actDBLClickExecute();
  void SummaryFrameRenameSpeedButtonClick();
  void SummaryFrameSummaryPanelBtnClick();
  void actWipeTagsExecute();
  void actMoveUpExecute();
  void actMoveDownExecute();
  void actFolderViewExecute();
  void actQuickTagEditorExecute();
  void FilterHandler(const QString& Letter);
  void FilterFECaptionPanelBtnClick();
  void SplitterrmPanelResize() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void UpdateMoveActions();
  void ShowSingleItem();
  void ShowSelection(int Count);
  void BuildUi();
  // Fills the menus and tool bars once, from the commands that exist at creation.
  void BuildMenus();
  void BuildFilterBar(QWidget* Parent);
  void ReadSettings();

  IMainForm* MainForm_;
  QString FilterLetter_ = QStringLiteral("*");
  int LeftPageKind_ = PageNone;
  QPointer<QWidget> LeftPage_;
  std::unique_ptr<TKZRMP3Container> Container_;
  QPointer<TQuickTagEditorFrame> Editor_;
  QString RecycleFolder_;
  TLogClass Log_;
};
