#include "core/StandardDatabaseDataModuleUnit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "core/CDDriveProbe.h"
#include "core/CapitalizerSettings.h"
#include "core/CommandLineSwitch.h"
#include "core/FileHelpers.h"
#include "core/GeneralDataModule.h"
#include "core/PathChanges.h"
#include "core/PlaylistEntryStore.h"
#include "core/PlaylistRowWriter.h"
#include "core/PlaylistTextMerge.h"
#include "core/PlaylistTextWriter.h"
#include "core/ProgressScope.h"
#include "core/ProgressKinds.h"
#include "core/RegVantor.h"
#include "core/SelectableList.h"
#include "core/SelectionReport.h"
#include "core/StandardDatabaseFile.h"
#include "core/TextHelpers.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/steady_read.h"
#include "playback/ExportPlaylistDialog.h"
#include "playback/FMODClassUnit.h"
#include "playback/PlaylistExportWriter.h"
#include "playback/PlaylistFileKinds.h"
#include "playback/PlaylistText.h"
#include "tags/DateClass.h"
#include "tags/MP3Object.h"
#include "tags/LibraryHelpers.h"

namespace {

const QString kAutocreatedPlaylist = QStringLiteral("Autocreated Playlist");
const QString kDatabaseVersion = QStringLiteral("1.2");
// Without a configured drive the usual name of the system's first optical drive.
const QString kDefaultCDAudioDrive = QStringLiteral("/dev/cdrom");

// The check of a text column of at most `characters` characters. SQLite's length() stops
// at the first NUL, so a text with a NUL is refused outright: a name starting with NUL
// would otherwise pass as empty whatever its size.
QString TextFits(const char* column, int characters) {
  return QStringLiteral("length(%1) <= %2 AND instr(%1, char(0)) = 0").arg(QLatin1String(column)).arg(characters);
}

// Only names that can be read back as one entry each are stored.
bool IsStorableItem(const TPlaylistItemEx& Item) {
  return TStandardDatabaseDataModule::IsStorablePlaylistFileName(Item.FileName);
}

// A playlist item's length: the stream information alone, no tags.
qint64 ReadSongLength(const QString& FileName) {
  TMP3Object file;
  return file.LoadStreamInfo(FileName) ? file.GetSongLength() : 0;
}

}  // namespace

TStandardDatabaseDataModule::TStandardDatabaseDataModule(QObject* Owner, TStandardDatabaseStartup startup)
    : QObject(Owner),
      OwnerForm(Owner),
      Startup(std::move(startup)),
      Log(FindCmdLineSwitch(Startup.Arguments.isEmpty() ? QCoreApplication::arguments() : Startup.Arguments,
                            QStringLiteral("LOG_STARTUP"))) {
  if (Startup.Arguments.isEmpty()) Startup.Arguments = QCoreApplication::arguments();
  RegVantor = new TRegVantor(this);
  TextsTimer.setSingleShot(true);
  TextsTimer.setInterval(kTextsDelayMs);
  connect(&TextsTimer, &QTimer::timeout, this, &TStandardDatabaseDataModule::WriteWaitingTextsAside);
  SongLengthReader = ReadSongLength;
  Log.Log(QStringLiteral("StandardDataModule"), QStringLiteral("Create"));

  // Deleted files go to the program's own recycle folder; this is the name it is shown by.
  RecycleBinName = QStringLiteral("Recycle Bin");
  Log.Log(QStringLiteral("DataModule"), QStringLiteral("BitBucket CLSID"));

  CreatePlayer();

  Splash(QStringLiteral("Verifying Removable Media"));
  QString drives;
  DetectCDDrives(drives);
  Log.Log(QStringLiteral("General"), QStringLiteral("Detect CD Drives"));
  if (RegVantor->GetRemovableDrives().isEmpty()) RegVantor->SetRemovableDrives(drives);
  CDDrives = drives;
  ReadCDAudioDrive();

  Splash(QStringLiteral("Connecting Standard Database"));
  Connect();

  Splash(QStringLiteral("Cleaning up playlists"));
  ClearPlaylistsOnRequest();

  try {
    Splash(QStringLiteral("Verifying Standard Database"));
    UpgradeStandardDatabase();
    LoadPlaylists();
  } catch (const platform::DatabaseError& e) {
    // The designed text, with SQLite's reason (or that the user stopped waiting for another
    // program) after it.
    platform::dialogs().MessageDlg(
        QStringLiteral("Unable to open the database.\r\rPlease check that the database isn't in use\r"
                       "in any other application.\r\r") +
            e.message(),
        platform::MsgType::Error, platform::MsgButton::OK);
    Log.Log(QStringLiteral("Player"), QStringLiteral("Get playlists - Failed"));
    throw TStandardDatabaseFatalError("the playlists of the standard database cannot be read");
  }
  // Long writes of rows go to a thread of their own from here on. The start's own (playlists
  // another program wrote, taken into the store) were written on this thread above, so that
  // what reads the file next holds them.
  if (EntryStore && !ReadOnly) {
    RowWriter = std::make_unique<TPlaylistRowWriter>(Connection->path(), [this] {
      QMetaObject::invokeMethod(this, &TStandardDatabaseDataModule::RowWriterDone, Qt::QueuedConnection);
    });
    RowWriter->StepWritten = Startup.PlaylistRowStepWritten;
    RowWriter->Awaited = Startup.PlaylistRowsAwaited;
  }
  // The renderer's preferences and main settings are created here once the renderer exists.
  Log.Log(QStringLiteral("StandardDataModule"), QStringLiteral("Constructor Exit Point."));
}

TStandardDatabaseDataModule::~TStandardDatabaseDataModule() {
  // A look for files still running ends first; what it found is dropped with the command.
  for (const std::shared_ptr<TLookingForFiles>& look : LookingForFiles) {
    look->Worker->wait();
    delete look->Worker;
    QGuiApplication::restoreOverrideCursor();
  }
  for (size_t i = 0; i < Appending.size() + Storing.size(); ++i) QGuiApplication::restoreOverrideCursor();
  // The rows handed to their writer are written; a write of texts under way is broken off:
  // the texts wait on, marked so, for the next start.
  RowWriter.reset();
  TextWriter.reset();
  // Nothing escapes a destructor: settings that cannot be written keep their old values.
  try {
    RegVantor->SetPlayerShuffle(Player->Shuffle);
    RegVantor->SetPlayerContinuous(Player->Continuous);
  } catch (const platform::RegistryError&) {
  }
  Player.reset();
  // The playlists are not saved here: the main window saves them when it closes.
  Playlists.clear();
  if (Connection) Connection->close();
}

QString TStandardDatabaseDataModule::DatabaseFileName() { return QStringLiteral("vantor2.db"); }

QString TStandardDatabaseDataModule::SchemaScriptName() { return QStringLiteral("vantor2-standard.sql"); }

QString TStandardDatabaseDataModule::ProgramFolder() {
  return TRegVantor::AddTrailingBackslash(QCoreApplication::applicationDirPath());
}

void TStandardDatabaseDataModule::Splash(const QString& Text) {
  if (Startup.SplashStatus) Startup.SplashStatus(Text);
}

IMainForm* TStandardDatabaseDataModule::MainForm() const { return dynamic_cast<IMainForm*>(OwnerForm); }

