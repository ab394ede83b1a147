// Backup and restore of the settings, both databases and the templates. The copies are
// judged by the sqlite3 shell (with the program's collation loaded), the settings by the
// registry layer's own reader of the exported files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

#include "library/BackupIndexFile.h"
#include "library/BackupRestoreCommon.h"
#include "library/BackupRun.h"
#include "library/BackupToolBaseFormUnit.h"
#include "library/RestoreRun.h"
#include "library/RestoreToolBaseFormUnit.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/StandardDatabaseFile.h"
#include "platform/sound.h"
#include "playback/PlaylistClassUnit.h"
#include "support/stored_playlists.h"
#include "core/library_fixture.h"
#include "platform/secret.h"
#include "support/bounded_child.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "platform/kept_attributes.h"

namespace {

// Replaces a settings file of a backup with export text of the given sections.
void Overwrite(const QString& path, const char* sections) {
  // A fatal assertion returns from this helper alone, so a test goes on after a failed open and
  // shows the failure in its report.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The header line and the blank line after it come from here. The sections passed in bring their
  // own CRLF line ends, as in "[key]\r\n\"X\"=\"1\"\r\n".
  f.write(QByteArray("Windows Registry Editor Version 5.00\r\n\r\n") + sections);
}

// Fixture with a live library, a standard database, planted settings and two templates. Backup()
// and Restore() run the tools without their windows and leave their outcome in the fields:
// failures is replaced by each run, while log keeps growing across runs, so tests read its last
// line or search it. A restore that reaches its disconnect step resets module, which tests use as
// the sign that the connections were closed.
class BackupRestore : public LibraryDatabase {
 protected:
  // The base class goes first, because the sandbox, the registry and the data folder used below
  // come from it.
  void SetUp() override {
    LibraryDatabase::SetUp();
    module = Start();
    // This row is the whole content of the library at the start, so Libraries() gives "Committed"
    // until a test adds another name.
    module->AddAudioFileLibrary(QStringLiteral("Committed"));
    OpenStandardDatabase(StandardPath(), QStringLiteral(VANTOR_BINARY_DIR "/bin/vantor2-standard.sql"),
                         {QStringLiteral("tblShortcuts")});
    // This value and the two after it belong to the machine and must be absent from an exported
    // settings file. "Recent Backup Path" is the counterpart that must travel, and its value
    // "/kept" shows later whether a restore brought it back.
    Set(QStringLiteral("Preferences"), QStringLiteral("Window Options"), QStringLiteral("1|2|3|4|5"));
    Set(QStringLiteral("Preferences"), QStringLiteral("CDAudioDrive"), QStringLiteral("/dev/sr0"));
    Set(QStringLiteral("Preferences"), QStringLiteral("Filename Changer Last Path"), QStringLiteral("/m/"));
    Set(QStringLiteral("Preferences"), QStringLiteral("Recent Backup Path"), QStringLiteral("/kept"));
    Set(QStringLiteral("Preferences\\Cache"), QStringLiteral("Path"), QStringLiteral("/cache"));
    Set(QStringLiteral("DBE"), QStringLiteral("Cache Album View"), QStringLiteral("1"));
    // All three sections get a folder in the settings, but a file is written for DBQ alone, so a
    // backup has to cope with folders that hold nothing, or that do not exist.
    for (const char* t : {"DTE", "DBQ", "RENW"}) {
      const QString folder = sandbox.path() + QStringLiteral("/templates/") + QLatin1String(t) + u'/';
      Set(QStringLiteral("Preferences\\Paths"), QLatin1String(t), folder);
    }
    // This section keeps its folder under the Wizards key instead of Preferences\Paths, so the
    // backup has to look in both places to find every template.
    Set(QStringLiteral("Wizards\\FN2T"), QStringLiteral("Template Path"), sandbox.path() + "/templates/FN2T/");
    WriteTemplate("DBQ", "best.xml", "<query>best</query>");
    // The equals sign in the name is deliberate: the index stores lines of the form key=value with
    // the original path as the key, and this path would be cut at the wrong place if it were
    // written as it is.
    WriteTemplate("FN2T", "a=b.xml", "<t/>");
    // The renderer's settings lie beside the program's own key, not below it, so the full path is
    // spelled out instead of going through Key().
    ASSERT_TRUE(reg.createKey(QStringLiteral("Software\\Quorvel Design\\Oquin")));
    ASSERT_TRUE(reg.setValue(QStringLiteral("Software\\Quorvel Design\\Oquin"), QStringLiteral("Skin"),
                             platform::RegValue::string(QStringLiteral("dark"))));
    // The user picks destination, and the backup makes its own folder inside it. Tests pass either
    // of the two to a restore.
    destination = sandbox.path() + QStringLiteral("/dest");
    backupRoot = destination + QStringLiteral("/Vantor2 Backup");
  }

