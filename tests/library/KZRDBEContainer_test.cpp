// The library's result list filled from real rows.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ctime>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "core/KZRColumns.h"
#include "core/TrackRecord.h"
#include "library/DBEListCommands.h"
#include "library/DBESummary.h"
#include "tags/genre_class.h"
#include "library/KZRDBEContainer.h"
#include "core/library_fixture.h"
#include "support/event_wait.h"
#include "support/hang_report.h"

namespace {

class ResultList : public LibraryVolume {
 protected:
  void SetUp() override {
    LibraryVolume::SetUp();
    QDir().mkpath(music + "/usb");
    list = std::make_unique<TKZRDBEContainer>(nullptr, nullptr, "Software\\Quorvel Design\\Vantor2\\DBE\\View\\Normal",
                                              false, false);
    list->Model()->SetColumns({{"Title", 0, 50, FindColumnDef("Title")}});
    ASSERT_GT(list->Model()->columnCount(), 0);
    list->Database = &module->Database();
    list->MountPoints = [] { return QStringList{"/"}; };
    // As the window asks: its rows are then read on a thread of their own.
    list->OnQueryCancel = [] { return false; };
  }
  qint64 Row(const QString& folder, const QString& name, int itemType, int mixmaster = 0) {
    module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename, ItemType, mixmaster, album, "
                               "frequency, songlength, file_timestamp) VALUES (?, ?, ?, ?, ?, 'Al', 44100, 75, ?)",
                               {volume, folder, name, itemType, mixmaster, (qint64(2020 - 1980) << 25) | (3 << 21) | (4 << 16)});
    return module->Database().lastInsertId();
  }
  void Touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }
  bool Load() { return list->LoadRows(module->Database(), TKZRDBEContainer::StandardRowQuery(), {}, removable); }
  // The row of a record's id; nullptr when the list has none.
  const TKZRNodeData* RowOf(qint64 id) const {
    for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n))
      if (n->Data.ID == id) return &n->Data;
    return nullptr;
  }
  // Python's sqlite3 reading the library file: one JSON array of Columns per track, by id.
  QJsonArray PeerRows(const QString& Columns) const {
    const PeerResult r = runPython(R"(
import json, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print(json.dumps([list(row) for row in db.execute('SELECT id, ' + sys.argv[2] + ' FROM tblDetail ORDER BY id')]))
)",
                                   {DatabasePath(), Columns});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).array();
  }

  std::unique_ptr<TKZRDBEContainer> list;
  QString removable;
};

}  // namespace

TEST_F(ResultList, AvailabilityByItemTypeMountAndFile) {
  Touch(music + "/here.mp3");
  Touch(music + "/usb/there.mp3");
  removable = music + "/usb," + music + "/cd";
  const struct {
    QString folder, name;
    int type;
    bool available;
  } rows[] = {
      {music, "here.mp3", 0, true},
      {music, "gone.mp3", 0, false},
      {music, "gone.ogg", 6, false},  // Ogg files are looked for too
      {music, "other.x", 9, true},    // an item type that is no file
      {"", "x.mp3", 0, false},
      // The medium is not mounted: unavailable without looking, though the file is there.
      {music + "/usb", "there.mp3", 5, false},
  };
  for (const auto& r : rows) Row(r.folder, r.name, r.type);
  ASSERT_TRUE(Load());
  ASSERT_EQ(list->GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list->Model()->Node(i)->Data.Available, rows[i].available) << rows[i].name.toStdString();
  list->MountPoints = [this] { return QStringList{"/", music + "/usb"}; };
  ASSERT_TRUE(Load());
  EXPECT_TRUE(list->Model()->Node(5)->Data.Available);

  const TKZRNodeData& d = list->Model()->Node(0)->Data;
  EXPECT_EQ(d.Path, music + "/");
  EXPECT_EQ(d.Library, "L");
  EXPECT_EQ(d.Volume, "V");
  EXPECT_EQ(d.LengthText, "01:15");
  EXPECT_EQ(d.LibraryRef, volume);
  EXPECT_TRUE(d.FileDateText.contains("2020"));
}

