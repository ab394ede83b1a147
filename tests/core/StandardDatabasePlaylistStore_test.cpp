// The stored playlists: each entry a row of the playlist store, so that a change of one
// entry writes that row alone, whatever the edits; several playlists written in one
// transaction, and a failed write written whole by the next; the entries' titles kept
// beside them (also in a table made before titles were kept); the entries of files the
// program moved, renamed or deleted following them in every playlist; and the texts an
// older build reads: taken into the store once, written with every change (a long
// playlist's a moment later, made from its rows on a thread of their own), and taken in
// where such a build wrote them, with no entry of the rows given up that it never saw.
// Python's sqlite3 reads what is stored, and replays the older build.
#include <QJsonArray>
#include <QTest>
#include <QSet>
#include <functional>
#include <utility>
#include <malloc.h>
#include <numeric>
#include <random>

#include "core/PathChanges.h"
#include "core/PlaylistEntryStore.h"
#include "core/PlaylistTextWriter.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"
#include "platform/database_locks.h"
#include "playback/PlaylistClassUnit.h"
#include "standard_database_fixture.h"
#include "support/qstring_print.h"
#include "support/event_wait.h"
#include "support/older_build.h"
#include "support/stored_playlists.h"
#include "support/write_lock_holder.h"

namespace {

QStringList Titles(const TPlaylistEx& Playlist) {
  QStringList titles;
  for (int i = 0; i < Playlist.GetCount(); ++i) titles << Playlist.GetItem(i)->Title;
  return titles;
}

// The titles an imported playlist file gave its entries come back after a restart, each on
// its one line and beside its own entry, also when an entry that cannot be stored is left
// out; a table made before titles were kept gets their column at the next start.
TEST_F(StandardDatabase, EntryTitlesAreStoredBesideTheirEntries) {
  Start().reset();
  AsBeforeThePlaylistStore(false);  // as an older program made it
  auto m = Start();
  ASSERT_TRUE(m->Database().columnExists("tblPlaylists", "Titles"));
  const qint32 id = m->InsertPlaylist("Imported", {}, {});
  TPlaylistEx* playlist = m->FindPlaylist(id);
  playlist->Add("/m/ghost.mp3", 100, "Ghost - Missing");
  playlist->Add("/m/plain.mp3", 5);
  playlist->Add("/m/bad\nname.mp3", 7, "Never Stored");  // by a caller that did not check
  playlist->Add("/m/two lines.mp3", 9, "First\r\nSecond");
  ASSERT_TRUE(m->SavePlaylist(id));
  const qint32 untitled = m->InsertPlaylist("Untitled", {}, {});
  m->FindPlaylist(untitled)->Add("/m/plain.mp3", 5);
  ASSERT_TRUE(m->SavePlaylist(untitled));
  EXPECT_TRUE(m->Database().scalar("SELECT Titles FROM tblPlaylists WHERE playlist_id = ?", {untitled}).isNull());
  m.reset();

  m = Start();
  playlist = m->FindPlaylist(id);
  ASSERT_NE(playlist, nullptr);
  EXPECT_EQ(PlaylistFileNames(*playlist), (QStringList{"/m/ghost.mp3", "/m/plain.mp3", "/m/two lines.mp3"}));
  EXPECT_EQ(Titles(*playlist), (QStringList{"Ghost - Missing", "", "First  Second"}));
  EXPECT_EQ(Titles(*m->FindPlaylist(untitled)), QStringList{""});
}

// Several playlists are written in one transaction: a row the database refuses keeps the
// others as they were, and the failure is said once.
TEST_F(StandardDatabase, PlaylistsStoredTogetherAreWrittenAllOrNone) {
  auto m = Start();
  const qint32 a = m->InsertPlaylist("A", {}, {}), b = m->InsertPlaylist("B", {}, {});
  m->FindPlaylist(a)->Add("/m/a.mp3", 1);
  m->FindPlaylist(b)->Add("/m/b.mp3", 2);
  m->Database().execute("CREATE TRIGGER refuse BEFORE UPDATE ON tblPlaylists WHEN NEW.DisplayName = 'B' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(m->StorePlaylists({a, b, 999}));
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("The playlists \"A\", \"B\" could not be saved."))
      << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains("refused")) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(StoredPlaylistFiles(a).isEmpty()) << "one of a refused batch was written";

  m->Database().execute("DROP TRIGGER refuse");
  EXPECT_TRUE(m->StorePlaylists({a, b}));
  EXPECT_EQ(StoredPlaylistFiles(a), QStringList{"/m/a.mp3"});
  EXPECT_EQ(StoredPlaylistFiles(b), QStringList{"/m/b.mp3"});
  EXPECT_FALSE(m->StorePlaylists({999})) << "no playlist has that ID";
  EXPECT_EQ(dialogs.shown.size(), 1);
}

