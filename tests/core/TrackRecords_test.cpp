// Track records added from real files (tagged by an independent ID3 writer), re-read,
// rated, moved and deleted.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <ctime>

#include "core/PathChanges.h"
#include "core/TrackRecord.h"
#include "tags/MP3Object.h"
#include "library_fixture.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/zone_scope.h"
#include "support/event_wait.h"

namespace {

// The first argument is the file and the second a JSON object of frame names and values. A TXXX:
// or COMM: key carries its description after the five-character prefix, an APIC value is the
// number of pictures to add, and other keys name mutagen's frame classes. Pictures get the
// descriptions 0, 1 and so on because mutagen keeps APIC frames by description, so equal ones
// would replace one another. The raw string leaves '\0' for Python to decode; splitting there
// gives a text frame several values.
const char* kTagScript = R"(
import sys, json, mutagen.id3 as id3
path, fields = sys.argv[1], json.loads(sys.argv[2])
t = id3.ID3()
for key, value in fields.items():
    if key.startswith('TXXX:'):
        t.add(id3.TXXX(encoding=3, desc=key[5:], text=[value]))
    elif key.startswith('COMM:'):
        t.add(id3.COMM(encoding=3, lang='eng', desc=key[5:], text=[value]))
    elif key == 'APIC':
        for i in range(int(value)):
            t.add(id3.APIC(encoding=0, mime='image/png', type=3, desc=str(i), data=b'x'))
    else:
        t.add(getattr(id3, key)(encoding=3, text=value.split('\0')))
t.save(path, v2_version=4)
print('{}')
)";

// Works on the volume and music folder that the base fixture prepares. The helpers below read rows
// back through the module's own connection, so a test compares what was stored with the file it
// made.
class TrackRecords : public LibraryVolume {
 protected:
  // A copy of a stream fixture under `name`, tagged with `frames` by mutagen.
  QString Tagged(const QString& name, const QJsonObject& frames, const char* source = "cbr_mpeg1_l3.mp3") {
    const QString path = CopyStream(name, source);
    // With no frames mutagen is not run and the copy keeps the bytes of its source, which the
    // untagged cases such as plain.mpc need.
    if (!frames.isEmpty())
      peer::runMutagen(kTagScript, {path, QString::fromUtf8(QJsonDocument(frames).toJson(QJsonDocument::Compact))});
    return path;
  }

  // The column name is put into the SQL text because a placeholder can stand for a value but not
  // for a name; the id is bound as usual.
  QVariant Column(qint64 id, const QString& column) {
    return module->Database().scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE id = ?").arg(column), {id});
  }
  // Rows keep the folder and the file name in separate columns, so the full path is split the same
  // way before the lookup. A file without a row gives 0, which the tests use to show that nothing
  // was added.
  qint64 IDOf(const QString& file) {
    return module->Database()
        .scalar("SELECT id FROM tblDetail WHERE path = ? AND filename = ?",
                {QFileInfo(file).absolutePath(), QFileInfo(file).fileName()})
        .toLongLong();
  }
  int Count(const char* sql) { return module->Database().scalar(QString::fromLatin1(sql)).toInt(); }

};

}  // namespace