TEST_F(ResultList, ProgressComesAtRows1And63And127AndCancelEmptiesTheList) {
  platform::Transaction t(module->Database());
  for (int i = 0; i < 130; ++i) Row(music, QStringLiteral("f%1.ogg").arg(i, 3, 10, QChar(u'0')), 6);
  t.commit();
  QList<int> reports;
  int max = 0;
  list->OnStartProgress = [&](int m, int step, const QString& format) {
    max = m;
    EXPECT_EQ(step, 32);
    EXPECT_EQ(format, "Item %d of %d");
  };
  list->OnProgress = [&](int n, const QString& name) {
    reports << n;
    if (n == 1) {
      EXPECT_EQ(name, "f000.ogg");
    }
  };
  ASSERT_TRUE(Load());
  EXPECT_EQ(max, 130);
  EXPECT_EQ(reports, (QList<int>{1, 63, 127}));
  EXPECT_EQ(list->GetCount(), 130);
  list->OnQueryCancel = [&] { return !reports.isEmpty(); };
  reports.clear();
  EXPECT_FALSE(Load());
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(reports, QList<int>{1});
}

// A read is cancelled while its rows are read, before any file is looked for, whether the
// rows are read on a thread of their own (the caller is asked again and again meanwhile) or,
// inside a transaction, on the caller's (asked once per CancelEveryRows rows). The query's
// rows never end and come slowly (each counts to 4,000 first): only the cancel ends it.
TEST_F(ResultList, CancelWhileTheRowsAreReadEmptiesTheList) {
  Row(music, "a.ogg", 6);
  QString endless = TKZRDBEContainer::StandardRowQuery();
  ASSERT_TRUE(endless.contains(" FROM ("));
  endless = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) " +
            endless.replace(" FROM (", " FROM n CROSS JOIN (") +
            " WHERE (WITH RECURSIVE k(y) AS (SELECT 1 UNION ALL SELECT y + 1 FROM k WHERE y < 4000 + n.x * 0) SELECT "
            "count(*) FROM k) > 0";
  int started = 0, reports = 0, asked = 0, askedToStop = 0;
  list->OnStartProgress = [&](int, int, const QString&) { ++started; };
  list->OnProgress = [&](int, const QString&) { ++reports; };
  list->OnQueryCancel = [&] { return ++asked >= askedToStop; };
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "inside a transaction" : "apart");
    std::optional<platform::Transaction> open;
    if (inTransaction) open.emplace(module->Database());
    asked = 0;
    askedToStop = inTransaction ? 1 : 3;
    EXPECT_FALSE(list->LoadRows(module->Database(), endless, {}, removable));
    EXPECT_EQ(asked, askedToStop);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(list->IsBusy());
  }
  EXPECT_EQ(started, 0);
  EXPECT_EQ(reports, 0);
  list->OnQueryCancel = [] { return false; };
  ASSERT_TRUE(Load());
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(started, 1);
}

// A cancel stops a read still in the middle of one step of SQLite's, before its first row
// (here a count that never ends), rather than waiting for the step to end.
TEST_F(ResultList, ACancelStopsAReadInTheMiddleOfAStep) {
  Row(music, "a.ogg", 6);
  const QString never = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) " +
                        TKZRDBEContainer::StandardRowQuery() + " WHERE (SELECT count(*) FROM n) > 0";
  int asked = 0;
  list->OnQueryCancel = [&] { return ++asked >= 3; };
  EXPECT_FALSE(list->LoadRows(module->Database(), never, {}, removable));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(list->IsBusy());
  list->OnQueryCancel = [] { return false; };
  ASSERT_TRUE(Load());
  EXPECT_EQ(list->GetCount(), 1);
}