// Files and folders the program moved, renamed or deleted: the entries follow in every
// playlist, in their order, numbered again; only the playlists that changed are named.
TEST_F(StandardDatabase, EntriesFollowMovedRenamedAndDeletedFilesInEveryPlaylist) {
  auto m = Start();
  const qint32 p1 = m->InsertPlaylist("One", {}, {}), p2 = m->InsertPlaylist("Two", {}, {}),
               p3 = m->InsertPlaylist("Untouched", {}, {});
  for (const char* file : {"/m/a.mp3", "/m/b.mp3", "/m/c.ogg", "/m/a.mp3"}) m->FindPlaylist(p1)->Add(file, 10);
  for (const char* file : {"/m/c.ogg", "/m/disc/d.mp2", "/m/disc2/e.mp3"}) m->FindPlaylist(p2)->Add(file, 20);
  m->FindPlaylist(p3)->Add("/other/f.mp3", 30);
  TPathChanges changes;
  changes.Add("/m/a.mp3", "/n/a.mp3");
  changes.Add("/m/disc", "/m/Disc One");
  changes.Add("/m/c.ogg");
  const std::vector<qint32> changed = m->FollowPathChanges(changes);
  EXPECT_EQ(QSet<qint32>(changed.begin(), changed.end()), (QSet<qint32>{p1, p2}));
  const TPlaylistEx* one = m->FindPlaylist(p1);
  EXPECT_EQ(PlaylistFileNames(*one), (QStringList{"/n/a.mp3", "/m/b.mp3", "/n/a.mp3"}));
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(p2)), (QStringList{"/m/Disc One/d.mp2", "/m/disc2/e.mp3"}));
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(p3)), QStringList{"/other/f.mp3"});
  for (int i = 0; i < one->GetCount(); ++i) EXPECT_EQ(one->GetItem(i)->Index, i);
  EXPECT_EQ(one->TotalLength, 30);
  // Memory only: the caller stores what changed.
  EXPECT_TRUE(StoredPlaylistFiles(p1).isEmpty());
}

// Puts the entry at From at To, as the playlist view stores a new order: the items that
// left their places are copied into their new places.
void MoveEntry(TPlaylistEx& Playlist, int From, int To) {
  std::vector<TPlaylistItemEx> order;
  for (int i = 0; i < Playlist.GetCount(); ++i) order.push_back(*Playlist.GetItem(i));
  const TPlaylistItemEx moved = order[size_t(From)];
  order.erase(order.begin() + From);
  order.insert(order.begin() + To, moved);
  for (int i = std::min(From, To); i <= std::max(From, To); ++i) Playlist.SetItem(i, order[size_t(i)]);
  Playlist.Renumber(-1);
}

// A change of one entry in a long playlist writes that entry's row and no other, whatever
// the change, and looks at that entry and its neighbours, not at every entry; nothing
// changed writes nothing. What is stored is the playlist in its order.
TEST_F(StandardDatabase, AChangeOfOneEntryWritesThatEntrysRowAlone) {
  auto m = Start();
  const qint32 id = m->InsertPlaylist("Long", {}, {});
  TPlaylistEx* p = m->FindPlaylist(id);
  for (int i = 0; i < 1000; ++i) p->Add(QStringLiteral("/m/%1.mp3").arg(i), i);
  ASSERT_TRUE(m->SavePlaylist(id));
  RowsWritten written(m->Database());
  auto lookedAt = [&m, last = m->PlaylistStoreWork().EntriesLookedAt]() mutable {
    const qint64 now = m->PlaylistStoreWork().EntriesLookedAt;
    return now - std::exchange(last, now);
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"one added at the end", [p] { p->Add("/m/new.mp3", 5); }},
      {"one removed from the middle", [p] { p->DeleteByIndex(500); p->Renumber(-1); }},
      {"the last moved to the front", [p] { MoveEntry(*p, p->GetCount() - 1, 0); }},
      {"one moved a place down", [p] { MoveEntry(*p, 300, 301); }},
      {"one moved far down", [p] { MoveEntry(*p, 2, 200); }},
      {"one file renamed", [p] {
         p->ChangingItem(p->GetItem(700));
         p->GetItem(700)->FileName = "/m/renamed.mp3";
       }},
      {"one title given", [p] {
         p->ChangingItem(p->GetItem(10));
         p->GetItem(10)->Title = "Ten";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // What the change touched: the entries put into other places by a move among them.
    const qint64 touched = qint64(p->Touched().size() + p->Released().size());
    ASSERT_TRUE(m->SavePlaylist(id));
    EXPECT_EQ(written.Take(), 1);
    EXPECT_LE(lookedAt(), 2 * touched + 8) << "entries looked at, of " << p->GetCount() << ", touched " << touched;
    EXPECT_EQ(StoredPlaylistFiles(id), PlaylistFileNames(*p));
  }
  ASSERT_TRUE(m->SavePlaylist(id));
  EXPECT_EQ(written.Take(), 0) << "nothing changed";
  const QStringList files = PlaylistFileNames(*p);
  m.reset();
  m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), files);
  EXPECT_EQ(m->FindPlaylist(id)->GetItem(10)->Title, "Ten");
}