TEST_F(TrackRecords, EveryColumnComesFromItsTag) {
  // The values differ from one another, so a tag stored in the wrong column shows up. TSOP is the
  // one sort-order frame given; title and album have none, to show what their sort columns hold
  // then.
  const QString file = Tagged("rich.mp3", {{"TPE1", "Artist"}, {"TIT2", "Title"}, {"TALB", "Album"},
                                           {"TIT3", "Sub"}, {"TPE4", "Remix"}, {"TDRC", "1999"},
                                           {"TDRL", "2001"}, {"TDOR", "1970"}, {"TBPM", "120"},
                                           {"TCON", "Rock"}, {"TRCK", "3/12"}, {"TPOS", "1/2"},
                                           {"TCOM", "Composer"}, {"TCOP", "Copy"}, {"TENC", "Enc"},
                                           {"TPUB", "Pub"}, {"TPE2", "Band"}, {"TPE3", "Cond"},
                                           {"TSSE", "Soft"}, {"TEXT", "Lyr"}, {"TSST", "SetSub"},
                                           {"TLAN", "eng"}, {"TOPE", "OrgArt"}, {"TOAL", "OrgAlb"},
                                           {"TOLY", "OrgLyr"}, {"TSOP", "Sorted, Artist"},
                                           {"TXXX:#Vantor2 Rating", "4"}, {"COMM:MusicMatch_Mood", "Happy"},
                                           {"APIC", "2"}});
  ASSERT_TRUE(module->AddFilesToVolume(volume, {file}, false));
  const qint64 id = IDOf(file);
  ASSERT_GT(id, 0);
  // Some values are reshaped on the way in: TBPM 120 is stored as 120.00 and TRCK 3/12 as 03/12.
  // The title and album sort orders repeat the title and album, since the file has no frame for
  // them. A tags value of 2 is the ID3v2 bit that the rating test further down sets.
  const struct {
    const char* column;
    QVariant want;
  } rows[] = {
      {"alias_id", volume},         {"path", music},                {"filename", "rich.mp3"},
      {"artist", "Artist"},         {"title", "Title"},             {"album", "Album"},
      {"subtitle", "Sub"},          {"remix", "Remix"},             {"recyear", 1999},
      {"relyear", 2001},            {"orgyear", 1970},              {"bpm", "120.00"},
      {"genre", "Rock"},            {"track", "03/12"},              {"composer", "Composer"},
      {"copyright", "Copy"},        {"encoded_by", "Enc"},          {"publisher", "Pub"},
      {"band_orch", "Band"},        {"conductor", "Cond"},          {"software_settings", "Soft"},
      {"lyricist", "Lyr"},          {"set_subtitle", "SetSub"},     {"lang", "eng"},
      {"org_artist", "OrgArt"},     {"org_title", "OrgAlb"},        {"org_lyricist", "OrgLyr"},
      {"artistsortorder", "Sorted, Artist"}, {"titlesortorder", "Title"}, {"albumsortorder", "Album"},
      {"rating", 4},                {"mood", "Happy"},              {"pics", 2},
      {"ItemType", 0},              {"tags", 2},                    {"mixmaster", 0},
      {"filesize", QFileInfo(file).size()},
      {"file_timestamp", DosDateTime(QFileInfo(file).lastModified())},
  };
  // Both sides are compared as text, so a number matches whether the database hands it back as a
  // number or as a string. The column name is printed to tell which row of the table failed.
  for (const auto& r : rows) EXPECT_EQ(Column(id, r.column).toString(), r.want.toString()) << r.column;
  // The sum asks that at least one of length and bitrate was read from the stream, without fixing
  // either figure.
  EXPECT_GT(Column(id, "songlength").toInt() + Column(id, "bitrate").toInt(), 0);
  EXPECT_EQ(Column(id, "frequency").toInt(), 44100);
  EXPECT_FALSE(Column(id, "cd").toString().isEmpty());
}

TEST_F(TrackRecords, TheItemTypeFollowsTheFileKind) {
  // The type is a number kept in the rows: 0 for MP3, 5 for Musepack and 6 for Ogg Vorbis.
  // Changing one in the code would give existing rows another meaning.
  const struct {
    const char* source;
    const char* name;
    int type;
  } rows[] = {{"cbr_mpeg1_l3.mp3", "a.mp3", 0}, {"musepack_sv7.mpc", "b.mpc", 5}, {"vorbis_q0.ogg", "c.ogg", 6}};
  for (const auto& r : rows) {
    const QString file = Tagged(r.name, {}, r.source);
    ASSERT_TRUE(module->AddFilesToVolume(volume, {file}, false)) << r.name;
    EXPECT_EQ(Column(IDOf(file), "ItemType").toInt(), r.type) << r.name;
  }
}