  void Set(const QString& key, const QString& name, const QString& value) {
    // The key is created first, so that a value can be set in a branch that does not exist yet.
    ASSERT_TRUE(reg.createKey(Key(key)));
    ASSERT_TRUE(reg.setValue(Key(key), name, platform::RegValue::string(value)));
  }
  QString Setting(const QString& key, const QString& name) const {
    const auto v = reg.value(Key(key), name);
    // A missing value turns into a text no test expects, so a comparison fails with a readable
    // message instead of reading an empty optional.
    return v ? v->toText() : QStringLiteral("<missing>");
  }
  QString TemplatePath(const char* section, const char* name) const {
    return sandbox.path() + QStringLiteral("/templates/") + QLatin1String(section) + u'/' + QLatin1String(name);
  }
  void WriteTemplate(const char* section, const char* name, const QByteArray& bytes) {
    // The folder is made on demand, since the fixture only names the template folders in the
    // settings.
    QDir().mkpath(QFileInfo(TemplatePath(section, name)).path());
    QFile f(TemplatePath(section, name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QString StandardPath() const { return dataFolder + QStringLiteral("vantor2.db"); }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes. Two missing files therefore compare
    // equal, so tests that compare snapshots also compare folder listings or check the content
    // itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString Libraries(const QString& path) const {
    // The sorting makes the result comparable as one text: with a second library added it is
    // "Committed\nLater", whatever the order of the rows.
    return Shell(path, QStringLiteral("SELECT DisplayName FROM tblCollections ORDER BY DisplayName;"));
  }

  // A saved query in `kept` (its folder the one the settings name) and the library database,
  // to be backed up into `backups`.
  void QueryAndLibraryToBackUp(const AttributeFolder& kept, const AttributeFolder& backups, QString& file,
                               QString& library) {
    // Both paths move together, because backupRoot is derived from destination and the fixture set
    // them to a folder in the sandbox.
    destination = backups.path();
    backupRoot = destination + QStringLiteral("/Vantor2 Backup");
    Set(QStringLiteral("Preferences\\Paths"), QStringLiteral("DBQ"), kept.path() + u'/');
    file = kept.filePath("best.xml");
    writeFile(file, "<query>best</query>");
    // The path is read from the settings, where the program itself notes its current database. The
    // check below also catches the "<missing>" text, which names no file.
    library = Setting(QStringLiteral("Preferences\\Paths"), QStringLiteral("Recent Database"));
    ASSERT_TRUE(QFileInfo(library).isFile()) << library.toStdString();
  }

  bool Backup() {
    TBackupRun run;
    run.OnLog = [this](const QString& line) { log << line; };
    const bool ok = run.Run(destination);
    // The failures are copied out because the run is a local object and ends with this method.
    failures = run.Failures;
    return ok;
  }
  // Runs a restore that is answered with Yes. The answer is queued before the run starts, whether
  // or not the run gets as far as asking, so a test that cares about the dialogs clears or
  // replaces them itself. The optional beforeChange is handed to the run's hook, where a test can
  // throw to simulate a failure just before the first change.
  TRestoreRun::TResult Restore(const QString& folder, std::function<void()> beforeChange = {}) {
    TRestoreRun run;
    run.OnLog = [this](const QString& line) { log << line; };
    // Dropping the module closes the program's connections, which has to happen before the
    // database files are replaced beneath them.
    run.OnDisconnect = [this] { module.reset(); };
    run.BeforeChange = std::move(beforeChange);
    dialogs.answers.push_back(platform::MsgButton::Yes);
    const TRestoreRun::TResult result = run.Run(folder);
    failures = run.Failures;
    restoredLibrary = run.RestoredLibrary;
    return result;
  }

  // Null after a restore that disconnected. A test that goes on with the library afterwards has to
  // call Start() again.
  std::unique_ptr<TVantorDataModule> module;
  QString destination, backupRoot, restoredLibrary;
  QStringList log, failures;
};

TEST_F(BackupRestore, BackupOfALiveLibraryHoldsEveryCommittedRowAndNoneOfAnOpenWrite) {
  // A second connection plays another writer. BEGIN IMMEDIATE takes the write lock at once, so the
  // row "Open" is pending during the whole backup and the copy must be made beside a held lock.
  platform::Connection writer(DatabasePath(), platform::Connection::Mode::OpenExisting);
  writer.execute(QStringLiteral("BEGIN IMMEDIATE"));
  writer.execute(QStringLiteral("INSERT INTO tblCollections (DisplayName) VALUES ('Open')"));

  ASSERT_TRUE(Backup()) << failures.join(u'\n').toStdString();
  // The rollback comes after the backup on purpose: an earlier one would end the open write that
  // the test is about.
  writer.execute(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(log.last(), QStringLiteral("All done."));

  const QString copy = backupRoot + QStringLiteral("/DB/dbe.vdf");
  EXPECT_EQ(IntegrityCheck(copy), QStringLiteral("ok"));
  // The exact match proves both halves at once: the committed row is there and "Open" is not.
  EXPECT_EQ(Libraries(copy), QStringLiteral("Committed"));
  EXPECT_EQ(IntegrityCheck(backupRoot + QStringLiteral("/DB/vantor2.db")), QStringLiteral("ok"));

  const auto index = TBackupIndexFile::Parse(Bytes(backupRoot + QStringLiteral("/index.vrf")));
  ASSERT_TRUE(index);
  // Index entries lead from a name to a copy. The databases have fixed names, while templates use
  // the full path of the original file as their key, which is how a restore knows where each one
  // belongs.
  EXPECT_EQ(index->Read("DB", "ActiveDB"), copy);
  EXPECT_EQ(index->Read("DB", "VT2DB"), backupRoot + QStringLiteral("/DB/vantor2.db"));
  EXPECT_EQ(index->Read("DBQ", TemplatePath("DBQ", "best.xml")), backupRoot + "/Templates/DBQ/best.xml");
  EXPECT_EQ(index->Read("FN2T", TemplatePath("FN2T", "a=b.xml")), backupRoot + "/Templates/FN2T/a=b.xml");
  // The settings name a folder for this section but it has no files, so the backup succeeds and
  // simply lists nothing for it.
  EXPECT_TRUE(index->Entries("DTE").isEmpty());
  EXPECT_EQ(Bytes(backupRoot + "/Templates/DBQ/best.xml"), QByteArray("<query>best</query>"));
}

TEST_F(BackupRestore, SettingsFilesLeaveMachineEntriesOutAndCarryThePasswordOnlySealed) {
  const struct {
    const char* what;
    bool sealed;
  } cases[] = {{"sealed password", true}, {"clear password", false}};
  // Both rounds use the same setting, so the order matters: the second round replaces the sealed
  // value of the first with clear text.
  for (const auto& c : cases) {
    if (c.sealed)
      settings->SetProxyPassword(QStringLiteral("s3cret"));
    else
      Set(QStringLiteral("Preferences"), QStringLiteral("Proxy PWD"), QStringLiteral("s3cret"));
    ASSERT_TRUE(Backup()) << c.what;
    QString error;
    const auto prefs = platform::parseRegText(Bytes(backupRoot + "/Registry/Preferences.reg"), &error);
    ASSERT_TRUE(prefs) << error.toStdString();
    QStringList names;
    bool prefsKey = false;
    for (const platform::RegOp& op : *prefs) {
      // Cache and Paths hold folders of this machine. Even an empty key for them in the export
      // would count as a failure here, since every operation is checked and not just the values.
      EXPECT_FALSE(op.path.endsWith("\\Preferences\\Cache") || op.path.endsWith("\\Preferences\\Paths"))
          << op.path.toStdString();
      // Name and value are joined with an equals sign, so the checks below can match a name with
      // its sign and not hit a longer name that starts the same way.
      if (op.kind == platform::RegOp::SetValue) names << op.name + u'=' + op.value.toText();
      prefsKey = prefsKey || op.path.endsWith("\\Vantor2\\Preferences");
    }
    // The Preferences key itself has to be in the file. Without this check an export that left
    // everything out would pass the tests for absent values.
    EXPECT_TRUE(prefsKey) << c.what;
    EXPECT_TRUE(names.contains("Recent Backup Path=/kept")) << c.what;
    for (const char* gone : {"Window Options", "CDAudioDrive", "Filename Changer Last Path", "Data"})
      EXPECT_TRUE(names.filter(QRegularExpression(QStringLiteral("^") + gone + "=")).isEmpty()) << gone;
    const QStringList passwords = names.filter(QRegularExpression("^Proxy PWD="));
    // A sealed password is carried over, one in clear text is dropped altogether, which gives one
    // entry in the first round and none in the second.
    EXPECT_EQ(passwords.size(), c.sealed ? 1 : 0) << c.what;
    // "Proxy PWD=" has 10 characters, so mid(10) is the stored value without its name.
    for (const QString& p : passwords) EXPECT_TRUE(platform::SecretStore::isProtected(p.mid(10))) << c.what;
    // The raw bytes are searched as well, which covers text that the parser might pass over.
    EXPECT_FALSE(Bytes(backupRoot + "/Registry/Preferences.reg").contains("s3cret")) << c.what;
    EXPECT_FALSE(Bytes(backupRoot + "/Registry/Wizards.reg").contains("Template Path")) << c.what;
    EXPECT_TRUE(Bytes(backupRoot + "/Registry/oquin.reg").contains("dark")) << c.what;
    EXPECT_TRUE(Bytes(backupRoot + "/Registry/dbe.reg").contains("Cache Album View")) << c.what;
  }
}

TEST_F(BackupRestore, RestoreBringsBackRowsSettingsAndTemplatesAlsoFromAMovedBackup) {
  const struct {
    const char* what;
    bool moved;
    bool withoutLibrary;
  } cases[] = {{"in place", false, false}, {"moved", true, false}, {"no library copy", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The restore of the round before closed the connections, and Backup() and the added row need
    // a running module.
    if (!module) module = Start();
    ASSERT_TRUE(Backup()) << failures.join(u'\n').toStdString();
    // Taken after the backup and before the next row, so it holds what the copy holds. The row
    // "Later", the changed setting and the changed template then make the live state differ from
    // the backup in all three kinds of data.
    const QString before = Libraries(DatabasePath());
    module->AddAudioFileLibrary(QStringLiteral("Later"));
    Set(QStringLiteral("Preferences"), QStringLiteral("Recent Backup Path"), QStringLiteral("/changed"));
    WriteTemplate("DBQ", "best.xml", "<query>changed</query>");
    QString folder = backupRoot;
    if (c.moved) {
      folder = sandbox.path() + QStringLiteral("/elsewhere");
      // The rename needs the name to be free. This clears an empty folder and does nothing when
      // there is none.
      QDir().rmdir(folder);
      ASSERT_TRUE(QDir().rename(backupRoot, folder));
    }
    // A backup without the library copy is still restorable: settings and templates come back, and
    // the live library is left as it is.
    if (c.withoutLibrary) QFile::remove(folder + "/DB/dbe.vdf");
    const QString active = Setting("Preferences\\Paths", "Recent Database");
    // The marker shows who writes this setting. With a library copy the restore must replace it by
    // the library's path, without one it must leave it alone, and in neither case may it come from
    // the exported settings.
    Set(QStringLiteral("Preferences\\Paths"), QStringLiteral("Recent Database"), QStringLiteral("/marker.vdf"));

    ASSERT_EQ(Restore(folder), TRestoreRun::TResult::Restored) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_FALSE(module);  // the connections were closed first
    EXPECT_EQ(IntegrityCheck(DatabasePath()), QStringLiteral("ok"));
    // In the round without a copy the row added after the backup survives, so the expected text is
    // "Committed\nLater" instead of "Committed".
    EXPECT_EQ(Libraries(DatabasePath()), c.withoutLibrary ? before + QStringLiteral("\nLater") : before);
    EXPECT_EQ(Setting("Preferences", "Recent Backup Path"), QStringLiteral("/kept"));
    EXPECT_EQ(Bytes(TemplatePath("DBQ", "best.xml")), QByteArray("<query>best</query>"));
    EXPECT_EQ(Setting("Preferences\\Paths", "Recent Database"),
              c.withoutLibrary ? QStringLiteral("/marker.vdf") : DatabasePath());
    // The marker survives the round without a library copy, so the real path goes back before
    // anything opens the database by this setting.
    Set(QStringLiteral("Preferences\\Paths"), QStringLiteral("Recent Database"), active);
    // Each round starts without the files of the one before, so a copy left over cannot stand in
    // for one the backup failed to write.
    QDir(folder).removeRecursively();
  }
}

// The standard database comes back whole, its playlist store with it: a playlist has the
// entries it had at the backup, as python's sqlite3 and the program read them.
TEST_F(BackupRestore, APlaylistComesBackWithTheEntriesItHadAtTheBackup) {
  // Opens the standard database as the program does at its start, but with an empty drive list and
  // a sound output that needs no device, so the result does not depend on the machine.
  const auto standard = [] {
    TStandardDatabaseStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")};
    startup.ProbeCDDrives = [] { return QStringList(); };
    startup.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
    return std::make_unique<TStandardDatabaseDataModule>(nullptr, startup);
  };
  const QStringList files{QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")};
  qint32 id = 0;
  {
    // The inner block ends the module before the backup runs, so the playlist can only come from
    // the file.
    auto m = standard();
    id = m->InsertPlaylist(QStringLiteral("Kept"), {}, {});
    for (const QString& file : files) m->FindPlaylist(id)->Add(file, 1);
    ASSERT_TRUE(m->SavePlaylist(id));
  }
  ASSERT_TRUE(Backup()) << failures.join(u'\n').toStdString();
  {
    auto m = standard();
    // Removes /m/a.mp3, so the store has two entries before the restore. Three entries afterwards
    // can then only come from the backup.
    m->FindPlaylist(id)->DeleteByIndex(0);
    ASSERT_TRUE(m->SavePlaylist(id));
  }
  ASSERT_EQ(StoredFileNames(ReadStoredPlaylist(StandardPath(), id)).size(), 2);

  ASSERT_EQ(Restore(backupRoot), TRestoreRun::TResult::Restored) << failures.join(u'\n').toStdString();
  EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(StandardPath(), id)), files);
  // The file was read directly above. Opening it through the program as well shows that the
  // restored store is usable and not merely present.
  auto m = standard();
  TPlaylistEx* playlist = m->FindPlaylist(id);
  ASSERT_NE(playlist, nullptr);
  ASSERT_EQ(playlist->GetCount(), 3);
  EXPECT_EQ(playlist->GetItem(0)->FileName, files[0]);
}

TEST_F(BackupRestore, ALibraryKeptElsewhereBehindALinkIsRestoredWhereTheLinkLeads) {
  ASSERT_TRUE(Backup()) << failures.join(u'\n').toStdString();
  const QString before = Libraries(DatabasePath());
  module->AddAudioFileLibrary(QStringLiteral("Later"));
  // The library lives in another folder; the data folder holds a relative link to it.
  const QString real = sandbox.path() + QStringLiteral("/elsewhere/library.vdf");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
  ASSERT_TRUE(QFile::rename(DatabasePath(), real));
  // A relative link is resolved from the folder that holds the link, so this leads from the data
  // folder up to the sandbox and down into elsewhere.
  ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere/library.vdf"), DatabasePath()));

  ASSERT_EQ(Restore(backupRoot), TRestoreRun::TResult::Restored) << failures.join(u'\n').toStdString();
  // Renaming a new file over the link would replace the link itself and leave the real library
  // unchanged. The restore has to resolve the link first and work in the folder it leads to.
  EXPECT_TRUE(QFileInfo(DatabasePath()).isSymLink());
  EXPECT_EQ(QFileInfo(DatabasePath()).symLinkTarget(), QFileInfo(real).absoluteFilePath());
  EXPECT_EQ(Libraries(real), before);
  EXPECT_EQ(IntegrityCheck(real), QStringLiteral("ok"));
  // The setting keeps the path of the link, not that of its target, so the library can still be
  // moved by changing the link.
  EXPECT_EQ(Setting("Preferences\\Paths", "Recent Database"), DatabasePath());
  EXPECT_TRUE(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::Hidden).contains(QStringLiteral("library.vdf")));
  // Hidden files are listed too, so a temporary file or a leftover journal beside the library
  // would make the count two.
  EXPECT_EQ(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A backup's index or settings file that is a pipe or a device is refused at once with a
// message, and nothing is restored: the restore neither waits on the pipe nor reads a device
// that never ends (each case runs in a child bounded in time and memory).
TEST_F(BackupRestore, AnIndexOrSettingsFileThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_TRUE(Backup()) << failures.join(u'\n').toStdString();
  // The first branch stands for all settings files. Its name comes from the program's own table,
  // so the test follows if that table changes.
  const QString settingsFile = backupRoot + QStringLiteral("/Registry/") + BackupBranches().first().FileName;
  const QString index = backupRoot + QStringLiteral("/index.vrf");
  const struct {
    const char* what;
    QString file;
    bool pipe;
  } cases[] = {{"settings file as a pipe", settingsFile, true},
               {"settings file as a link to /dev/zero", settingsFile, false},
               {"index as a pipe", index, true},
               {"index as a link to /dev/zero", index, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString kept = c.file + QStringLiteral(".kept");
    // The original is set aside and put back at the end of the round, so all four cases work on
    // one backup that is otherwise intact.
    ASSERT_TRUE(QFile::rename(c.file, kept));
    if (c.pipe)
      ASSERT_EQ(::mkfifo(QFile::encodeName(c.file).constData(), 0600), 0);
    else
      ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), c.file));
    // The verdict is reached inside the lambda, since the fields Restore() fills in the child do
    // not come back to the test. That is also why the details go to stderr and not into the
    // assertion.
    EXPECT_TRUE(runBounded([&] {
      const TRestoreRun::TResult result = Restore(backupRoot);
      // The message has to name the file and say that it is not a regular one; a refusal for some
      // other reason does not count.
      const bool said = failures.join(u'\n').contains(c.file) && failures.join(u'\n').contains(QStringLiteral("regular"));
      if (result != TRestoreRun::TResult::Refused || !said)
        std::fprintf(stderr, "result %d: %s\n", int(result), qPrintable(failures.join(u'\n')));
      return result == TRestoreRun::TResult::Refused && said;
    }));
    // Removing the link leaves /dev/zero itself alone, as a removal does not follow links.
    ASSERT_TRUE(QFile::remove(c.file));
    ASSERT_TRUE(QFile::rename(kept, c.file));
  }
}

TEST_F(BackupRestore, ARefusedRestoreLeavesBothDatabasesAndTheSettingsByteForByte) {
  const struct {
    const char* what;
    std::function<void(const QString& root)> spoil;
    bool injectFailure;
    TRestoreRun::TResult result;
  } cases[] = {
      {"damaged library copy",
       [](const QString& root) {
         // Bytes 4096 to 12287 are overwritten in place. The start of the file stays, so it still
         // looks like a database by its header, and only a check of the content finds the damage.
         QFile f(root + "/DB/dbe.vdf");
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.seek(4096);
         f.write(QByteArray(8192, '\x5a'));
       },
       false, TRestoreRun::TResult::Refused},
      {"missing index", [](const QString& root) { QFile::remove(root + "/index.vrf"); }, false,
       TRestoreRun::TResult::Cancelled},
      {"failure before the rename", [](const QString&) {}, true, TRestoreRun::TResult::Refused},
      {"settings of another program",
       [](const QString& root) {
         // The file is well formed, but its key lies outside the program's own settings. A restore
         // must not let a backup write there.
         Overwrite(root + "/Registry/Tools.reg", "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=\"1\"\r\n");
       },
       false, TRestoreRun::TResult::Refused},
      {"a deletion of the whole tree",
       [](const QString& root) {
         // A minus sign before the key name means deletion in this format. The key is the
         // program's own, so a check of the path alone would let it through and the import would
         // wipe all settings.
         Overwrite(root + "/Registry/Tools.reg", "[-HKEY_CURRENT_USER\\Software\\Quorvel Design\\Vantor2]\r\n");
       },
       false, TRestoreRun::TResult::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Backup());
    // Makes the live library differ from the copy, so a restore that replaced it in spite of the
    // refusal would show in the byte comparison.
    module->AddAudioFileLibrary(QStringLiteral("Later"));
    c.spoil(backupRoot);
    // The snapshots are taken after the last change of the test's own and right before the
    // restore, so any difference is the restore's doing.
    const QByteArray library = Bytes(DatabasePath()), standard = Bytes(StandardPath());
    const QByteArray registry = Bytes(platform::registryFile(platform::RegRoot::CurrentUser));
    const QStringList dataFiles = QDir(dataFolder).entryList(QDir::Files | QDir::Hidden);
    dialogs.shown.clear();

    // The exception is thrown from the hook, after the checks and the question. The run must catch
    // it and report a refusal instead of letting it pass to the caller.
    EXPECT_EQ(Restore(backupRoot, c.injectFailure ? std::function<void()>([] { throw std::runtime_error("disk gone"); })
                                                  : std::function<void()>()),
              c.result);
    // The disconnect hook would have reset the module, so this also shows that the connections are
    // closed no earlier than the hook for the first change.
    EXPECT_TRUE(module);  // still connected
    EXPECT_TRUE(Bytes(DatabasePath()) == library);
    EXPECT_TRUE(Bytes(StandardPath()) == standard);
    EXPECT_TRUE(Bytes(platform::registryFile(platform::RegRoot::CurrentUser)) == registry);
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), dataFiles);  // no temporary left
    // A backup that fails its checks is refused before the question (an injected failure
    // comes after it, right before the first change).
    for (const QString& shown : dialogs.shown)
      EXPECT_EQ(shown.startsWith("Would you really"), c.injectFailure) << shown.toStdString();
    // A missing index counts as a wrong choice of folder: it is told in a box and ends as
    // Cancelled. The other cases are refusals and must give their reasons in the failures.
    if (c.result == TRestoreRun::TResult::Cancelled) {
      EXPECT_TRUE(dialogs.shown.last().startsWith("Error. The Index File was not found"));
    } else {
      EXPECT_FALSE(failures.isEmpty());
    }
    // Removes the spoiled backup, so the next round begins with a complete one and tests its own
    // damage alone.
    QDir(backupRoot).removeRecursively();
  }
}

// A first backup on a fresh installation, where the renderer has made no settings yet, is
// complete; the restore takes the folder chosen for the backup as well as the backup's own
// folder, and asks its question only about a backup that passed its checks.
TEST_F(BackupRestore, AFreshInstallBacksUpWholeAndRestoresFromTheFolderChosenForIt) {
  ASSERT_TRUE(reg.deleteKey(QStringLiteral("Software\\Quorvel Design\\Oquin")));
  // An older backup in the same place exported settings the renderer no longer has.
  ASSERT_TRUE(QDir().mkpath(backupRoot + "/Registry"));
  // Leaving this file in place would be enough to bring "stale" back at a restore, so the backup
  // has to remove exports that it does not write anew.
  Overwrite(backupRoot + "/Registry/oquin.reg",
            "[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Oquin]\r\n\"Skin\"=\"stale\"\r\n");
  ASSERT_TRUE(Backup()) << failures.join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("  Nothing to export for \"Oquin\": no settings yet")))
      << log.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(backupRoot + "/Registry/oquin.reg")) << "a stale export would be restored";
  EXPECT_EQ(log.last(), QStringLiteral("All done."));
  const QString before = Libraries(DatabasePath());
  module->AddAudioFileLibrary(QStringLiteral("Later"));

  // No: asked once the backup was checked, and nothing changes.
  const QByteArray library = Bytes(DatabasePath());
  const QStringList dataFiles = QDir(dataFolder).entryList(QDir::Files | QDir::Hidden);
  dialogs.shown.clear();
  {
    // The run is set up by hand because Restore() queues a Yes. The disconnect hook is still
    // connected, so the module check below would notice a connection closed before the answer.
    TRestoreRun run;
    run.OnDisconnect = [this] { module.reset(); };
    dialogs.answers = {platform::MsgButton::No};
    EXPECT_EQ(run.Run(destination), TRestoreRun::TResult::Cancelled);
  }
  // One box, and it is the question: a backup that passes its checks causes no other message on
  // the way there.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("Would you really like to restore")) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(module);
  EXPECT_TRUE(Bytes(DatabasePath()) == library);
  EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), dataFiles);

  // Yes, from the folder chosen for the backup rather than the one it made there.
  dialogs.answers.clear();
  // The parent folder holds no index itself, so the run has to look into the backup's own folder
  // within it.
  ASSERT_EQ(Restore(destination), TRestoreRun::TResult::Restored) << failures.join(u'\n').toStdString();
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
  EXPECT_EQ(Libraries(DatabasePath()), before);
  // The renderer had no settings at the backup, and the restore must not invent any, least of all
  // the stale ones.
  EXPECT_FALSE(reg.keyExists(QStringLiteral("Software\\Quorvel Design\\Oquin")));
}