void TStandardDatabaseDataModule::Fatal(const QString& Message, const QString& Trace) {
  Log.Log(QStringLiteral("StandardDataModule"), Trace);
  platform::dialogs().MessageDlg(Message, platform::MsgType::Error, platform::MsgButton::OK);
  throw TStandardDatabaseFatalError(Trace.toStdString());
}

void TStandardDatabaseDataModule::Connect() {
  const QString message = DatabaseConnectFailedText(QStringLiteral("(Main Database)"));
  const QString failed = QStringLiteral("Connected to main DB - FAILED");
  const std::optional<QString> folder = GetDataFolder();
  if (!folder) Fatal(message, failed);
  Log.Log(QStringLiteral("StandardDataModule"), *folder);
  const QString fileName = *folder + DatabaseFileName();
  try {
    if (!QDir().mkpath(*folder))
      throw platform::DatabaseError(QStringLiteral("The data folder %1 cannot be created").arg(*folder));
    // A compaction killed half-way leaves its hidden copy beside the file.
    platform::Connection::removeCompactionLeftovers(fileName);
    QStringList shipped{QStringLiteral("tblShortcuts"), QStringLiteral("tblReplaceWords")};
#define VANTOR_SHIPPED_TABLE(kind, table) shipped << QStringLiteral(table);
    VANTOR_VALUE_LISTS(VANTOR_SHIPPED_TABLE)
#undef VANTOR_SHIPPED_TABLE
    Connection = std::make_unique<platform::Connection>(
        OpenStandardDatabase(fileName, ProgramFolder() + SchemaScriptName(), shipped));
    // The playlists' text writer writes the file through a connection of its own: a
    // transaction here that read first could not wait for its write, and would fail.
    Connection->setImmediateTransactions(true);
    // Another program may hold the file locked for long (a backup tool, an SQL shell): a
    // write waits for it with a sign and a way to stop, the window answering meanwhile.
    Connection->setWaitsForOtherPrograms(true);
  } catch (const platform::DatabaseError& e) {
    Connection.reset();
    // The designed text alone does not tell the user what to fix; SQLite's reason does.
    Fatal(message + QStringLiteral("\r\r") + e.message(), failed + QStringLiteral(" - ") + e.message());
  }
  Log.Log(QStringLiteral("StandardDataModule"), QStringLiteral("Connected to main DB"));
  ReadOnly = Connection->isReadOnly();
  if (ReadOnly) {
    Log.Log(QStringLiteral("StandardDataModule"), QStringLiteral("Main DB is read-only"));
    platform::dialogs().MessageDlg(ReadOnlyText(), platform::MsgType::Warning, platform::MsgButton::OK);
  }
}

QString TStandardDatabaseDataModule::ReadOnlyText() const {
  return QStringLiteral("The database %1 is read-only.\r\rVantor2 goes on, but changes to playlists, shortcuts "
                        "and value lists cannot be saved in this session.")
      .arg(Connection->path());
}

void TStandardDatabaseDataModule::ClearPlaylistsOnRequest() {
  if (!FindCmdLineSwitch(Startup.Arguments, QStringLiteral("CLR_PLS"))) return;
  Log.Log(QStringLiteral("Player"), QStringLiteral("Delete ALL playlists"));
  try {
    Connection->execute(QStringLiteral("DELETE FROM tblPlaylists"));
  } catch (const platform::DatabaseError& e) {
    // On a first start there is no playlists table yet; the upgrade creates it empty.
    Log.Log(QStringLiteral("Player"), QStringLiteral("Delete ALL playlists - FAILED - ") + e.message());
  }
}

void TStandardDatabaseDataModule::UpgradeStandardDatabase() {
  // A database that is up to date is only read: the steps write only what is missing, and a
  // transaction begun as a reader takes the write lock only at its first write. So another
  // program holding the file (a backup tool, an SQL shell) keeps no start waiting. One that
  // must be upgraded is upgraded in a transaction that takes the lock at its start, waiting
  // for that program with a sign (a reader's transaction cannot wait for it).
  platform::Transaction::RunReadFirst(*Connection, [this] { UpgradeSteps(); });
  if (TPlaylistEntryStore::Present(*Connection))
    EntryStore = std::make_unique<TPlaylistEntryStore>(*Connection, HasTitlesColumn);
  if (EntryStore && !ReadOnly && !TextWriter)
    TextWriter = std::make_unique<TPlaylistTextWriter>(Connection->path(), HasTitlesColumn, [this] {
      QMetaObject::invokeMethod(this, &TStandardDatabaseDataModule::TextWriterDone, Qt::QueuedConnection);
    });
}

void TStandardDatabaseDataModule::UpgradeSteps() {
  if (!Connection->tableExists(QStringLiteral("tblVersion"))) {
    Connection->execute(QStringLiteral("CREATE TABLE tblVersion (version TEXT CHECK(%1))").arg(TextFits("version", 8)));
    Connection->execute(QStringLiteral("INSERT INTO tblVersion (version) VALUES (?)"), {kDatabaseVersion});
  }
  if (!Connection->tableExists(QStringLiteral("tblPlaylists")))
    Connection->execute(QStringLiteral("CREATE TABLE tblPlaylists ("
                                       " playlist_id INTEGER CONSTRAINT PK_PlaylistID PRIMARY KEY AUTOINCREMENT,"
                                       " DisplayName TEXT NOT NULL COLLATE NOCASE_U CHECK(%1),"
                                       " Comment TEXT CHECK(%2),"
                                       " CreateDate INTEGER NOT NULL,"
                                       " PictureFile TEXT CHECK(%3),"
                                       " Contents TEXT,"
                                       " Titles TEXT)")
                            .arg(TextFits("DisplayName", PlaylistNameSize), TextFits("Comment", PlaylistCommentSize),
                                 TextFits("PictureFile", PictureFileSize)));
  // The entries' titles came later: an older table gets their column (a read-only file
  // cannot, and keeps the titles for the session only).
  if (!ReadOnly && !Connection->columnExists(QStringLiteral("tblPlaylists"), QStringLiteral("Titles")))
    Connection->execute(QStringLiteral("ALTER TABLE tblPlaylists ADD COLUMN Titles TEXT"));
  HasTitlesColumn = Connection->columnExists(QStringLiteral("tblPlaylists"), QStringLiteral("Titles"));
  // The playlists' entries as rows of their own came later still.
  if (!ReadOnly) TPlaylistEntryStore::Upgrade(*Connection);
}

platform::Connection& TStandardDatabaseDataModule::Database() {
  WaitForPlaylistRows();
  return *Connection;
}

bool TStandardDatabaseDataModule::PlaylistRowsWait() const { return RowWriter && !RowWriter->Idle(); }

void TStandardDatabaseDataModule::WaitForPlaylistRows() {
  if (!RowWriter || RowWriter->Idle()) return;
  const WaitCursor busy;
  // The writer may be waiting for another program that holds the file: its wait is shown by
  // this thread meanwhile, with the window answering, and the user may stop it (the writer's
  // batch then fails, and is said). Until then the wait is the writer's own work.
  std::optional<platform::FileWaits> waits;
  bool stopped = false;
  RowWriter->Wait([&] {
    if (stopped || !platform::workersWaitingForFile()) return;
    if (!waits) waits.emplace(Connection->path());
    stopped = !waits->wait(platform::FileWait::Ours, platform::Connection::kLockPollMs);
  });
}