TEST_F(TrackRecords, NoNulReachesARecordFromTheAddRoutes) {
  // A frame text with a NUL (ID3v2.4's value separator): the reader gives its values
  // joined, and the add routes would cut any NUL still left.
  TMP3Object tags;
  // No file is read in this test, so the tag is marked as present by hand before the artist is
  // set.
  tags.ID3v2Tag->HasTag = true;
  tags.SetArtist(QStringLiteral("Ab") + QChar(u'\0') + "ba");
  // nul.mp3 is not created on disk: the record is built from the tag object passed in, not from
  // the file.
  const qint64 id = module->InsertTrackRecord(volume, music + "/nul.mp3", tags);
  // The expected text is taken from the tag object itself, so the test does not depend on which
  // separator joins the values.
  EXPECT_EQ(Column(id, "artist").toString(), tags.GetUnifiedArtist());
  EXPECT_FALSE(Column(id, "artist").toString().contains(QChar(u'\0')));
  // No sort frame was set, so the sort order is the artist as stored, and must be just as free of
  // NULs.
  EXPECT_EQ(Column(id, "artistsortorder").toString(), Column(id, "artist").toString());
  // A NUL at the end is dropped, and text without one comes back unchanged.
  EXPECT_EQ(CleanTagText(QStringLiteral("x") + QChar(u'\0')), "x");
  EXPECT_EQ(CleanTagText("plain"), "plain");
}

TEST_F(TrackRecords, DuplicatesAreSkippedAgainstTheVolumeAndWithinTheList) {
  const QString a = Tagged("a.mp3", {{"TIT2", "A"}});
  const QString b = Tagged("b.mp3", {{"TIT2", "B"}});
  ASSERT_TRUE(module->AddFilesToVolume(volume, {a}, true));
  int steps = 0;
  module->OnStep = [&] { ++steps; };
  // The list meets both kinds of duplicate: a is already in the volume, and the second b repeats
  // the first. One row is inserted, yet the step handler runs three times, because skipped entries
  // count as progress too.
  EXPECT_TRUE(module->AddFilesToVolume(volume, {a, b, b}, true));
  EXPECT_EQ(module->InsertedCount, 1);
  EXPECT_EQ(steps, 3);
  // Both files now have rows, so nothing is inserted, and an add that inserts nothing returns
  // false.
  EXPECT_FALSE(module->AddFilesToVolume(volume, {a, b}, true));
  EXPECT_EQ(Count("SELECT count(*) FROM tblDetail"), 2);
  // A name in other letter case is another file here.
  const QString upper = Tagged("A.mp3", {{"TIT2", "A"}});
  EXPECT_TRUE(module->AddFilesToVolume(volume, {upper}, true));
}

TEST_F(TrackRecords, AFailedOrCancelledAddKeepsNoneOfItsRows) {
  const QString mix = Tagged("mix.mp3", {{"TXXX:#Vantor2 MixTag", "<Mix><E><Title>x</Title></E></Mix>"}});
  // The mix file stands second so that its entries in tblMix and tblDetail_mix are already written
  // when the run breaks off at the third step. Undoing just the track rows would leave those
  // behind.
  const QStringList files{Tagged("1.mp3", {}), mix, Tagged("3.mp3", {})};
  int calls = 0;
  module->OnStep = [&] {
    // Thrown from the progress handler, the error takes the same way out of the add as one raised
    // by the database.
    if (++calls == 3) throw platform::DatabaseError("disk full");
  };
  // The add catches the error, shows it in a dialog with the prefix DBInsert: and returns false,
  // so the caller sees no exception.
  EXPECT_FALSE(module->AddFilesToVolume(volume, files, false));
  EXPECT_EQ(dialogs.shown.last(), "DBInsert: disk full");
  module->OnStep = nullptr;
  int asked = 0;
  // The first question is answered with no and the second with yes, so the run is cancelled
  // partway through the list.
  module->OnQueryCancel = [&] { return ++asked == 2; };
  EXPECT_FALSE(module->AddFilesToVolume(volume, files, false));
  // One check after both attempts is enough: a row left by either the error or the cancel would
  // make a count differ from 0.
  for (const char* table : {"tblDetail", "tblMix", "tblDetail_mix"})
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(table).toLatin1()), 0) << table;
}