// A cancel ends the read at whatever step of its reading it comes: before any statement,
// before each row (the interrupt SQLite forgets once no statement runs) and after the last
// row. The reader is held at the step until the window's thread has given the cancel; where
// the rows go on, those after the third never come (their step counts for ever), so a
// cancel the reader missed would leave the window waiting. Each step is tried many times.
TEST_F(ResultList, ACancelAtAnyStepOfTheReadEndsIt) {
  Row(music, "a.ogg", 6);
  QString slow = TKZRDBEContainer::StandardRowQuery();
  ASSERT_TRUE(slow.contains(" FROM ("));
  slow = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n), forever(y) AS (SELECT 1 UNION ALL "
         "SELECT y + 1 FROM forever) " +
         slow.replace(" FROM (", " FROM n CROSS JOIN (") +
         " WHERE n.x <= 3 OR (SELECT count(*) FROM forever WHERE y > n.x) < 0";
  using Step = TKZRDBEContainer::ReadStep;
  const struct {
    const char* what;
    Step step;
    int row;  // for Step::Row: before which row (0 is the first)
    QString query;
  } moments[] = {
      {"before any statement", Step::Start, 0, slow},
      {"before the first row", Step::Row, 0, slow},
      {"before the second row", Step::Row, 1, slow},
      {"before the fourth row", Step::Row, 3, slow},
      {"after the last row", Step::End, 0, TKZRDBEContainer::StandardRowQuery()},
  };
  struct HookReset {
    ~HookReset() { TKZRDBEContainer::SetReadStepHookForTests(nullptr); }
  } hookReset;
  for (const auto& moment : moments) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(moment.what + std::string(", round ") + std::to_string(round));
      std::atomic<bool> reached{false}, heldTooLong{false};
      int rows = 0;
      TKZRDBEContainer::SetReadStepHookForTests([&](Step step, const std::function<bool()>& cancelled) {
        if (step != moment.step || (step == Step::Row && rows++ != moment.row)) return;
        reached = true;
        // Holds the reader until the window's thread has given the cancel.
        const QDeadlineTimer ceiling(kEventCeilingMs);
        while (!cancelled())
          if (ceiling.hasExpired()) {
            heldTooLong = true;
            return;
          } else {
            std::this_thread::yield();
          }
      });
      list->OnQueryCancel = [&] { return reached.load(); };
      bool loaded = true;
      {
        const HangReport hang("a read cancelled " + std::string(moment.what));
        loaded = list->LoadRows(module->Database(), moment.query, {}, removable);
      }
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(reached);
      EXPECT_FALSE(heldTooLong);
      EXPECT_EQ(list->GetCount(), 0);
      EXPECT_FALSE(list->IsBusy());
    }
  }
  TKZRDBEContainer::SetReadStepHookForTests(nullptr);
  list->OnQueryCancel = [] { return false; };
  ASSERT_TRUE(Load());
  EXPECT_EQ(list->GetCount(), 1);
}

// A read that fails leaves the list free for the next one: no later choice is refused as
// if it were still loading.
TEST_F(ResultList, AFailedReadLeavesTheListFreeForTheNext) {
  Row(music, "a.mp3", 0);
  EXPECT_THROW(list->LoadRows(module->Database(), "SELECT nothing FROM nowhere", {}, removable), platform::DatabaseError);
  EXPECT_FALSE(list->IsBusy());
  ASSERT_TRUE(Load());
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_FALSE(list->IsBusy());
}

TEST_F(ResultList, AMixRowShowsItsEntriesWhenExpanded) {
  Touch(music + "/mix.mp3");
  const qint64 mix = Row(music, "mix.mp3", 0, 1);
  ASSERT_EQ(module->ImportMixTag(mix, "<Mix><E><Title>One</Title><SongLength>61</SongLength></E>"
                                      "<E><Title>Two</Title></E></Mix>"),
            2);
  Row(music, "plain.mp3", 0);
  ASSERT_TRUE(Load());
  TKZRListModel* model = list->Model();
  const QModelIndex mixIndex = model->index(0, 0);
  const QModelIndex plainIndex = model->index(1, 0);
  EXPECT_TRUE(model->hasChildren(mixIndex));
  EXPECT_FALSE(model->hasChildren(plainIndex));
  EXPECT_EQ(model->rowCount(mixIndex), 0);  // fetched only when expanded
  ASSERT_TRUE(model->canFetchMore(mixIndex));
  model->fetchMore(mixIndex);
  ASSERT_EQ(model->rowCount(mixIndex), 2);
  const QModelIndex first = model->index(0, 0, mixIndex);
  EXPECT_EQ(model->parent(first), mixIndex);
  const TKZRNodeData& entry = TKZRListModel::NodeOf(first)->Data;
  EXPECT_EQ(entry.Title, "One");
  EXPECT_EQ(entry.Track, "01/02");
  EXPECT_EQ(entry.Album, "Al");
  EXPECT_TRUE(entry.Available);
  EXPECT_EQ(entry.RowKind, 1);
  EXPECT_EQ(entry.LengthText, "01:01");
  EXPECT_FALSE(model->canFetchMore(mixIndex));
}

