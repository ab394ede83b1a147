/*
 * Runs the standard database module on a database file and checks its playlists, shortcuts, value
 * lists, replace words, CD drive choice, import and export. Start() returns a running module;
 * tests of persistence let one module go, by scope or reset(), before starting the next on the
 * same file, so the second knows only what was saved. Messages for the user collect in
 * dialogs.shown and registry values are read through reg. Because many tests end by expecting no
 * message, those that provoke one take it out or clear the list first.
 */
#include "core/StandardDatabaseDataModuleUnit.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "playback/ExportPlaylistDialog.h"
#include "core/RegVantor.h"
#include "core/SelectableList.h"
#include "platform/database.h"
#include "playback/FMODClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"
#include "tags/DateClass.h"
#include "fake_list.h"
#include "standard_database_fixture.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "tags/CapitalizerUnit.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"

namespace {

// The tests compare this with startsWith, so a message may carry further details after it.
const QString kFatalConnect = QStringLiteral(
    "FATAL ERROR: Could not connect to the Database.\rMessage: (Main Database).\r\rVantor2 will now close down. If "
    "you have some application open\rthat accesses Vantor2 database, close it down and try to start Vantor2 again.");

// Texts with characters that mean something to SQL, to search patterns or to an encoding: quotes,
// a statement end, percent and underscore, a backslash, and letters up to one outside the basic
// plane.
const QStringList kHostileTexts{
    QStringLiteral("a'); DROP TABLE tblPlaylists;--"),
    QStringLiteral("O'Brien"),
    QStringLiteral("Mötley Crüe – Ørjan \"Δ\" 東京 🎵"),
    QStringLiteral("100% _wild_ \\ [x]"),
};

QStringList Names(TStandardDatabaseDataModule& m) {
  QStringList names;
  for (int i = 0; i < m.GetPlaylistCount(); ++i) names << m.GetPlaylist(i)->DisplayName;
  return names;
}

}  // namespace

TEST_F(StandardDatabase, FirstStartCreatesTheDatabaseWithVersionAndAutocreatedPlaylist) {
  ASSERT_FALSE(QFile::exists(DatabasePath()));
  auto m = Start();
  ASSERT_TRUE(QFile::exists(DatabasePath()));
  EXPECT_FALSE(QFile::exists(DatabasePath() + ".new"));
  EXPECT_EQ(m->Database().scalar("SELECT version FROM tblVersion").toString(), "1.2");
  // A single row also makes the version query above unambiguous, since it names no row.
  EXPECT_EQ(m->Database().scalar("SELECT count(*) FROM tblVersion").toInt(), 1);
  ASSERT_EQ(m->GetPlaylistCount(), 1);
  const TPlaylistEx* p = m->GetPlaylist(0);
  EXPECT_EQ(p->DisplayName, "Autocreated Playlist");
  EXPECT_EQ(p->Comment, "Autocreated Playlist");
  EXPECT_EQ(p->CreateDate, TDateClass::GetTodayInt());
  EXPECT_EQ(m->GetDefaultPlaylist(), p);
  // The registry keeps the default playlist's name, beside the id that other tests read from "Last
  // Playlist ID".
  EXPECT_EQ(reg.value(Key("Playlist Manager"), "Last Playlist")->toText(), "Autocreated Playlist");
  // The shipped tables came with it: seeded words and an empty value list.
  QStringList originals, replacements, titles;
  m->GetReplaceWords(originals, replacements);
  EXPECT_FALSE(originals.isEmpty());
  m->GetTitleValues(titles);
  EXPECT_TRUE(titles.isEmpty());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StandardDatabase, SecondStartOpensTheSameFileAndKeepsPlaylists) {
  {
    auto m = Start();
    m->InsertPlaylist("Second", "", "");
    // The table's text form separates name and length with "|", so a name containing that
    // character must not be split there.
    m->GetPlaylist(0)->Add("/music/a|b.mp3", 215);
    m->GetPlaylist(0)->Add("/music/c.mp3", 7);
    m->SavePlaylists();
  }
  auto m = Start();
  EXPECT_EQ(Names(*m), (QStringList{"Autocreated Playlist", "Second"}));
  const TPlaylistEx* p = m->GetPlaylist(0);
  ASSERT_EQ(p->GetCount(), 2);
  EXPECT_EQ(p->GetItem(0)->FileName, "/music/a|b.mp3");
  EXPECT_EQ(p->GetItem(0)->Length, 215);
  EXPECT_EQ(p->GetItem(1)->Index, 1);
  // The total is worked out again from the loaded items: 215 + 7 = 222.
  EXPECT_EQ(p->TotalLength, 222);
}

TEST_F(StandardDatabase, ClearPlaylistsSwitchEmptiesTheTableBeforeLoading) {
  {
    auto m = Start();
    const qint32 one = m->InsertPlaylist("One", "", "");
    m->InsertPlaylist("Two", "", "");
    m->FindPlaylist(one)->Add("/music/a.mp3", 1);
    ASSERT_TRUE(m->SavePlaylist(one));
  }
  // The switch is given in lower case and with a slash, and has to be recognised in that form too.
  auto m = Start({"/clr_pls"});
  EXPECT_EQ(Names(*m), QStringList{"Autocreated Playlist"});
  // The one row is the playlist created anew after the table was emptied; "One", "Two" and the
  // earlier autocreated playlist are gone.
  EXPECT_EQ(m->Database().scalar("SELECT count(*) FROM tblPlaylists").toInt(), 1);
  // Entries live in a table of their own, so emptying only the playlists would leave this one's
  // file without an owner.
  EXPECT_EQ(m->Database().scalar("SELECT count(*) FROM tblPlaylistEntries").toInt(), 0) << "entries left behind";
  EXPECT_EQ(m->DefaultPlaylistID, m->GetPlaylist(0)->ID);
}