// Files that cannot be read (random bytes under the audio names) make no blank records and
// are named in one box when the add ends; a Musepack SV8 stream, whose details are not read,
// is added with the size the file system gives, tagged by mutagen or not.
TEST_F(TrackRecords, AnUnreadableFileIsNamedAndLeftOutAndAnSV8FileKeepsItsSize) {
  QStringList junk;
  for (const char* name : {"noise.mp3", "noise.ogg", "noise.mpc"}) {
    junk << music + "/" + name;
    // The names end in audio extensions but the contents are noise, so the file has to be judged
    // by its bytes.
    writeFile(junk.last(), noiseBytes(6000));
  }
  const QString good = Tagged("good.mp3", {{"TIT2", "Good"}});
  const QString sv8 = Tagged("plain.mpc", {}, "musepack_sv8.mpc");
  const QString taggedSv8 = Tagged("tagged.mpc", {{"TIT2", "Tagged SV8"}}, "musepack_sv8.mpc");
  // Unreadable files stand first, in the middle and last, so one of them must not end the run. The
  // add returns true because three of the six files were stored: good, plain and tagged.
  ASSERT_TRUE(module->AddFilesToVolume(volume, QStringList{junk[0], good, junk[1], sv8, taggedSv8, junk[2]}, false));
  EXPECT_EQ(Count("SELECT count(*) FROM tblDetail"), 3);
  for (const QString& file : junk) EXPECT_EQ(IDOf(file), 0) << file.toStdString();
  for (const QString& file : {sv8, taggedSv8}) {
    ASSERT_NE(IDOf(file), 0) << file.toStdString();
    EXPECT_EQ(Column(IDOf(file), "filesize").toLongLong(), QFileInfo(file).size()) << file.toStdString();
    // An SV8 stream gets the same item type, 5, as the SV7 stream in the item type test, although
    // its details are not read.
    EXPECT_EQ(Column(IDOf(file), "ItemType").toInt(), 5);
  }
  // The title comes from the tag, which is read even where the stream's details are not.
  EXPECT_EQ(Column(IDOf(taggedSv8), "title").toString(), "Tagged SV8");
  EXPECT_EQ(Column(IDOf(good), "filesize").toLongLong(), QFileInfo(good).size());
  // Three files failed but one dialog was shown: the names are gathered during the run, not
  // reported one by one.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("These files could not be read and were not added:")) << dialogs.shown[0].toStdString();
  for (const QString& file : junk) EXPECT_TRUE(dialogs.shown[0].contains(file)) << file.toStdString();

  // Nothing readable: nothing added, and said so.
  dialogs.shown.clear();
  // With no file stored the add returns false, unlike the mixed list above, and the three earlier
  // rows stay.
  EXPECT_FALSE(module->AddFilesToVolume(volume, junk, false));
  EXPECT_EQ(Count("SELECT count(*) FROM tblDetail"), 3);
  ASSERT_EQ(dialogs.shown.size(), 1);

  // A catalogued file that turned into noise is not re-read into a blank record.
  writeFile(good, noiseBytes(6000));
  // The refusal comes as an exception, and the row must keep its old title: the file has to be
  // judged before the row is overwritten.
  EXPECT_THROW(module->UpdateRecordFromFile(IDOf(good), good, true), platform::DatabaseError);
  EXPECT_EQ(Column(IDOf(good), "title").toString(), "Good");
}

