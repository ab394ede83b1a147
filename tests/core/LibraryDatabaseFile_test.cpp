// Creating, opening and upgrading the library file, and what the program does with a file
// it cannot use.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>

#include "library_fixture.h"
#include "support/file_size_limit.h"
#include "support/read_only.h"

#include <sys/stat.h>

namespace {

// Joins the version rows with commas, so comparing the result with a single version also proves
// that there is just one row; a leftover second row would read like "1.2,1.2mr1". It opens a
// connection of its own, and the tests call it after the module has been destroyed.
QString Version(const QString& path) {
  platform::Connection db(path, platform::Connection::Mode::OpenExisting);
  QStringList versions;
  platform::RowSet rows = db.query("SELECT version FROM tblVersion");
  while (rows.next()) versions << rows.text(0);
  return versions.join(',');
}

QByteArray Jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// Rows wide enough that the file grows well past its empty size.
void AddWideRows(TVantorDataModule& module, int count) {
  // With a count of 2000 the comments alone are 2000 * 200 = 400000 characters. The inserts share
  // one transaction, since SQLite would otherwise commit once for each row, which is slow.
  const qint64 volume = module.AddVolume(module.AddAudioFileLibrary("L"), "V", 0);
  platform::Transaction t(module.Database());
  for (int i = 0; i < count; ++i)
    module.Database().execute("INSERT INTO tblDetail (alias_id, comment) VALUES (?, ?)",
                              {volume, QString(200, QChar(u'x'))});
  t.commit();
}

}  // namespace

TEST_F(LibraryDatabase, AFirstStartBuildsTheCurrentEmptyLibraryAndNamesIt) {
  {
    // The inner block ends the module before the file is looked at, so the checks after it see the
    // state that the exit leaves.
    auto module = Start();
    EXPECT_EQ(settings->GetRecentDatabasePath(), DatabasePath());
    EXPECT_TRUE(module->CompactOnExit);
    // SQLite keeps this setting per connection, so it has to be asked on the module's own
    // connection; a second one opened here would tell nothing about it.
    EXPECT_EQ(module->Database().scalar("PRAGMA foreign_keys").toInt(), 1);
    // With this journal mode SQLite removes its journal when a transaction ends, which the folder
    // listing at the end of the test depends on.
    EXPECT_EQ(module->Database().scalar("PRAGMA journal_mode").toString(), "delete");
  }
  EXPECT_EQ(Version(DatabasePath()), "1.2mr1");
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
  // Nothing but the file itself stays beside it.
  EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"dbe.vdf"});
}

TEST_F(LibraryDatabase, AnExistingLibraryIsUsedAndNeverReplaced) {
  QDir().mkpath(dataFolder);
  MakeLibraryFile(DatabasePath(), "INSERT INTO tblCollections (DisplayName) VALUES ('Mine')");
  // The remembered path names a file that does not exist. Start has to fall back to the library in
  // the data folder, use it as it is and remember its path instead.
  settings->SetRecentDatabasePath(dataFolder + "gone.vdf");
  {
    auto module = Start();
    EXPECT_EQ(module->GetLibraryID("Mine"), 1);
  }
  EXPECT_EQ(settings->GetRecentDatabasePath(), DatabasePath());
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
}

TEST_F(LibraryDatabase, AFileThatIsNoLibraryEndsTheStartAndStaysUntouched) {
  QDir().mkpath(dataFolder);
  // The length 20 is given because the text holds zero bytes, at which QByteArray would otherwise
  // stop: 4 + 15 + 1. The empty case matters because SQLite itself takes a file of zero bytes for
  // a new, empty database, so the refusal has to come from the program.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"jet", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\x5a')},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dataFolder + QString::fromLatin1(c.name) + ".vdf";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    settings->SetRecentDatabasePath(path);
    dialogs.shown.clear();
    EXPECT_THROW(Start(), TVantorDataModuleFatalError);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("FATAL ERROR: Could not connect to the Database.\rMessage: (DBE Database)."));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), c.bytes);
  }
}

