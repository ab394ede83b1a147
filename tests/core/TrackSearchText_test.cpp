// The tracks' search text: added once to a library that lacks it, kept in step by SQLite
// whoever writes the file, stood in for by a view on a file that cannot be written, and
// in every case finding exactly the tracks the LIKEs of the tracks' own columns find.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "core/TrackSearchText.h"
#include "library_fixture.h"
#include "support/read_only.h"

namespace {

class SearchText : public LibraryDatabase {
 protected:
  // The ids of the tracks a pattern finds as the "All" search looks: the search text
  // first, then the tracks' own columns.
  static QList<qint64> Found(platform::Connection& Db, const QString& Pattern) {
    const QString columns = TrackSearchText::Columns().join(QStringLiteral(", "));
    return Ids(Db,
               QStringLiteral("SELECT id FROM tblDetail WHERE id IN (%1) AND like_any(?, '\\', %2) ORDER BY id")
                   .arg(TrackSearchText::CandidateQuery(), columns),
               {Pattern, Pattern});
  }
  // The same by the LIKEs of every column joined with OR, as SQLite's own LIKE operator
  // calls them.
  static QList<qint64> FoundByLikes(platform::Connection& Db, const QString& Pattern) {
    QStringList likes;
    for (const QString& column : TrackSearchText::Columns()) likes << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    return Ids(Db, QStringLiteral("SELECT id FROM tblDetail WHERE %1 ORDER BY id").arg(likes.join(" OR ")),
               QVariantList(TrackSearchText::Columns().size(), Pattern));
  }
  static QList<qint64> Ids(platform::Connection& Db, const QString& Sql, const QVariantList& Values) {
    QList<qint64> ids;
    for (platform::RowSet r = Db.prepare(Sql).bindList(Values).query(); r.next();) ids << r.integer(0);
    return ids;
  }
  // Whether the searches of this connection read the search text's index.
  static bool ReadsTheIndex(platform::Connection& Db) {
    return Db.scalar("SELECT sql FROM sqlite_temp_master WHERE name = 'tblSearchText'")
        .toString()
        .contains("INDEXED BY IX_tblDetail_search_text");
  }
  QString Schema() {
    return Shell(DatabasePath(), "SELECT name FROM sqlite_master WHERE tbl_name = 'tblDetail' ORDER BY name");
  }

  // A library file as the program made it before the search text came, whose texts may be
  // NULL (another program's rows), with tracks whose texts test the folding and escapes (a
  // NUL first in a tempo; the last lyricist no UTF-8).
  void MakeOlderLibrary() {
    QDir().mkpath(dataFolder);
    MakeLibraryFileWithNullableTracks(DatabasePath());
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.executeScript(QString::fromUtf8(
        "INSERT INTO tblCollections (DisplayName) VALUES ('L');"
        "INSERT INTO tblAliases (collection_id, DisplayName) VALUES (1, 'V');"
        "INSERT INTO tblDetail (alias_id, path, filename, artist, title, tempo, org_lyricist) VALUES "
        "(1, '/m/ΣΟΦΟΣ', 'a.mp3', 'The Beatles', 'Help', NULL, ''),"
        "(1, '/m', 'b.mp3', 'x', 'Песня 4242', 120, 'Straße'),"
        "(1, '/m', '50% off.mp3', NULL, NULL, char(0) || 'nul', NULL),"
        "(1, '/m', 'c.mp3', 'Bach\\slash', 'a' || char(31) || 'b', '\u212A', 'ſ'),"
        "(1, '/m', 'd.mp3', 'ab', 'cd', 'STRAẞE', x'41C3');"));
  }