TEST_F(TrackRecords, AReReadFollowsTheFileAndAMissingFileChangesNothing) {
  const QString file = Tagged("m.mp3", {{"TPE1", "Old"}, {"TXXX:#Vantor2 MixTag",
                                                          "<Mix><E><Title>a</Title></E><E><Title>b</Title></E></Mix>"}});
  ASSERT_TRUE(module->AddFilesToVolume(volume, {file}, false));
  const qint64 id = IDOf(file);
  // The MixTag text holds two E elements. They become two rows in tblMix, and mixmaster is set to
  // 1 on the track.
  EXPECT_EQ(Column(id, "mixmaster").toInt(), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM tblMix"), 2);

  // A missing file raises an error before the row is touched, so the old artist is still there
  // afterwards.
  EXPECT_THROW(module->UpdateRecordFromFile(id, music + "/gone.mp3", true), platform::DatabaseError);
  EXPECT_EQ(Column(id, "artist").toString(), "Old");

  // The same name is tagged again, now without a MixTag, so the re-read has to remove the old mix
  // entries as well as change the artist.
  Tagged("m.mp3", {{"TPE1", "New"}});
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Stored times have steps of two seconds, so two quick writes could give equal values. Moving
    // the file three days back makes sure that a timestamp left over from the add is noticed.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
  }
  module->UpdateRecordFromFile(id, file, true);
  EXPECT_EQ(Column(id, "artist").toString(), "New");
  EXPECT_EQ(Column(id, "mixmaster").toInt(), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM tblMix"), 0);
  EXPECT_EQ(Column(id, "file_timestamp").toLongLong(), DosDateTime(QFileInfo(file).lastModified()));
  // No row has this id, and an update that finds no row is reported as an error instead of passing
  // silently.
  EXPECT_THROW(module->UpdateRecordFromFile(id + 100, file, true), platform::DatabaseError);
}

TEST_F(TrackRecords, RatingsReachEveryIdAndOnlyWrittenFilesGainTheID3v2Bit) {
  platform::Connection& db = module->Database();
  QList<qint64> ids;
  QList<qint64> written;
  {
    platform::Transaction t(db);
    // The six masks repeat through 1500 rows, giving 250 rows of each. Whole groups of six
    // alternate between written and not written, so 125 rows of each mask fall on either side.
    const int masks[] = {0, 1, 4, 5, 9, 2};
    for (int i = 0; i < 1500; ++i) {
      db.execute("INSERT INTO tblDetail (alias_id, tags) VALUES (?, ?)", {volume, masks[i % 6]});
      ids << db.lastInsertId();
      if ((i / 6) % 2 == 0) written << db.lastInsertId();
    }
    db.execute("INSERT INTO tblDetail (alias_id) VALUES (?)", {volume});  // not rated
    t.commit();
  }
  QString error;
  // 1500 ids are more than 999, long SQLite's default limit for values bound in one statement, so
  // an update that binds the whole list at once can fail.
  ASSERT_TRUE(module->UpdateRating(ids, 5, written, &error)) << error.toStdString();
  EXPECT_EQ(Count("SELECT count(*) FROM tblDetail WHERE rating = 5"), 1500);
  // Half of each mask was written: 0, 1, 4 and 5 become 2, 3, 6 and 7 there; 9 (an Ogg
  // file) and 2 stay; the rows not written keep their masks.
  const struct {
    // Mask 2 has 375 rows: the 250 that began with it, and 125 written rows that went from 0 to 2.
    // Mask 0 keeps its 125 unwritten rows plus the unrated row, which took the column's default.
    // The counts add up to 1501, the whole table, so no row can hold another mask such as 11,
    // which is 9 with the bit added.
    int tags, count;
  } masks[] = {{0, 125 + 1}, {1, 125}, {2, 250 + 125}, {3, 125}, {4, 125}, {5, 125}, {6, 125}, {7, 125}, {9, 250}};
  for (const auto& m : masks)
    EXPECT_EQ(db.scalar("SELECT count(*) FROM tblDetail WHERE tags = ?", {m.tags}).toInt(), m.count) << m.tags;

  // The slash at the end is removed before storing. Lookups compare the path column with a folder
  // that has none, so a stored slash would hide the row.
  ASSERT_TRUE(module->UpdatePath(ids.mid(0, 2), "/new/place/"));
  EXPECT_EQ(Column(ids[0], "path").toString(), "/new/place");
  // A full path is split here too: the folder goes to path and the last part to filename.
  ASSERT_TRUE(module->UpdateFileName(ids[2], "/else/where.mp3"));
  EXPECT_EQ(Column(ids[2], "path").toString() + "|" + Column(ids[2], "filename").toString(), "/else|where.mp3");
  // A write the database refuses is reported, not passed as done.
  db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The trigger aborts updates of tblDetail, so the call returns false and hands back SQLite's
  // message.
  EXPECT_FALSE(module->UpdateRating(ids, 1, {}, &error));
  EXPECT_TRUE(error.contains("refused"));
}

TEST_F(TrackRecords, VolumeFilesAndFoldersJoinWithOneSlash) {
  platform::Connection& db = module->Database();
  // The root folder is the edge case: its path already ends in a slash, so plain joining would
  // give //root.mp3.
  db.execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, '/m', 'a.mp3'), (?, '/m', 'b.mp3'), "
             "(?, '/', 'root.mp3')",
             {volume, volume, volume});
  QStringList files;
  module->GetVolumeFileNames(volume, files);
  EXPECT_EQ(files, (QStringList{"/m/a.mp3", "/m/b.mp3", "/root.mp3"}));
  // The list already holds /m when it is passed in. The call must add to it without repeating that
  // folder, so just the root is appended.
  QStringList folders{"/m"};
  module->GetVolumeFolders(volume, folders);
  EXPECT_EQ(folders, (QStringList{"/m", "/"}));
  EXPECT_TRUE(module->DeleteVolumeTracks(volume));
  EXPECT_EQ(Count("SELECT count(*) FROM tblDetail"), 0);
}

