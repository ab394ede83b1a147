/*
 * Checks how a standard database is opened or built from an SQL script, and how optical drive
 * nodes are found in a device directory. Real files in temporary directories are used, so the
 * checks look at what is left on disk as well as at return values.
 */
#include "core/StandardDatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/CDDriveProbe.h"

namespace {

class DatabaseFile : public ::testing::Test {
 protected:
  void Write(const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir dir;
  // Relies on dir being declared first, since members are initialised in declaration order. Only
  // the path is formed here; no file exists yet.
  QString db = dir.filePath("vantor2.db");
};

}  // namespace

TEST_F(DatabaseFile, AMissingFileIsBuiltFromTheScriptAndAnExistingOneIsOpenedAsItIs) {
  Write("schema.sql", "CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('seed');");
  {
    platform::Connection c = OpenStandardDatabase(db, dir.filePath("schema.sql"), {"t"});
    EXPECT_EQ(c.scalar("SELECT x FROM t").toString(), "seed");
    // Differs from the script's 'seed', so a second open that ran the script again would show.
    c.execute("UPDATE t SET x = 'mine'");
  }
  platform::Connection c = OpenStandardDatabase(db, dir.filePath("schema.sql"), {"t"});
  EXPECT_EQ(c.scalar("SELECT x FROM t").toString(), "mine");
  // A file without a table the program ships is not the program's own.
  EXPECT_THROW(OpenStandardDatabase(db, dir.filePath("schema.sql"), {"t", "tblShortcuts"}), platform::DatabaseError);
}

TEST_F(DatabaseFile, AFailedBuildLeavesNoFileBehind) {
  Write("broken.sql", "CREATE TABLE t (x TEXT); INSERT INTO nowhere VALUES (1);");
  // The final listing allows broken.sql alone, so this leftover has to be gone as well.
  Write("vantor2.db.new", "left over");
  EXPECT_THROW(OpenStandardDatabase(db, dir.filePath("broken.sql"), {"t"}), platform::DatabaseError);
  EXPECT_THROW(OpenStandardDatabase(db, dir.filePath("missing.sql"), {"t"}), platform::DatabaseError);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"broken.sql"});
}

TEST(CDDriveProbe, ListsOpticalDeviceNodesInNumericOrder) {
  QTemporaryDir dev;
  // "sr" and "srx" have no number after the prefix and must be left out, like "sda" and "cdrom".
  for (const char* name : {"sr10", "sr1", "sr0", "sda", "sr", "cdrom", "srx"}) {
    QFile f(dev.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(ProbeOpticalDrives(dev.path()),
            (QStringList{dev.filePath("sr0"), dev.filePath("sr1"), dev.filePath("sr10")}));
  EXPECT_TRUE(ProbeOpticalDrives(dev.filePath("none")).isEmpty());
}
