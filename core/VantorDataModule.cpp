#include "core/VantorDataModule.h"
#include "core/TrackSearchText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/CommandLineSwitch.h"
#include "core/FileHelpers.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseFile.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace {

// The tables an older library file already has; without them the file is not a library.
const QStringList kBaseTables{QStringLiteral("tblCollections"), QStringLiteral("tblAliases"),
                              QStringLiteral("tblDetail"), QStringLiteral("tblFav"), QStringLiteral("tblFavAlias")};

QString ProgramFolder() { return TRegVantor::AddTrailingBackslash(QCoreApplication::applicationDirPath()); }

QString ExportMessage(const QString& Folder) {
  return QStringLiteral(
             "Database maintenance has been made.\r\rAny previously attached pictures has\rbeen exported to:\r\r%1\r\r"
             "and the contents of the attached pictures\r\rhas been cleared, due to problems that might\rhave occurred "
             "in v1.2.\r\rWe are sorry for this, but you should be able\rto re-attach the pictures again from the "
             "folder:\r\r%1")
      .arg(Folder);
}

}  // namespace

TVantorDataModule::TVantorDataModule(QObject* Owner, const QString& CDDriveLetter_, TRegVantor* Settings_,
                                     TVantorDataModuleStartup startup)
    : QObject(Owner),
      Settings(Settings_),
      CDDriveLetter(CDDriveLetter_),
      OwnerForm(Owner),
      Startup(std::move(startup)),
      Log(FindCmdLineSwitch(Startup.Arguments.isEmpty() ? QCoreApplication::arguments() : Startup.Arguments,
                            QStringLiteral("LOG_STARTUP"))) {
  Log.Log(QStringLiteral("DataModule"), QStringLiteral("Create"));
  FieldQueryFormat = QStringLiteral("SELECT %s FROM tblDetail ORDER BY %s ASC");
  Splash(QStringLiteral("Creating Player Object"));
  Splash(QStringLiteral("Connecting To Database"));

  const QString recent = Settings->GetRecentDatabasePath();
  if (recent.isEmpty() || !QFileInfo::exists(recent)) {
    const std::optional<QString> folder = GetDataFolder();
    if (!folder) {
      platform::dialogs().MessageDlg(DatabaseConnectFailedText(QStringLiteral("(DBE Database)")), platform::MsgType::Error,
                                     platform::MsgButton::OK);
      throw TVantorDataModuleFatalError("no data folder");
    }
    const QString fileName = *folder + DatabaseFileName();
    // A first start builds the file from the shipped script; an existing file is kept.
    if (!QFileInfo::exists(fileName)) {
      try {
        QDir().mkpath(*folder);
        OpenStandardDatabase(fileName, ProgramFolder() + SchemaScriptName(), kBaseTables);
      } catch (const platform::DatabaseError& e) {
        Log.Log(QStringLiteral("DataModule"), QStringLiteral("Create DBE - FAILED - ") + e.message());
      }
    }
    Settings->SetRecentDatabasePath(fileName);
  }

  CompactOnExit = false;
  if (!Connect(QString())) throw TVantorDataModuleFatalError("the library database cannot be opened");
  if (!PictureExportFolder.isEmpty())
    platform::dialogs().MessageDlg(ExportMessage(PictureExportFolder), platform::MsgType::Information,
                                   platform::MsgButton::OK);
  Log.Log(QStringLiteral("DataModule"), QStringLiteral("Connected to user DB"));
}

TVantorDataModule::~TVantorDataModule() {
  AlbumItems.clear();
  for (auto& command : InsertCommands) command.reset();
  if (Connection) Connection->close();
  Connection.reset();
  if (!CompactOnExit) return;
  // The copy replaces the file only once it opened and passed its check; a copy left by an
  // interrupted earlier exit has its own unique name and is never taken for this one.
  // Nothing escapes a destructor: a settings file that cannot be read now (another
  // program's rewrite) leaves the library as it is, uncompacted.
  try {
    platform::Connection::compact(Settings->GetRecentDatabasePath());
  } catch (const platform::DatabaseError& e) {
    Log.Log(QStringLiteral("DataModule"), QStringLiteral("Compact - FAILED - ") + e.message());
  } catch (const std::exception& e) {
    Log.Log(QStringLiteral("DataModule"), QStringLiteral("Compact - FAILED - ") + QString::fromUtf8(e.what()));
  }
}