TEST_F(ResultList, RefreshingSelectedItemsDropsThoseWhoseRowIsGone) {
  const qint64 a = Row(music, "a.ogg", 6);
  const qint64 b = Row(music, "b.ogg", 6);
  Row(music, "c.ogg", 6);
  ASSERT_TRUE(Load());
  list->SelectAll();
  module->Database().execute("UPDATE tblDetail SET artist = 'New' WHERE id = ?", {a});
  ASSERT_TRUE(module->DeleteTrack(b));
  EXPECT_TRUE(list->RefreshSelectedItems(module->Database(), TKZRDBEContainer::StandardRowQuery(), {}, removable));
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->Model()->Node(0)->Data.Artist, "New");
  EXPECT_FALSE(list->RefreshSelectedItems(module->Database(), TKZRDBEContainer::StandardRowQuery(), {}, removable));

  QDir().mkpath(sandbox.path() + "/moved");
  Touch(sandbox.path() + "/moved/a.ogg");
  list->RemapSelectedPaths(sandbox.path() + "/moved");
  EXPECT_EQ(list->Model()->Node(0)->Data.Path, sandbox.path() + "/moved/");
  EXPECT_TRUE(list->Model()->Node(0)->Data.Available);
  EXPECT_FALSE(list->Model()->Node(1)->Data.Available);
}

TEST_F(ResultList, MixEntrySearchRowsAddPlainRowsOfTheirTrack) {
  Touch(music + "/mix.mp3");
  const qint64 here = Row(music, "mix.mp3", 0, 1);
  const qint64 gone = Row(music, "lost.mp3", 0, 1);
  ASSERT_EQ(module->ImportMixTag(here, "<Mix><E><Artist>A</Artist><Title>One</Title><SongLength>61</SongLength>"
                                       "<Genre>Trance</Genre></E><E><Title>Two</Title></E></Mix>"),
            2);
  ASSERT_EQ(module->ImportMixTag(gone, "<Mix><E><Title>Three</Title></E></Mix>"), 1);
  Row(music, "plain.mp3", 0);
  ASSERT_TRUE(Load());
  ASSERT_EQ(list->GetCount(), 3);

  // The explorer empties the list itself; the search rows add to whatever is there.
  QList<int> reports;
  list->OnProgress = [&](int n, const QString&) { reports << n; };
  const QString query = TKZRDBEContainer::SubTrackSearchQuery() + " WHERE tblMix.title <> ? ORDER BY tblMix.mix_id";
  ASSERT_TRUE(list->LoadSubTrackSearchRows(module->Database(), query, {"Two"}, removable));
  EXPECT_EQ(reports, QList<int>{1});
  ASSERT_EQ(list->GetCount(), 5);
  const TKZRNodeData& one = list->Model()->Node(3)->Data;
  const TKZRNodeData& three = list->Model()->Node(4)->Data;
  EXPECT_EQ(one.Title, "One");
  EXPECT_EQ(one.Artist, "A");
  EXPECT_EQ(one.ArtistSortOrder, "A");
  EXPECT_EQ(one.Genre, "Trance");
  EXPECT_EQ(one.LengthText, "01:01");
  EXPECT_EQ(one.Library, "L");
  EXPECT_EQ(one.Volume, "V");
  EXPECT_EQ(one.Path, music + "/");
  EXPECT_EQ(one.FileName, "mix.mp3");
  EXPECT_EQ(one.Album, "Al");
  EXPECT_EQ(one.RowKind, 1);
  EXPECT_EQ(one.ID, module->Database().scalar("SELECT id FROM tblDetail WHERE filename = 'mix.mp3'").toInt());
  EXPECT_TRUE(one.HasMixTag);
  EXPECT_TRUE(one.Available);
  EXPECT_EQ(three.Title, "Three");
  EXPECT_FALSE(three.Available);  // its track's file is missing
  EXPECT_FALSE(list->Model()->hasChildren(list->Model()->index(3, 0)));

  list->OnQueryCancel = [] { return true; };
  EXPECT_FALSE(list->LoadSubTrackSearchRows(module->Database(), query, {"Two"}, removable));
  EXPECT_EQ(list->GetCount(), 0);
}