// The restore window keeps its place after an error, so the user can pick another folder.
TEST_F(BackupRestore, TheRestoreWindowStaysOpenAfterItsErrors) {
  TRestoreToolBaseForm restore;
  int ended = 0;
  // Stands in for ending the program and counts the calls, so the test can tell an ended restore
  // from one that left its window open.
  restore.EndProgram = [&] { ++ended; };
  restore.show();
  // The controls are found by their object names, so renaming one in the form breaks these tests
  // with a null pointer.
  restore.findChild<QLineEdit*>("RestoreEdit")->setText(sandbox.path() + "/no backup here");
  restore.findChild<QPushButton*>("OKButton")->click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("Error. The Index File was not found")) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(restore.isVisible());
  EXPECT_EQ(ended, 0);

  ASSERT_TRUE(Backup());
  dialogs.answers = {platform::MsgButton::Yes};
  // The same window is used again, which is the point of keeping it open: a second attempt has to
  // work without any state left from the failed one.
  restore.findChild<QLineEdit*>("RestoreEdit")->setText(destination);
  restore.findChild<QPushButton*>("OKButton")->click();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(restore.isVisible());
}

TEST_F(BackupRestore, IndexKeepsAnyPathAndRefusesTextThatIsNoIndex) {
  TBackupIndexFile index;
  // Each odd character would break a plain key=value line in its own way: the equals sign would
  // split the key, CR and LF would end the line, and the percent sign would be mistaken for an
  // encoding. The value "/copy=1" shows that an equals sign after the first one belongs to the
  // value.
  const QString odd = QStringLiteral("/a=b/c%d/ü\r\nx.xml");
  index.Write("DBQ", odd, "/copy=1");
  index.Write("DB", "ActiveDB", "/x/dbe.vdf");
  const auto back = TBackupIndexFile::Parse(index.ToText());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Read("DBQ", odd), QStringLiteral("/copy=1"));
  // Sections and names are found regardless of case, so "db" and "activedb" lead to the entry
  // written as "DB" and "ActiveDB".
  EXPECT_EQ(back->Read("db", "activedb"), QStringLiteral("/x/dbe.vdf"));
  // Ordinary names and paths stay readable in the file; encoding is for the characters that need
  // it. Lines end in CRLF.
  EXPECT_TRUE(index.ToText().contains("[DB]\r\nActiveDB=/x/dbe.vdf\r\n"));
  // In turn: an entry before any section, a header without its closing bracket, a line without an
  // equals sign, and a byte that is not valid in UTF-8. One such line makes the whole text no
  // index, and Parse returns nothing instead of the part it understood.
  for (const char* bad : {"key=value\r\n", "[DB\r\n", "[DB]\r\nnothing\r\n", "[DB]\r\nA=\xff\r\n"})
    EXPECT_FALSE(TBackupIndexFile::Parse(QByteArray(bad))) << bad;
}