QString TVantorDataModule::DatabaseFileName() { return QStringLiteral("dbe.vdf"); }
QString TVantorDataModule::SchemaScriptName() { return QStringLiteral("vantor2-library.sql"); }
QString TVantorDataModule::PictureExportFolderName() { return QStringLiteral("vt2_12_pics"); }
QString TVantorDataModule::CurrentVersion() { return QStringLiteral("1.2mr1"); }

void TVantorDataModule::Splash(const QString& Text) {
  if (Startup.SplashStatus) Startup.SplashStatus(Text);
}

bool TVantorDataModule::Connect(const QString& FileName) {
  CompactOnExit = true;
  for (auto& command : InsertCommands) command.reset();
  const QString file = FileName.isEmpty() ? Settings->GetRecentDatabasePath() : FileName;
  Connection.reset();
  try {
    if (!QFileInfo(file).isFile())
      throw platform::DatabaseError(QStringLiteral("The library database %1 does not exist").arg(file));
    platform::Connection::removeCompactionLeftovers(file);
    // Opens the existing file only: a file that is no SQLite database or not a library
    // (an old Jet file, another program's file) is refused untouched.
    Connection = std::make_unique<platform::Connection>(OpenStandardDatabase(file, QString(), kBaseTables));
    Connection->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // One self-contained file: copies, backups and compaction need no journal beside it.
    Connection->scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // Every added file is a savepoint: its undo pages stay in memory, not in a temporary file.
    Connection->execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // A large library's indexes outgrow SQLite's default 2 MB page cache: a long add then
    // writes the same index pages out again and again (gigabytes for a million tracks,
    // each spill syncing the journal). The pages are only taken as they are used.
    Connection->execute(QStringLiteral("PRAGMA cache_size = -65536"));
  } catch (const platform::DatabaseError& e) {
    Connection.reset();
    Log.Log(QStringLiteral("DataModule"), QStringLiteral("Connect - FAILED - ") + e.message());
    platform::dialogs().MessageDlg(DatabaseConnectFailedText(QStringLiteral("(DBE Database)")) + QStringLiteral("\r\r") +
                                       e.message(),
                                   platform::MsgType::Error, platform::MsgButton::OK);
    CompactOnExit = false;
    return false;
  }
  if (!FileName.isEmpty()) Settings->SetRecentDatabasePath(FileName);
  // A library that cannot be written is used as it is: said once here, never rewritten
  // (no compaction at exit either).
  ReadOnly = Connection->isReadOnly();
  // Another program may hold the library for long (a backup tool, an SQL shell): a write waits
  // for it with the sign and Stop Waiting, the window answering, as the playlists' writes do.
  // Its transactions take the write lock at their start, where that wait is safe (one that
  // read first would be refused at once, part of its work done).
  Connection->setWaitsForOtherPrograms(true);
  if (!ReadOnly) Connection->setImmediateTransactions(true);
  if (ReadOnly) {
    CompactOnExit = false;
    Log.Log(QStringLiteral("DataModule"), QStringLiteral("Library is read-only"));
    platform::dialogs().MessageDlg(
        QStringLiteral("The library %1 is read-only.\r\rVantor2 goes on with it, but nothing can be added to it or "
                       "changed in it in this session. To change it, make the file and its folder writable and "
                       "start Vantor2 again.")
            .arg(file),
        platform::MsgType::Warning, platform::MsgButton::OK);
  }
  try {
    // Both upgrades are one transaction: a file is either upgraded whole or left as it was. A
    // library that is up to date is only read, so another program holding it keeps no start
    // waiting.
    platform::Transaction::RunReadFirst(*Connection, [this] {
      Splash(QStringLiteral("Checking database version (1.2)"));
      UpgradeTo12();
      Splash(QStringLiteral("Checking database version (1.2 mr1)"));
      UpgradeTo12mr1();
    });
  } catch (const std::exception& e) {
    Connection.reset();
    CompactOnExit = false;
    const QString why = QString::fromUtf8(e.what());
    Log.Log(QStringLiteral("DataModule"), QStringLiteral("Upgrade - FAILED - ") + why);
    platform::dialogs().MessageDlg(DatabaseConnectFailedText(QStringLiteral("(DBE Database)")) + QStringLiteral("\r\r") + why,
                                   platform::MsgType::Error, platform::MsgButton::OK);
    return false;
  }
  if (!ReadOnly) AddListIndexes();
  try {
    TrackSearchText::Ensure(*Connection, !ReadOnly);
  } catch (const platform::DatabaseError& e) {
    Log.Log(QStringLiteral("DataModule"), QStringLiteral("Search text - FAILED - ") + e.message());
  }
  return true;
}