TEST_F(LibraryDatabase, AnOlderFileIsUpgradedKeepingItsTracks) {
  QDir().mkpath(dataFolder);
  MakeLibraryFile(DatabasePath(), OldShape() +
                                      "INSERT INTO tblCollections (DisplayName) VALUES ('L');"
                                      "INSERT INTO tblAliases (collection_id, DisplayName) VALUES (1, 'V');"
                                      "INSERT INTO tblDetail (alias_id, path, filename, artist) VALUES (1, '/m', 'a.mp3', 'Abba');");
  settings->SetRecentDatabasePath(DatabasePath());
  {
    auto module = Start();
    platform::Connection& db = module->Database();
    for (const char* table : {"tblVersion", "tblPictures", "tblMix", "tblDetail_mix"}) EXPECT_TRUE(db.tableExists(table));
    EXPECT_TRUE(db.columnExists("tblPictures", "artist"));
    EXPECT_EQ(db.scalar("SELECT mixmaster FROM tblDetail WHERE artist = 'ABBA'").toInt(), 0);
  }
  // One start is enough to bring the old file to the current version, with a single version row
  // left.
  EXPECT_EQ(Version(DatabasePath()), "1.2mr1");
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("Database maintenance has been made."));
  EXPECT_TRUE(dialogs.shown[0].contains(dataFolder + "vt2_12_pics/"));
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
}

TEST_F(LibraryDatabase, AVersion12FileExportsItsPicturesBeforeClearingThem) {
  QDir().mkpath(dataFolder);
  MakeLibraryFile(DatabasePath(), Shape12() +
                                      "INSERT INTO tblCollections (DisplayName) VALUES ('L');"
                                      "INSERT INTO tblAliases (collection_id, DisplayName) VALUES (1, 'V');");
  const QByteArray picture = Jpeg(10, 10);
  {
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.execute("INSERT INTO tblPictures (Pic_ID, Alias_ID, Album, OriginalLocation, Picture) VALUES (12, 1, 'a/b?', "
               "'/x.jpg', ?)",
               {picture});
    db.execute("INSERT INTO tblPictures (Pic_ID, Alias_ID, Album, OriginalLocation, Picture) VALUES (7, 1, 'Best: Of', "
               "'/y.jpg', ?)",
               {picture});
  }
  settings->SetRecentDatabasePath(DatabasePath());
  { auto module = Start(); }
  const QString folder = dataFolder + "vt2_12_pics/";
  // A file name is the album, with /, ? and : turned into _, followed by the picture's id in three
  // digits: 'a/b?' with id 12 gives a_b_012. The capital B sorts before the small a because
  // QDir::Name compares with regard to case.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"Best_ Of007.jpg", "a_b_012.jpg"}));
  QFile exported(folder + "a_b_012.jpg");
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  EXPECT_EQ(exported.readAll(), picture);
  platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM tblPictures").toInt(), 0);
  EXPECT_EQ(Version(DatabasePath()), "1.2mr1");
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
}

TEST_F(LibraryDatabase, AFailureMidUpgradeChangesNothing) {
  QDir().mkpath(dataFolder);
  const struct {
    const char* name;
    QString shape;
  } cases[] = {
      // The first upgrade meets a table of its own name that is not its own.
      {"first upgrade", OldShape() + "CREATE TABLE tblMix (x TEXT);"},
      // The second cannot export its pictures: a file holds the folder's name.
      {"picture export", Shape12() + "INSERT INTO tblCollections (DisplayName) VALUES ('L');"
                                     "INSERT INTO tblAliases (collection_id, DisplayName) VALUES (1, 'V');"
                                     "INSERT INTO tblPictures (Alias_ID, Album, OriginalLocation, Picture) "
                                     "VALUES (1, 'A', '/a.jpg', x'FFD8FF');"},
  };
  // A plain file under the export folder's name keeps that folder from being created. It has to
  // exist before the loop, as the second case depends on it.
  QFile blocker(dataFolder + "vt2_12_pics");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dataFolder + QString::fromLatin1(c.name) + ".vdf";
    MakeLibraryFile(path, c.shape);
    // Taken before Start, so equal hashes afterwards mean that no step of a half-done upgrade
    // stayed in the file.
    const QByteArray before = Hash(path);
    settings->SetRecentDatabasePath(path);
    dialogs.shown.clear();
    EXPECT_THROW(Start(), TVantorDataModuleFatalError);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().startsWith("FATAL ERROR"));
    EXPECT_EQ(Hash(path), before);
    EXPECT_EQ(IntegrityCheck(path), "ok");
  }
}

TEST_F(LibraryDatabase, TheFileIsCompactedAtExit) {
  qint64 grown = 0;
  {
    auto module = Start();
    AddWideRows(*module, 2000);
    module->Database().execute("DELETE FROM tblDetail");
    // Deleting rows leaves free pages in an SQLite file rather than shortening it, so the size
    // read here is still the full one. It must be read while the module is alive, because the
    // compaction runs when it is destroyed.
    grown = QFileInfo(DatabasePath()).size();
  }
  EXPECT_LT(QFileInfo(DatabasePath()).size(), grown / 4);
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
  EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"dbe.vdf"});
}

