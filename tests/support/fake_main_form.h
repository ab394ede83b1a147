#pragma once
// A main window for tests of modules that call back through IMainForm: every service is a
// harmless no-op, except the few that tests steer and watch (the selection check, the
// current list and the playlist shown). It is a QObject so that it can own the module
// under test as the real main window does.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "core/VantorInterfaceUnit.h"

class FakeMainForm : public QObject, public IMainForm {
 public:
  // What the selection check answers, and the list the current view shows.
  bool checkSelectionResult = true;
  ISelectableList* activeList = nullptr;
  TStandardDatabaseDataModule* standardDataModule = nullptr;

  struct SelectionCheck {
    bool ShowNoFilesMessage, IncludeOgg, IncludeMusepack;
  };
  std::vector<SelectionCheck> selectionChecks;
  std::vector<int> selectedPlaylists;  // every SelectPlaylist call, in order

  // The player's side: the lists of the views, the active view, and what the player reported.
  std::map<int, IPlayerList*> playerLists;
  int activeViewIndex = ViewIndex::None;
  bool playerBusy = false;
  struct PlayerStatus {
    quint8 Kind;
    QString Text;
  };
  std::vector<PlayerStatus> playerStatuses;
  std::vector<int> activePlayerLists;
  int streamEndedCount = 0;
  int trackEndedCount = 0;
  int cuePointsMenuBuilds = 0;
  int currentCDID = -1;  // the disc id of the database view's volume
  int processMessagesCount = 0;
  QString selectedNodeText;  // what GetSelectedNodeText answers
  int playlistListRefreshes = 0;
  // What the end of a stream and of a track do; by default they count.
  std::function<void()> onStreamEnded;
  std::function<void()> onTrackEnded;

  bool CheckSelection(bool ShowNoFilesMessage, bool IncludeOgg, bool IncludeMusepack) override {
    selectionChecks.push_back({ShowNoFilesMessage, IncludeOgg, IncludeMusepack});
    return checkSelectionResult;
  }
  ISelectableList* GetActiveList() override { return activeList; }
  void SelectPlaylist(int PlaylistID) override { selectedPlaylists.push_back(PlaylistID); }
  TStandardDatabaseDataModule* GetStandardDataModule() override { return standardDataModule; }

  bool IsPlayerBusy() override { return playerBusy; }
  IPlayerList* GetPlayerList(int View) override {
    const auto it = playerLists.find(View);
    return it == playerLists.end() ? nullptr : it->second;
  }
  int GetActiveViewIndex() override { return activeViewIndex; }
  void SetPlayerStatus(quint8 Kind, const QString& Text) override { playerStatuses.push_back({Kind, Text}); }
  void SetActivePlayerList(int View) override { activePlayerLists.push_back(View); }
  void NotifyStreamEnded() override {
    ++streamEndedCount;
    if (onStreamEnded) onStreamEnded();
  }
  void TrackEnded() override {
    ++trackEndedCount;
    if (onTrackEnded) onTrackEnded();
  }
  void BuildCUEPointsMenu() override { ++cuePointsMenuBuilds; }
  TGeneralDataModule* GetGeneralDataModule() override { return nullptr; }
  TKZRContainer* GetActiveContainer() override { return nullptr; }
  TKZRContainer* GetContainer(int) override { return nullptr; }
  QString GetTemporaryFolder() override { return {}; }
  QWidget* GetOutlookBar() override { return nullptr; }
  TCapitalizerObject* GetCapitalizer() override { return nullptr; }
  int GetActiveViewKind() override { return ViewKind::None; }
  bool ForEachFile(bool, const TForEachFileCallback&) override { return false; }
  int GetDatabaseViewMode() override { return 0; }
  int GetDatabaseFocusedNodeID() override { return -1; }
  int GetDatabaseFocusedNodeKind() override { return -1; }
  TViewBaseFrame* GetActiveView() override { return nullptr; }
  TQuickTagEditorFrame* GetQuickTagEditorFrame() override { return nullptr; }
  TOquinViewFrame* GetOquinViewFrame() override { return nullptr; }
  int GetCurrentPlaylistID() override { return -1; }
  QString GetCurrentFolder() override { return {}; }
  int GetSelectedLibraryID() override { return -1; }
  int GetSelectedVolumeID() override { return -1; }
  bool writeID3v24 = false;  // the "write ID3v2.4" preference
  bool GetWriteID3v24() override { return writeID3v24; }
  void GetSelectedNodeText(QString& Text) override { Text = selectedNodeText; }
  QString GetCoverDatabasePath() override { return {}; }
  int GetVolume() override { return 0; }
  QString GetDownloadPicturesPath() override { return {}; }
  void ProcessMessages() override { ++processMessagesCount; }
  void UpdateDatabaseTagMasks() override {}
  void RefreshDatabaseView() override {}
  bool RefreshDatabaseItem(int) override { return false; }
  void AddNavigateShortcut(const QString&, const QString&) override {}
  void SetActiveControl(QWidget*) override {}
  void SetStatusText(const QString&, int) override {}
  void ClearTaskShortcuts() override {}
  void AddTaskShortcut(QAction*) override {}
  void SetHeaderText(const QString&) override {}
  void ClearOutlookSelection() override {}
  void ExecuteWordPrefs() override {}
  bool RefreshActiveView() override { return false; }
  void ApplyQuickTagEditorChanges() override {}
  bool GetSelectedFiles(QStringList&) override { return false; }
  void RebuildPlaylistMenus() override {}
  void RefreshPlaylistList() override { ++playlistListRefreshes; }
  void NotifyAudioCDForms() override {}
  void RemoveItemsOutsideScannedFolders() override {}
  void PutFilesIntoFolder(TKZRContainer*, const QStringList&, const QString&, bool) override {}
  void DisableShellNotifications() override {}
  void EnableShellNotifications() override {}
  void RefreshDatabaseSubView() override {}
  bool IsQuickTagEditorShown() override { return false; }
  bool GetSharedFlag() override { return false; }
  void SetSharedFlag(bool) override {}
  void SetRecurseSubDirs(bool) override {}
  void ShowProgressWindow() override {}
  void StartEndTimer() override {}
  void UpdateOquinView() override {}
  TVantorDataModule* GetVantorDataModule() override { return nullptr; }
  int GetCurrentCDID() override { return currentCDID; }
};
