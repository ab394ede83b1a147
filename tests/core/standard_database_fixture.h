#pragma once
// A sandboxed user with a fresh data folder, and a way to start the standard database
// module in it as the program's start-up would.

#include <QFile>
#include <memory>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"
#include "platform/sound.h"
#include "settings_fixture.h"
#include "support/peer_process.h"
#include "support/stored_playlists.h"

// Counts the rows of the playlist store written on a connection from now on.
class RowsWritten {
 public:
  explicit RowsWritten(platform::Connection& Db) : db_(Db) {
    db_.execute("CREATE TEMP TABLE RowsWritten (n INTEGER)");
    db_.execute("INSERT INTO RowsWritten VALUES (0)");
    for (const char* what : {"INSERT", "UPDATE", "DELETE"})
      db_.execute(QStringLiteral("CREATE TEMP TRIGGER Count%1 AFTER %1 ON tblPlaylistEntries "
                                 "BEGIN UPDATE RowsWritten SET n = n + 1; END")
                      .arg(QLatin1String(what)));
  }
  // The rows written since the last call.
  qint64 Take() {
    const qint64 n = db_.scalar("SELECT n FROM RowsWritten").toLongLong();
    db_.execute("UPDATE RowsWritten SET n = 0");
    return n;
  }

 private:
  platform::Connection& db_;
};

class StandardDatabase : public SettingsTree {
 protected:
  void SetUp() override {
    SettingsTree::SetUp();
    dataFolder = sandbox.path() + QStringLiteral("/data/");
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("Data"),
                             platform::RegValue::string(dataFolder)));
  }

  // Owner stands for the main window; it must outlive the module.
  std::unique_ptr<TStandardDatabaseDataModule> Start(const QStringList& switches = {}, QObject* owner = nullptr) {
    TStandardDatabaseStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")} + switches;
    startup.ProbeCDDrives = [this] { return drives; };
    startup.ChooseCDDrive = [this](const QStringList& offered) -> std::optional<QString> {
      chooserOffers << offered;
      return chosenDrive;
    };
    // The player plays into an output the test pulls: no sound device is touched.
    startup.SoundOutput = [this] {
      auto output = std::make_unique<platform::PulledSoundOutput>();
      soundOutput = output.get();
      return output;
    };
    startup.OpenMixer = openMixer;
    startup.PlaylistRowStepWritten = rowStep;
    startup.PlaylistRowsAwaited = rowsAwaited;
    return std::make_unique<TStandardDatabaseDataModule>(owner, startup);
  }

  QString DatabasePath() const { return dataFolder + TStandardDatabaseDataModule::DatabaseFileName(); }

  // The file names of a playlist's entries, in its order.
  static QStringList PlaylistFileNames(const TPlaylistEx& Playlist) {
    QStringList names;
    for (int i = 0; i < Playlist.GetCount(); ++i) names << Playlist.GetItem(i)->FileName;
    return names;
  }

  // Files enough for a long playlist, one whose texts follow its entries a moment later:
  // long names in Folder (which need not be there).
  static QStringList LongPlaylistFiles(const QString& Folder) {
    QStringList files;
    for (int i = 0; i < 12000; ++i) files << Folder + QStringLiteral("/%1 - a song with a long title.mp3").arg(i);
    return files;
  }

  // The file names a stored playlist holds, as python's sqlite3 reads them from the database
  // file (the module's cache is not asked).
  QStringList StoredPlaylistFiles(qint32 PlaylistID) const {
    return StoredFileNames(ReadStoredPlaylist(DatabasePath(), PlaylistID));
  }

  // The database file as a build before the playlist store left it: no store (its tables
  // and triggers are dropped), every playlist in its Contents text alone; without
  // WithTitles, as one older still, without the Titles text. For a file whose texts are
  // current: the last module on it closed with SavePlaylists.
  void AsBeforeThePlaylistStore(bool WithTitles = true) const {
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.executeScript(QStringLiteral("DROP TRIGGER PlaylistEntriesGoWithTheirPlaylist;"
                                    "DROP TRIGGER PlaylistTextStatesGoWithTheirPlaylist;"
                                    "DROP TRIGGER PlaylistTextsWrittenElsewhere;"
                                    "DROP TRIGGER PlaylistTextsBeforeAnotherProgram;"
                                    "DROP TABLE tblPlaylistEntries;"
                                    "DROP TABLE tblPlaylistTextStates;"));
    if (!WithTitles) db.execute(QStringLiteral("ALTER TABLE tblPlaylists DROP COLUMN Titles"));
  }

  QString dataFolder;
  QStringList drives{QStringLiteral("/dev/sr0")};
  std::optional<QString> chosenDrive;
  platform::PulledSoundOutput* soundOutput = nullptr;  // the last started module's
  // The system mixer the player opens; unset, the machine's own.
  std::function<std::unique_ptr<platform::Mixer>()> openMixer;
  // Called by the playlists' row writer after each statement of a batch; nothing when unset.
  std::function<void(quint64 Batch, size_t Left)> rowStep;
  // Called on the window's thread when it starts to wait for that writer; nothing when unset.
  std::function<void()> rowsAwaited;
  QList<QStringList> chooserOffers;
};