// Many edits at random, as the views make them: files added, removed, moved, renamed, an
// entry copied over another (the same file listed twice), now and then a whole new order
// (its items copied, or moved); each stored at once. The store holds the playlist as it is after every one of them, and
// the playlist's numbering and total length follow each.
TEST_F(StandardDatabase, RandomEditsAreStoredAsTheyAreMade) {
  auto m = Start();
  const qint32 id = m->InsertPlaylist("Edited", {}, {});
  TPlaylistEx* p = m->FindPlaylist(id);
  for (int i = 0; i < 300; ++i) p->Add(QStringLiteral("/m/%1.mp3").arg(i), i, i % 7 == 0 ? "Title" : "");
  ASSERT_TRUE(m->SavePlaylist(id));
  std::mt19937 random(11);
  const auto at = [&random](int n) { return std::uniform_int_distribution<int>(0, n)(random); };
  int added = 1000;
  for (int e = 0; e < 400; ++e) {
    switch (at(9)) {
      case 0:
      case 1:
        p->Add(QStringLiteral("/m/%1.mp3").arg(added++), e);
        MoveEntry(*p, p->GetCount() - 1, at(p->GetCount() - 1));
        break;
      case 2:
      case 3:
        if (p->GetCount() > 1) p->DeleteByIndex(at(p->GetCount() - 1));
        p->Renumber(-1);
        break;
      case 4:
      case 5:
        MoveEntry(*p, at(p->GetCount() - 1), at(p->GetCount() - 1));
        break;
      case 6: {
        TPlaylistItemEx* item = p->GetItem(at(p->GetCount() - 1));
        p->ChangingItem(item);
        item->FileName = QStringLiteral("/n/%1.mp3").arg(e);
        break;
      }
      case 7: {
        TPlaylistItemEx* item = p->GetItem(at(p->GetCount() - 1));
        p->ChangingItem(item);
        item->Length = e;
        break;
      }
      case 8: {
        const TPlaylistItemEx copy = *p->GetItem(at(p->GetCount() - 1));
        p->SetItem(at(p->GetCount() - 1), copy);
        p->Renumber(-1);
        break;
      }
      default: {
        // Copied into their new places, or (as the playlist view sorts) the items moved there.
        if (e % 2 == 0) {
          std::vector<int> order(size_t(p->GetCount()));
          std::iota(order.begin(), order.end(), 0);
          std::shuffle(order.begin(), order.end(), random);
          ASSERT_TRUE(p->Reorder(0, order));
          break;
        }
        std::vector<TPlaylistItemEx> order;
        for (int i = 0; i < p->GetCount(); ++i) order.push_back(*p->GetItem(i));
        std::shuffle(order.begin(), order.end(), random);
        for (int i = 0; i < p->GetCount(); ++i) p->SetItem(i, order[size_t(i)]);
        p->Renumber(-1);
      }
    }
    ASSERT_TRUE(m->SavePlaylist(id)) << "edit " << e;
    qint64 total = 0;
    for (int i = 0; i < p->GetCount(); ++i) {
      total += p->GetItem(i)->Length;
      ASSERT_EQ(p->GetItem(i)->Index, i) << "after edit " << e;
    }
    ASSERT_EQ(p->UpdateTotalLength(), total) << "after edit " << e;
    if (e % 40 == 39) {
      const QJsonObject stored = ReadStoredPlaylist(DatabasePath(), id);
      ASSERT_EQ(StoredFileNames(stored), PlaylistFileNames(*p)) << "after edit " << e;
      QList<int> lengths, expected;
      for (const QJsonValue& entry : stored["entries"].toArray()) lengths << entry.toArray()[1].toInt();
      for (int i = 0; i < p->GetCount(); ++i) expected << p->GetItem(i)->Length;
      ASSERT_EQ(lengths, expected) << "after edit " << e;
    }
  }
  const QStringList files = PlaylistFileNames(*p), titles = Titles(*p);
  m.reset();
  m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), files);
  EXPECT_EQ(Titles(*m->FindPlaylist(id)), titles);
}