TEST_F(StandardDatabase, DefaultPlaylistFollowsTheStoredIdWithinTheStoredRange) {
  qint32 first = 0, second = 0, third = 0;
  {
    auto m = Start();
    first = m->GetPlaylist(0)->ID;
    second = m->InsertPlaylist("B", "", "");
    third = m->InsertPlaylist("C", "", "");
    m->DeletePlaylist(second);  // leaves a gap below the largest id
  }
  // An id that exists is taken, one beyond the largest gives the largest, and the rest fall back
  // to the first playlist. Were the ids 1, 2 and 3 with 2 deleted, a stored 53 would lead to 3,
  // and a stored 2 or -1 to 1.
  struct Case {
    const char* what;
    qint32 stored;
    qint32 expected;
  } cases[] = {
      {"an existing id", third, third},
      {"larger than every id", third + 50, third},
      {"a gap below the largest", second, first},
      {"negative", -1, first},
  };
  for (const Case& c : cases) {
    // The cast puts -1 into the registry as 0xFFFFFFFF, which the module has to read back as a
    // negative number.
    ASSERT_TRUE(reg.setValue(Key("Playlist Manager"), "Last Playlist ID", platform::RegValue::dword(quint32(c.stored))));
    // The module lives for one pass only, so each pass starts with the id stored just above.
    auto m = Start();
    EXPECT_EQ(m->DefaultPlaylistID, c.expected) << c.what;
  }
}

TEST_F(StandardDatabase, DefaultPlaylistOperationsSurviveItsDeletion) {
  auto m = Start();
  const qint32 other = m->InsertPlaylist("Other", "", "");
  // Negative ids are brought to 0, both in memory and in the registry.
  m->SetDefaultPlaylistID(-5);
  EXPECT_EQ(m->DefaultPlaylistID, 0);
  EXPECT_EQ(reg.value(Key("Playlist Manager"), "Last Playlist ID")->toDWord(), 0u);
  m->SetDefaultPlaylistID(other);
  // The return value is the id of the playlist that took the items, and -1 further down, when the
  // default playlist no longer exists.
  EXPECT_EQ(m->AddItemsToDefaultPlaylist({{"/x.mp3", 3}}), other);
  m->DeletePlaylist(other);
  // Deleting the default playlist does not make another one the default, so callers must expect a
  // null pointer here.
  EXPECT_EQ(m->GetDefaultPlaylist(), nullptr);
  EXPECT_EQ(m->AddItemsToDefaultPlaylist({{"/x.mp3", 3}}), -1);
  EXPECT_FALSE(m->UpdatePlaylist("New", "", "", other));
  EXPECT_FALSE(m->SetPlaylistItemFileName("/y.mp3", 0, other));
  // There is no result to compare; the call only has to return quietly for an id that is gone.
  m->UpdatePlaylistLength(other);
  m->DeletePlaylist(other);  // gone already: nothing happens
  EXPECT_EQ(m->GetPlaylistCount(), 1);
}

TEST_F(StandardDatabase, UpgradeAddsOnlyTheTablesThatAreMissing) {
  {
    auto m = Start();
    // The dropped table and the lower version number make the file look like one written before
    // playlists were kept in it.
    m->Database().execute("DROP TABLE tblPlaylists");
    m->Database().execute("UPDATE tblVersion SET version = '1.0'");
  }
  // Start-up has to create the missing table before it looks for playlists; finding none, it then
  // adds the autocreated one.
  auto m = Start();
  EXPECT_TRUE(m->Database().tableExists("tblPlaylists"));
  EXPECT_EQ(m->Database().scalar("SELECT version FROM tblVersion").toString(), "1.0");  // left as it was
  EXPECT_EQ(Names(*m), QStringList{"Autocreated Playlist"});
}

TEST_F(StandardDatabase, AnUnusableDatabaseEndsStartUpWithTheFatalMessage) {
  QDir().mkpath(dataFolder);
  QFile garbage(DatabasePath());
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // An SQLite file begins with a fixed header, which a run of x does not have, so this cannot be
  // opened as a database.
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  EXPECT_THROW(Start(), TStandardDatabaseFatalError);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(kFatalConnect));
  EXPECT_EQ(QFileInfo(DatabasePath()).size(), 4096);  // never replaced by a new database
}

TEST_F(StandardDatabase, NoDataFolderSettingIsFatalToo) {
  ASSERT_TRUE(reg.deleteValue(Key("Preferences\\Paths"), "Data"));
  EXPECT_THROW(Start(), TStandardDatabaseFatalError);
  // Only the last message is looked at, so others may come before it.
  EXPECT_TRUE(dialogs.shown.last().startsWith(kFatalConnect));
}

