#pragma once
// A sandboxed user with a fresh data folder, the library module started in it as the
// program's start-up would, and the sqlite3 shell's verdict on a library file.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <memory>

#include "core/RegVantor.h"
#include "core/settings_fixture.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "support/peer_process.h"

class LibraryDatabase : public SettingsTree {
 protected:
  void SetUp() override {
    SettingsTree::SetUp();
    dataFolder = sandbox.path() + QStringLiteral("/data/");
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("Data"),
                             platform::RegValue::string(dataFolder)));
    settings = std::make_unique<TRegVantor>();
  }

  std::unique_ptr<TVantorDataModule> Start() {
    TVantorDataModuleStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")};
    startup.ChooseLibrary = [this](TVantorDataModule*, int type, const QString& preselected) {
      chooserCalls << QStringLiteral("%1:%2").arg(type).arg(preselected);
      return chosenLibrary;
    };
    return std::make_unique<TVantorDataModule>(nullptr, QStringLiteral("/dev/cdrom"), settings.get(), startup);
  }

  QString DatabasePath() const { return dataFolder + TVantorDataModule::DatabaseFileName(); }

  // A library file made from the shipped script, then shaped by `changes` (an older file).
  void MakeLibraryFile(const QString& path, const QString& changes) {
    QFile script(QStringLiteral(VANTOR_BINARY_DIR "/bin/") + TVantorDataModule::SchemaScriptName());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    platform::Connection db(path, platform::Connection::Mode::CreateNew);
    db.executeScript(QString::fromUtf8(script.readAll()));
    if (!changes.isEmpty()) db.executeScript(changes);
  }

  // A library file whose tracks' texts may be NULL, as a file another program wrote may
  // hold them: the shipped script with the tracks' NOT NULL constraints left out.
  void MakeLibraryFileWithNullableTracks(const QString& path) {
    QFile script(QStringLiteral(VANTOR_BINARY_DIR "/bin/") + TVantorDataModule::SchemaScriptName());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    QString sql = QString::fromUtf8(script.readAll());
    const qsizetype from = sql.indexOf(QStringLiteral("CREATE TABLE tblDetail ("));
    const qsizetype to = sql.indexOf(QStringLiteral(");"), from);
    ASSERT_TRUE(from >= 0 && to > from);
    QString tracks = sql.mid(from, to - from);
    tracks.replace(QStringLiteral("alias_id INTEGER NOT NULL"), QStringLiteral("alias_id INTEGER KEEP"));
    tracks.remove(QStringLiteral(" NOT NULL"));
    tracks.replace(QStringLiteral("alias_id INTEGER KEEP"), QStringLiteral("alias_id INTEGER NOT NULL"));
    sql.replace(from, to - from, tracks);
    platform::Connection db(path, platform::Connection::Mode::CreateNew);
    db.executeScript(sql);
  }

  // The same file as its last version before the version table came.
  static QString OldShape() {
    return QStringLiteral(
        "DROP TABLE tblDetail_mix; DROP TABLE tblMix; DROP TABLE tblPictures; DROP TABLE tblVersion;"
        "ALTER TABLE tblDetail DROP COLUMN mixmaster;");
  }
  // The shape the first upgrade left: a version row "1.2" without its key column and
  // pictures without their artist.
  static QString Shape12() {
    return QStringLiteral(
        "DROP TABLE tblVersion; CREATE TABLE tblVersion (version TEXT); INSERT INTO tblVersion VALUES ('1.2');"
        "ALTER TABLE tblPictures DROP COLUMN artist;");
  }

  static QByteArray Hash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  // The sqlite3 shell's answer to `sql` on the file, with the program's collation loaded.
  static QString Shell(const QString& path, const QString& sql) {
    const PeerResult r = runProgram(QStringLiteral("/usr/bin/sqlite3"),
                                    {QStringLiteral("-cmd"), QStringLiteral(".load " VANTOR_BINARY_DIR "/bin/nocase_u"),
                                     path, sql});
    EXPECT_TRUE(r.ran) << "the sqlite3 shell (Debian package sqlite3) is needed";
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }
  static QString IntegrityCheck(const QString& path) {
    return Shell(path, QStringLiteral("PRAGMA integrity_check; PRAGMA foreign_key_check;"));
  }

  QString dataFolder;
  std::unique_ptr<TRegVantor> settings;
  qint64 chosenLibrary = -1;
  QStringList chooserCalls;
};

// A started module with one library "L" holding one volume "V", and a music folder.
class LibraryVolume : public LibraryDatabase {
 protected:
  void SetUp() override {
    LibraryDatabase::SetUp();
    module = Start();
    volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
    music = sandbox.path() + "/music";
    QDir().mkpath(music);
  }

  // A writable copy of a stream fixture at music/relative.
  QString CopyStream(const QString& relative, const char* source = "cbr_mpeg1_l3.mp3") {
    const QString path = music + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/streams/") + source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }

  std::unique_ptr<TVantorDataModule> module;
  qint64 volume = 0;
  QString music;
};