// A batch the database refused leaves nothing of it behind, in the file or in what the
// store takes the rows to hold, also of the playlist it had written before the refusal:
// the next write stores both playlists whole.
TEST_F(StandardDatabase, ARefusedWriteIsWrittenWholeByTheNext) {
  auto m = Start();
  const qint32 a = m->InsertPlaylist("A", {}, {}), b = m->InsertPlaylist("B", {}, {});
  TPlaylistEx* p = m->FindPlaylist(a);
  for (const char* file : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}) p->Add(file, 1);
  m->FindPlaylist(b)->Add("/m/x.mp3", 1);
  ASSERT_TRUE(m->StorePlaylists({a, b}));
  p->DeleteByIndex(1);
  p->Renumber(-1);
  p->Add("/m/e.mp3", 2);
  MoveEntry(*p, 2, 0);
  m->FindPlaylist(b)->Add("/m/y.mp3", 1);
  m->Database().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblPlaylistEntries WHEN "
                                       "NEW.playlist_id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(b));
  EXPECT_FALSE(m->StorePlaylists({a, b}));
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("refused")) << dialogs.shown[0].toStdString();
  EXPECT_EQ(StoredPlaylistFiles(a), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));

  m->Database().execute("DROP TRIGGER refuse");
  ASSERT_TRUE(m->StorePlaylists({a, b}));
  const QStringList files{"/m/d.mp3", "/m/a.mp3", "/m/c.mp3", "/m/e.mp3"};
  EXPECT_EQ(StoredPlaylistFiles(a), files);
  EXPECT_EQ(StoredPlaylistFiles(b), (QStringList{"/m/x.mp3", "/m/y.mp3"}));
  m.reset();
  m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(a)), files);
}

// A database an older build left (every playlist in its texts alone) is taken into the
// store at the first start, whole and once: titles, a missing file, a name with a bar and
// one with characters beyond Latin-1 among the entries.
TEST_F(StandardDatabase, AnOlderBuildsPlaylistsAreTakenIntoTheStoreOnceAndWhole) {
  const QStringList files{"/m/a|b.mp3", "/m/ghost.mp3", "/m/Grüße 日本.mp3", "/m/plain.mp3"};
  qint32 first = 0, second = 0;
  {
    auto m = Start();
    first = m->InsertPlaylist("First", {}, {});
    second = m->InsertPlaylist("Second", {}, {});
    for (int i = 0; i < files.size(); ++i) m->FindPlaylist(first)->Add(files[i], 10 + i, i == 1 ? "Ghost" : "");
    m->FindPlaylist(second)->Add("/m/plain.mp3", 3);
    m->SavePlaylists();  // the exit: the texts hold every playlist
  }
  AsBeforeThePlaylistStore();
  EXPECT_EQ(ReadStoredPlaylist(DatabasePath(), first)["source"].toString(), "texts");

  auto m = Start();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(first)), files);
  EXPECT_EQ(Titles(*m->FindPlaylist(first)), (QStringList{"", "Ghost", "", ""}));
  EXPECT_EQ(m->FindPlaylist(first)->TotalLength, 10 + 11 + 12 + 13);
  const QJsonObject stored = ReadStoredPlaylist(DatabasePath(), first);
  EXPECT_EQ(stored["source"].toString(), "entries");
  EXPECT_EQ(StoredFileNames(stored), files);
  EXPECT_EQ(stored["titles"].toString(), "\r\nGhost\r\n\r\n\r\n");
  EXPECT_EQ(StoredPlaylistFiles(second), QStringList{"/m/plain.mp3"});
  const QString rows = "SELECT group_concat(entry_id) FROM tblPlaylistEntries";
  const QString before = m->Database().scalar(rows).toString();
  m.reset();

  m = Start();  // taken once: the rows stay as they are
  EXPECT_EQ(m->Database().scalar(rows).toString(), before);
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(first)), files);
}