// A key opens its line: the first character of one that would read as a comment or a
// section header is encoded, so every entry comes back and the index stays readable.
TEST_F(BackupRestore, IndexKeysThatLookLikeCommentsOrSectionsComeBack) {
  // The last three are the counterparts: a blank before the semicolon, special characters past the
  // first place, and a key that already looks encoded. "%3B" must come back as these three
  // characters and not as the ";" it would decode to.
  const QStringList keys{";comment", "[section", "[DB]", ";", "[", " ;blank first", "a;b[c]", "%3B"};
  TBackupIndexFile index;
  for (const QString& key : keys) index.Write("DBQ", key, "/copy/" + key);
  index.Write("DB", "ActiveDB", "/x/dbe.vdf");
  const QByteArray text = index.ToText();
  // Splitting at LF leaves the CR on each line, which is why the two genuine headers are compared
  // with "\r" at their end.
  for (const QByteArray& line : text.split('\n'))
    EXPECT_TRUE(!line.startsWith(';') && (!line.startsWith('[') || line == "[DBQ]\r" || line == "[DB]\r"))
        << line.toStdString();
  const auto back = TBackupIndexFile::Parse(text);
  ASSERT_TRUE(back) << text.toStdString();
  const TBackupIndexFile::TEntries entries = back->Entries("DBQ");
  // The size is asserted before the loop, which indexes both lists with one counter. The loop also
  // requires the entries in the order they were written.
  ASSERT_EQ(entries.size(), keys.size()) << text.toStdString();
  for (qsizetype i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(entries[i].first, keys[i]);
    EXPECT_EQ(entries[i].second, "/copy/" + keys[i]);
  }
  EXPECT_EQ(back->Read("DB", "ActiveDB"), "/x/dbe.vdf");
}