TEST_F(StandardDatabase, HostileTextIsStoredAndReadBackVerbatim) {
  auto m = Start();
  for (const QString& text : kHostileTexts) {
    // A playlist name holds at most 64 characters. The present texts are all shorter, and left(64)
    // keeps the test valid if a longer one is added.
    const qint32 id = m->InsertPlaylist(text.left(64), text.left(64), "/pics/" + text);
    m->FindPlaylist(id)->Add("/music/" + text + ".mp3", 42);
    EXPECT_TRUE(m->AddShortcut(text, "/music/" + text)) << qPrintable(text);
    m->AddArtistValue(text);
  }
  QStringList words = kHostileTexts;
  // The replacement works on a temporary copy, so words keeps its original spelling for the
  // comparison later. "Ørjan" is paired with "ØrjAn", while "O'Brien" has no small a and is paired
  // with itself.
  ASSERT_TRUE(m->SaveReplaceWords(words, QStringList(words).replaceInStrings("a", "A")));
  m->SavePlaylists();
  // The first module must be gone before the next starts, so that everything below is read from
  // the file.
  m.reset();

  m = Start();
  // The table would be missing if the first text had been run as SQL instead of being stored as a
  // value.
  ASSERT_TRUE(m->Database().tableExists("tblPlaylists"));
  ASSERT_EQ(m->GetPlaylistCount(), 1 + kHostileTexts.size());
  for (int i = 0; i < kHostileTexts.size(); ++i) {
    const QString& text = kHostileTexts[i];
    // Index 0 is the autocreated playlist, so the inserted ones start at 1.
    const TPlaylistEx* p = m->GetPlaylist(i + 1);
    EXPECT_EQ(p->DisplayName, text.left(64));
    EXPECT_EQ(p->PictureFile, "/pics/" + text);
    ASSERT_EQ(p->GetCount(), 1);
    EXPECT_EQ(p->GetItem(0)->FileName, "/music/" + text + ".mp3");
    EXPECT_EQ(m->GetShortcutPath(text), "/music/" + text);
  }
  QStringList names, paths, originals, replacements, artists;
  m->GetShortcuts(names, paths);
  EXPECT_EQ(names, kHostileTexts);
  m->GetReplaceWords(originals, replacements);
  EXPECT_EQ(originals, words);
  EXPECT_EQ(replacements, QStringList(words).replaceInStrings("a", "A"));
  m->GetArtistValues(artists);
  // Compared as sets, because a value list does not come back in the order its texts were added.
  EXPECT_EQ(QSet<QString>(artists.begin(), artists.end()), QSet<QString>(words.begin(), words.end()));
  QStringList playlistNames;
  m->GetPlaylistNames(playlistNames);
  EXPECT_TRUE(playlistNames.contains("O'Brien"));
}

TEST_F(StandardDatabase, PlaylistFileNamesWithLineBreaksAreRefused) {
  auto m = Start();
  QTemporaryDir dir;
  const QString broken = dir.path() + "/a\nb.mp3";
  QFile f(broken);
  // The file really exists, so the refusal below is due to the line break in its name and not to a
  // missing file.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TPlaylistEx* p = m->GetPlaylist(0);
  EXPECT_FALSE(m->AddFileToPlaylist(broken, *p));
  EXPECT_FALSE(m->AddFileToPlaylist(dir.path() + "/missing.mp3", *p));
  m->AddItemsToDefaultPlaylist({{"/ok.mp3", 1}, {"/bad\r\n.mp3", 2}});
  // Item 0 exists by now, so the new name alone is the reason for the refusal.
  EXPECT_FALSE(m->SetPlaylistItemFileName("/x\ny.mp3", 0, p->ID));
  p->Add("/added\rdirectly.mp3", 9);  // by a caller that did not check
  // Saving is the last barrier: the name added directly to the playlist is left out here, and
  // "/ok.mp3" is still written.
  m->SavePlaylists();
  m.reset();
  m = Start();
  ASSERT_EQ(m->GetPlaylist(0)->GetCount(), 1);
  EXPECT_EQ(m->GetPlaylist(0)->GetItem(0)->FileName, "/ok.mp3");
}

TEST_F(StandardDatabase, FilesAddedToAPlaylistCarryTheirLength) {
  auto m = Start();
  QTemporaryDir dir;
  // Six copies of a half-second constant-bit-rate stream make one of about 3.3 seconds.
  const QByteArray half = readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3"));
  // Stops here when the sample stream is not there; otherwise the length check at the end would
  // fail without showing why.
  ASSERT_NE(half, "<missing>");
  const QString song = dir.path() + "/song.mp3";
  QFile f(song);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  for (int i = 0; i < 6; ++i) f.write(half);
  f.close();

  TPlaylistEx* p = m->GetPlaylist(0);
  const int before = p->GetCount();
  ASSERT_TRUE(m->AddFileToPlaylist(song, *p));
  ASSERT_EQ(p->GetCount(), before + 1);
  // The length is kept in whole seconds, so about 3.3 becomes 3.
  EXPECT_EQ(p->GetItem(before)->Length, 3);
}