// Changes stored at once and no exit after them (as when the program is killed): the older
// build, replayed statement for statement, reads every entry of them, and whatever it then
// does (nothing but its exit, which writes every playlist's texts back, an entry added,
// one removed, the order changed, a playlist deleted or made), the next start holds the
// entries of the rows with the older build's changes, and the texts hold the same.
TEST_F(StandardDatabase, AKilledRunsEntriesOutliveWhateverAnOlderBuildDoes) {
  const struct {
    const char* what;
    std::vector<QJsonArray> changes;
    QStringList expected;  // the playlist "Mix" afterwards; empty: it is gone
  } cases[] = {
      {"opened and closed", {}, {"/m/a.mp3", "/m/b.mp3"}},
      {"an entry added", {OlderAdd("Mix", "/m/c.mp3", 3)}, {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}},
      {"an entry removed", {OlderRemove("Mix", 0)}, {"/m/b.mp3"}},
      {"the order changed", {OlderMove("Mix", 1, 0)}, {"/m/b.mp3", "/m/a.mp3"}},
      {"the playlist deleted", {OlderDeletePlaylist("Mix")}, {}},
      {"another playlist made", {OlderNewPlaylist("Fresh", {"/m/x.mp3"})}, {"/m/a.mp3", "/m/b.mp3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qint32 mix = 0;
    {
      auto m = Start();
      for (int i = m->GetPlaylistCount() - 1; i >= 0; --i)
        if (m->GetPlaylist(i)->DisplayName != "Autocreated Playlist") m->DeletePlaylist(m->GetPlaylist(i)->ID);
      mix = m->InsertPlaylist("Mix", {}, {});
      m->FindPlaylist(mix)->Add("/m/a.mp3", 1);
      m->FindPlaylist(mix)->Add("/m/b.mp3", 2, "Bee");
      ASSERT_TRUE(m->SavePlaylist(mix));
    }  // no exit
    const QJsonObject run = RunOlderBuild(DatabasePath(), c.changes);
    EXPECT_EQ(OlderBuildRead(run, "Mix"), (QStringList{"/m/a.mp3", "/m/b.mp3"})) << "what the older build found";

    auto m = Start();
    const TPlaylistEx* playlist = m->FindPlaylist(mix);
    if (c.expected.isEmpty()) {
      EXPECT_EQ(playlist, nullptr);
      EXPECT_EQ(m->Database().scalar("SELECT count(*) FROM tblPlaylistEntries WHERE playlist_id = ?", {mix}).toInt(), 0);
      continue;
    }
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(PlaylistFileNames(*playlist), c.expected);
    EXPECT_EQ(Titles(*playlist).value(int(c.expected.indexOf("/m/b.mp3"))), "Bee");
    const QJsonObject stored = ReadStoredPlaylist(DatabasePath(), mix);
    EXPECT_EQ(stored["source"].toString(), "entries");
    EXPECT_EQ(StoredFileNames(stored), c.expected);
    m.reset();
    // The texts hold the same: the older build reads it.
    EXPECT_EQ(OlderBuildRead(RunOlderBuild(DatabasePath()), "Mix"), c.expected);
    if (QString(c.what) == "another playlist made") {
      EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), "Fresh")), QStringList{"/m/x.mp3"});
    }
  }
}

// A long playlist's texts follow its entries a moment later, once for the changes of that
// moment, made and written by a thread of their own, never by the window's: the older build
// then reads them. Killed before that moment, the program leaves
// them behind the entries; an older build that then changes the playlist and exits (over
// texts that lack the last changes) loses none of its user's changes and none of the
// killed run's, its order among them: the next start holds both.
TEST_F(StandardDatabase, ALongPlaylistsTextsFollowAMomentLaterAndAKillBeforeLosesNothing) {
  QStringList files = LongPlaylistFiles(QStringLiteral("/music/a long folder name for the texts"));
  qint32 id = 0;
  {
    auto m = Start();
    id = m->InsertPlaylist("Long", {}, {});
    TPlaylistEx* p = m->FindPlaylist(id);
    for (int i = 0; i < files.size(); ++i) p->Add(files[i], i % 300, i % 1000 == 3 ? "Grüße\r\nTitle" : "");
    ASSERT_TRUE(m->SavePlaylist(id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return OlderBuildWouldRead(DatabasePath(), "Long") == files; }, kEventCeilingMs))
        << "the texts a moment after the playlist was made";
    // Made from the rows, they are what the playlist in memory makes of itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m->PlaylistTextsWait(); }, kEventCeilingMs));
    EXPECT_EQ(m->Database().scalar("SELECT Contents FROM tblPlaylists WHERE playlist_id = ?", {id}).toString(),
              QString::fromUtf8(p->ContentsText()));
    EXPECT_EQ(m->Database().scalar("SELECT Titles FROM tblPlaylists WHERE playlist_id = ?", {id}).toString(),
              QString::fromUtf8(p->TitlesText()));
    ASSERT_GT(m->Database().scalar("SELECT length(Contents) FROM tblPlaylists WHERE playlist_id = ?", {id}).toLongLong(),
              qint64(TPlaylistEntryStore::kTextsWrittenWithEveryChange))
        << "not long enough to wait";
    p->Add("/music/x.mp3", 1);
    ASSERT_TRUE(m->SavePlaylist(id));
    EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(DatabasePath(), id)), files + QStringList{"/music/x.mp3"});
    EXPECT_EQ(OlderBuildWouldRead(DatabasePath(), "Long"), files) << "the texts right after the change";
    files << "/music/x.mp3";
    EXPECT_TRUE(QTest::qWaitFor([&] { return OlderBuildWouldRead(DatabasePath(), "Long") == files; }, kEventCeilingMs))
        << "the texts a moment after it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m->PlaylistTextsWait(); }, kEventCeilingMs));
    EXPECT_EQ(m->PlaylistStoreWork().LongTextsWrittenHere, 0) << "long texts written on the window's thread";
    EXPECT_EQ(m->PlaylistStoreWork().TextsWrittenAside, 2) << "texts written by their own thread";

    // The exit writes texts that wait at once.
    p->Add("/music/w.mp3", 1);
    ASSERT_TRUE(m->SavePlaylist(id));
    m->SavePlaylists();
    files << "/music/w.mp3";
    EXPECT_FALSE(m->PlaylistTextsWait());
    EXPECT_EQ(OlderBuildWouldRead(DatabasePath(), "Long"), files) << "the texts after the exit";

    // Killed right after changes: an entry removed, one added, one moved.
    p->DeleteByIndex(5);
    p->Renumber(-1);
    p->Add("/music/y.mp3", 1);
    ASSERT_TRUE(m->SavePlaylist(id));
    MoveEntry(*p, 20, 30);
    ASSERT_TRUE(m->SavePlaylist(id));
  }
  const QJsonObject run =
      RunOlderBuild(DatabasePath(), {OlderRemove("Long", 7), OlderAdd("Long", "/music/z.mp3", 1)});
  EXPECT_EQ(OlderBuildRead(run, "Long"), files) << "what the older build read";

  QStringList expected = files;
  const QString seventh = expected[7];
  expected.removeAt(5);  // removed before the kill
  expected.move(20, 30);  // moved before the kill: the older build's texts, which lack it, do not undo it
  expected << "/music/y.mp3";
  expected.removeOne(seventh);  // removed by the older build's user
  expected << "/music/z.mp3";
  auto m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), expected);
  EXPECT_FALSE(PlaylistFileNames(*m->FindPlaylist(id)).contains(seventh));
  // The texts follow the start's rows a moment later too.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m->PlaylistTextsWait(); }, kEventCeilingMs));
  EXPECT_EQ(m->PlaylistStoreWork().LongTextsWrittenHere, 0) << "long texts written on the window's thread";
  m.reset();
  EXPECT_EQ(OlderBuildRead(RunOlderBuild(DatabasePath()), "Long"), expected);
}