void TStandardDatabaseDataModule::TakeRowWriterFailure(bool Silently) {
  if (!RowWriter || !EntryStore) return;
  std::optional<TPlaylistRowWriter::TFailure> failure = RowWriter->TakeFailure();
  if (!failure) return;
  std::vector<qint32> ids = failure->Playlists;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // What the store took for their rows was never written: they are written afresh, with new
  // rows numbered after those the table holds (nothing is queued any more).
  for (const qint32 id : ids) EntryStore->Forget(id);
  EntryStore->IdsFromTable();
  // An add under way keeps the rest of its entries in memory, said once.
  for (std::deque<TAppending>* adds : {&Appending, &Storing})
    for (TAppending& add : *adds)
      if (std::binary_search(ids.begin(), ids.end(), add.ID)) add.Unstored = true;
  Log.Log(QStringLiteral("StdDBPlayer"), QStringLiteral("Playlist rows - FAILED - ") + failure->Reason);
  if (!Silently) ReportUnsaved(ids, failure->Reason, failure->Locked ? TUnsaved::NotYet : TUnsaved::Kept);
}

void TStandardDatabaseDataModule::RowWriterDone() {
  if (!RowWriter) return;
  // A batch committed came before any failure taken now: the writer drops what follows a
  // failure until it is taken.
  if (const qint64 written = RowWriter->BatchesWritten(); written > RowBatchesSeen) {
    RowBatchesSeen = written;
    PlaylistsWritten();
  }
  TakeRowWriterFailure();
  const quint64 through = RowWriter->Through();
  while (!Storing.empty() && Storing.front().LastBatch <= through) {
    const TAppending done = std::move(Storing.front());
    Storing.pop_front();
    AppendingDone(done);
  }
  if (RowWriter->Idle() && PlaylistTextsWait() && !TextsTimer.isActive()) TextsTimer.start();
}

void TStandardDatabaseDataModule::LoadPlaylists() {
  Playlists.clear();
  const qint64 count = Connection->scalar(QStringLiteral("SELECT count(*) FROM tblPlaylists")).toLongLong();
  qint32 id = 0;
  if (count == 0) {
    // A read-only database cannot take the row: the playlist lives for this session only
    // (saving it says so).
    id = ReadOnly ? AddPlaylistObject(1, kAutocreatedPlaylist, kAutocreatedPlaylist, TDateClass::GetTodayInt(),
                                      QString())
                  : InsertPlaylist(kAutocreatedPlaylist, kAutocreatedPlaylist, QString());
    RegVantor->SetPlaylistManagerLastPlaylist(kAutocreatedPlaylist);
    Log.Log(QStringLiteral("Player"), QStringLiteral("Default list created"));
  } else {
    Splash(QStringLiteral("Reading Cached Playlists"));
    Log.Log(QStringLiteral("StdDBPlayer"), QStringLiteral("Number of playlists: %1").arg(count));
    platform::RowSet rows = Connection->query(QStringLiteral(
        "SELECT playlist_id, DisplayName, Comment, CreateDate, PictureFile FROM tblPlaylists ORDER BY playlist_id"));
    qint32 largest = 0;
    while (rows.next()) {
      const qint32 rowID = qint32(rows.integer(0));
      AddPlaylistObject(rowID, rows.text(1), rows.text(2), qint32(rows.integer(3)), rows.text(4));
      largest = std::max(largest, rowID);
      Log.Log(QStringLiteral("Player"), QStringLiteral("Added/Readed playlist ") + rows.text(1));
    }
    LoadPlaylistEntries();
    id = std::min(RegVantor->GetPlaylistManagerLastPlaylistID(), largest);
  }
  Splash(QStringLiteral("Initiating Active Playlist"));
  Log.Log(QStringLiteral("Player"), QStringLiteral("Before init default playlist (id=%1").arg(id));
  SelectDefaultPlaylist(id);
  Log.Log(QStringLiteral("Player"), QStringLiteral("Inited default playlist"));
}

namespace {

void LoadTexts(TPlaylistEx& Into, const QString& Contents, const QString& Titles) {
  if (!Contents.isEmpty()) Into.LoadFromStrings(playlist_text::splitLines(Contents));
  if (!Titles.isEmpty()) Into.LoadTitles(playlist_text::splitLines(Titles));
}

}  // namespace

void TStandardDatabaseDataModule::ReadPlaylistTexts(qint32 ID, TPlaylistEx& Into) {
  platform::RowSet rows =
      Connection->query(QStringLiteral("SELECT Contents, %1 FROM tblPlaylists WHERE playlist_id = ?")
                            .arg(HasTitlesColumn ? QStringLiteral("Titles") : QStringLiteral("NULL")),
                        {ID});
  if (rows.next()) LoadTexts(Into, rows.text(0), rows.text(1));
}

void TStandardDatabaseDataModule::LoadPlaylistEntries() {
  if (!EntryStore) {
    // A read-only file of a build before the store: the texts are all there is.
    for (const auto& playlist : Playlists) ReadPlaylistTexts(playlist->ID, *playlist);
    return;
  }
  std::vector<TPlaylistEx*> every;
  for (const auto& playlist : Playlists) every.push_back(playlist.get());
  EntryStore->Load(every);
  // Playlists whose texts another program wrote, or that waited behind their entries when a
  // run ended without its exit: both forms are made to hold the same again.
  std::vector<TPlaylistEx*> settled;
  for (const auto& [id, state] : EntryStore->TextsStates()) {
    TPlaylistEx* playlist = FindPlaylist(id);
    if (!playlist) continue;
    settled.push_back(playlist);
    if (state == TPlaylistEntryStore::EntriesNewer) {
      EntryStore->TextsBehind(id);
      continue;
    }
    TPlaylistEx texts;
    ReadPlaylistTexts(id, texts);
    if (texts.ContentsText() == playlist->ContentsText() && texts.TitlesText() == playlist->TitlesText()) {
      EntryStore->TextsBehind(id);  // written back unchanged (an older build's exit)
      continue;
    }
    if (state == TPlaylistEntryStore::BothNewer) {
      TPlaylistEx base;
      QString contents, titles;
      const bool known = EntryStore->TextsBase(id, contents, titles);
      if (known) LoadTexts(base, contents, titles);
      // The other program wrote back what it read (its exit writes every playlist): it
      // changed nothing, and the rows hold the playlist.
      if (known && texts.ContentsText() == base.ContentsText() && texts.TitlesText() == base.TitlesText()) {
        EntryStore->TextsBehind(id);
        continue;
      }
      KeepWhatTheTextsNeverSaw(*playlist, texts, known ? &base : nullptr);
    } else {
      playlist->RemoveIf([](const TPlaylistItemEx&) { return true; });
      for (int i = 0; i < texts.GetCount(); ++i) {
        const TPlaylistItemEx* item = texts.GetItem(i);
        playlist->Add(item->FileName, item->Length, item->Title);
      }
      playlist->Renumber(-1);
      playlist->UpdateTotalLength();
    }
    // Its rows are written afresh, and its texts with them.
    EntryStore->Forget(id);
    EntryStore->TextsBehind(id);
  }
  if (ReadOnly || settled.empty()) return;
  QString reason;
  // Taken once, all of them or none, before the start goes on (the row writer starts after
  // this: what another program reads next holds them); until then the states stay and are
  // read again. The start need not wait for this write: while another program holds the
  // file it is left to the playlists' next write (the exit's at the latest), which writes
  // their rows afresh.
  bool written;
  {
    const struct NoWait {
      platform::Connection& Db;
      explicit NoWait(platform::Connection& Db) : Db(Db) {
        Db.setWaitsForOtherPrograms(false);
        Db.setBusyTimeout(0);
      }
      ~NoWait() { Db.setWaitsForOtherPrograms(true); }
    } noWait(*Connection);
    written = WritePlaylistsTogether(settled, reason);
  }
  if (written) {
    Log.Log(QStringLiteral("StdDBPlayer"), QStringLiteral("Playlists taken into the store: %1").arg(settled.size()));
  } else {
    Log.Log(QStringLiteral("StdDBPlayer"), QStringLiteral("Playlists taken into the store - FAILED - ") + reason);
  }
}