TEST_F(StandardDatabase, ShortcutNamesAreUniqueWithoutRegardToCase) {
  auto m = Start();
  ASSERT_TRUE(m->AddShortcut("Music", "/music"));
  ASSERT_TRUE(m->AddShortcut("Podcasts", "/pod"));
  EXPECT_FALSE(m->AddShortcut("MUSIC", "/other"));
  // takeLast removes the message as it reads it, which lets the later check for an empty list
  // cover the calls in between.
  EXPECT_EQ(dialogs.shown.takeLast(), "A shortcut with that name already exists.");
  EXPECT_FALSE(m->UpdateShortcut("Podcasts", "music", "/pod"));
  EXPECT_EQ(dialogs.shown.takeLast(), "A shortcut with that name already exists.");

  EXPECT_TRUE(m->UpdateShortcut("Music", "Music", "/srv/music"));  // only the path changes
  // The name differs from the stored one only in case, so the uniqueness check must not count the
  // shortcut itself as a rival.
  EXPECT_TRUE(m->UpdateShortcut("Music", "MUSIC", "/srv/music"));  // only the case changes
  EXPECT_EQ(m->GetShortcutPath("music"), "/srv/music");
  // An empty path or name is refused without a message, unlike a name that is taken.
  EXPECT_FALSE(m->AddShortcut("Empty", ""));
  EXPECT_FALSE(m->AddShortcut("", "/x"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_TRUE(m->DeleteShortcut("podcasts"));
  // A shortcut that is not found gives an empty text, which is how its deletion shows.
  EXPECT_EQ(m->GetShortcutPath("Podcasts"), "");
}

TEST_F(StandardDatabase, ValueListsRememberEveryTextOnceInAStableOrder) {
  auto m = Start();
  QStringList titles;
  m->GetTitleValues(titles);
  EXPECT_TRUE(titles.isEmpty());
  // Seven calls leave four texts: the empty one is ignored, and "APPLE" and "Zebra" repeat earlier
  // ones in another case. The spelling added first stays, so "Apple" and "zebra" are expected, in
  // alphabetical order.
  for (const char* t : {"zebra", "Apple", "", "mango", "APPLE", "banana", "Zebra"}) m->AddTitleValue(t);
  m->GetTitleValues(titles);
  EXPECT_EQ(titles, (QStringList{"Apple", "banana", "mango", "zebra"}));
  QStringList again;
  m->GetTitleValues(again);
  EXPECT_EQ(again, titles);

  // A list the database refuses to write to does not interrupt the caller.
  m->Database().execute("DROP TABLE tblMoods");
  // Adding a value is a side effect of other work, so its failure is swallowed; reading the same
  // list throws, because its caller needs the result.
  EXPECT_NO_THROW(m->AddMoodValue("Calm"));
  QStringList moods;
  EXPECT_THROW(m->GetMoodValues(moods), platform::DatabaseError);
}

TEST_F(StandardDatabase, EachValueListKeepsItsOwnTexts) {
  auto m = Start();
  struct List {
    // Pointers to member functions let one loop serve all the lists, whose adders and getters
    // differ only in name.
    void (TStandardDatabaseDataModule::*add)(const QString&);
    void (TStandardDatabaseDataModule::*get)(QStringList&);
    QString name;
  };
  std::vector<List> lists;
// Expanded once for each entry of VANTOR_VALUE_LISTS; the table argument is needed for the
// signature but not used.
#define VANTOR_TEST_LIST(kind, table)                                                         \
  lists.push_back({&TStandardDatabaseDataModule::Add##kind##Value,                             \
                   &TStandardDatabaseDataModule::Get##kind##Values, QStringLiteral(#kind)});
  VANTOR_VALUE_LISTS(VANTOR_TEST_LIST)
#undef VANTOR_TEST_LIST
  ASSERT_EQ(lists.size(), 26u);
  // All lists are filled before the first is read, so a text that landed in the wrong list is
  // already there when that list is checked.
  for (const List& l : lists) (m.get()->*l.add)("O'Brien " + l.name);
  for (const List& l : lists) {
    QStringList values;
    (m.get()->*l.get)(values);
    EXPECT_TRUE(values.contains("O'Brien " + l.name)) << qPrintable(l.name);
    // Counts only the texts of this test: a second match would belong to another list, while other
    // entries do not matter.
    EXPECT_EQ(values.filter("O'Brien").size(), 1) << qPrintable(l.name);
  }
}

TEST_F(StandardDatabase, CDAudioDriveIsChosenOnceAndStoredWhole) {
  struct Case {
    const char* what;
    QStringList found;
    // An empty optional means a chooser closed without a choice; in the cases with no question it
    // is never consulted.
    std::optional<QString> choice;
    QString stored;
    int questions;
    bool notice;
  } cases[] = {
      {"no drive", {}, std::nullopt, "", 0, true},
      {"one drive", {"/dev/sr0"}, std::nullopt, "/dev/sr0", 0, false},
      {"two drives", {"/dev/sr0", "/dev/sr1"}, QString("/dev/sr1"), "/dev/sr1", 1, false},
      {"two drives, dialog closed", {"/dev/sr0", "/dev/sr1"}, std::nullopt, "", 1, false},
  };
  for (const Case& c : cases) {
    // The pass before may have stored a drive, and with one stored the module asks nothing, so
    // both values are removed to make each case a first start.
    reg.deleteValue(Key("Preferences"), "CDAudioDrive");
    reg.deleteValue(Key("Preferences"), "Removable Drives");
    drives = c.found;
    chosenDrive = c.choice;
    chooserOffers.clear();
    dialogs.shown.clear();
    auto m = Start();
    EXPECT_EQ(reg.value(Key("Preferences"), "CDAudioDrive")->toText(), c.stored) << c.what;
    EXPECT_EQ(chooserOffers.size(), c.questions) << c.what;
    // A missing drive is never a box that holds up the start; it is a notice for the status bar.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << c.what;
    EXPECT_EQ(m->CDDriveNotice.startsWith("No CD-Audio drive was found."), c.notice) << c.what;
    // A comma follows each drive, the last included: two drives give "/dev/sr0,/dev/sr1,", and
    // none gives an empty text.
    EXPECT_EQ(m->CDDrives, c.found.isEmpty() ? QString() : c.found.join(',') + ',') << c.what;
    EXPECT_EQ(reg.value(Key("Preferences"), "Removable Drives")->toText(), m->CDDrives) << c.what;
    // With nothing stored the module falls back to /dev/cdrom, but the setting itself stays empty.
    EXPECT_EQ(m->CDAudioDrive, c.stored.isEmpty() ? QString("/dev/cdrom") : c.stored) << c.what;
    m.reset();
    // Once stored, later starts ask nothing.
    chooserOffers.clear();
    dialogs.shown.clear();
    // Cases that stored nothing are left out, since a later start may have to ask again.
    if (!c.stored.isEmpty()) {
      Start();
      EXPECT_TRUE(chooserOffers.isEmpty() && dialogs.shown.isEmpty()) << c.what;
    }
  }
}


// The preferences change the drive while the program runs: the module and its player take it
// when asked; a drive set ends the no-drive notice, and emptying the setting on a machine
// without a drive brings it back.
TEST_F(StandardDatabase, TheCDAudioDriveIsReadAgainWhenTheSettingChanges) {
  reg.deleteValue(Key("Preferences"), "CDAudioDrive");
  drives = {};
  auto m = Start();
  ASSERT_TRUE(m->CDDriveNotice.startsWith("No CD-Audio drive was found."));
  const struct {
    const char* what;
    QString setting;
    bool changed;
    QString drive;
    bool notice;
  } steps[] = {
      {"nothing set yet", "", false, "/dev/cdrom", true},
      {"an image typed in", "/discs/album.cue", true, "/discs/album.cue", false},
      {"the same again", "/discs/album.cue", false, "/discs/album.cue", false},
      {"emptied", "", true, "/dev/cdrom", true},
  };
  for (const auto& s : steps) {
    m->RegVantor->SetCDAudioDrive(s.setting);
    // Setting the value does not reach the module by itself; this call reads it and tells whether
    // the drive in use changed. The image typed in gives true the first time and false the second,
    // and the empty first step gives false because /dev/cdrom is already in use.
    EXPECT_EQ(m->ReadCDAudioDrive(), s.changed) << s.what;
    EXPECT_EQ(m->CDAudioDrive, s.drive) << s.what;
    // The player keeps its own copy of the device, which has to change together with the module's.
    EXPECT_EQ(m->Player->CDDevice, s.drive) << s.what;
    EXPECT_EQ(!m->CDDriveNotice.isEmpty(), s.notice) << s.what;
  }
}

TEST_F(StandardDatabase, CheckSelectionAsksAndTakesAClosedQuestionForNo) {
  auto m = Start();
  FakeList list;
  // The first flag decides whether an empty list is reported: false stays silent, and true in the
  // next call shows "No files loaded".
  EXPECT_FALSE(m->CheckSelection(list, false, true, true));
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_FALSE(m->CheckSelection(list, true, true, true));
  EXPECT_EQ(dialogs.shown.takeLast(), "No files loaded");

  list.items = 3;
  m->RegVantor->SetAutoSelectItems(false);
  // The answers are used up in this order, one for each question; None stands for a box closed
  // without a button.
  dialogs.answers = {platform::MsgButton::None, platform::MsgButton::No, platform::MsgButton::Yes};
  EXPECT_FALSE(m->CheckSelection(list, true, true, true));
  EXPECT_EQ(dialogs.shown.last(), "Select ALL 3 items?");
  EXPECT_FALSE(m->CheckSelection(list, true, true, true));
  // Both the closed box and the No must leave the selection untouched.
  EXPECT_EQ(list.selected, 0);
  EXPECT_TRUE(m->CheckSelection(list, true, true, true));
  EXPECT_EQ(list.selected, 3);

  list.selected = 0;
  // With this setting on, all the items are selected without a question, so no answer is prepared.
  m->RegVantor->SetAutoSelectItems(true);
  dialogs.shown.clear();
  EXPECT_TRUE(m->CheckSelection(list, true, true, true));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StandardDatabase, LoadPlaylistFileReadsPathsAndThePictureOfAnM3U) {
  auto m = Start();
  QTemporaryDir dir;
  for (const char* name : {"/a.mp3", "/b.mp3"}) {
    QFile f(dir.path() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The extension is in capitals, so the format has to be recognised without regard to case.
  QFile list(dir.path() + "/list.M3U");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("#EXTM3U\r\n#VT2_PIC_FILENAME=\"/pics/cover.jpg\"\r\na.mp3\r\nb.mp3\r\n");
  list.close();
  // The entry is there to be thrown away: loading replaces the contents of the vector and does not
  // append to them.
  std::vector<TPlaylistIOEntry> entries{{"stale", "", 0}};
  const qint32 id = m->GetPlaylist(0)->ID;
  m->LoadPlaylistFile(list.fileName(), entries, id);
  ASSERT_EQ(entries.size(), 2u);
  // The list names only "a.mp3"; relative names are resolved against the folder of the playlist
  // file.
  EXPECT_EQ(entries[0].Path, dir.path() + "/a.mp3");
  EXPECT_EQ(entries[1].Path, dir.path() + "/b.mp3");
  // The picture does not come back with the entries; it is set on the playlist whose id was passed
  // in.
  EXPECT_FALSE(m->GetPlaylist(0)->PictureFile.isEmpty());
  EXPECT_TRUE(dialogs.shown.isEmpty()) << "nothing to report";
  // No such file was written and its ending is not a playlist's; the two entries of the load
  // before must still be cleared.
  m->LoadPlaylistFile(dir.path() + "/list.txt", entries, id);
  EXPECT_TRUE(entries.empty());
}

// A name for a new playlist (from a folder's, a file's or a tag's text) never repeats one
// taken, in any case, and always fits the name's column, the number included, never cutting
// a character outside the basic plane in two: the database takes every one.
TEST_F(StandardDatabase, FreePlaylistNamesNeverRepeatAndAlwaysFit) {
  // One character that takes two QChars, so counting QChars and counting characters give different
  // results.
  const QString note = QString::fromUcs4(U"\U0001F3B5");
  const QString long70 = QString(70, u'n');
  // The limit is 64 characters. "(1)" takes three of them, which leaves 61 of the n, and "a" with
  // 63 notes is shortened to "a" with 60 notes before the number is added. A number appears only
  // if the plain name is taken: with just "Mix(1)" in use, "Mix" stays free.
  const struct {
    QString Name;
    QStringList Taken;
    QString Free;
  } Cases[] = {
      {"Mix", {}, "Mix"},
      {"Mix", {"Mix"}, "Mix(1)"},
      {"Mix", {"Mix", "Mix(1)"}, "Mix(2)"},
      {"Mix", {"Mix(1)"}, "Mix"},
      {"A&B", {"A&B"}, "A&B(1)"},
      {"mix", {"MIX", "Mix(1)"}, "mix(2)"},
      {long70, {}, QString(64, u'n')},
      {long70, {QString(64, u'n')}, QString(61, u'n') + "(1)"},
      {long70, {QString(64, u'n'), QString(61, u'n') + "(1)"}, QString(61, u'n') + "(2)"},
      {note.repeated(70), {}, note.repeated(64)},
      {"a" + note.repeated(70), {"a" + note.repeated(63)}, "a" + note.repeated(60) + "(1)"},
  };
  auto m = Start();
  for (const auto& C : Cases) {
    // The names in use come only from the argument. Playlists inserted by earlier passes do not
    // count, and "Mix" is in fact inserted twice.
    const QString Free = TStandardDatabaseDataModule::FreePlaylistName(C.Name, C.Taken);
    EXPECT_EQ(Free, C.Free) << C.Name.toStdString();
    // InsertPlaylist throws for a name that is too long, so a successful insert shows that the
    // result fits the column.
    const qint32 ID = m->InsertPlaylist(Free, "", "");
    EXPECT_EQ(m->FindPlaylist(ID)->DisplayName, Free);
  }
}

// The picture a playlist file names is taken along where the table keeps its path (255
// characters, however many halves they take in the program's text); one longer is left out
// with a word, and the playlist is saved as ever after.
TEST_F(StandardDatabase, APictureThePlaylistCannotKeepIsLeftOutWithAWord) {
  const QString note = QString::fromUcs4(U"\U0001F3B5");
  // The slash counts too: with 254 more characters the path has 255 and is kept, with 255 more it
  // has 256 and is not. The kept path of notes takes 509 QChars, so a limit counted in QChars
  // would wrongly refuse it.
  const struct {
    QString Picture;
    bool Kept;
  } Cases[] = {
      {"/" + QString(254, u'p'), true},
      {"/" + note.repeated(254), true},
      {"/" + QString(255, u'p'), false},
      {"/" + note.repeated(255), false},
  };
  auto m = Start();
  QTemporaryDir dir;
  QFile song(dir.path() + "/a.mp3");
  ASSERT_TRUE(song.open(QIODevice::WriteOnly));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Picture.size());
    QFile list(dir.path() + "/list.m3u8");
    // The same file is written again in each pass, and Truncate removes what a longer picture path
    // left behind.
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(("#EXTM3U (VT2_PIC_FILENAME=\"" + C.Picture + "\")\r\na.mp3\r\n").toUtf8());
    list.close();
    // The sizes 255, 509, 256 and 511 all differ, so each case gets a playlist name of its own.
    const qint32 id = m->InsertPlaylist(QStringLiteral("L%1").arg(C.Picture.size()), "", "");
    std::vector<TPlaylistIOEntry> entries;
    dialogs.shown.clear();
    m->LoadPlaylistFile(list.fileName(), entries, id);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(m->FindPlaylist(id)->PictureFile, C.Kept ? C.Picture : QString());
    if (C.Kept) {
      EXPECT_TRUE(dialogs.shown.isEmpty());
    } else {
      ASSERT_EQ(dialogs.shown.size(), 1);
      EXPECT_TRUE(dialogs.shown[0].contains(C.Picture));
      // The number is given in characters: both refused paths are reported as 256, although the
      // one made of notes has 511 QChars.
      EXPECT_TRUE(dialogs.shown[0].contains("has 256 characters, and a playlist keeps a path of at most 255"))
          << qPrintable(dialogs.shown[0]);
    }
    m->FindPlaylist(id)->Add(entries[0].Path, 1);
    // Saving must work in the refused cases too, which it could not if the overlong path had
    // stayed on the playlist.
    EXPECT_TRUE(m->SavePlaylist(id));
  }
}

TEST_F(StandardDatabase, AnotherSqliteClientReadsWhatWasWritten) {
  // A missing interpreter fails the test instead of skipping it, so the check cannot drop out
  // unnoticed.
  if (!QFile::exists("/usr/bin/python3")) FAIL() << "no /usr/bin/python3" << " (scripts/setup.sh installs it)";
  {
    // The module is confined to this block, so it is gone before the other process opens the file.
    auto m = Start();
    m->InsertPlaylist("O'Brien", "c", "");
    m->GetPlaylist(0)->Add("/music/Ørjan.mp3", 12);
    m->SavePlaylists();
    m->AddAlbumValue("Mötley");
  }
  QProcess python;
  // The database path follows the script and becomes sys.argv[1]; mode=ro keeps the reader from
  // changing or creating the file.
  python.start("/usr/bin/python3",
               {"-c",
                "import sqlite3,sys\n"
                "db=sqlite3.connect('file:'+sys.argv[1]+'?mode=ro',uri=True)\n"
                "print(db.execute('select version from tblVersion').fetchone()[0])\n"
                "for n,c in db.execute('select DisplayName,Contents from tblPlaylists order by playlist_id'):\n"
                "  print(n+'='+repr(c))\n"
                "print(db.execute('select content from tblAlbums').fetchone()[0])\n",
                DatabasePath()});
  ASSERT_TRUE(python.waitForFinished(kEventCeilingMs));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // repr() makes the line end visible, hence the doubled backslashes. An entry is stored as name,
  // "|", length and CR LF, and a playlist without items has an empty text.
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
            "1.2\nAutocreated Playlist='/music/Ørjan.mp3|12\\r\\n'\nO'Brien=''\nMötley\n");
}

TEST_F(StandardDatabase, APlaylistTheTableRefusesIsNotKeptInMemoryEither) {
  auto m = Start();
  EXPECT_THROW(m->InsertPlaylist(QString(65, 'x'), "", ""), platform::DatabaseError);
  // The count comes from memory: the playlist must not stay there after the table has refused its
  // row.
  EXPECT_EQ(m->GetPlaylistCount(), 1);
  EXPECT_NO_THROW(m->InsertPlaylist(QString(64, 'x'), "", ""));
  EXPECT_EQ(m->GetPlaylistCount(), 2);
}

TEST_F(StandardDatabase, LoadReplaceWordsGivesTheCapitalizerStoredWordsAndSettings) {
  {
    auto m = Start();
    ASSERT_TRUE(m->SaveReplaceWords({"Dj", "O'brien", "東京", "a');--"}, {"DJ", "O'Brien", "Tōkyō", "x"}));
  }
  auto m = Start();
  m->RegVantor->SetCapitalizerMode(1);  // upper case
  // Needed for the text below, where "dj" and "o'brien" are written differently from the stored
  // "Dj" and "O'brien".
  m->RegVantor->SetCapitalizerInsensitive(true);
  TCapitalizerObject capitalizer;
  m->LoadReplaceWords(capitalizer);
  EXPECT_EQ(capitalizer.Words, (QStringList{"Dj", "O'brien", "東京", "a');--"}));
  // Stored words take their replacement exactly, so "O'Brien" keeps its small letters, while the
  // other words follow the mode and become "LIVE IN".
  EXPECT_EQ(capitalizer.Capitalize("dj o'brien live in 東京", true), "DJ O'Brien LIVE IN Tōkyō");
}

namespace {
// The selection of a list as the current view shows it, with one name that a playlist
// cannot store.
FakeList SelectedFiles() {
  FakeList list;
  list.files = {{"/music/Ørjan – 東京.mp3", "", 215}, {"/music/bad\nname.mp3", "", 1}, {"/music/c.ogg", "", 7}};
  list.selected = 3;
  return list;
}
}  // namespace

TEST_F(StandardDatabase, AddSelectionToPlaylistAppendsAfterTheCheckAndAlwaysShowsThePlaylist) {
  struct Case {
    const char* what;
    bool checkPasses;
    bool knownPlaylist;
    QStringList expected;
  };
  const Case cases[] = {
      {"check passes", true, true, {"/music/Ørjan – 東京.mp3", "/music/c.ogg"}},
      {"check fails", false, true, {}},
      {"no such playlist", true, false, {}},
  };
  for (const Case& c : cases) {
    // The form and the list are declared before the module because it works with pointers to them
    // and must be destroyed first.
    FakeMainForm main;
    FakeList list = SelectedFiles();
    main.activeList = &list;
    main.checkSelectionResult = c.checkPasses;
    auto m = Start({}, &main);
    // 9999 is an id that no playlist has here.
    const qint32 id = c.knownPlaylist ? m->InsertPlaylist("Target", "", "") : 9999;
    m->AddSelectionToPlaylist(id);

    // The selection is checked once in each case, even if the playlist does not exist.
    ASSERT_EQ(main.selectionChecks.size(), 1u) << c.what;
    EXPECT_TRUE(main.selectionChecks[0].ShowNoFilesMessage && main.selectionChecks[0].IncludeOgg &&
                main.selectionChecks[0].IncludeMusepack)
        << c.what;
    // The playlist is shown whatever the check said, and the id is passed on even when nothing is
    // found under it.
    EXPECT_EQ(main.selectedPlaylists, std::vector<int>{id}) << c.what;
    // For the unknown id there is no playlist to look into, so the comparison of names is passed
    // over.
    if (const TPlaylistEx* p = m->FindPlaylist(id)) {
      QStringList names;
      for (int i = 0; i < p->GetCount(); ++i) names << p->GetItem(i)->FileName;
      EXPECT_EQ(names, c.expected) << c.what;
      if (p->GetCount() == 2) {
        // The name with the line break stood between the two files; a length of 7 shows that
        // "/music/c.ogg" moved up with its own data.
        EXPECT_EQ(p->GetItem(1)->Length, 7);
      }
    }
    // Nothing was added to the playlists the user did not name.
    EXPECT_EQ(m->GetPlaylist(0)->GetCount(), 0) << c.what;
    m.reset();
  }
}

namespace {
// Answers the export dialog as a user would: keeps or changes the options, then presses
// OK (building the target name as the dialog does) or cancels.
class FakeExportDialog : public IExportPlaylistDialog {
 public:
  bool accept = true;
  int format = TExportPlaylistOptions::M3U;
  QString folder;
  std::vector<TExportPlaylistOptions> shown;

  bool Execute(TExportPlaylistOptions& Options) override {
    // The options are recorded before they are changed, so shown holds what the module offered and
    // not the user's answers.
    shown.push_back(Options);
    if (!accept) return false;
    Options.Format = format;
    Options.Folder = folder;
    // The list is indexed with the format's number, so its order must follow the constants of
    // TExportPlaylistOptions. Folder and name are simply joined, so the folder has to end in a
    // slash.
    Options.TargetFileName =
        folder + Options.FileName + u'.' + QStringList{"M3U", "PLS", "BPL"}[Options.Format];
    return true;
  }
};
}  // namespace

TEST_F(StandardDatabase, ExportPlaylistWritesTheSelectionInTheChosenFormatAndRemembersTheOptions) {
  struct Case {
    int format;
    const char* ext;
    QStringList expectedLines;
  };
  // The files lie in the folder the playlist is written to, so with relative paths only their bare
  // names are expected.
  const Case cases[] = {
      {TExportPlaylistOptions::M3U, "M3U", {"#EXTINF:215,Ørjan", "Ørjan – 東京.mp3", "c.ogg"}},
      {TExportPlaylistOptions::PLS, "PLS", {"File1=Ørjan – 東京.mp3", "Title1=Ørjan", "File2=c.ogg"}},
      // The BPL format has no relative paths.
      {TExportPlaylistOptions::BPL,
       "BPL",
       {"<entry Playstring=\"file:DIR/Ørjan – 東京.mp3\">", "<entry Playstring=\"file:DIR/c.ogg\">"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    FakeList list;
    list.files = {{dir.path() + "/Ørjan – 東京.mp3", "Ørjan", 215}, {dir.path() + "/c.ogg", "", 7}};
    list.selected = 2;
    FakeExportDialog dialog;
    dialog.format = c.format;
    dialog.folder = dir.path() + "/";
    auto m = Start();
    m->ExportPlaylistDialog = &dialog;
    m->RegVantor->SetPlaylistExportRelative(true);
    m->RegVantor->SetPlaylistExportExtended(true);
    // These values must reach the dialog as its starting options. Format and folder are then
    // replaced by the user's answers, which the checks at the end read back from the settings.
    m->RegVantor->SetPlaylistExportFormat(2);
    m->RegVantor->SetPlaylistExportLastPath("/last/");
    m->RegVantor->SetPlaylistExportInfoFormat("Artist - ;Title");

    ASSERT_TRUE(m->ExportPlaylist(list, "mix")) << c.ext;
    ASSERT_EQ(dialog.shown.size(), 1u);
    const TExportPlaylistOptions& offered = dialog.shown[0];
    EXPECT_TRUE(offered.Relative && offered.Extended);
    EXPECT_EQ(offered.Format, 2);
    EXPECT_EQ(offered.Folder, "/last/");
    EXPECT_EQ(offered.FileName, "mix");
    // The stored info format is handed to the list, which records it as the template for its
    // titles.
    EXPECT_EQ(list.templates, QStringList{"Artist - ;Title"});

    const QString written = QString::fromUtf8(readFileBytes(dir.path() + "/mix." + c.ext));
    const QStringList lines = written.split(QRegularExpression("\r?\n"));
    // Taken by value, because replace() below changes the text in place when it puts in the real
    // folder for DIR.
    for (QString line : c.expectedLines)
      EXPECT_TRUE(lines.contains(line.replace("DIR", dir.path()))) << c.ext << ": " << qPrintable(written);
    EXPECT_EQ(m->RegVantor->GetPlaylistExportFormat(), c.format);
    EXPECT_EQ(m->RegVantor->GetPlaylistExportLastPath(), dir.path() + "/");
    EXPECT_TRUE(dialogs.shown.isEmpty());
  }
}

TEST_F(StandardDatabase, ExportPlaylistCancelledWritesAndStoresNothing) {
  QTemporaryDir dir;
  FakeList list = SelectedFiles();
  FakeExportDialog dialog;
  dialog.accept = false;
  dialog.folder = dir.path() + "/";
  auto m = Start();
  m->RegVantor->SetPlaylistExportLastPath("/last/");
  m->RegVantor->SetPlaylistExportFormat(1);
  // No dialog has been set on the module yet; the single entry in shown further down confirms that
  // this call did not reach it.
  EXPECT_FALSE(m->ExportPlaylist(list, "mix")) << "without a dialog nothing is asked";
  m->ExportPlaylistDialog = &dialog;
  EXPECT_FALSE(m->ExportPlaylist(list, "mix"));
  EXPECT_EQ(dialog.shown.size(), 1u);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  // The list is not asked for titles before the user has agreed to the export.
  EXPECT_TRUE(list.templates.isEmpty());
  // The dialog's folder was never taken over, so a cancelled export leaves the stored options
  // alone.
  EXPECT_EQ(m->RegVantor->GetPlaylistExportLastPath(), "/last/");
  EXPECT_EQ(m->RegVantor->GetPlaylistExportFormat(), 1);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StandardDatabase, ExportPlaylistReportsAFileItCannotWrite) {
  QTemporaryDir dir;
  FakeList list = SelectedFiles();
  // Takes out the file whose name holds a line break, so that the folder remains the only reason
  // for a failure.
  list.files.erase(list.files.begin() + 1);
  list.selected = 2;
  FakeExportDialog dialog;
  // This folder does not exist, and the export is expected to report that rather than create it.
  dialog.folder = dir.path() + "/missing/";
  auto m = Start();
  m->ExportPlaylistDialog = &dialog;
  EXPECT_FALSE(m->ExportPlaylist(list, "mix"));
  // One message with the full target path; the failure is also told by the return value, not by an
  // exception.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(dir.path() + "/missing/mix.M3U"));
  EXPECT_FALSE(QFile::exists(dir.path() + "/missing/mix.M3U"));
}