// The program moved a file and renamed a folder, then deleted a file: every row of the file
// or of anything inside the folder, however deep, names the new path; a folder whose name
// only begins alike is left alone; a deleted file's row goes with the mix entries only it
// linked. A batch the database refuses changes nothing.
TEST_F(TrackRecords, MovesRenamesAndDeletesReachTheRowsOfTheirFilesAndFolders) {
  platform::Connection& db = module->Database();
  // The row in /m/subway begins like /m/sub without lying inside it, and the one in /other shares
  // its file name with the moved file. Comparing bare prefixes or names alone would change them
  // wrongly.
  db.execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, '/m', 'a.mp3'), (?, '/m/sub', 'b.mp3'), "
             "(?, '/m/sub/deep', 'c.ogg'), (?, '/m/subway', 'd.mp3'), (?, '/m', 'e.mp3'), (?, '/other', 'a.mp3')",
             {volume, volume, volume, volume, volume, volume});
  const qint64 e = db.scalar("SELECT id FROM tblDetail WHERE filename = 'e.mp3'").toLongLong();
  db.execute("INSERT INTO tblMix (artist) VALUES ('only e')");
  // last_insert_rowid() is the id of the tblMix row just added, so this has to follow that insert
  // on the same connection with no other insert between.
  db.execute("INSERT INTO tblDetail_mix (detail_id, mix_id) VALUES (?, last_insert_rowid())", {e});
  const auto rows = [&db] {
    QStringList all;
    // Sorting by id keeps the rows in insertion order, so a moved track stays at its place in the
    // expected lists.
    platform::RowSet r = db.query("SELECT path || '/' || filename FROM tblDetail ORDER BY id");
    while (r.next()) all << r.text(0);
    return all;
  };

  TPathChanges moved;
  moved.Add("/m/a.mp3", "/n/a2.mp3");
  moved.Add("/m/sub", "/n/sub2");
  module->FollowPathChanges(moved);
  EXPECT_EQ(rows(), (QStringList{"/n/a2.mp3", "/n/sub2/b.mp3", "/n/sub2/deep/c.ogg", "/m/subway/d.mp3", "/m/e.mp3",
                                 "/other/a.mp3"}));

  // An empty new path means that the file was deleted.
  module->FollowPathChanges(TPathChanges("/m/e.mp3", QString()));
  EXPECT_EQ(rows(),
            (QStringList{"/n/a2.mp3", "/n/sub2/b.mp3", "/n/sub2/deep/c.ogg", "/m/subway/d.mp3", "/other/a.mp3"}));
  EXPECT_EQ(Count("SELECT count(*) FROM tblMix"), 0);

  // The trigger refuses the update of b.mp3 alone. The change to a2.mp3 is acceptable by itself,
  // so it stays undone only if the whole batch is one transaction.
  db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail WHEN NEW.filename = 'b.mp3' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TPathChanges refused;
  refused.Add("/n/a2.mp3", "/z/a2.mp3");
  refused.Add("/n/sub2", "/z/sub2");
  EXPECT_THROW(module->FollowPathChanges(refused), platform::DatabaseError);
  EXPECT_EQ(rows().first(), "/n/a2.mp3") << "a refused batch changed a row";
}