// The writer of a long playlist's texts reads its rows, and a change is committed before it
// writes: the texts it made are not written, and the texts it writes hold the change.
TEST_F(StandardDatabase, TextsMadeBeforeAChangeAreNeverWrittenForIt) {
  QStringList files = LongPlaylistFiles(QStringLiteral("/music/a long folder name for the texts"));
  qint32 id = 0;
  {
    auto m = Start();
    id = m->InsertPlaylist("Long", {}, {});
    for (const QString& f : files) m->FindPlaylist(id)->Add(f, 1);
    ASSERT_TRUE(m->SavePlaylist(id));
    m->WriteWaitingTextsNow();
    m->FindPlaylist(id)->Add("/music/x.mp3", 1);
    ASSERT_TRUE(m->SavePlaylist(id));
    ASSERT_TRUE(m->PlaylistTextsWait());
  }  // ended before its texts followed
  files << "/music/x.mp3";
  TPlaylistTextWriter writer(DatabasePath(), true, {});
  int changes = 0;
  writer.RowsRead = [&] {
    if (changes++ > 0) return;
    // What the program does when its user renames the last entry's file meanwhile.
    platform::Connection other(DatabasePath(), platform::Connection::Mode::OpenExisting);
    platform::Transaction t(other);
    other.execute("UPDATE tblPlaylistEntries SET FileName = '/music/renamed.mp3' WHERE FileName = '/music/x.mp3'");
    other.execute("UPDATE tblPlaylistTextStates SET Generation = Generation + 1 WHERE playlist_id = ?", {id});
    t.commit();
  };
  writer.Request(id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return writer.TextsWritten() == 1; }, kEventCeilingMs));
  EXPECT_EQ(changes, 2) << "the rows read again after the change";
  files.last() = "/music/renamed.mp3";
  EXPECT_EQ(OlderBuildWouldRead(DatabasePath(), "Long"), files);
  platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM tblPlaylistTextStates WHERE playlist_id = ?", {id}).toInt(), 0)
      << "the texts wait no more";
}

