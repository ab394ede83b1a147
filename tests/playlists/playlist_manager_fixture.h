#pragma once
// The standard database in a sandbox, a main window that hands out the real data modules,
// a fake playlist view, and python's sqlite3 as the independent reader of the database file.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

#include "core/GeneralDataModule.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "core/fake_list.h"
#include "core/standard_database_fixture.h"
#include "playback/playlist_fixture.h"
#include "support/fake_main_form.h"

class ManagerMainForm : public FakeMainForm {
 public:
  TGeneralDataModule general{this};
  int rebuiltMenus = 0;
  TGeneralDataModule* GetGeneralDataModule() override { return &general; }
  void RebuildPlaylistMenus() override { ++rebuiltMenus; }
};

class FakePlaylistView : public IPlaylistViewCallbacks {
 public:
  int cleared = 0, loaded = 0, refreshed = 0;
  void ClearCurrentItem() override { ++cleared; }
  void LoadSelectedPlaylist() override { ++loaded; }
  void SelectPlaylistInMainWindow() override {}
  void RefreshPlaylistEntry() override { ++refreshed; }
};

class PlaylistDatabase : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start({}, &main);
    main.standardDataModule = module.get();
    module->SongLengthReader = [](const QString&) { return qint64(60); };
  }
  void TearDown() override {
    main.standardDataModule = nullptr;
    module.reset();
  }

  // The stored playlists as python's sqlite3 reads them from the file (support/stored_playlists.h).
  QJsonArray StoredRows() { return ReadStoredPlaylists(DatabasePath()); }
  // The stored playlist of a name, empty when there is none.
  QJsonObject StoredRow(const QString& Name) { return ReadStoredPlaylist(DatabasePath(), Name); }

  ManagerMainForm main;
  FakePlaylistView view;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  PlaylistFolder folder;
};