TEST_F(TrackRecords, AProcessKilledMidAddLeavesNoneOfItsRows) {
  QStringList files;
  for (int i = 0; i < 5; ++i) files << Tagged(QStringLiteral("k%1.mp3").arg(i), {});
  // The library is closed here first, so this process holds no connection while the other one
  // writes.
  module.reset();  // the other process writes; this one only looks afterwards
  QProcess probe;
  probe.start(QStringLiteral(VANTOR_BINARY_DIR "/bin/library_add_probe"), files);
  ASSERT_TRUE(probe.waitForStarted(kEventCeilingMs));
  // Four rows are written inside the add's open transaction when it is killed.
  ASSERT_TRUE(probe.waitForReadyRead(kEventCeilingMs)) << probe.readAllStandardError().toStdString();
  EXPECT_EQ(probe.readAllStandardOutput().trimmed(), "adding 4");
  // On Unix this sends SIGKILL, so the process gets no chance to commit, roll back or close the
  // database.
  probe.kill();
  ASSERT_TRUE(probe.waitForFinished(kEventCeilingMs));
  // The file is checked before the module opens it again, so the result does not depend on
  // anything the module does at start.
  EXPECT_EQ(IntegrityCheck(DatabasePath()), "ok");
  EXPECT_EQ(Shell(DatabasePath(), "SELECT count(*) FROM tblDetail"), "0");
  module = Start();
  EXPECT_EQ(Count("SELECT count(*) FROM tblDetail"), 0);
  // The volume was stored before the killed add began, so it must still be found under the same
  // id.
  EXPECT_EQ(module->GetVolumeID(1, "V"), volume);
}

namespace {

// Packs a date and time as DOS does: year since 1980, month and day above hour, minute and half
// seconds. Second 59 gives 29, the same as 58, so odd seconds are lost. The shifts use 64 bits
// because the year 2044 gives 64 << 25, which is 2^31 and too large for a 32-bit int.
qint64 DosValue(int y, int mo, int d, int h, int mi, int s) {
  return (qint64(y - 1980) << 25) | (qint64(mo) << 21) | (qint64(d) << 16) | (qint64(h) << 11) | (qint64(mi) << 5) |
         qint64(s / 2);
}

// Sets the file's modification time to a moment given in UTC.
void SetModified(const QString& File, const QDateTime& Utc) {
  QFile f(File);
  // A failed ASSERT returns from this helper but not from the test that called it, which goes on.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(Utc, QFileDevice::FileModificationTime));
}

}  // namespace