  // Each pattern (as the query builder makes them: "%" at both ends, "\" escaping), and the
  // tracks it must find.
  void ExpectTheSameTracks(platform::Connection& Db) {
    const struct {
      const char* Pattern;
      QList<qint64> Ids;
    } cases[] = {
        {"%beatles%", {1}},
        {"%σοφος%", {1}},        // the folder, folded beyond ASCII
        {"%песня 4242%", {2}},
        {"%straße%", {2, 5}},    // ẞ folds to ß
        {"%STRASSE%", {}},       // no expansion to "ss"
        {"%12%", {2}},           // a number stored as a number
        {"%0\\% o%", {3}},       // an escaped %, in a file name
        {"%nul%", {}},           // after a NUL: unseen, as SQLite's LIKE stops at it
        {"%\\\\%", {4}},         // an escaped backslash
        {"%k%", {4}},            // the Kelvin sign folds to k
        {"%s%", {1, 2, 4, 5}},
        {"%ſ%", {1, 2, 4, 5}},   // the long s folds to s
        {"%a_b%", {4}},          // "_" takes the separator inside one text...
        {"%b_cd%", {}},          // ...never one between two texts
        {"%bcd%", {}},           // nor do two texts make one
        {"%A%", {1, 2, 4, 5}},
        {"%.mp3%", {1, 2, 3, 4, 5}},
        {"%zzz%", {}},
        {"%x\\", {}},            // a lone escape at the end: no match, as SQLite answers
        {"%", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
      const QString pattern = QString::fromUtf8(c.Pattern);
      const QList<qint64> found = Found(Db, pattern);
      EXPECT_EQ(found, FoundByLikes(Db, pattern)) << c.Pattern;
      EXPECT_EQ(found, c.Ids) << c.Pattern;
    }
  }
};

}  // namespace

// A library made before the search text came gets it at its first opening; the same
// tracks are found through it; the sqlite3 shell finds the file sound, and a second
// opening adds nothing.
TEST_F(SearchText, AnOlderLibraryGetsItOnceAndFindsTheSameTracks) {
  MakeOlderLibrary();
  EXPECT_FALSE(Schema().contains("IX_tblDetail_search_text"));
  {
    auto module = Start();
    module->CompactOnExit = false;
    EXPECT_TRUE(ReadsTheIndex(module->Database()));
    ExpectTheSameTracks(module->Database());
    // The folder and file name first, then the other texts in the search's order, each
    // ended by the separator; NULL and empty texts leave nothing.
    const QString s(QChar(0x1f));
    EXPECT_EQ(module->Database().scalar("SELECT search_text FROM tblDetail WHERE id = 2").toString(),
              "/m" + s + "b.mp3" + s + "x" + s + "Песня 4242" + s + "120" + s + "Straße" + s);
  }
  const QString schema = Schema();
  EXPECT_TRUE(schema.contains("IX_tblDetail_search_text")) << schema.toStdString();
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
  {
    auto module = Start();
    module->CompactOnExit = false;
    EXPECT_TRUE(ReadsTheIndex(module->Database()));
  }
  EXPECT_EQ(Schema(), schema);
}

// Tracks another program adds, changes and deletes (python3's sqlite3, with a case-blind
// collation of its own) are searched at once: the search text finds exactly what the
// tracks' columns hold.
TEST_F(SearchText, AnotherProgramsChangesAreFoundAtOnce) {
  MakeOlderLibrary();
  {
    auto module = Start();
    module->CompactOnExit = false;
  }
  const PeerResult r = runPython(R"py(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.create_collation("NOCASE_U", lambda a, b: (a.casefold() > b.casefold()) - (a.casefold() < b.casefold()))
db.execute("INSERT INTO tblDetail (alias_id, path, filename, artist, title) VALUES (1, '/n', 'c.mp3', 'Nirvana', 'Lithium')")
db.execute("UPDATE tblDetail SET artist = 'Beat Happening' WHERE id = 1")
db.execute("UPDATE tblDetail SET tempo = 'ganz schnell' WHERE id = 3")
db.execute("DELETE FROM tblDetail WHERE id = 2")
db.commit()
)py",
                                 {DatabasePath()});
  ASSERT_TRUE(r.ran) << "/usr/bin/python3 with its sqlite3 module is needed";
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  auto module = Start();
  module->CompactOnExit = false;
  platform::Connection& db = module->Database();
  const struct {
    const char* Pattern;
    QList<qint64> Ids;
  } cases[] = {{"%nirvana%", {6}}, {"%beatles%", {}},  {"%beat%", {1}},   {"%schnell%", {3}},
               {"%песня%", {}},    {"%straße%", {5}}, {"%/n%", {6}}};
  for (const auto& c : cases) {
    EXPECT_EQ(Found(db, QString::fromUtf8(c.Pattern)), c.Ids) << c.Pattern;
    EXPECT_EQ(Found(db, QString::fromUtf8(c.Pattern)), FoundByLikes(db, QString::fromUtf8(c.Pattern))) << c.Pattern;
  }
}

// A library that cannot be written is searched through a view that joins the texts itself,
// and left exactly as it was; one that got the search text before it became read-only is
// searched through it. The same tracks are found either way.
TEST_F(SearchText, AReadOnlyLibraryFindsTheSameTracksAndIsLeftAlone) {
  MakeOlderLibrary();
  for (const bool upgraded : {false, true}) {
    if (upgraded) {
      auto module = Start();
      module->CompactOnExit = false;
    }
    const QByteArray before = Hash(DatabasePath());
    {
      ReadOnlyForTest readOnly(DatabasePath());
      ASSERT_TRUE(readOnly.ok());
      auto module = Start();
      ASSERT_TRUE(module->ReadOnly);
      EXPECT_EQ(ReadsTheIndex(module->Database()), upgraded);
      ExpectTheSameTracks(module->Database());
    }
    EXPECT_EQ(Hash(DatabasePath()), before) << upgraded;
    EXPECT_EQ(Schema().contains("IX_tblDetail_search_text"), upgraded);
  }
}