// The window's thread changes the standard database while the playlists' text writer holds
// its write lock (here a connection that writes a playlist's texts as the writer does), in
// a scope that reads before it writes, as the tag editors' scope does: the scope waits for the
// writer's commit (the program's own writer, not another program), and the value it adds and
// the playlist it saves are stored, never refused.
TEST_F(StandardDatabase, TheWindowsWritesAfterAReadWaitForTheTextWritersCommit) {
  auto m = Start();
  const qint32 id = m->InsertPlaylist("Mix", {}, {});
  TPlaylistEx* p = m->FindPlaylist(id);
  p->Add("/m/a.mp3", 1);
  ASSERT_TRUE(m->SavePlaylist(id));
  WriteLockHolder writer(DatabasePath(), [id](platform::Connection& db) {
    TPlaylistEntryStore::PutTexts(db, true, id, "/m/a.mp3|1\r\n", {});
  });
  ASSERT_TRUE(writer.Held()) << writer.Error().toStdString();
  const quint64 waitsBefore = platform::ownLockWaits();
  platform::setOwnLockWaitHook([&writer] { writer.Commit(); });
  {
    platform::Savepoint scope(m->Database());
    QStringList artists;
    m->GetArtistValues(artists);
    m->AddArtistValue("Grüße Band");
    p->Add("/m/b.mp3", 2);
    EXPECT_TRUE(m->SavePlaylist(id));
    scope.release();
  }
  platform::setOwnLockWaitHook(nullptr);
  EXPECT_GE(platform::ownLockWaits(), waitsBefore + 1) << "the window did not wait for the writer";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
  EXPECT_EQ(StoredPlaylistFiles(id), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
  platform::Connection db(DatabasePath(), platform::Connection::Mode::ReadExisting);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM tblArtists WHERE content = ?", {"Grüße Band"}).toInt(), 1);
  EXPECT_EQ(db.scalar("SELECT Contents FROM tblPlaylists WHERE playlist_id = ?", {id}).toString(),
            "/m/a.mp3|1\r\n/m/b.mp3|2\r\n");
}

// A playlist is read from its texts where they hold what its rows hold; rows that turn out
// not to fit them (another program changed the rows alone) are written afresh from the
// playlist as it is at its first change, and hold it whole.
TEST_F(StandardDatabase, RowsThatDoNotFitTheTextsReadAreWrittenAfreshAtTheFirstChange) {
  qint32 id = 0;
  {
    auto m = Start();
    id = m->InsertPlaylist("Mix", {}, {});
    for (const char* file : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) m->FindPlaylist(id)->Add(file, 1);
    ASSERT_TRUE(m->SavePlaylist(id));
  }
  {
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.execute("DELETE FROM tblPlaylistEntries WHERE FileName = '/m/b.mp3'");
  }
  auto m = Start();
  TPlaylistEx* p = m->FindPlaylist(id);
  EXPECT_EQ(PlaylistFileNames(*p), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
  p->Add("/m/d.mp3", 1);
  ASSERT_TRUE(m->SavePlaylist(id));
  EXPECT_EQ(StoredPlaylistFiles(id), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));
  m.reset();
  EXPECT_EQ(PlaylistFileNames(*Start()->FindPlaylist(id)), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));
}

// Many playlists read from their rows at a start (their texts waited behind them when the
// last run was killed) hold what their own rows take: each playlist's remembered rows are
// sized by its rows, not by the rows of every playlist read.
TEST_F(StandardDatabase, PlaylistsReadFromTheirRowsHoldWhatTheirOwnRowsTake) {
  constexpr int kPlaylists = 60, kEntries = 400;
  std::vector<qint32> ids;
  {
    auto m = Start();
    for (int p = 0; p < kPlaylists; ++p) {
      ids.push_back(m->InsertPlaylist(QStringLiteral("List %1").arg(p), {}, {}));
      for (int e = 0; e < kEntries; ++e) m->FindPlaylist(ids.back())->Add(QStringLiteral("/m/%1.mp3").arg(e), 1);
    }
    ASSERT_TRUE(m->StorePlaylists(ids));
  }
  {
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.execute(QStringLiteral("INSERT OR REPLACE INTO tblPlaylistTextStates (playlist_id, State) "
                              "SELECT playlist_id, %1 FROM tblPlaylists")
                   .arg(TPlaylistEntryStore::EntriesNewer));
  }
  // Small blocks and the large ones the allocator maps of their own.
  const auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const size_t before = inUse();
  auto m = Start();
  const size_t held = inUse() - before;
  for (const qint32 id : ids) ASSERT_EQ(m->FindPlaylist(id)->GetCount(), kEntries);
  // What the entries take, several times over; a room for every playlist's rows in each
  // playlist would take over 100 MB here.
  EXPECT_LT(held, size_t(40) << 20) << "bytes held after the start";
}

