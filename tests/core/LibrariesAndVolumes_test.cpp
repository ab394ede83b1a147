// Libraries and volumes: names, ids, renames, deletes and texts that must stay texts.
#include "library_fixture.h"

TEST_F(LibraryDatabase, LibrariesAndVolumesAreFoundByNameAndID) {
  auto m = Start();
  const qint64 files = m->AddAudioFileLibrary("Rock");
  const qint64 cds = m->AddAudioCDLibrary("Discs");
  const qint64 other = m->AddAudioFileLibrary("Jazz");
  EXPECT_GT(files, 0);
  EXPECT_NE(files, cds);
  // The third argument ends up as the icon index, which the query on tblAliases below reads back
  // as 3.
  const qint64 v1 = m->AddVolume(files, "Disc 1", 3);
  const qint64 v2 = m->AddVolume(other, "Disc 2", 1);
  // Six characters more than the 64 a volume name keeps, so the stored name is seventy.left(64),
  // and a lookup by that cut text must return the same id.
  const QString seventy(70, QChar(u'n'));
  const qint64 longName = m->AddVolume(files, seventy, 0);

  // The lookups all run while this array is built, before the first comparison. A miss is 0 for an
  // id and an empty text for a name, and a hit ignores case, as "rock" for "Rock" shows. A real id
  // is not enough: v2 exists, but asking for it under the files library gives nothing.
  const struct {
    const char* what;
    QVariant got, want;
  } rows[] = {
      {"library id", m->GetLibraryID("rock"), files},
      {"CD library is no file library", m->GetLibraryID("Discs"), 0},
      {"missing library", m->GetLibraryID("Pop"), 0},
      {"volume id", m->GetVolumeID(files, "DISC 1"), v1},
      {"volume of another library", m->GetVolumeID(files, "Disc 2"), 0},
      {"cut name", m->GetVolumeID(files, seventy.left(64)), longName},
      {"collection name", m->GetCollectionName(cds), "Discs"},
      {"volume name", m->GetVolumeName(files, v1), "Disc 1"},
      {"volume name, wrong library", m->GetVolumeName(files, v2), ""},
      {"library type", m->GetLibraryType(cds), 1},
      {"library exists", m->LibraryExists("ROCK", 0), true},
      {"library of other type", m->LibraryExists("Rock", 1), false},
      {"volume exists", m->VolumeExists(other, "disc 2"), true},
  };
  for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;

  QStringList names;
  // Type 0 stands for file libraries and 1 for CD libraries. The names come back in the order they
  // were added, not sorted: Jazz follows Rock.
  m->GetLibraryNamesOfType(0, names);
  EXPECT_EQ(names, (QStringList{"Rock", "Jazz"}));
  m->GetAllLibraryNames(names);  // not cleared
  EXPECT_EQ(names, (QStringList{"Rock", "Jazz", "Rock", "Discs", "Jazz"}));
  QStringList volumes;
  m->GetLibraryVolumeNames(files, volumes);
  EXPECT_EQ(volumes, (QStringList{"Disc 1", seventy.left(64)}));

  // Dates are kept as one decimal number of year, month and day: 9 March 2031 is 2031 * 10000 + 3
  // * 100 + 9 = 20310309.
  const qint64 dateNow = QDate::currentDate().year() * 10000 + QDate::currentDate().month() * 100 + QDate::currentDate().day();
  platform::RowSet r = m->Database().query("SELECT IconIndex, CreateDate, ModifyDate, CreateTime FROM tblAliases WHERE alias_id = ?", {v1});
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.integer(0), 3);
  EXPECT_EQ(r.integer(1), dateNow);
  EXPECT_EQ(r.integer(2), dateNow);
  EXPECT_LT(r.integer(3), 240000);
}

TEST_F(LibraryDatabase, CDVolumeNamesGetTheirSuffixWithinTheColumn) {
  auto m = Start();
  const qint64 lib = m->AddAudioCDLibrary("CDs");
  m->AddCDVolume(lib, "Rock", 0, 1);
  m->AddCDVolume(lib, "Rock", 0, 2);
  // A taken name gets "(1)" appended, and the result is tried again rather than counted up: the
  // second volume already holds Rock(1), so the third becomes Rock(1)(1) and not Rock(2).
  const qint64 third = m->AddCDVolume(lib, "Rock", 0, 3);
  EXPECT_EQ(m->GetVolumeName(lib, third), "Rock(1)(1)");
  const QString full(64, QChar(u'x'));
  // The 68 characters are cut to 64, which makes this name equal to full. The next volume then
  // collides and gives up three characters for its suffix: 61 + 3 = 64.
  m->AddCDVolume(lib, full + "tail", 0, 4);
  const qint64 again = m->AddCDVolume(lib, full, 0, 5);
  EXPECT_EQ(m->GetVolumeName(lib, again), full.left(61) + "(1)");
  EXPECT_EQ(m->Database().scalar("SELECT CDID FROM tblAliases WHERE alias_id = ?", {again}).toInt(), 5);
}

