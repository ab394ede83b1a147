/*
 * Checks how a sub-view number and a focused tree node become the SQL that lists one field's
 * values. StatisticsScopeFor turns them into a scope, an ID and a format text, and
 * StatisticsStatement turns a format and a column name into a statement, or into no value when it
 * refuses either. The first two tests compare plain values without a database; the last runs the
 * statements on the fixture's library, where the ID has to be bound before the query unless the
 * scope is the whole database.
 */
#include "core/StatisticsQuery.h"

#include <gtest/gtest.h>

#include "library_fixture.h"
#include "support/qstring_print.h"

TEST(StatisticsQuery, OnlyTheLibraryVolumeTreeNarrowsTheScopeToItsFocusedNode) {
  const struct {
    // Mode 4 is the one sub-view here that narrows, with kind 0 giving a library and kind 1 a
    // volume: {4, 1, 34} yields Volume with ID 34, while {0, 1, 34} falls back to the whole
    // database and ID -1.
    int mode, kind, id;
    TStatisticsScope::Kind scope;
    int scopeID;
  } cases[] = {
      {4, 0, 12, TStatisticsScope::Library, 12},
      {4, 1, 34, TStatisticsScope::Volume, 34},
      {4, -1, -1, TStatisticsScope::WholeDatabase, -1},  // no node focused
      {4, 0, -1, TStatisticsScope::WholeDatabase, -1},
      {4, 2, 5, TStatisticsScope::WholeDatabase, -1},
      // Other sub-views show no library or volume, whatever node the tree kept focused.
      {0, 0, 12, TStatisticsScope::WholeDatabase, -1},
      {0, 1, 34, TStatisticsScope::WholeDatabase, -1},
      {5, 1, 34, TStatisticsScope::WholeDatabase, -1},
  };
  for (const auto& c : cases) {
    const TStatisticsScope s = StatisticsScopeFor(c.mode, c.kind, c.id);
    const QString format = c.scope == TStatisticsScope::Library  ? LibraryQueryFormat()
                           : c.scope == TStatisticsScope::Volume ? VolumeQueryFormat()
                                                                 : WholeDatabaseQueryFormat();
    EXPECT_EQ(s.Scope, c.scope) << c.mode << "/" << c.kind;
    EXPECT_EQ(s.ID, c.scopeID) << c.mode << "/" << c.kind;
    EXPECT_EQ(s.FieldQueryFormat, format) << c.mode << "/" << c.kind;
  }
  // The window recognises the formats by their exact texts.
  EXPECT_EQ(WholeDatabaseQueryFormat(), "SELECT %s FROM tblDetail ORDER BY %s ASC");
  EXPECT_EQ(VolumeQueryFormat(),
            "SELECT tblDetail.%s FROM tblAliases INNER JOIN tblDetail ON tblAliases.alias_id = tblDetail.alias_id "
            "WHERE (tblAliases.alias_id=%d) ORDER BY tblDetail.%s ASC;");
}

TEST(StatisticsQuery, StatementsTakeColumnsOnlyFromTheFieldList) {
  const struct {
    QString format, column;
    // No value means the statement was refused. An accepted column comes out in the list's own
    // spelling, so "ARTIST" gives "artist", and a valid column does not rescue an unknown format.
    std::optional<QString> sql;
  } cases[] = {
      {WholeDatabaseQueryFormat(), "artist", "SELECT artist FROM tblDetail ORDER BY artist ASC"},
      {WholeDatabaseQueryFormat(), "ARTIST", "SELECT artist FROM tblDetail ORDER BY artist ASC"},
      {WholeDatabaseQueryFormat(), "artist FROM tblDetail; DROP TABLE tblDetail; --", std::nullopt},
      {WholeDatabaseQueryFormat(), "", std::nullopt},
      {"SELECT %s FROM tblCollections ORDER BY %s ASC", "artist", std::nullopt},
      {VolumeQueryFormat(), "bitrate",
       "SELECT tblDetail.bitrate FROM tblAliases INNER JOIN tblDetail ON tblAliases.alias_id = tblDetail.alias_id "
       "WHERE (tblAliases.alias_id=?) ORDER BY tblDetail.bitrate ASC;"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatisticsStatement(c.format, c.column), c.sql) << c.column.toStdString();
}

// Each scope's statement counts exactly the tracks of its library or volume.
TEST_F(LibraryDatabase, StatisticsStatementsReadTheirScopeOfTheLibrary) {
  auto m = Start();
  const qint64 libA = m->AddAudioFileLibrary("A"), libB = m->AddAudioFileLibrary("B");
  // Library A gets two volumes, so its result differs both from one volume's and from the whole
  // database's.
  const qint64 a1 = m->AddVolume(libA, "A1", 0), a2 = m->AddVolume(libA, "A2", 0), b1 = m->AddVolume(libB, "B1", 0);
  const struct {
    qint64 volume;
    const char* artist;
  } rows[] = {{a1, "Zed"}, {a1, "Abba"}, {a2, "Moby"}, {b1, "Björk"}};
  for (const auto& r : rows)
    m->Database().execute("INSERT INTO tblDetail (alias_id, artist) VALUES (?, ?)", {r.volume, QString::fromUtf8(r.artist)});

  const struct {
    TStatisticsScope scope;
    // Rows go in as Zed, Abba, Moby, Björk, so these sorted lists also prove the ORDER BY.
    QStringList artists;
  } cases[] = {
      {StatisticsScopeFor(0, 0, int(libA)), {"Abba", "Björk", "Moby", "Zed"}},
      {StatisticsScopeFor(4, 0, int(libA)), {"Abba", "Moby", "Zed"}},
      {StatisticsScopeFor(4, 1, int(a1)), {"Abba", "Zed"}},
      {StatisticsScopeFor(4, 1, int(b1)), {"Björk"}},
  };
  for (const auto& c : cases) {
    const auto sql = StatisticsStatement(c.scope.FieldQueryFormat, "artist");
    ASSERT_TRUE(sql);
    auto command = m->Database().prepare(*sql);
    // The whole-database statement has no placeholder to bind; the others have one "?", numbered
    // from 1.
    if (c.scope.Scope != TStatisticsScope::WholeDatabase) command.bind(1, c.scope.ID);
    auto rowsRead = command.query();
    QStringList artists;
    while (rowsRead.next()) artists << rowsRead.text(0);
    EXPECT_EQ(artists, c.artists) << sql->toStdString();
  }
}