// Indexes the lists are read through, made once, when a library without them is opened; a
// library they cannot be added to works as before, only slower to list.
// - The album view lists every album once per volume. An index of album, volume and id
//   holds all that list reads, in the order it groups by: a large library's list is read
//   from the index alone, group by group, not from every track's row.
// - A volume's tracks are listed by artist, and its totals summed from their sizes and
//   lengths. An index of volume, artist, size and length gives the tracks in that order,
//   so the first row comes at once rather than after all were sorted, and holds all the
//   totals read.
void TVantorDataModule::AddListIndexes() {
  const struct {
    const char* Name;
    QString Sql;
  } indexes[] = {
      {"Album list index",
       QStringLiteral("CREATE INDEX IF NOT EXISTS IX_tblDetail_album_alias_id ON tblDetail (album, alias_id, id)")},
      {"Volume list index", QStringLiteral("CREATE INDEX IF NOT EXISTS IX_tblDetail_alias_artist ON tblDetail "
                                           "(alias_id, artist, filesize, songlength)")},
  };
  for (const auto& index : indexes) {
    try {
      Connection->execute(index.Sql);
    } catch (const platform::DatabaseError& e) {
      Log.Log(QStringLiteral("DataModule"), QLatin1String(index.Name) + QStringLiteral(" - FAILED - ") + e.message());
    }
  }
}

// Every upgrade runs in one savepoint whose last statement writes the version row: a
// failure anywhere leaves the file exactly as it was.
void TVantorDataModule::RunUpgrade(const QString& Step, const std::function<void()>& Upgrade) {
  platform::Savepoint s(*Connection);
  Upgrade();
  s.release();
  Log.Log(QStringLiteral("DataModule"), QStringLiteral("Upgraded to ") + Step);
}

void TVantorDataModule::UpgradeTo12() {
  if (Connection->tableExists(QStringLiteral("tblVersion"))) return;
  RunUpgrade(QStringLiteral("1.2"), [this] {
    platform::Connection& db = *Connection;
    db.execute(QStringLiteral("DROP TABLE IF EXISTS tblPictures"));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS tblAlbumPictures"));
    db.execute(QStringLiteral("CREATE TABLE tblVersion (version TEXT CHECK(length(version) <= 8))"));
    db.execute(QStringLiteral(
        "CREATE TABLE tblPictures (Pic_ID INTEGER CONSTRAINT PK_PicID PRIMARY KEY AUTOINCREMENT,"
        " Alias_ID INTEGER NOT NULL CONSTRAINT FK_tblPictures REFERENCES tblAliases (alias_id)"
        " ON UPDATE CASCADE ON DELETE CASCADE,"
        " Album TEXT NOT NULL COLLATE NOCASE_U, OriginalLocation TEXT NOT NULL, Picture BLOB)"));
    db.execute(QStringLiteral("CREATE INDEX IX_tblPictures_alias ON tblPictures (Alias_ID)"));
    db.execute(QStringLiteral(
        "CREATE TABLE tblMix (mix_id INTEGER CONSTRAINT PK_mix_id PRIMARY KEY AUTOINCREMENT,"
        " artist TEXT COLLATE NOCASE_U, title TEXT COLLATE NOCASE_U, remix TEXT COLLATE NOCASE_U,"
        " featured_artist TEXT COLLATE NOCASE_U, subtitle TEXT COLLATE NOCASE_U, cd TEXT COLLATE NOCASE_U,"
        " rel_year INTEGER DEFAULT 0, bpm TEXT COLLATE NOCASE_U, songlength INTEGER, genre TEXT COLLATE NOCASE_U,"
        " mood TEXT COLLATE NOCASE_U, preference TEXT COLLATE NOCASE_U, situation TEXT COLLATE NOCASE_U,"
        " tempo TEXT COLLATE NOCASE_U, lyricist TEXT COLLATE NOCASE_U, composer TEXT COLLATE NOCASE_U,"
        " band_orch TEXT COLLATE NOCASE_U, conductor TEXT COLLATE NOCASE_U, track TEXT COLLATE NOCASE_U)"));
    db.execute(QStringLiteral(
        "CREATE TABLE tblDetail_mix (detail_mix_id INTEGER CONSTRAINT PK_detail_mix_id PRIMARY KEY AUTOINCREMENT,"
        " detail_id INTEGER NOT NULL CONSTRAINT FK_tblDetail_Mix REFERENCES tblDetail (id)"
        " ON UPDATE CASCADE ON DELETE CASCADE,"
        " mix_id INTEGER NOT NULL CONSTRAINT FK_tblDetail_Mix_Mix REFERENCES tblMix (mix_id)"
        " ON UPDATE CASCADE ON DELETE CASCADE)"));
    db.execute(QStringLiteral("CREATE INDEX IX_tblDetail_mix_detail ON tblDetail_mix (detail_id)"));
    db.execute(QStringLiteral("CREATE INDEX IX_tblDetail_mix_mix ON tblDetail_mix (mix_id)"));
    if (!db.columnExists(QStringLiteral("tblDetail"), QStringLiteral("mixmaster")))
      db.execute(QStringLiteral("ALTER TABLE tblDetail ADD COLUMN mixmaster INTEGER NOT NULL DEFAULT 0"));
    db.execute(QStringLiteral("UPDATE tblDetail SET mixmaster = 0 WHERE mixmaster IS NULL"));
    db.execute(QStringLiteral("INSERT INTO tblVersion (version) VALUES (?)"), {QStringLiteral("1.2")});
  });
}