// The build before this one wrote changes as entry rows alone and left the texts behind
// them until its exit (ContentsState 2 in tblPlaylists); killed, it left them so. An older
// build then wrote the texts over (that build's trigger marked them 1): the entry it never
// saw stays, after the entry it followed, beside the one it added. Where no other program
// wrote the texts, they are brought up to the entries at the next start.
TEST_F(StandardDatabase, EntriesTheBuildBeforeLeftBehindTheTextsOutliveAnOlderBuild) {
  qint32 mix = 0, kept = 0;
  {
    auto m = Start();
    mix = m->InsertPlaylist("Mix", {}, {});
    kept = m->InsertPlaylist("Kept", {}, {});
    for (const char* file : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) m->FindPlaylist(mix)->Add(file, 1);
    for (const char* file : {"/m/x.mp3", "/m/y.mp3"}) m->FindPlaylist(kept)->Add(file, 1);
    ASSERT_TRUE(m->StorePlaylists({mix, kept}));
  }
  {
    // That build's schema and state: the texts hold what its last exit held.
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.executeScript(QStringLiteral(
        "DROP TRIGGER PlaylistTextStatesGoWithTheirPlaylist; DROP TRIGGER PlaylistTextsWrittenElsewhere;"
        "DROP TRIGGER PlaylistTextsBeforeAnotherProgram;"
        "DROP TABLE tblPlaylistTextStates;"
        "ALTER TABLE tblPlaylists ADD COLUMN ContentsState INTEGER NOT NULL DEFAULT 0;"
        "CREATE TRIGGER PlaylistContentsWrittenAnew AFTER UPDATE OF Contents, Titles ON tblPlaylists"
        " WHEN NEW.Contents IS NOT OLD.Contents OR NEW.Titles IS NOT OLD.Titles BEGIN"
        " UPDATE tblPlaylists SET ContentsState = 1 WHERE playlist_id = NEW.playlist_id; END;"));
    db.execute("UPDATE tblPlaylists SET Contents = ?, ContentsState = 2 WHERE playlist_id = ?",
               {"/m/a.mp3|1\r\n/m/c.mp3|1\r\n", mix});
    db.execute("UPDATE tblPlaylists SET Contents = ?, ContentsState = 2 WHERE playlist_id = ?",
               {"/m/x.mp3|1\r\n", kept});
  }
  // Its exit writes "Kept" back as it read it, which leaves its state as it is.
  const QJsonObject run = RunOlderBuild(DatabasePath(), {OlderAdd("Mix", "/m/d.mp3", 1)});
  EXPECT_EQ(OlderBuildRead(run, "Mix"), (QStringList{"/m/a.mp3", "/m/c.mp3"}));

  auto m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(mix)), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(kept)), (QStringList{"/m/x.mp3", "/m/y.mp3"}));
  EXPECT_FALSE(m->Database().columnExists("tblPlaylists", "ContentsState"));
  m.reset();
  const QJsonObject after = RunOlderBuild(DatabasePath());
  EXPECT_EQ(OlderBuildRead(after, "Mix"), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));
  EXPECT_EQ(OlderBuildRead(after, "Kept"), (QStringList{"/m/x.mp3", "/m/y.mp3"}));
}


// A database whose text states were kept without the texts' base (as this program kept them
// before): its start adds what is missing, so that an older build that then writes texts
// which wait behind the entries (an entry the rows hold, marked so) runs as before, and the
// next start holds that build's change beside the entry it never saw.
TEST_F(StandardDatabase, TextStatesKeptWithoutTheirBaseAreTakenUpAtTheStart) {
  qint32 mix = 0;
  {
    auto m = Start();
    mix = m->InsertPlaylist("Mix", {}, {});
    for (const char* file : {"/m/a.mp3", "/m/b.mp3"}) m->FindPlaylist(mix)->Add(file, 1);
    ASSERT_TRUE(m->SavePlaylist(mix));
  }
  {
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.executeScript(QStringLiteral("DROP TRIGGER PlaylistTextsBeforeAnotherProgram;"
                                    "ALTER TABLE tblPlaylistTextStates DROP COLUMN BaseContents;"
                                    "ALTER TABLE tblPlaylistTextStates DROP COLUMN BaseTitles;"));
  }
  Start().reset();
  {
    // Killed with an entry whose texts had not followed yet.
    platform::Connection db(DatabasePath(), platform::Connection::Mode::OpenExisting);
    db.execute("INSERT INTO tblPlaylistEntries (playlist_id, OrderKey, FileName, Length) "
               "SELECT playlist_id, max(OrderKey) + 1000, '/m/c.mp3', 1 FROM tblPlaylistEntries WHERE playlist_id = ?",
               {mix});
    db.execute("INSERT OR REPLACE INTO tblPlaylistTextStates (playlist_id, State) VALUES (?, ?)",
               {mix, int(TPlaylistEntryStore::EntriesNewer)});
  }
  const QJsonObject run = RunOlderBuild(DatabasePath(), {OlderRemove("Mix", 0)});
  EXPECT_EQ(OlderBuildRead(run, "Mix"), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
  EXPECT_EQ(PlaylistFileNames(*Start()->FindPlaylist(mix)), (QStringList{"/m/b.mp3", "/m/c.mp3"}));
}
}  // namespace