bool TStandardDatabaseDataModule::CheckSelection(ISelectableList& Container, bool ShowNoFilesMessage,
                                                 bool IncludeOgg, bool IncludeMusepack) {
  if (Container.ItemCount() == 0) {
    if (ShowNoFilesMessage)
      platform::dialogs().MessageDlg(QStringLiteral("No files loaded"), platform::MsgType::Information,
                                     platform::MsgButton::OK);
    return false;
  }
  if (Container.SelectedCount() > 0) return true;
  if (!RegVantor->GetAutoSelectItems()) {
    const platform::MsgButton answer =
        platform::dialogs().MessageDlg(
            QStringLiteral("Select ALL %1?").arg(CountText(Container.ItemCount(), QStringLiteral("item"))),
                                       platform::MsgType::Confirmation, platform::MsgButton::Yes | platform::MsgButton::No);
    // Closing the question without a button is a "No" as well.
    if (answer != platform::MsgButton::Yes) return false;
  }
  Container.SelectAllOfKinds(IncludeOgg, IncludeMusepack);
  return Container.SelectedCount() > 0;
}

void TStandardDatabaseDataModule::LoadReplaceWords(TCapitalizerObject& Capitalizer) {
  QStringList originals, replacements;
  GetReplaceWords(originals, replacements);
  Capitalizer.LoadSettings(originals, replacements, ReadCapitalizerSettings(*RegVantor));
}

void TStandardDatabaseDataModule::DetectCDDrives(QString& Drives) {
  const QStringList found = Startup.ProbeCDDrives ? Startup.ProbeCDDrives() : ProbeOpticalDrives();
  if (RegVantor->GetCDAudioDrive().isEmpty()) {
    if (found.size() == 1) {
      RegVantor->SetCDAudioDrive(found.first());
    } else if (found.size() > 1) {
      const std::optional<QString> chosen =
          Startup.ChooseCDDrive ? Startup.ChooseCDDrive(found) : std::optional<QString>(found.first());
      if (chosen && !chosen->isEmpty()) RegVantor->SetCDAudioDrive(*chosen);
    }
  }
  Drives.clear();
  for (const QString& drive : found) Drives += drive + u',';
}

bool TStandardDatabaseDataModule::ReadCDAudioDrive() {
  QString Drive = RegVantor->GetCDAudioDrive();
  CDDriveNotice.clear();
  if (Drive.isEmpty()) {
    // No box: on a machine without a CD drive it would stand over the splash at every start.
    if (CDDrives.split(u',', Qt::SkipEmptyParts).isEmpty())
      CDDriveNotice = QStringLiteral("No CD-Audio drive was found. You can define your CD-Audio drive in the "
                                     "preferences.");
    Drive = kDefaultCDAudioDrive;
  }
  const bool Changed = Drive != CDAudioDrive;
  CDAudioDrive = Drive;
  Player->CDDevice = Drive;
  return Changed;
}

// Playlists

namespace {
// A text's length as the database counts it: in characters.
int StoredLength(const QString& Text) {
  int length = 0;
  for (int i = 0; i < Text.size(); ++i, ++length)
    if (Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) ++i;
  return length;
}

// Text's first Characters characters, never half of one.
QString FirstCharacters(const QString& Text, int Characters) {
  int at = 0;
  for (int n = 0; n < Characters && at < Text.size(); ++n)
    at += Text[at].isHighSurrogate() && at + 1 < Text.size() && Text[at + 1].isLowSurrogate() ? 2 : 1;
  return Text.left(at);
}
}  // namespace

bool TStandardDatabaseDataModule::PictureFileFits(const QString& Path) { return StoredLength(Path) <= PictureFileSize; }

QString TStandardDatabaseDataModule::PictureFileTooLongText(const QString& Path) {
  return QStringLiteral("The picture\r%1\rcannot be kept: its path has %2 characters, and a playlist keeps a path of "
                        "at most %3.")
      .arg(Path)
      .arg(StoredLength(Path))
      .arg(PictureFileSize);
}

QString TStandardDatabaseDataModule::FreePlaylistName(const QString& Wanted, const QStringList& Taken) {
  const QString name = FirstCharacters(Wanted, PlaylistNameSize);
  if (!Taken.contains(name, Qt::CaseInsensitive)) return name;
  for (qint64 n = 1;; ++n) {
    const QString number = QStringLiteral("(%1)").arg(n);
    const QString candidate = FirstCharacters(name, PlaylistNameSize - int(number.size())) + number;
    if (!Taken.contains(candidate, Qt::CaseInsensitive)) return candidate;
  }
}

void TStandardDatabaseDataModule::GetPlaylistNames(QStringList& Strings) {
  Strings.clear();
  platform::RowSet rows =
      Connection->query(QStringLiteral("SELECT DISTINCT DisplayName FROM tblPlaylists ORDER BY DisplayName"));
  while (rows.next()) Strings << rows.text(0);
}

qint32 TStandardDatabaseDataModule::InsertPlaylist(const QString& DisplayName, const QString& Comment,
                                                   const QString& PictureFile) {
  const int today = TDateClass::GetTodayInt();
  Connection->execute(QStringLiteral("INSERT INTO tblPlaylists (DisplayName, Comment, PictureFile, CreateDate) "
                                     "VALUES (?, ?, ?, ?)"),
                      {DisplayName, Comment, PictureFile, today});
  return AddPlaylistObject(qint32(Connection->lastInsertId()), DisplayName, Comment, today, PictureFile);
}

qint32 TStandardDatabaseDataModule::AddPlaylistObject(qint32 ID, const QString& DisplayName, const QString& Comment,
                                                      qint32 CreateDate, const QString& PictureFile) {
  auto playlist = std::make_unique<TPlaylistEx>();
  playlist->ID = ID;
  playlist->DisplayName = DisplayName;
  playlist->Comment = Comment;
  playlist->CreateDate = CreateDate;
  playlist->PictureFile = PictureFile;
  Playlists.push_back(std::move(playlist));
  return ID;
}