void TVantorDataModule::UpgradeTo12mr1() {
  platform::Connection& db = *Connection;
  const QString first = db.scalar(QStringLiteral("SELECT version FROM tblVersion LIMIT 1")).toString();
  if (first == CurrentVersion()) return;
  const std::optional<QString> dataFolder = GetDataFolder();
  if (!dataFolder) throw platform::DatabaseError(QStringLiteral("There is no data folder to export pictures to"));
  const QString folder = *dataFolder + PictureExportFolderName() + u'/';
  RunUpgrade(CurrentVersion(), [this, &db, &folder] {
    // The version table gets its key column; its rows are written anew below.
    db.execute(QStringLiteral("DROP TABLE tblVersion"));
    db.execute(QStringLiteral("CREATE TABLE tblVersion (ID INTEGER CONSTRAINT PK_version_id PRIMARY KEY "
                              "AUTOINCREMENT, version TEXT CHECK(length(version) <= 8))"));
    // Pictures leave the database only once every one of them is safely on disk.
    ExportOldPictures(folder);
    db.execute(QStringLiteral("DELETE FROM tblPictures"));
    if (!db.columnExists(QStringLiteral("tblPictures"), QStringLiteral("artist")))
      db.execute(QStringLiteral("ALTER TABLE tblPictures ADD COLUMN artist TEXT NULL COLLATE NOCASE_U"));
    db.execute(QStringLiteral("INSERT INTO tblVersion (version) VALUES (?)"), {CurrentVersion()});
  });
  PictureExportFolder = folder;
}

void TVantorDataModule::ExportOldPictures(const QString& Folder) {
  if (!QDir().mkpath(Folder))
    throw platform::DatabaseError(QStringLiteral("The folder %1 cannot be created").arg(Folder));
  platform::RowSet rows = Connection->query(QStringLiteral("SELECT Pic_ID, Album, Picture FROM tblPictures"));
  while (rows.next()) {
    const QByteArray data = rows.blob(2);
    if (data.isEmpty()) continue;
    // The stored bytes are the JPEG itself: written as they are, nothing is lost.
    const QString name = SafeFileName(QStringLiteral("%1%2.jpg").arg(rows.text(1)).arg(rows.integer(0), 3, 10, QChar(u'0')));
    QSaveFile file(Folder + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
      throw platform::DatabaseError(QStringLiteral("The picture %1 cannot be exported: %2").arg(Folder + name, file.errorString()));
  }
}

QString TVantorDataModule::SafeFileName(const QString& Text) {
  QString result = Text;
  for (const QChar c : {u':', u'*', u'\\', u'/', u'?', u'"', u'<', u'>', u'|'}) result.replace(c, u'_');
  return result;
}
