#pragma once
// The application's main window. It owns, for the whole run, the data modules, the
// capitalizer, the views, the one quick tag editor and the cue points handler; it shows one
// view at a time in its client area, merges that view's menus into its menu bar and hosts
// its tool bars. Every other window reaches it through IMainForm only.
//
// Its work is split over several files of the same class: life cycle and layout here,
// view switching (VantorMainFormViews.cpp), the IMainForm services
// (VantorMainFormServices.cpp) and the panes, links and notifications
// (VantorMainFormPanes.cpp).

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "core/VantorInterfaceUnit.h"
#include "mainwindow/ShellChangeHandler.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class TCapitalizerObject;
class TCollapsiblePanel;
class TControlBar;
class TCUEPointsHandler;
class TFitScrollArea;
class TKZRElidedLabel;
class TScreenFit;
struct TKZRNodeData;
class TGeneralDataModule;
class TLogClass;
class TMainFormFolderView;
class TMainFormView;
class TPlaylistViewBaseFrame;
class TActionDataModule;
class TMainFormCommands;
class TMediaChangeWatcher;
class TOutlookBar;
class TPlayerControls;
class TTrayIconController;
class TQuickTagEditorFrame;
class TVantorDataModule;

namespace platform {
class RegistryBatch;
class ShellWatcher;
struct ShellEvent;
}  // namespace platform

// What start-up hands the window for its modules; tests put in their own probes.
struct TMainFormStartup {
  TStandardDatabaseStartup Standard;
  TVantorDataModuleStartup Library;
};