bool TStandardDatabaseDataModule::UpdatePlaylist(const QString& DisplayName, const QString& Comment,
                                                 const QString& PictureFile, qint32 ID) {
  TPlaylistEx* playlist = FindPlaylist(ID);
  if (!playlist) return false;
  // After the writes handed on, which write the playlist's row as it was then.
  WaitForPlaylistRows();
  Connection->execute(
      QStringLiteral("UPDATE tblPlaylists SET DisplayName = ?, Comment = ?, PictureFile = ? WHERE playlist_id = ?"),
      {DisplayName, Comment, PictureFile, ID});
  playlist->DisplayName = DisplayName;
  playlist->Comment = Comment;
  playlist->PictureFile = PictureFile;
  emit PlaylistChanged(ID);
  return true;
}

void TStandardDatabaseDataModule::DeletePlaylist(qint32 ID) {
  // Its entries go with the row: after the writes handed on, which may hold some of them.
  WaitForPlaylistRows();
  Connection->execute(QStringLiteral("DELETE FROM tblPlaylists WHERE playlist_id = ?"), {ID});
  if (EntryStore) EntryStore->Forget(ID);
  std::erase_if(Playlists, [ID](const std::unique_ptr<TPlaylistEx>& p) { return p->ID == ID; });
}

TPlaylistEx* TStandardDatabaseDataModule::GetPlaylist(int Index) const {
  return Index >= 0 && Index < GetPlaylistCount() ? Playlists[size_t(Index)].get() : nullptr;
}

TPlaylistEx* TStandardDatabaseDataModule::FindPlaylist(qint32 ID) const {
  for (const auto& p : Playlists)
    if (p->ID == ID) return p.get();
  return nullptr;
}

TPlaylistEx* TStandardDatabaseDataModule::GetLastPlaylist() const {
  return Playlists.empty() ? nullptr : Playlists.back().get();
}

void TStandardDatabaseDataModule::SetDefaultPlaylistID(qint32 ID) {
  DefaultPlaylistID = std::max(ID, 0);
  RegVantor->SetPlaylistManagerLastPlaylistID(DefaultPlaylistID);
}

void TStandardDatabaseDataModule::SelectDefaultPlaylist(qint32 ID) {
  // With no playlist at all there is no default: 0 is no playlist's ID.
  DefaultPlaylistID = Playlists.empty() ? 0 : Playlists.front()->ID;
  if (FindPlaylist(ID)) DefaultPlaylistID = ID;
}

bool TStandardDatabaseDataModule::IsStorablePlaylistFileName(const QString& FileName) {
  // One line per item: a line break inside a name would read back as two items. A NUL
  // or an unpaired surrogate cannot be stored as text at all. One look at each character:
  // every name of a long playlist is looked at when its texts are written.
  const char16_t* c = reinterpret_cast<const char16_t*>(FileName.constData());
  const char16_t* end = c + FileName.size();
  for (; c < end; ++c) {
    if (*c == u'\r' || *c == u'\n' || *c == u'\0') return false;
    if (QChar::isLowSurrogate(*c)) return false;  // no high surrogate before it
    if (QChar::isHighSurrogate(*c) && (c + 1 == end || !QChar::isLowSurrogate(*++c))) return false;
  }
  return true;
}

bool TStandardDatabaseDataModule::AddFileToPlaylist(const QString& FileName, TPlaylistEx& Playlist) {
  if (!IsStorablePlaylistFileName(FileName) || !QFileInfo(FileName).isFile()) return false;
  Playlist.Add(FileName, SongLengthReader ? qint32(SongLengthReader(FileName)) : 0);
  return true;
}

qint32 TStandardDatabaseDataModule::AddItemsToDefaultPlaylist(const std::vector<TPlaylistFileItem>& Items) {
  TPlaylistEx* playlist = GetDefaultPlaylist();
  if (!playlist) return -1;
  for (const TPlaylistFileItem& item : Items)
    if (IsStorablePlaylistFileName(item.FileName)) playlist->Add(item.FileName, item.Length);
  SavePlaylist(playlist->ID);
  return playlist->ID;
}

void TStandardDatabaseDataModule::AddSelectionToPlaylist(qint32 ID) {
  IMainForm* main = MainForm();
  if (!main) return;
  ISelectableList* list = main->CheckSelection(true, true, true) ? main->GetActiveList() : nullptr;
  if (!list || !FindPlaylist(ID)) {
    main->SelectPlaylist(ID);
    return;
  }
  std::vector<TPlaylistItemEx> items;
  if (list->SelectedCount() <= FilesLookedForAtOnce) {
    QStringList missing;
    list->GetSelectedPlaylistItems(items, &missing);
    FilesLookedForOnWindowThread += qint64(items.size()) + missing.size();
    AppendFoundItems(ID, items, missing, int(items.size() + missing.size()));
    main->SelectPlaylist(ID);
    return;
  }
  // A whole volume of the library: its files are looked for on a worker thread, and the
  // entries of those found are appended when it reports back (the playlist looked up by its
  // ID again then: it may have gone meanwhile).
  list->GetSelectedPlaylistItems(items, nullptr);
  auto look = std::make_shared<TLookingForFiles>();
  look->ID = ID;
  look->Items = std::move(items);
  look->Worker = QThread::create([job = look.get(), gate = LookingForFilesGate] {
    if (gate) gate();
    job->Found.resize(job->Items.size());
    for (size_t i = 0; i < job->Items.size(); ++i) job->Found[i] = QFileInfo(job->Items[i].FileName).isFile();
  });
  LookingForFiles.push_back(look);
  // The sign that the command goes on meanwhile.
  main->SetStatusText(QStringLiteral("Looking for %1 selected files...").arg(look->Items.size()), 1);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  QThread* worker = look->Worker;
  connect(worker, &QThread::finished, this, [this, look] {
    // The exit may have taken it already (and freed its worker).
    if (look->Taken) return;
    look->Worker->deleteLater();
    // The busy cursor stays until the last entry is stored.
    AppendInSlices(TakeFoundFiles(*look));
  }, Qt::QueuedConnection);
  worker->start();
}

TStandardDatabaseDataModule::TAppending TStandardDatabaseDataModule::TakeFoundFiles(TLookingForFiles& Look) {
  Look.Taken = true;
  TAppending found;
  found.ID = Look.ID;
  found.Selected = int(Look.Items.size());
  found.Items.reserve(Look.Items.size());
  for (size_t i = 0; i < Look.Items.size(); ++i) {
    if (Look.Found[i])
      found.Items.push_back(std::move(Look.Items[i]));
    else
      found.Missing << Look.Items[i].FileName;
  }
  // Last: the list may hold the look's last reference.
  LookingForFiles.erase(std::remove_if(LookingForFiles.begin(), LookingForFiles.end(),
                                       [&Look](const std::shared_ptr<TLookingForFiles>& l) { return l.get() == &Look; }),
                        LookingForFiles.end());
  return found;
}

void TStandardDatabaseDataModule::AppendStorable(TPlaylistEx& Playlist, const std::vector<TPlaylistItemEx>& Items,
                                                 size_t From, size_t To) {
  for (size_t i = From; i < To; ++i)
    if (IsStorablePlaylistFileName(Items[i].FileName)) Playlist.Add(Items[i].FileName, Items[i].Length, Items[i].Title);
}