// Rows that repeat their neighbours' texts share them; every row still reads as its own
// record reads in python's sqlite3: after a run of the same text, a text of the same
// length that differs, an empty text after a full one, and a media code by its name.
TEST_F(ResultList, EveryRowReadsAsItsOwnRecordWhateverTheRowsAroundIt) {
  const QStringList artists{"A", "A", "B", QString::fromUtf8("Б"), QString::fromUtf8("Б"), "",
                            QString::fromUtf8("Ω☃"), QString::fromUtf8("Ω☄"), "abc1", "abc2", "abc2"};
  const QStringList media{"", "CD", "CD", "DIG", "", "DIG/A", "nonsense"};
  const QStringList folders{music, music + "/", music + "/x", "", music + "/x", music + "/y"};
  {
    platform::Transaction t(module->Database());
    for (int i = 0; i < 77; ++i)
      module->Database().execute(
          "INSERT INTO tblDetail (alias_id, path, filename, artist, title, album, genre, track, comment, media, "
          "songlength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {volume, folders[i / 3 % folders.size()], QStringLiteral("f%1.mp3").arg(i), artists[i % artists.size()],
           QString::fromUtf8("Песня %1").arg(i), i % 4 < 2 ? QStringLiteral("Al") : QStringLiteral("Bl"),
           i % 5 ? QString() : QStringLiteral("Jazz"), QString::number(i % 12 + 1), i % 2 ? QStringLiteral("c") : QString(),
           media[i % media.size()], i * 7});
    t.commit();
  }
  ASSERT_TRUE(Load());
  const QJsonArray peer = PeerRows("path, filename, artist, title, album, genre, track, comment, media, songlength");
  ASSERT_EQ(peer.size(), 77);
  ASSERT_EQ(list->GetCount(), 77);
  const TMediaObject mediaNames;
  for (const QJsonValue& value : peer) {
    const QJsonArray r = value.toArray();
    const TKZRNodeData* d = RowOf(r[0].toInteger());
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE(d->FileName.toStdString());
    const QString folder = r[1].toString();
    EXPECT_EQ(d->Path, folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/');
    EXPECT_EQ(d->FileName, r[2].toString());
    EXPECT_EQ(d->Artist, r[3].toString());
    EXPECT_EQ(d->Title, r[4].toString());
    EXPECT_EQ(d->Album, r[5].toString());
    EXPECT_EQ(d->Genre, r[6].toString());
    EXPECT_EQ(d->Track, r[7].toString());
    EXPECT_EQ(d->Comment, r[8].toString());
    EXPECT_EQ(d->Media, mediaNames.CodeToName(r[9].toString()));
    EXPECT_EQ(d->LengthSeconds, r[10].toInt());
    EXPECT_EQ(d->LengthText, TKZRContainer::SecondsToText(r[10].toInt(), false));
    EXPECT_EQ(d->Library, "L");
    EXPECT_EQ(d->Volume, "V");
  }
}

// The files of a folder with many rows are found in one listing of it; each row is there
// exactly when python finds its file, links and names holding a folder of their own
// included, and a folder that is missing or on a medium that is not mounted has none.
TEST_F(ResultList, FilesOfAFolderAreThereExactlyWhenTheyAre) {
  const QString many = music + "/many";
  QDir().mkpath(many + "/sub");
  QDir().mkpath(many + "/folder.mp3");
  QDir().mkpath(music + "/two");
  QDir().mkpath(music + "/usb/album");
  QStringList names;
  for (int i = 0; i < 30; ++i) {
    names << QStringLiteral("t%1.mp3").arg(i);
    if (i % 5 != 3) Touch(many + "/" + names.last());
  }
  Touch(many + "/sub/inner.mp3");
  ASSERT_TRUE(QFile::link(many + "/t0.mp3", many + "/link.mp3"));
  ASSERT_TRUE(QFile::link(many + "/t3.mp3", many + "/dangling.mp3"));
  names << "link.mp3" << "dangling.mp3" << "folder.mp3" << "sub/inner.mp3" << "sub/none.mp3";
  for (const QString& name : names) Row(many, name, 0);
  Row(many, "t1.ogg", 6);            // Ogg files are looked for as well
  Touch(music + "/two/here.mp3");
  Row(music + "/two", "here.mp3", 5);
  Row(music + "/two", "gone.mp3", 5);
  for (int i = 0; i < 4; ++i) Row(music + "/gone", QStringLiteral("g%1.mp3").arg(i), 0);
  for (int i = 0; i < 3; ++i) {
    Touch(music + QStringLiteral("/usb/album/u%1.mp3").arg(i));
    Row(music + "/usb/album", QStringLiteral("u%1.mp3").arg(i), 0);
  }
  removable = music + "/usb";
  ASSERT_TRUE(Load());

  const PeerResult peer = runPython(R"(
import json, os, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print(json.dumps({str(i): os.path.isfile(os.path.join(p, f)) for i, p, f in db.execute('SELECT id, path, filename FROM tblDetail')}))
)",
                                    {DatabasePath()});
  ASSERT_TRUE(peer.ran && peer.exitCode == 0) << peer.err.toStdString();
  const QJsonObject there = QJsonDocument::fromJson(peer.out.toUtf8()).object();
  ASSERT_EQ(there.size(), list->GetCount());
  int found = 0;
  for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n)) {
    const bool unmounted = n->Data.Path.startsWith(removable);
    SCOPED_TRACE(n->Data.FullPath().toStdString());
    EXPECT_EQ(n->Data.Available, !unmounted && there.value(QString::number(n->Data.ID)).toBool());
    found += n->Data.Available;
  }
  EXPECT_EQ(found, 24 + 3);  // 24 of the t*.mp3, the link, sub/inner.mp3 and two/here.mp3
  // A refresh looks at each file on its own, and finds the same.
  QHash<int, bool> loaded;
  for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n)) loaded.insert(n->Data.ID, n->Data.Available);
  list->SelectAll();
  EXPECT_FALSE(list->RefreshSelectedItems(module->Database(), TKZRDBEContainer::StandardRowQuery(), {}, removable));
  for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n))
    EXPECT_EQ(n->Data.Available, loaded.value(n->Data.ID)) << n->Data.FullPath().toStdString();
}