class TVantorMainForm : public QMainWindow,
                        public IMainForm,
                        public IPlayerTimeDisplay,
                        public IShellChangeTarget {
  Q_OBJECT

 public:
  static constexpr int kDefaultWidth = 790;
  static constexpr int kDefaultHeight = 590;
  static constexpr int kShortcutPaneWidth = 121;
  static constexpr int kSummaryHeight = 128;
  // A shown window that has not been painted this long after its first activation (out of
  // sight) reads its last folder all the same.
  static constexpr int kStartFolderPaintWaitMs = 5000;

  // The caption, which is also the application's title while the window exists.
  static QString MainCaption();  // "Vantor2 v1.21"

  // Creates the modules and the folder explorer. A standard database that cannot be used
  // raises TStandardDatabaseFatalError (its message has been shown): start-up ends then.
  explicit TVantorMainForm(QWidget* parent = nullptr, TMainFormStartup Startup = {});
  ~TVantorMainForm() override;

  // Restores the window if it is minimised and brings it to the front.
  void BringToFront();

  // ---- Window operations the views and modules call directly
  // Status panel 1 := the text of activity 0-8; other values change nothing.
  void SetActivityStatus(int Activity);
  // The size text: megabytes, or gigabytes from 1000 megabytes on (64-bit sizes).
  static QString FormatSize(qint64 Size);
  // Runs the first activation now (normally on the window's first activation event). The
  // folder explorer's last folder is read after it, once the window has been painted (at
  // once when the window is not shown).
  void FirstActivation();
  // The first activation has run to its end: the window shows its last view, whole.
  bool FirstActivationDone() const { return FirstActivationDone_; }
  // The player's time label; mode 0 remaining/total, 1 elapsed/total, 2 elapsed/remaining.
  int PlayerTimeMode() const;
  void SetPlayerTimeMode(int Mode);
  // Runs after the preferences dialog closed with OK: the views, tray, player, CD-audio
  // drive and shortcuts take the new settings.
  void ApplyPreferences();
  // Shell change notifications as the watcher delivers them.
  void HandleShellEvent(const platform::ShellEvent& Event);
  // An optical medium was inserted or removed.
  void HandleMediaChange(bool Inserted);
  bool ShellNotificationsEnabled() const;
  // The view the window created for an index; nullptr before it was created.
  TMainFormView* View(int Index) const;
  // The change watcher that feeds the folder tree and the window.
  platform::ShellWatcher* ShellWatcher() const { return SHChangeNotify; }
  // The outlook bar's marked item of its view group; -1 when none.
  int MarkedOutlookItem() const { return MarkedOutlookItem_; }

  // ---- IMainForm
  bool IsPlayerBusy() override;
  TStandardDatabaseDataModule* GetStandardDataModule() override;
  TGeneralDataModule* GetGeneralDataModule() override;
  TKZRContainer* GetActiveContainer() override;
  TKZRContainer* GetContainer(int View) override;
  ISelectableList* GetActiveList() override;
  QString GetTemporaryFolder() override;
  QWidget* GetOutlookBar() override;
  TCapitalizerObject* GetCapitalizer() override;
  bool CheckSelection(bool ShowNoFilesMessage, bool IncludeOgg, bool IncludeMusepack) override;
  int GetActiveViewKind() override;
  bool ForEachFile(bool IncludeUnavailable, const TForEachFileCallback& Callback) override;
  int GetDatabaseViewMode() override;
  int GetDatabaseFocusedNodeID() override;
  int GetDatabaseFocusedNodeKind() override;
  TViewBaseFrame* GetActiveView() override;
  TQuickTagEditorFrame* GetQuickTagEditorFrame() override;
  TOquinViewFrame* GetOquinViewFrame() override;
  int GetCurrentPlaylistID() override;
  QString GetCurrentFolder() override;
  int GetSelectedLibraryID() override;
  int GetSelectedVolumeID() override;
  int GetActiveViewIndex() override;
  bool GetWriteID3v24() override;
  void GetSelectedNodeText(QString& Text) override;
  QString GetCoverDatabasePath() override;
  int GetVolume() override;
  QString GetDownloadPicturesPath() override;
  void ProcessMessages() override;
  void UpdateDatabaseTagMasks() override;
  void RefreshDatabaseView() override;
  bool RefreshDatabaseItem(int ID) override;
  void AddNavigateShortcut(const QString& Caption, const QString& Path) override;
  void SetActiveControl(QWidget* Control) override;
  void SetStatusText(const QString& Text, int Panel) override;
  void ClearTaskShortcuts() override;
  void AddTaskShortcut(QAction* Action) override;
  void SetHeaderText(const QString& Text) override;
  void ClearOutlookSelection() override;
  void ExecuteWordPrefs() override;
  bool RefreshActiveView() override;
  void ApplyQuickTagEditorChanges() override;
  bool GetSelectedFiles(QStringList& List) override;
  void SelectPlaylist(int PlaylistID) override;
  void RebuildPlaylistMenus() override;
  void RefreshPlaylistList() override;
  void NotifyAudioCDForms() override;
  void RemoveItemsOutsideScannedFolders() override;
  void PutFilesIntoFolder(TKZRContainer* Container, const QStringList& Files, const QString& Folder,
                          bool Copy) override;
  void DisableShellNotifications() override;
  void EnableShellNotifications() override;
  void RefreshDatabaseSubView() override;
  bool IsQuickTagEditorShown() override;
  void PathsChanged(const TPathChanges& Changes) override;
  bool GetSharedFlag() override;
  void SetSharedFlag(bool Value) override;
  void SetRecurseSubDirs(bool Value) override;
  void ShowProgressWindow() override;
  void SetPlayerStatus(quint8 Kind, const QString& Text) override;
  void StartEndTimer() override;
  void SetActivePlayerList(int View) override;
  void TrackEnded() override;
  void NotifyStreamEnded() override;
  IPlayerList* GetPlayerList(int View) override;
  void BuildCUEPointsMenu() override;
  void UpdateOquinView() override;
  TVantorDataModule* GetVantorDataModule() override;
  int GetCurrentCDID() override;

  // ---- IPlayerTimeDisplay
  void SetPlayerTimeText(const QString& Elapsed, const QString& Total, const QString& Remaining) override;

  // ---- IShellChangeTarget
  bool IsClosing() override { return Closing_; }
  bool ExplorerShowsFolder(const QString& Folder) override;
  bool ExplorerListsFile(const QString& FileName) override;
  QString GetQuickTagEditorFileName() override;
  void CloseQuickTagEditorFile() override;
  void QuickTagEditorFileMoved(const QString& OldPath, const QString& NewPath) override;
  void AddExplorerFile(const QString& FileName) override;
  void RefreshExplorerFile(const QString& FileName) override;
  void RemoveExplorerFile(const QString& FileName) override;
  void RenameExplorerFile(const QString& OldName, const QString& NewName) override;
  void ExplorerFolderCreated(const QString& Folder) override;
  void ExplorerFolderRenamed(const QString& OldPath, const QString& NewPath) override;
  void ExplorerFolderRemoved(const QString& Folder) override;
  void FollowChangedFile(const QString& FileName) override;
  void UpdateExplorerHeader() override;
  void RefreshExplorerHeaderFromTree() override;
  IAudioCDNotify* GetActiveAudioCDNotify() override;

  // ---- Components (object names as designed)
  QMenu *FileEmbedItem, *EditEmbedItem, *ToolsEmbedItem, *View1, *PlayEmbedItem, *Help1;
  QMenu* CUEPointsPopupMenu = nullptr;  // the player bar's
  TControlBar* MainControlBar;
  QToolBar* MenuToolBar;
  QWidget *ToolbarHostPanel, *PlayerHostPanel, *ToolsHostPanel;
  TPlayerControls* PlayerDIBImageContainer = nullptr;
  TTrayIconController* TrayIcon = nullptr;
  TShellChangeHandler* ShellChangeHandler = nullptr;
  TMediaChangeWatcher* MediaChangeWatcher = nullptr;
  TActionDataModule* ActionDataModule = nullptr;
  TMainFormCommands* Commands = nullptr;
  QWidget* HeaderMainPanel;
  // The header's text never widens the window: a long folder path shows shortened.
  TKZRElidedLabel* HeaderTopLabel;
  QLabel* HeaderPanelImage;
  QSplitter* MainSplitter;
  TCollapsiblePanel* SplitterrmPanel;
  TOutlookBar* OutlookBar = nullptr;
  QStackedWidget* ClientContainerPanel;
  // The client area (the panes and the view), scrolled on a screen too small for it.
  TFitScrollArea* CentralScrollBox;
  QStatusBar* MainStatusBar;
  std::array<QLabel*, 3> StatusPanels;
  QLabel *PlayerStatusLabel = nullptr, *PlayerTimeLabel = nullptr;  // the player bar's
  TQuickTagEditorFrame* QuickTagEditorFrame1;
  TOquinViewFrame* OquinViewFrame1 = nullptr;
  platform::ShellWatcher* SHChangeNotify;
  QString TreeSelectionWatched;  // the folder selected in the explorer's tree, watched for it

  QAction *actCreateMP3ExplorerView, *actCreateDBExplorerView, *actCreatePlaylistExplorerView;
  QAction *MP3Explorer1, *miDBEView, *PlaylistExplorer1;
  std::array<QAction*, 5> miView;  // miView1 - miView5
  QAction *actHideShowOutlookPane, *actHideShowFolders, *actSummaryPanel, *actHideShowDBEFilter,
      *actGenericRefresh;
  QAction *actExit, *actHelp, *ReleaseNotes1, *actAbout, *actVantorWebSite, *OfficialOquinhomepage1, *Support1,
      *CDDBWebSite1;

 public slots:
  void actCreateMP3ExplorerViewExecute();
  void actCreateDBExplorerViewExecute();
  void actCreatePlaylistExplorerViewExecute();
  void actHideShowOutlookPaneExecute();
  void actHideShowFoldersExecute();
  void actSummaryPanelExecute();
  void actHideShowDBEFilterExecute();
  void actGenericRefreshExecute();
  void actExitExecute();
  void actHelpExecute();
  void ReleaseNotes1Click();
  void actAboutExecute();

  // The context menu of the tool bars and the menu bar: the bands of the control bar by
  // name, each shown or hidden on its own.
  QMenu* createPopupMenu() override;

 protected:
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  void BuildLayout();
  void BuildActions();
  void BuildMenus();
  void FormCreate();
  void FormClose();
  void FormDestroy();
  // Ends a batch of settings writes; a file that could not be written is reported.
  static void ReportSettingsWrites(platform::RegistryBatch& Batch);
  // Wide enough for the widest tool bar, as far as the screen allows: at the stored or
  // first-start width a tool bar would lose commands to its overflow.
  void WidenForToolBars();
  // Keeps the window whole on its screen, its frame included.
  TScreenFit* ScreenFit_ = nullptr;
  void RestoreWindowPlacement();
  void StoreWindowState();
  // The last folder is read after the next paint of the window (at once when the window is
  // not on screen); LoadStartFolder reads it, once.
  void LoadStartFolderWhenPainted();
  void LoadStartFolder();
  void CleanUpSessionFiles();

  // View switching (VantorMainFormViews.cpp). A switch writes the settings file once: a
  // view's first visit fills in the settings it does not find yet, and the view left stores
  // its pane's width.
  void SwitchToView(int Index);
  // The switch itself; a failed merge of the view's menus leaves its message in MenuError.
  void ShowView(int Index, QString& MenuError);
  void CreateView(int Index);
  // The "Show grid" setting of the view at Index.
  bool ShowsGridLines(int Index) const;
  void CreatePlaylistView();
  // The playlist view once created, else nullptr.
  TPlaylistViewBaseFrame* PlaylistView() const;
  void HideCurrentView();
  void MergeViewMenus(TMainFormView& View);
  void SetViewMenuItems(int Index, TMainFormView& View);
  void ApplyPaneStates(int Index, TMainFormView& View);
  void ApplyViewShortcuts(int Index);
  void MarkOutlookItem(int Index);
  void SetViewActionsChecked(int Index);
  QAction* FindAction(const char* Name) const;

  // Panes (VantorMainFormPanes.cpp).
  void SplitterrmPanelResize(int Width);
  void SetUpTrayIcon();
  void OpenLink(const QString& SettingName, const QString& Default);
  // Opens Path with the desktop's program, or says in one message why it could not.
  void OpenOrSay(const QString& Path, const QString& What);
  void CreateComponents();
  TMainFormFolderView* FolderView() const;

  // Services helpers (VantorMainFormServices.cpp).
  bool ForEachFileIn(TKZRContainer& Container, bool IncludeUnavailable, const TForEachFileCallback& Callback);
  // The record of the playing item of the list the playback came from, when it is FileName.
  const TKZRNodeData* PlayingRecord(const QString& FileName) const;

  TMainFormStartup Startup_;
  std::unique_ptr<TLogClass> StartupLog;
  TStandardDatabaseDataModule* StandardDataModule_ = nullptr;
  TGeneralDataModule* GeneralDataModule_ = nullptr;
  TVantorDataModule* VantorDataModule_ = nullptr;
  std::unique_ptr<TCapitalizerObject> Capitalizer_;
  // The standard data module's playlist export asks through it.
  std::unique_ptr<IExportPlaylistDialog> ExportPlaylistRunner_;
  TCUEPointsHandler* CUEPointsHandler_ = nullptr;
  // The views by index; the folder explorer is made at creation, the others on first use.
  std::array<std::unique_ptr<TMainFormView>, 3> Views_;
  QString HelpFile_;
  int ActiveView_ = ViewIndex::None;
  bool FirstActivation_ = true;
  bool FirstActivationDone_ = false;
  bool Painted_ = false;             // the window has been painted at least once
  bool StartFolderPending_ = false;  // the last folder waits for a paint of the window
  bool Closing_ = false;
  // Settings writes held back and written as one: the start's, from the window's creation
  // to the end of its first activation (its parts fill in their missing defaults), and the
  // exit's, from the close to the window's end (its state and the parts' layouts). A large
  // settings file is so written once at the start and once at the exit.
  std::unique_ptr<platform::RegistryBatch> HeldSettingsWrites_;
  bool MinimizedToTray_ = false;
  int OutlookGroup_ = 0;
  int MarkedOutlookItem_ = -1;  // the view group's marked item
  bool SharedFlag_ = false;
};