TEST_F(LibraryDatabase, RenamingALibraryRefusesAnotherLibrarysName) {
  auto m = Start();
  const qint64 rock = m->AddAudioFileLibrary("Rock");
  m->AddAudioCDLibrary("Discs");
  // The clash is found without regard to case and across library types: rock is a file library,
  // Discs a CD library.
  EXPECT_FALSE(m->RenameLibrary("discs", rock));
  EXPECT_EQ(dialogs.shown, QStringList{"Cannot rename the Library.\rThe Library already exists."});
  EXPECT_TRUE(m->RenameLibrary("ROCK", rock));  // its own name in other case
  EXPECT_EQ(m->GetCollectionName(rock), "ROCK");
  EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(LibraryDatabase, HostileTextsAreStoredAndFoundVerbatim) {
  auto m = Start();
  for (const QString& name : {QStringLiteral("O'Brien"), QStringLiteral("a'); DROP TABLE tblDetail;--"),
                              QStringLiteral("%_"), QStringLiteral("é€"), QStringLiteral("\"x\" OR 1=1")}) {
    SCOPED_TRACE(name.toStdString());
    const qint64 lib = m->AddAudioFileLibrary(name);
    EXPECT_EQ(m->GetLibraryID(name), lib);
    EXPECT_EQ(m->GetCollectionName(lib), name);
    const qint64 vol = m->AddVolume(lib, name, 0);
    EXPECT_EQ(m->GetVolumeID(lib, name), vol);
    m->Database().execute("INSERT INTO tblDetail (alias_id, path, filename, artist, album) VALUES (?, ?, ?, ?, ?)",
                          {vol, "/m/" + name, name + ".mp3", name, name});
    // The condition carries a placeholder and the text travels as a bound value. A count of 1 on
    // every turn also requires that the list is refilled, not added to.
    m->LoadAlbumList("tblDetail.album = ?", {name});
    ASSERT_EQ(m->AlbumItems.size(), 1);
    EXPECT_EQ(m->AlbumItems[0].Album, name);
    EXPECT_EQ(m->AlbumItems[0].Library, name);
    EXPECT_TRUE(m->DeleteTracksByField("artist", name, vol));
    EXPECT_EQ(m->Database().scalar("SELECT count(*) FROM tblDetail WHERE alias_id = ?", {vol}).toInt(), 0);
  }
  // One of the names holds a DROP TABLE statement for this table; had it run as SQL, the table
  // would be gone.
  EXPECT_TRUE(m->Database().tableExists("tblDetail"));
  // "%" and "_" are no wildcards in an equality, and case folding reaches beyond ASCII.
  EXPECT_EQ(m->GetLibraryID("%x"), 0);
  EXPECT_EQ(m->GetLibraryID("É€"), m->GetLibraryID("é€"));
  // A column name that is no track field deletes nothing.
  EXPECT_FALSE(m->DeleteTracksByField("1=1 OR artist", "x", 1));
}

TEST_F(LibraryDatabase, ADeletedLibraryLeavesNothingOfItsOwn) {
  auto m = Start();
  const qint64 keep = m->AddVolume(m->AddAudioFileLibrary("Keep"), "K", 0);
  const qint64 lib = m->AddAudioFileLibrary("Gone");
  const qint64 vol = m->AddVolume(lib, "G", 0);
  const char* mix = "<Mix><Entry><Title>One</Title></Entry><Entry><Title>Two</Title></Entry></Mix>";
  // Both volumes get the same content, one track with two mix entries and one picture, so the
  // counts at the end are what Keep alone should still have.
  for (const qint64 v : {keep, vol}) {
    m->Database().execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, '/m', 'x.mp3')", {v});
    const qint64 track = m->Database().lastInsertId();
    EXPECT_EQ(m->ImportMixTag(track, mix), 2);
    m->Database().execute("INSERT INTO tblPictures (Alias_ID, Album, OriginalLocation) VALUES (?, 'A', '/a.jpg')", {v});
  }
  // The answers are used up in order: the first DeleteLibrary gets No and must leave the library
  // in place, the second gets Yes.
  dialogs.answers = {platform::MsgButton::No, platform::MsgButton::Yes};
  EXPECT_FALSE(m->DeleteLibrary(lib));
  EXPECT_EQ(m->GetCollectionName(lib), "Gone");
  EXPECT_TRUE(m->DeleteLibrary(lib));
  EXPECT_EQ(dialogs.shown.last(), "Would you like to remove the entire\rLibrary, including all its contents?");
  platform::Connection& db = m->Database();
  const struct {
    const char* sql;
    int want;
  } counts[] = {
      {"SELECT count(*) FROM tblAliases", 1},      {"SELECT count(*) FROM tblDetail", 1},
      {"SELECT count(*) FROM tblPictures", 1},     {"SELECT count(*) FROM tblDetail_mix", 2},
      {"SELECT count(*) FROM tblMix", 2},
  };
  for (const auto& c : counts) EXPECT_EQ(db.scalar(c.sql).toInt(), c.want) << c.sql;
}

TEST_F(LibraryDatabase, ChoosingALibraryGoesThroughTheChooser) {
  settings->SetMP3ELastCollectionUsed("Rock");
  auto m = Start();
  // No library 7 exists here. The id comes from the chooser and is handed back as it is; the
  // recorded call shows the type and the last used collection name that the chooser was given.
  chosenLibrary = 7;
  EXPECT_EQ(m->SelectLibrary(1), 7);
  EXPECT_EQ(chooserCalls, QStringList{"1:Rock"});
}