// A file's time reads as the local clock showed it: on a day the clock changes on too (a
// time that did not exist, a time that came twice), as Qt places it.
TEST_F(ResultList, FileTimesReadAsTheLocalClockShowedThem) {
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const auto dos = [](int y, int mo, int d, int h, int mi, int s) {
    return (qint64(y - 1980) << 25) | (qint64(mo) << 21) | (qint64(d) << 16) | (h << 11) | (mi << 5) | (s / 2);
  };
  const qint64 stamps[] = {
      dos(2021, 3, 27, 23, 59, 58), dos(2021, 3, 28, 1, 59, 58), dos(2021, 3, 28, 2, 30, 0),
      dos(2021, 3, 28, 3, 0, 0),    dos(2021, 10, 31, 2, 30, 0), dos(2021, 7, 1, 12, 0, 0),
      dos(2021, 13, 1, 0, 0, 0),    dos(2021, 2, 30, 0, 0, 0),   dos(2021, 7, 1, 24, 0, 0),
      0,
  };
  {
    platform::Transaction t(module->Database());
    for (qint64 stamp : stamps)
      module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename, file_timestamp) VALUES (?, ?, ?, ?)",
                                 {volume, music, QStringLiteral("%1.mp3").arg(stamp), stamp});
    t.commit();
  }
  ASSERT_TRUE(Load());
  for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n)) {
    QString expected;
    TKZRContainer::FileDateToText(list->DateMask(), DosDateTimeToDateTime(n->Data.FileDate), expected);
    EXPECT_EQ(n->Data.FileDateText, expected) << n->Data.FileDate;
  }
  const TKZRNodeData* gap = RowOf(module->Database().scalar("SELECT id FROM tblDetail WHERE file_timestamp = ?",
                                                            {dos(2021, 3, 28, 2, 30, 0)}).toLongLong());
  ASSERT_NE(gap, nullptr);
  EXPECT_FALSE(gap->FileDateText.endsWith("02:30:00")) << gap->FileDateText.toStdString();
  if (zone.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", zone);
  tzset();
}

// A volume is read in the order of its artists straight from an index, with no sort before
// its first row, and its totals from that index alone; a library without the index gets it.
TEST_F(ResultList, AVolumeIsReadByArtistFromAnIndexThatHoldsItsTotals) {
  const auto plan = [this](const QString& Sql) {
    QStringList steps;
    for (platform::RowSet r = module->Database().query("EXPLAIN QUERY PLAN " + Sql, {volume}); r.next();)
      steps << r.text(3);
    return steps.join(" | ");
  };
  const auto check = [&] {
    TItemQuery query{QStringLiteral("tblDetail.alias_id = ?"), {volume}, QStringLiteral("tblDetail.artist")};
    const QString list = plan(DBEListCommands::ItemQuerySql(query));
    EXPECT_TRUE(list.contains("IX_tblDetail_alias_artist")) << list.toStdString();
    EXPECT_FALSE(list.contains("TEMP B-TREE")) << list.toStdString();
    const QString totals = plan(TDBESummary::StatisticsSql(query.Condition));
    EXPECT_TRUE(totals.contains("COVERING INDEX IX_tblDetail_alias_artist")) << totals.toStdString();
  };
  check();
  module->Database().execute("DROP INDEX IX_tblDetail_alias_artist");
  module.reset();
  module = Start();
  list->Database = &module->Database();
  check();
}