TEST_F(BackupRestore, WindowsRunTheirToolAndTheRestoreEndsTheProgramOnlyAfterChanges) {
  TBackupToolBaseForm backup;
  EXPECT_EQ(backup.findChild<QLineEdit*>("DestEdit")->text(), QStringLiteral("C:\\VT2backup"));
  EXPECT_EQ(backup.windowTitle(), QStringLiteral("Backup"));
  backup.findChild<QLineEdit*>("DestEdit")->setText(destination);
  // The click runs the whole backup before it returns, so the memo can be read on the next line.
  backup.findChild<QPushButton*>("OKButton")->click();
  const QString memo = backup.findChild<QPlainTextEdit*>("StatusMemo")->toPlainText();
  EXPECT_TRUE(memo.startsWith("Locating installed software\n")) << memo.toStdString();
  EXPECT_TRUE(memo.endsWith("\n\n\nAll done.")) << memo.toStdString();

  const struct {
    const char* what;
    bool damage;
    bool ends;
    const char* message;
  } cases[] = {
      {"refused", true, false, "Nothing was restored:"},
      {"restored", false, true, "The restore has completed successfully."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A header of a SQLite database is 100 bytes long, so the cut file still begins like one but
    // has lost its content. The check must look further than the header.
    if (c.damage) QFile::resize(backupRoot + "/DB/vantor2.db", 100);
    TRestoreToolBaseForm restore;
    int ended = 0;
    restore.EndProgram = [&] { ++ended; };
    restore.findChild<QLineEdit*>("RestoreEdit")->setText(backupRoot);
    restore.show();
    // Assigning replaces whatever an earlier round left in the queue; the refused round never gets
    // to use its Yes.
    dialogs.answers = {platform::MsgButton::Yes};
    dialogs.shown.clear();
    restore.findChild<QPushButton*>("OKButton")->click();
    // The program ends only when something was changed, because its open state would no longer
    // match the restored files. After a refusal it can go on.
    EXPECT_EQ(ended, c.ends ? 1 : 0);
    // A refused backup is refused before the question; the window stays open with its memo.
    ASSERT_EQ(dialogs.shown.size(), c.ends ? 2 : 1);
    EXPECT_TRUE(dialogs.shown.last().startsWith(c.message)) << dialogs.shown.last().toStdString();
    EXPECT_EQ(restore.isVisible(), !c.ends);
    // Writes a fresh backup over the damaged one, as the next case needs a complete copy.
    if (c.damage) {
      ASSERT_TRUE(Backup());
    }
  }
}

// A template restored over one that carries extended attributes keeps those the file system
// takes, and a restored database is its copy in the backup as it is, with the copy's attributes
// and ACL, as getfattr and getfacl read them. What either could not be given (an attribute the
// file system refuses, told by the test seam) is named, with its file, in the restore's log and
// in its one closing message, never in a box of its own.
TEST_F(BackupRestore, ARestoredFileNamesTheAttributesItCouldNotKeepInTheRestoresOneMessage) {
  AttributeFolder kept, backups;
  QString file, library;
  // A fatal assertion in the helper would return from the helper alone. The wrapper ends the test
  // too, before it works with empty paths.
  ASSERT_NO_FATAL_FAILURE(QueryAndLibraryToBackUp(kept, backups, file, library));
  // The library gets its attributes before the backup, so they reach the restore through the copy.
  // The template gets its own after the backup, so there it is the replaced file that supplies
  // them. The test covers both ways.
  ASSERT_TRUE(setfattr(library, "user.origin", "made by hand"));
  ASSERT_TRUE(setfattr(library, "user.rating", "5"));
  ASSERT_TRUE(setfacl(library, "u:daemon:r"));
  ASSERT_TRUE(Backup()) << failures.join(u'\n').toStdString();
  const QString libraryCopy = backupRoot + "/DB/" + QFileInfo(library).fileName();
  // Makes sure that the copy has the attribute. Otherwise its absence after the restore would
  // prove nothing about the refusal.
  ASSERT_TRUE(getfattr(libraryCopy).contains("user.origin")) << getfattr(libraryCopy).toStdString();
  writeFile(file, "<query>changed</query>");
  ASSERT_TRUE(setfattr(file, "user.origin", "made by hand"));
  ASSERT_TRUE(setfattr(file, "user.rating", "5"));
  // The hook returns an error number for each attribute name, with 0 meaning that the attribute is
  // taken. strcmp gives 0 for equal names, so user.origin alone is refused.
  platform::setKeptAttributeHook([](const char* name) { return std::strcmp(name, "user.origin") ? 0 : EOPNOTSUPP; });
  // The hook is global, so it is taken out on every way out of the test, a failed assertion
  // included.
  const auto unhook = qScopeGuard([] { platform::setKeptAttributeHook({}); });
  TRestoreToolBaseForm restore;
  restore.EndProgram = [] {};
  restore.findChild<QLineEdit*>("RestoreEdit")->setText(backupRoot);
  restore.show();
  dialogs.answers = {platform::MsgButton::Yes};
  dialogs.shown.clear();

  restore.findChild<QPushButton*>("OKButton")->click();

  EXPECT_EQ(readFileBytes(file), "<query>best</query>");
  EXPECT_EQ(getfacl(library), getfacl(libraryCopy));
  ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join(" | ").toStdString();  // the question, the closing message
  const QString told = dialogs.shown.last();
  EXPECT_TRUE(told.startsWith("The restore has completed successfully.")) << told.toStdString();
  // One mention for the template and one for the library. user.rating was kept on both and must
  // not be brought up.
  EXPECT_EQ(told.count("user.origin ("), 2) << told.toStdString();
  EXPECT_FALSE(told.contains("user.rating")) << told.toStdString();
  const QString memo = restore.findChild<QPlainTextEdit*>("StatusMemo")->toPlainText();
  for (const QString& restored : {file, library}) {
    SCOPED_TRACE(restored.toStdString());
    const QString attributes = getfattr(restored);
    EXPECT_TRUE(attributes.contains("user.rating") && !attributes.contains("user.origin")) << attributes.toStdString();
    EXPECT_TRUE(told.contains(restored)) << told.toStdString();
    EXPECT_TRUE(memo.contains(restored) && memo.contains("user.origin (")) << memo.toStdString();
  }
  EXPECT_TRUE(memo.contains(library + ": user.origin (")) << memo.toStdString();
}

// The backup's copies are their files as they are, whatever the umask: a template and the
// library database closed to others stay so in the backup, with their mode, attributes
// and the template's ACL, as stat, getfattr and getfacl read them, and nothing is said. What a
// copy could not be given (an attribute the backup's file system refuses, told by the test
// seam), and what a settings file written over an older backup's could not keep of it, is named
// in the backup's one closing message and in its log.
TEST_F(BackupRestore, TheBackupsCopiesKeepTheirFilesModeAndAttributesAndNameWhatTheyCouldNot) {
  AttributeFolder kept, backups;
  QString file, library;
  ASSERT_NO_FATAL_FAILURE(QueryAndLibraryToBackUp(kept, backups, file, library));
  for (const QString& original : {file, library}) {
    // The mode is narrower than the one a new file would normally get, so a copy made with the
    // defaults would be noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(original).constData(), 0600), 0);
    ASSERT_TRUE(setfattr(original, "user.origin", "made by hand"));
    ASSERT_TRUE(setfattr(original, "user.rating", "5"));
  }
  // The template gets an ACL entry and the library does not, so the ACL comparison further down is
  // made for the template alone.
  ASSERT_TRUE(setfacl(file, "u:daemon:r"));
  // With 022 a newly created file is readable for everyone, which is the case to test. Setting it
  // here makes the outcome independent of the shell that started the test, and the guard puts the
  // old value back.
  const mode_t umask = ::umask(022);
  const auto restoreUmask = qScopeGuard([umask] { ::umask(umask); });
  // Runs the backup in a new window each time and returns its log. The list of dialogs is cleared
  // first, so it holds the boxes of the latest run.
  const auto runBackup = [&] {
    TBackupToolBaseForm backup;
    backup.findChild<QLineEdit*>("DestEdit")->setText(destination);
    dialogs.shown.clear();
    backup.findChild<QPushButton*>("OKButton")->click();
    return backup.findChild<QPlainTextEdit*>("StatusMemo")->toPlainText();
  };
  const QString templateCopy = backupRoot + "/Templates/DBQ/best.xml";
  const QString libraryCopy = backupRoot + "/DB/" + QFileInfo(library).fileName();

  runBackup();
  // A backup that could keep everything opens no box, not even to report success.
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
  for (const QString& copy : {templateCopy, libraryCopy}) {
    SCOPED_TRACE(copy.toStdString());
    const QString& original = copy == templateCopy ? file : library;
    EXPECT_EQ(modeOf(copy), modeOf(original));
    // Only the bits for others are required to be zero. The template's ACL entry appears in the
    // group bits of its mode, so those need not be empty.
    EXPECT_EQ(modeOf(copy) & 007, 0u);
    EXPECT_EQ(getfattr(copy), getfattr(original));
  }
  EXPECT_EQ(getfacl(templateCopy), getfacl(file));

  // Any settings file will do, and the sorted listing makes the choice the same on each run. It is
  // written as text and not copied from an original, so the attribute set here belongs to the file
  // being replaced.
  const QString settingsCopy = QDir(backupRoot + "/Registry").absoluteFilePath(
      QDir(backupRoot + "/Registry").entryList(QDir::Files, QDir::Name).value(0));
  ASSERT_TRUE(setfattr(settingsCopy, "user.origin", "an older backup's"));
  // The hook is set after the first run on purpose. The first run had to keep every attribute, and
  // the second now writes over copies that carry user.origin and must not end up with it.
  platform::setKeptAttributeHook([](const char* name) { return std::strcmp(name, "user.origin") ? 0 : EOPNOTSUPP; });
  const auto unhook = qScopeGuard([] { platform::setKeptAttributeHook({}); });
  const QString memo = runBackup();

  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(" | ").toStdString();
  const QString told = dialogs.shown[0];
  EXPECT_TRUE(told.startsWith("The backup is complete.")) << told.toStdString();
  for (const QString& copy : {templateCopy, libraryCopy, settingsCopy}) {
    SCOPED_TRACE(copy.toStdString());
    EXPECT_TRUE(told.contains(copy)) << told.toStdString();
    // Two wordings are accepted, as a copied file and a settings file written anew are reported
    // differently in the log.
    EXPECT_TRUE(memo.contains(copy + ": user.origin (") || memo.contains(copy + " was saved")) << memo.toStdString();
    EXPECT_FALSE(getfattr(copy).contains("user.origin"));
    // The settings file never had user.rating, while the other two took it from their originals.
    // The comparison thus demands the attribute on the copies and its absence on the settings
    // file.
    EXPECT_EQ(copy == settingsCopy, !getfattr(copy).contains("user.rating"));
  }
  // One mention for each of the three files, all in the single closing message.
  EXPECT_EQ(told.count("user.origin ("), 3) << told.toStdString();
  EXPECT_FALSE(told.contains("user.rating")) << told.toStdString();
}

}  // namespace