void TStandardDatabaseDataModule::AppendFoundItems(qint32 ID, const std::vector<TPlaylistItemEx>& Items,
                                                   const QStringList& Missing, int Selected) {
  if (TPlaylistEx* playlist = FindPlaylist(ID)) {
    const int from = playlist->GetCount();
    AppendStorable(*playlist, Items, 0, Items.size());
    // Stored now: the additions must outlive a crash or a power loss, not wait for the exit.
    if (playlist->GetCount() > from) {
      emit PlaylistEntriesAppended(ID, from);
      SavePlaylist(ID);
    }
  }
  // Files another program took away are left out, and the user hears which.
  ReportUnavailableFiles(Missing, Selected, !Items.empty());
}

bool TStandardDatabaseDataModule::SetPlaylistItemFileName(const QString& FileName, int ItemIndex, qint32 ID) {
  TPlaylistEx* playlist = FindPlaylist(ID);
  if (!playlist || !IsStorablePlaylistFileName(FileName)) return false;
  TPlaylistItemEx* item = playlist->FindByIndex(ItemIndex);
  if (!item) return false;
  playlist->ChangingItem(item);
  item->FileName = FileName;
  return true;
}

void TStandardDatabaseDataModule::UpdatePlaylistLength(qint32 ID) {
  if (TPlaylistEx* playlist = FindPlaylist(ID)) playlist->UpdateTotalLength();
}

