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

  // The playlists table as python's sqlite3 reads it from the file: one object per row
  // (DisplayName, Comment, CreateDate, PictureFile, Contents), in id order.
  QJsonArray StoredRows() {
    const PeerResult py = runPython(R"(
import json, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
rows = db.execute('select playlist_id, DisplayName, Comment, CreateDate, PictureFile, Contents '
                  'from tblPlaylists order by playlist_id').fetchall()
print(json.dumps([dict(id=r[0], name=r[1], comment=r[2], created=r[3], picture=r[4], contents=r[5] or '')
                  for r in rows]))
)",
                                    {DatabasePath()});
    EXPECT_TRUE(py.ran) << "python3 is needed (scripts/setup.sh installs it)";
    EXPECT_EQ(py.exitCode, 0) << qPrintable(py.err);
    return QJsonDocument::fromJson(py.out.toUtf8()).array();
  }
  // The stored row of a playlist name, empty when there is none.
  QJsonObject StoredRow(const QString& Name) {
    for (const QJsonValue& row : StoredRows())
      if (row.toObject()["name"].toString() == Name) return row.toObject();
    return {};
  }

  ManagerMainForm main;
  FakePlaylistView view;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  PlaylistFolder folder;
};