TEST_F(TrackRecords, FileTimesAreStoredInLocalTimeOnBothSidesOfADaylightSavingChange) {
  const auto utc = [](const char* Text) { return QDateTime::fromString(QString::fromLatin1(Text), Qt::ISODate); };
  // The pairs lie two seconds apart around a clock change. In Berlin in October 00:59:58Z is
  // 02:59:58 in summer time, and 01:00:00Z is 02:00:00 in winter time, so the later moment gets
  // the smaller value. The final row lies before 1980, where the DOS format begins, and is stored
  // as 0.
  const struct {
    const char* zone;
    const char* moment;  // UTC
    qint64 want;         // the wall clock there
  } rows[] = {
      {"Europe/Berlin", "2024-03-31T00:59:58Z", DosValue(2024, 3, 31, 1, 59, 58)},
      {"Europe/Berlin", "2024-03-31T01:00:00Z", DosValue(2024, 3, 31, 3, 0, 0)},
      {"Europe/Berlin", "2024-10-27T00:59:58Z", DosValue(2024, 10, 27, 2, 59, 58)},
      {"Europe/Berlin", "2024-10-27T01:00:00Z", DosValue(2024, 10, 27, 2, 0, 0)},
      {"America/New_York", "2024-03-10T06:59:58Z", DosValue(2024, 3, 10, 1, 59, 58)},
      {"America/New_York", "2024-03-10T07:00:00Z", DosValue(2024, 3, 10, 3, 0, 0)},
      {"America/New_York", "2024-11-03T05:59:58Z", DosValue(2024, 11, 3, 1, 59, 58)},
      {"America/New_York", "2024-11-03T06:00:00Z", DosValue(2024, 11, 3, 1, 0, 0)},
      // Half an hour back, south of the equator.
      {"Australia/Lord_Howe", "2024-04-06T14:59:58Z", DosValue(2024, 4, 7, 1, 59, 58)},
      {"Australia/Lord_Howe", "2024-04-06T15:00:00Z", DosValue(2024, 4, 7, 1, 30, 0)},
      // A rule written in TZ itself rather than a zone file.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-03-31T01:00:00Z", DosValue(2024, 3, 31, 3, 0, 0)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-10-27T00:59:59Z", DosValue(2024, 10, 27, 2, 59, 58)},
      {"UTC", "1979-12-31T23:59:59Z", 0},
  };
  int n = 0;
  for (const auto& r : rows) {
    // The zone is set before the file is added and lasts for one row of the table, so each add
    // converts with its own zone.
    const ZoneScope zone(r.zone);
    const QString file = Tagged(QStringLiteral("dst%1.mp3").arg(n++), {});
    SetModified(file, utc(r.moment));
    ASSERT_TRUE(module->AddFilesToVolume(volume, {file}, false)) << r.zone;
    const qint64 stored = Column(IDOf(file), "file_timestamp").toLongLong();
    EXPECT_EQ(stored, r.want) << r.zone << " " << r.moment;
    // What the synchronisation compares with: an unchanged file must match its row.
    EXPECT_EQ(stored, DosDateTime(QFileInfo(file).lastModified())) << r.zone << " " << r.moment;
  }
}

TEST_F(TrackRecords, OneAddReadsTheLocalZoneOnceNotPerFile) {
  // TZ changes while the add runs, between its files: nothing in the add reads it again, so
  // every file of the run is converted with the zone as it stood when the run began.
  const ZoneScope zone("Europe/Berlin");
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    files << Tagged(QStringLiteral("z%1.mp3").arg(i), {});
    SetModified(files.last(), QDateTime::fromString("2024-07-01T10:00:00Z", Qt::ISODate));
  }
  int steps = 0;
  module->OnStep = [&] {
    // The handler changes the zone at the second of three steps, so at least the last file is
    // still to be finished when TZ is different.
    if (++steps == 2) qputenv("TZ", "Asia/Tokyo");
  };
  ASSERT_TRUE(module->AddFilesToVolume(volume, files, false));
  module->OnStep = nullptr;
  ASSERT_EQ(steps, 3);
  for (const QString& f : files)
    EXPECT_EQ(Column(IDOf(f), "file_timestamp").toLongLong(), DosValue(2024, 7, 1, 12, 0, 0)) << f.toStdString();
  // The next run reads the zone afresh.
  const QString later = Tagged("later.mp3", {});
  SetModified(later, QDateTime::fromString("2024-07-01T10:00:00Z", Qt::ISODate));
  ASSERT_TRUE(module->AddFilesToVolume(volume, {later}, false));
  // The same moment, 10:00 UTC, is 12:00 in Berlin in summer and 19:00 in Tokyo, so the stored
  // hour shows which zone was used.
  EXPECT_EQ(Column(IDOf(later), "file_timestamp").toLongLong(), DosValue(2024, 7, 1, 19, 0, 0));
}