void TStandardDatabaseDataModule::LoadPlaylistFile(const QString& FileName, std::vector<TPlaylistIOEntry>& Entries,
                                                   qint32 ID) {
  Entries.clear();
  std::unique_ptr<TPlaylistIOClass> reader = MakePlaylistReader(FileName);
  if (!reader) {
    platform::dialogs().MessageDlg(
        QStringLiteral("The file\r%1\ris not a playlist this program reads (M3U, M3U8, PLS or BPL).").arg(FileName),
        platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }
  // A BPL reader reports a document it cannot read itself; the caps it meets, and every
  // failure of the text readers, are left to the caller.
  if (!reader->LoadFromFile(FileName)) {
    platform::dialogs().MessageDlg(reader->ErrorText(), platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }
  // A picture the database cannot keep is not taken: every later save of the playlist would
  // fail on it.
  const bool pictureFits = PictureFileFits(reader->PictureFile);
  if (!reader->PictureFile.isEmpty() && ID != -1 && pictureFits)
    if (TPlaylistEx* playlist = FindPlaylist(ID)) playlist->PictureFile = reader->PictureFile;
  Entries = reader->Entries;

  QStringList missing;
  for (const TPlaylistIOEntry& entry : Entries)
    if (!QFileInfo(entry.Path).isFile())
      missing << (entry.Title.isEmpty() ? entry.Path : QStringLiteral("%1 (%2)").arg(entry.Path, entry.Title));
  QStringList notes;
  if (!missing.isEmpty())
    notes << QStringLiteral("These files were not found. They are kept in the playlist and shown as unavailable:"
                            "\r%1")
                 .arg(ListedForMessage(missing));
  if (!reader->Skipped.isEmpty())
    notes << QStringLiteral(
                 "These entries are not audio files on this computer that this program plays and were left out:\r%1")
                 .arg(ListedForMessage(reader->Skipped));
  const bool pictureLeftOut = !pictureFits && ID != -1;
  if (notes.isEmpty() && !pictureLeftOut) return;
  const QString said = notes.isEmpty() ? QStringLiteral("The playlist\r%1\ris read without its picture.").arg(FileName)
                                 : QStringLiteral("Not every entry of the playlist\r%1\rnames a file that can be played.")
                                       .arg(FileName);
  if (pictureLeftOut) notes << PictureFileTooLongText(reader->PictureFile);
  platform::dialogs().MessageDlg(said + QStringLiteral("\r\r") + notes.join(QStringLiteral("\r\r")),
                                 platform::MsgType::Warning, platform::MsgButton::OK);
}

void TStandardDatabaseDataModule::SavePlaylists() {
  FinishAppending();
  if (ReadOnly || !EntryStore) {
    // Said at start-up, and said again where the session's changes are dropped.
    platform::dialogs().MessageDlg(QStringLiteral("The playlists could not be saved.\r\r") + ReadOnlyText(),
                                   platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }
  TGeneralDataModule* general = MainForm() ? MainForm()->GetGeneralDataModule() : nullptr;
  if (general) general->ShowProgress(ProgressKind::SavingPlaylists, QStringLiteral("Saving playlists..."));
  // The rows handed to their writer are written first; a batch it could not write is
  // written afresh here, and said only if this write fails too.
  WaitForPlaylistRows();
  TakeRowWriterFailure(true);
  // What the text writer has in hand is broken off: the texts that wait are written here.
  if (TextWriter) TextWriter->Halt();
  TakeTextsWrittenAside();
  std::vector<TPlaylistEx*> every;
  for (const auto& playlist : Playlists) every.push_back(playlist.get());
  // Rows this write stores itself (an add under way, appended whole just now) leave a long
  // playlist's texts waiting, and no moment later comes: a second round writes them.
  for (bool rows = true;; rows = false) {
    TPlaylistWriteBatch batch;
    try {
      // Gathered before the write lock is taken: what waits for the lock is known.
      if (rows) {
        EntryStore->IdsFromTable();
        WritePlaylistRows(every, true);
      }
      WriteWaitingTexts();
      batch = EntryStore->TakeBatch();
      // Another program holding the file is waited for with a sign; the user may stop waiting.
      platform::Savepoint all(*Connection);
      batch.Run(*Connection);
      all.release();
    } catch (const platform::DatabaseError& e) {
      // The end goes on: what was not stored is said, never thrown past the window's close.
      EntryStore->Discarded();
      if (general) general->CloseProgress();
      Log.Log(QStringLiteral("StdDBPlayer"), QStringLiteral("Save playlists - FAILED - ") + e.message());
      std::vector<qint32> unsaved = batch.Playlists;
      if (unsaved.empty())
        for (const TPlaylistEx* playlist : every) unsaved.push_back(playlist->ID);
      std::sort(unsaved.begin(), unsaved.end());
      unsaved.erase(std::unique(unsaved.begin(), unsaved.end()), unsaved.end());
      ReportUnsaved(unsaved, e.message() + QStringLiteral("\r\rTheir changes of this session are not stored."),
                    TUnsaved::Lost);
      return;
    }
    EntryStore->Committed();
    PlaylistsWritten();
    if (!rows || !PlaylistTextsWait()) break;
  }
  TextsTimer.stop();
  if (general) general->CloseProgress();
}

void TStandardDatabaseDataModule::WriteWaitingTexts() {
  for (const qint32 id : EntryStore->TextsWaiting())
    if (TPlaylistEx* playlist = FindPlaylist(id)) EntryStore->WriteWaitingTexts(*playlist, IsStorableItem);
}

bool TStandardDatabaseDataModule::PlaylistTextsWait() const { return EntryStore && !EntryStore->TextsWaiting().empty(); }

TStandardDatabaseDataModule::TPlaylistStoreWork TStandardDatabaseDataModule::PlaylistStoreWork() const {
  TPlaylistStoreWork work;
  if (EntryStore) {
    work.EntriesLookedAt = EntryStore->Work().EntriesLookedAt;
    work.LongTextsWrittenHere = EntryStore->Work().LongTextsWritten;
  }
  if (TextWriter) work.TextsWrittenAside = TextWriter->TextsWritten();
  if (RowWriter) work.RowBatchesWrittenAside = RowWriter->BatchesWritten();
  return work;
}

void TStandardDatabaseDataModule::WriteWaitingTextsAside() {
  // Not inside a write that waits for another program's lock (it runs the window's events):
  // a moment later.
  if (platform::isWaitingForFile()) {
    TextsTimer.start();
    return;
  }
  if (!TextWriter) {
    WriteWaitingTextsNow();
    return;
  }
  // A connection closed (a restore replaces the file) writes nothing more. The texts are made
  // from the rows once the rows handed on are written (RowWriterDone asks again then).
  if (ReadOnly || !EntryStore || !Connection || !Connection->isOpen() || PlaylistRowsWait()) return;
  for (const qint32 id : EntryStore->TextsWaiting()) TextWriter->Request(id);
}

void TStandardDatabaseDataModule::TakeTextsWrittenAside() {
  if (!TextWriter || !EntryStore) return;
  for (const TPlaylistTextWriter::TResult& written : TextWriter->TakeResults())
    EntryStore->TextsWrittenElsewhere(written.PlaylistID, written.Generation, written.Bytes);
}

void TStandardDatabaseDataModule::TextWriterDone() {
  TakeTextsWrittenAside();
  if (PlaylistTextsWait() && !TextsTimer.isActive()) TextsTimer.start();
}

void TStandardDatabaseDataModule::WriteWaitingTextsNow() {
  // The texts are made from the playlists in memory: the rows they follow are written first.
  WaitForPlaylistRows();
  TakeRowWriterFailure();
  if (TextWriter) TextWriter->Halt();
  TakeTextsWrittenAside();
  if (ReadOnly || !EntryStore || EntryStore->TextsWaiting().empty()) return;
  try {
    platform::Savepoint all(*Connection);
    WriteWaitingTexts();
    EntryStore->TakeBatch().Run(*Connection);
    all.release();
  } catch (const platform::DatabaseError& e) {
    // The entries are stored; their texts follow with the next write, or at the next start.
    EntryStore->Discarded();
    Log.Log(QStringLiteral("StdDBPlayer"), QStringLiteral("Playlist texts - FAILED - ") + e.message());
    return;
  }
  EntryStore->Committed();
}

void TStandardDatabaseDataModule::WritePlaylistRows(const std::vector<TPlaylistEx*>& Stored, bool Thorough) {
  for (TPlaylistEx* playlist : Stored) {
    // Only a row whose values changed is written: writing it rewrites its texts along, which
    // a long playlist's change must not cost.
    EntryStore->AddStep([id = playlist->ID, name = playlist->DisplayName, comment = playlist->Comment,
                         date = playlist->CreateDate, picture = playlist->PictureFile](platform::Connection& Db) {
      Db.execute(QStringLiteral("UPDATE tblPlaylists SET DisplayName = ?1, Comment = ?2, CreateDate = ?3, "
                                "PictureFile = ?4 WHERE playlist_id = ?5 AND (DisplayName IS NOT ?1 COLLATE BINARY "
                                "OR Comment IS NOT ?2 OR CreateDate IS NOT ?3 OR PictureFile IS NOT ?4)"),
                 {name, comment, date, picture, id});
    });
    EntryStore->Write(*playlist, IsStorableItem, Thorough);
  }
}

bool TStandardDatabaseDataModule::WritePlaylistsTogether(const std::vector<TPlaylistEx*>& Stored, QString& Reason,
                                                         bool* Locked) {
  if (ReadOnly || !EntryStore) {
    Reason = ReadOnlyText();
    return false;
  }
  // Once what was handed to the row writer is committed, new rows are numbered after the
  // table's; until then after those handed on.
  const bool rowsWait = PlaylistRowsWait();
  if (!rowsWait) EntryStore->IdsFromTable();
  try {
    WritePlaylistRows(Stored);
    TPlaylistWriteBatch batch = EntryStore->TakeBatch();
    // Handed on when it is long, or when it must come after what was handed on before; a
    // transaction of the window's connection open (a tool's scope) keeps it here: the writer
    // could not write beside it.
    if (RowWriter && Connection->isOpen() && !Connection->inTransaction() &&
        (rowsWait || batch.Rows > RowsWrittenInPlace)) {
      LastRowBatch = RowWriter->Queue(std::move(batch));
    } else {
      platform::Savepoint all(*Connection);
      batch.Run(*Connection);
      all.release();
      PlaylistsWritten();
    }
  } catch (const platform::DatabaseError& e) {
    EntryStore->Discarded();
    Reason = e.message();
    if (Locked) *Locked = e.isLocked();
    return false;
  }
  EntryStore->Committed();
  // Long playlists' texts follow a moment later, once for the changes of that moment.
  if (!EntryStore->TextsWaiting().empty() && !TextsTimer.isActive()) TextsTimer.start();
  return true;
}

void TStandardDatabaseDataModule::ReportUnsaved(const std::vector<qint32>& IDs, const QString& Reason,
                                                TUnsaved How) {
  QStringList names;
  for (const qint32 id : IDs)
    if (const TPlaylistEx* playlist = FindPlaylist(id)) names << QStringLiteral("\"%1\"").arg(playlist->DisplayName);
  if (names.isEmpty()) return;
  // The playlists stay in memory; the next write of theirs (or the one at exit) tries again.
  // The same fault again before any write went through is not news: it was said.
  if (Reason == UnsavedReasonSaid) {
    Log.Log(QStringLiteral("StdDBPlayer"), QStringLiteral("Not saved again (said before) - ") + names.join(u','));
    return;
  }
  UnsavedReasonSaid = Reason;
  const bool one = names.size() == 1;
  // A write the user stopped waiting for is not a failure of the file: the changes are kept
  // and stored later, and said so; a write the file refused is said as a failure, with what
  // becomes of the changes.
  QString text = How == TUnsaved::NotYet
                     ? (one ? QStringLiteral("The playlist %1 is not saved yet.\r\r%2")
                            : QStringLiteral("The playlists %1 are not saved yet.\r\r%2"))
                     : (one ? QStringLiteral("The playlist %1 could not be saved.\r\r%2")
                            : QStringLiteral("The playlists %1 could not be saved.\r\r%2"));
  if (How != TUnsaved::Lost)
    text += one ? QStringLiteral("\r\rIts changes are kept, and saved with its next change or when Vantor2 ends.")
                : QStringLiteral("\r\rTheir changes are kept, and saved with their next change or when Vantor2 ends.");
  platform::dialogs().MessageDlg(text.arg(names.join(QStringLiteral(", ")), Reason),
                                 How == TUnsaved::NotYet ? platform::MsgType::Warning : platform::MsgType::Error,
                                 platform::MsgButton::OK);
}

bool TStandardDatabaseDataModule::SavePlaylist(qint32 ID) { return StorePlaylists({ID}); }

bool TStandardDatabaseDataModule::StorePlaylists(const std::vector<qint32>& IDs) {
  std::vector<TPlaylistEx*> stored;
  std::vector<qint32> ids;
  for (const qint32 id : IDs)
    if (TPlaylistEx* playlist = FindPlaylist(id);
        playlist && std::find(stored.begin(), stored.end(), playlist) == stored.end()) {
      stored.push_back(playlist);
      ids.push_back(id);
    }
  if (stored.empty()) return false;
  QString reason;
  bool locked = false;
  const bool written = WritePlaylistsTogether(stored, reason, &locked);
  for (const TPlaylistEx* playlist : stored) emit PlaylistChanged(playlist->ID);
  if (written) return true;
  ReportUnsaved(ids, reason, ReadOnly || !EntryStore ? TUnsaved::Lost : locked ? TUnsaved::NotYet : TUnsaved::Kept);
  return false;
}

std::vector<qint32> TStandardDatabaseDataModule::FollowPathChanges(const TPathChanges& Changes) {
  std::vector<qint32> changed;
  if (Changes.IsEmpty()) return changed;
  for (const auto& playlist : Playlists) {
    bool moved = false, deleted = false;
    for (int i = 0; i < playlist->GetCount(); ++i) {
      TPlaylistItemEx* item = playlist->GetItem(i);
      QString now;
      if (!Changes.Find(item->FileName, &now)) continue;
      if (now.isEmpty()) {
        deleted = true;
      } else {
        playlist->ChangingItem(item);
        item->FileName = now;
        moved = true;
      }
    }
    if (deleted) {
      playlist->RemoveIf([&Changes](const TPlaylistItemEx& item) { return Changes.Find(item.FileName); });
      playlist->Renumber(-1);
    }
    if (deleted || moved) {
      playlist->UpdateTotalLength();
      changed.push_back(playlist->ID);
    }
  }
  return changed;
}

bool TStandardDatabaseDataModule::ExportPlaylist(ISelectableList& Container, const QString& FileName) {
  if (!ExportPlaylistDialog) return false;
  TExportPlaylistOptions options;
  options.Relative = RegVantor->GetPlaylistExportRelative();
  options.Extended = RegVantor->GetPlaylistExportExtended();
  options.Format = RegVantor->GetPlaylistExportFormat();
  options.Folder = RegVantor->GetPlaylistExportLastPath();
  options.FileName = FileName;
  options.ItemCount = Container.ItemCount();
  options.SelectedCount = Container.SelectedCount();
  if (!ExportPlaylistDialog->Execute(options)) return false;

  RegVantor->SetPlaylistExportRelative(options.Relative);
  RegVantor->SetPlaylistExportExtended(options.Extended);
  RegVantor->SetPlaylistExportFormat(options.Format);
  RegVantor->SetPlaylistExportLastPath(options.Folder);
  const QString titleTemplate = RegVantor->GetPlaylistExportInfoFormat();

  bool saved = false;
  std::unique_ptr<TPlaylistIOClass> writer = MakePlaylistWriter(options.Format, options.Extended, options.Relative);
  {
    // A long list's rows not read yet are read for their titles, then the file is written:
    // the wait cursor stays until both are through, and goes before what the write met is said.
    const WaitCursor busy;
    Container.ExportSelectionToPlaylist(*writer, titleTemplate, !options.WholeList);
    saved = writer->SaveToFile(options.TargetFileName);
  }
  return ReportPlaylistSave(saved, *writer, options.TargetFileName);
}

// Folder shortcuts

bool TStandardDatabaseDataModule::ShortcutExists(const QString& DisplayName) {
  return Connection->scalar(QStringLiteral("SELECT count(*) FROM tblShortcuts WHERE DisplayName = ?"), {DisplayName})
             .toLongLong() > 0;
}

bool TStandardDatabaseDataModule::ReportShortcutError(const QString& Text) {
  platform::dialogs().MessageDlg(Text, platform::MsgType::Information, platform::MsgButton::OK);
  return false;
}

bool TStandardDatabaseDataModule::AddShortcut(const QString& DisplayName, const QString& Path) {
  if (DisplayName.isEmpty() || Path.isEmpty()) return false;
  try {
    if (ShortcutExists(DisplayName)) return ReportShortcutError(QStringLiteral("A shortcut with that name already exists."));
    Connection->execute(QStringLiteral("INSERT INTO tblShortcuts (DisplayName, Path) VALUES (?, ?)"),
                        {DisplayName, Path});
  } catch (const platform::DatabaseError& e) {
    return ReportShortcutError(QStringLiteral("There was an error when creating the new shortcut.\r\r") + e.message());
  }
  return true;
}

bool TStandardDatabaseDataModule::UpdateShortcut(const QString& OldName, const QString& NewName,
                                                 const QString& NewPath) {
  try {
    // A new name that differs only in case names the same shortcut, so it is no clash.
    const bool renamed = Connection->scalar(QStringLiteral("SELECT ? = ? COLLATE NOCASE_U"), {OldName, NewName})
                             .toLongLong() == 0;
    if (renamed && ShortcutExists(NewName))
      return ReportShortcutError(QStringLiteral("A shortcut with that name already exists."));
    Connection->execute(QStringLiteral("UPDATE tblShortcuts SET DisplayName = ?, Path = ? WHERE DisplayName = ?"),
                        {NewName, NewPath, OldName});
  } catch (const platform::DatabaseError& e) {
    return ReportShortcutError(QStringLiteral("There was an error when creating the new shortcut.\r\r") + e.message());
  }
  return true;
}

bool TStandardDatabaseDataModule::DeleteShortcut(const QString& DisplayName) {
  try {
    Connection->execute(QStringLiteral("DELETE FROM tblShortcuts WHERE DisplayName = ?"), {DisplayName});
  } catch (const platform::DatabaseError&) {
    return false;
  }
  return true;
}

QString TStandardDatabaseDataModule::GetShortcutPath(const QString& DisplayName) {
  return Connection->scalar(QStringLiteral("SELECT Path FROM tblShortcuts WHERE DisplayName = ?"), {DisplayName})
      .toString();
}

void TStandardDatabaseDataModule::GetShortcuts(QStringList& DisplayNames, QStringList& Paths) {
  DisplayNames.clear();
  Paths.clear();
  platform::RowSet rows = Connection->query(QStringLiteral("SELECT DisplayName, Path FROM tblShortcuts ORDER BY rowid"));
  while (rows.next()) {
    DisplayNames << rows.text(0);
    Paths << rows.text(1);
  }
}

// Replacement words

void TStandardDatabaseDataModule::GetReplaceWords(QStringList& Originals, QStringList& Replacements) {
  Originals.clear();
  Replacements.clear();
  platform::RowSet rows =
      Connection->query(QStringLiteral("SELECT Original, Replacement FROM tblReplaceWords ORDER BY rowid"));
  while (rows.next()) {
    Originals << rows.text(0);
    Replacements << rows.text(1);
  }
}

bool TStandardDatabaseDataModule::SaveReplaceWords(const QStringList& Originals, const QStringList& Replacements) {
  if (Originals.size() != Replacements.size()) return false;
  try {
    platform::Transaction t(*Connection);
    Connection->execute(QStringLiteral("DELETE FROM tblReplaceWords"));
    platform::Command insert =
        Connection->prepare(QStringLiteral("INSERT INTO tblReplaceWords (Original, Replacement) VALUES (?, ?)"));
    for (qsizetype i = 0; i < Originals.size(); ++i) insert.bindAll({Originals[i], Replacements[i]}).execute();
    t.commit();
  } catch (const platform::DatabaseError&) {
    return false;
  }
  return true;
}