TEST_F(LibraryDatabase, AFailureMidCompactionChangesNothing) {
  QByteArray before;
  {
    auto module = Start();
    AddWideRows(*module, 2000);
    // Half the rows go, so a compaction that got through would rewrite the file.
    module->Database().execute("DELETE FROM tblDetail WHERE id % 2 = 0");
    before = Hash(DatabasePath());
    ASSERT_TRUE(module->CompactOnExit);
    // The disk fills up while the compacted copy is being written.
    FileSizeLimit fullDisk(64 * 1024);
    ASSERT_TRUE(fullDisk.ok());
    // The file is over 262144 bytes, and the 1000 rows that remain hold 200000 characters of
    // comment, so even the compacted copy cannot fit in the 65536 bytes allowed.
    ASSERT_GT(QFileInfo(DatabasePath()).size(), 4 * 64 * 1024);
    // Destroyed by hand while the limit holds. Locals are destroyed in reverse order, so at the
    // end of the block fullDisk would go first and the compaction would run without it.
    module.reset();
  }
  EXPECT_EQ(Hash(DatabasePath()), before);
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
  EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"dbe.vdf"});
  platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM tblDetail").toInt(), 1000);
}

namespace {

// Tells a file from an identical copy put in its place: their hashes are equal, their inodes are
// not. lstat looks at the name itself and does not follow a link; 0 stands for a failure.
qulonglong Inode(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qulonglong(st.st_ino) : 0;
}

}  // namespace

// A library that cannot be written is said once at start and left exactly as it is: the
// exit does not replace it with a compacted copy.
TEST_F(LibraryDatabase, AReadOnlyLibraryIsReportedOnceAndNeverRewritten) {
  QDir().mkpath(dataFolder);
  MakeLibraryFile(DatabasePath(), "INSERT INTO tblCollections (DisplayName) VALUES ('Mine')");
  const QByteArray before = Hash(DatabasePath());
  const qulonglong inode = Inode(DatabasePath());
  {
    // Outlives the module in the block below, so the file is still read-only when the exit work
    // runs and when compact is called directly.
    ReadOnlyForTest readOnly(DatabasePath());
    ASSERT_TRUE(readOnly.ok());
    {
      auto module = Start();
      EXPECT_TRUE(module->ReadOnly);
      EXPECT_FALSE(module->CompactOnExit);
      EXPECT_EQ(module->GetLibraryID("Mine"), 1);
    }
    // Counted after the module is gone, so a second message from the exit would show up here.
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains("is read-only")) << dialogs.shown[0].toStdString();
    // Even asked directly, a read-only file is not replaced.
    EXPECT_THROW(platform::Connection::compact(DatabasePath()), platform::DatabaseError);
  }
  EXPECT_EQ(Hash(DatabasePath()), before);
  EXPECT_EQ(Inode(DatabasePath()), inode);
  EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"dbe.vdf"});
}

// A library reached through a symbolic link stays one: the compaction replaces the link's
// target, so what is added later goes to the same file.
TEST_F(LibraryDatabase, ALibraryBehindASymbolicLinkIsCompactedWhereItLies) {
  const QString elsewhere = sandbox.path() + "/elsewhere/";
  QDir().mkpath(elsewhere);
  QDir().mkpath(dataFolder);
  const QString target = elsewhere + "real.vdf";
  MakeLibraryFile(target, "INSERT INTO tblCollections (DisplayName) VALUES ('Mine')");
  const QString link = dataFolder + "linked.vdf";
  ASSERT_TRUE(QFile::link(target, link));
  settings->SetRecentDatabasePath(link);
  qint64 grown = 0;
  {
    auto module = Start();
    AddWideRows(*module, 2000);
    module->Database().execute("DELETE FROM tblDetail");
    grown = QFileInfo(target).size();
  }
  // Renaming the compacted copy onto the path that was opened would turn the link into a plain
  // file and leave the target as it was.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
  EXPECT_LT(QFileInfo(target).size(), grown / 4);
  EXPECT_EQ(IntegrityCheck(target), "ok");
  EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"real.vdf"});
  {
    // The settings still hold the link, so this second start writes through it; the check below
    // opens the target by its own path.
    auto module = Start();
    EXPECT_EQ(module->GetLibraryID("Mine"), 1);
    module->AddAudioFileLibrary("Later");
  }
  platform::Connection db(target, platform::Connection::Mode::OpenExisting);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM tblCollections WHERE DisplayName = 'Later'").toInt(), 1);
}
