// The album and artist view on a small library, driven through its controls' names with a
// fake explorer that runs the item queries it receives on the library itself.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <random>
#include <set>

#include "core/GeneralDataModule.h"
#include "core/ProgressFormUnitEx.h"
#include "library/AlbumListReportBaseFormUnit.h"
#include "library/DBEAlbumViewDelegate.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/DBEAlbumViewModel.h"
#include "core/library_fixture.h"
#include "initial_letter_reference.h"
#include "support/fake_main_form.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"

namespace {

// Stands in for the explorer that hosts the view. It keeps the item queries the view sends, and
// the tests run the newest one on the library to see which tracks a focused entry stands for.
// Calls that no test looks at do nothing or answer with a neutral value.
class RecordingExplorer : public IDatabaseExplorer {
 public:
  std::vector<TItemQuery> queries;
  int headerUpdates = 0, summaryClears = 0;
  QStringList pressed;

  TKZRContainer* GetContainer() override { return nullptr; }
  int GetViewMode() override { return 0; }
  int GetSelectedLibraryID() override { return -1; }
  int GetSelectedNodeType() override { return -1; }
  void ClearSummary() override { ++summaryClears; }
  void ExecuteQuery(const TItemQuery& Query, bool Reuse) override {
    // Checked on each query of each test, so a view that asked for reuse would fail whichever test
    // is running.
    EXPECT_FALSE(Reuse);
    queries.push_back(Query);
  }
  void ShowStatistics(const TItemQuery&) override {}
  void EnableFileActions(bool, int, int) override {}
  void Refresh() override {}
  void ReloadLibraryLists() override {}
  void UpdateHeaderCaption() override { ++headerUpdates; }
  void SetSkipQueryRefresh(bool) override {}
  bool RefreshSelectedItem() override { return false; }
  void PressAlbumListButton() override { pressed << "album"; }
  void PressArtistListButton() override { pressed << "artist"; }
  void ResetViews() override {}
  void RebuildPlaylistMenus() override {}
};

// Keeps the texts in the order they arrive, empty ones too, because the caching test compares the
// whole sequence, including the final text that blanks the panel.
class StatusMainForm : public FakeMainForm {
 public:
  QStringList statusTexts;  // panel 1
  void SetStatusText(const QString& Text, int Panel) override {
    if (Panel == 1) statusTexts << Text;
  }
};

class AlbumView : public LibraryDatabase {
 protected:
  // The volumes are the first two of a new library, so v1 has the id 1, which the removal test
  // writes out in its SQL condition.
  void SetUp() override {
    LibraryDatabase::SetUp();
    module = Start();
    library = module->AddAudioFileLibrary("L");
    v1 = module->AddVolume(library, "V1", 0);
    v2 = module->AddVolume(library, "V2", 0);
  }

  // Adds one track with a file name of its own. Tracks of a new library get the ids 1, 2, 3 and so
  // on in the order of these calls, and the expected id sets in the tests are written with those
  // numbers, so inserting a call in the middle shifts them.
  void Track(qint64 Volume, const QString& Album, const QString& Artist, int Length) {
    module->Database().execute(
        "INSERT INTO tblDetail (alias_id, path, filename, album, artist, songlength) VALUES (?, '/m', ?, ?, ?, ?)",
        {Volume, QStringLiteral("t%1.mp3").arg(++tracks), Album, Artist, Length});
  }

  // V1: "Mix" by A (2 tracks) and B, "Both" by C, two untitled by D;
  // V2: "Both" by C, untitled (empty) by E.
  void MakeLibrary() {
    // Tracks 1 to 3 give Mix two artists and 100 + 200 + 60 = 360 seconds: one album entry of
    // 00:06:00, but two artist entries of 00:05:00 and 00:01:00.
    Track(v1, "Mix", "A", 100);
    Track(v1, "Mix", "A", 200);
    Track(v1, "Mix", "B", 60);
    Track(v1, "Both", "C", 30);
    Track(v1, "Both", "C", 30);
    Track(v1, "", "D", 10);
    Track(v1, "", "D", 20);
    Track(v2, "Both", "C", 45);
    Track(v2, "", "E", 5);
    // The quotes in the album and artist break any statement that pastes them in as text, so
    // listing this entry and its track shows that the view passes names on unharmed.
    Track(v2, "a'); DROP TABLE tblDetail;--", "O'Brien", 7);
  }

  qint64 Picture(qint64 Volume, const QString& Album, const QString& Artist, const QByteArray& Data,
                 const QString& Origin = "/nowhere.jpg") {
    module->Database().execute(
        "INSERT INTO tblPictures (Alias_ID, Album, artist, OriginalLocation, Picture) VALUES (?, ?, ?, ?, ?)",
        {Volume, Album, Artist, Origin, Data});
    // Has to be asked directly after the insert, as the next insert on this connection replaces
    // the value.
    return module->Database().lastInsertId();
  }

  // Makes a new frame without loading it, so a test can set options before calling Reload. The
  // size matters where painting is tested, since it decides how many rows are visible. With no
  // parent widget, the unique_ptr is the only owner.
  TDBEAlbumViewFrame& Frame() {
    frame = std::make_unique<TDBEAlbumViewFrame>(nullptr, &explorer, &main, module.get());
    frame->resize(400, 600);
    return *frame;
  }

  // Needs Frame() to have run, or the test to have filled the member itself, as there is no check
  // for null.
  TDBEAlbumViewModel& Model() { return *frame->Model(); }

  // Makes the row current as a click would, which leads the view to fill the entry and send its
  // item query. Qt reports a change of the current index only when it differs from the previous
  // one.
  void Focus(int Row) { frame->AlbumList->setCurrentIndex(Model().index(Row, 0)); }

  // The ids of the tracks the last item query of the view lists.
  std::set<qint64> ListedTracks() {
    // Needs at least one recorded query, so a row must have been focused before; back() on an
    // empty vector is undefined.
    const TItemQuery& query = explorer.queries.back();
    platform::Command command =
        module->Database().prepare("SELECT id FROM tblDetail WHERE " + query.Condition);
    // SQL parameters count from 1 and the list from 0, hence i + 1.
    for (qsizetype i = 0; i < query.Values.size(); ++i) command.bind(int(i + 1), query.Values[i]);
    std::set<qint64> ids;
    platform::RowSet rows = command.query();
    while (rows.next()) ids.insert(rows.integer(0));
    return ids;
  }

  // The condition goes into the statement as it stands, so it must be SQL written in the test; "1"
  // is true for every row and selects all tracks.
  std::set<qint64> TracksWhere(const QString& Condition) {
    std::set<qint64> ids;
    platform::RowSet rows = module->Database().query("SELECT id FROM tblDetail WHERE " + Condition);
    while (rows.next()) ids.insert(rows.integer(0));
    return ids;
  }

  // Every entry's description lines joined, with the tracks its focus lists.
  std::map<QString, std::set<qint64>> Entries() {
    std::map<QString, std::set<qint64>> entries;
    for (int row = 0; row < Model().Count(); ++row) {
      // Focus comes first because Entry() alone does not read an entry's details, as the caching
      // test shows with its last row. The lines built below need the track count and length.
      Focus(row);
      const QString lines =
          TDBEAlbumViewDelegate::DescriptionLines(frame->Mode(), frame->ShowSummary, Model().Entry(row)).join(" | ");
      // Two entries with the same lines would overwrite each other in the map and hide a
      // duplicate, so a repeated key is reported here.
      EXPECT_EQ(entries.count(lines), 0u) << lines.toStdString();
      entries[lines] = ListedTracks();
    }
    return entries;
  }

  // Members are destroyed in reverse order: the frame first, then the module, the main form and
  // the explorer it holds pointers to. Moving the frame above any of them would leave it with a
  // dangling pointer while it is destroyed.
  RecordingExplorer explorer;
  StatusMainForm main;
  std::unique_ptr<TVantorDataModule> module;
  std::unique_ptr<TDBEAlbumViewFrame> frame;
  qint64 library = 0, v1 = 0, v2 = 0;
  int tracks = 0;
};

TEST_F(AlbumView, ListsEachAlbumOncePerVolumeWithItsArtistSummaryAndTracks) {
  MakeLibrary();
  Frame().Reload();
  EXPECT_EQ(explorer.headerUpdates, 1);
  // Both appears twice because it lies in two volumes, and the untitled albums stay apart for the
  // same reason. A map sorts by its key, so this compares the entries and their tracks but not the
  // order of the rows.
  const std::map<QString, std::set<qint64>> albums = {
      {"[Untitled Album] - D | 2 tracks | Album Length: 00:00:30 | Database Location: L, V1", {6, 7}},
      {"[Untitled Album] - E | 1 track | Album Length: 00:00:05 | Database Location: L, V2", {9}},
      {"Both - C | 2 tracks | Album Length: 00:01:00 | Database Location: L, V1", {4, 5}},
      {"Both - C | 1 track | Album Length: 00:00:45 | Database Location: L, V2", {8}},
      {"Mix - Various Artists | 3 tracks | Album Length: 00:06:00 | Database Location: L, V1", {1, 2, 3}},
      {"a'); DROP TABLE tblDetail;-- - O'Brien | 1 track | Album Length: 00:00:07 | Database Location: L, V2", {10}},
  };
  EXPECT_EQ(Entries(), albums);

  // The action itself reloads the list in the other mode and tells the explorer which button to
  // press, so no Reload follows.
  frame->actDBEArtistView->trigger();
  EXPECT_EQ(explorer.pressed, QStringList{"artist"});
  const std::map<QString, std::set<qint64>> artists = {
      {"A - Mix | 2 tracks | Total Length: 00:05:00 | Database Location: L, V1", {1, 2}},
      {"B - Mix | 1 track | Total Length: 00:01:00 | Database Location: L, V1", {3}},
      {"C - Both | 2 tracks | Total Length: 00:01:00 | Database Location: L, V1", {4, 5}},
      {"C - Both | 1 track | Total Length: 00:00:45 | Database Location: L, V2", {8}},
      {"D - [Untitled Album] | 2 tracks | Total Length: 00:00:30 | Database Location: L, V1", {6, 7}},
      {"E - [Untitled Album] | 1 track | Total Length: 00:00:05 | Database Location: L, V2", {9}},
      {"O'Brien - a'); DROP TABLE tblDetail;-- | 1 track | Total Length: 00:00:07 | Database Location: L, V2", {10}},
  };
  EXPECT_EQ(Entries(), artists);

  // Without the summary: the title and the location line.
  frame->ShowSummary = false;
  // Triggering the action rebuilds the list with the summary already off. The title looked for
  // below has no count or length line, so it is found only if those lines are really gone.
  frame->actDBEAlbumView->trigger();
  QStringList titles;
  for (const auto& [lines, ids] : Entries()) titles << lines;
  EXPECT_TRUE(titles.contains("Mix - Various Artists | Database Location: L, V1")) << titles.join('\n').toStdString();
}

// The album entries of a library with case and accent variants, untitled albums and
// albums in several volumes and libraries: one entry per album and volume, albums that
// differ only in case being one album (as the album column compares), in the letters'
// order (accents and case aside, then case-blind), as a plain query of every track sorted
// here gives them. Entries of one album in several volumes come together; their volumes
// are compared as a set, and the album by its case-blind text.
TEST_F(AlbumView, AlbumEntriesAreEachAlbumAndVolumeOnceInTheLettersOrder) {
  const qint64 other = module->AddVolume(module->AddAudioFileLibrary("M"), "W", 0);
  const QStringList albums{"émile", "Emile", "EMILE", "emile", "Zoë",   "zoe",   "ZOE",     "Ärger", "arger",
                           "B",     "b",     "",      "Ωmega", "ωmega", "Ωmegä", "1999",    "_x",    "Čeněk",
                           "Cenek", "Straße", "STRASSE", "ıi", "Iİ",    "アルバム 12 – Ω", "アルハム 12 – Ω"};
  const qint64 volumes[] = {v1, v2, other};
  int n = 0;
  // The counter skips every fourth pair of album and volume. The first album gets n = 0, 1, 2 and
  // lands in all three volumes, the second skips v1 at n = 3, the third skips v2 at n = 7 and the
  // fourth skips the other volume at n = 11.
  for (const QString& album : albums)
    for (int i = 0; i < 3; ++i)
      if ((n++ % 4) != 3) Track(volumes[i], album, "A", 1);  // most albums in two or three volumes
  Track(v2, "emile", "B", 1);                                 // a second artist: still one entry

  // The reference: every track's album and volume, grouped case-blind and sorted here.
  struct Album {
    QString text, bare;
    std::set<qint64> volumes;
  };
  std::map<QString, Album> byAlbum;
  platform::RowSet rows = module->Database().query("SELECT album, alias_id FROM tblDetail");
  while (rows.next()) {
    // Spellings that differ only in case fall together here. The text kept is that of the last row
    // read, which does no harm because it is only compared case-blind afterwards.
    Album& album = byAlbum[rows.text(0).toCaseFolded()];
    album.text = rows.text(0);
    album.volumes.insert(rows.integer(1));
  }
  std::vector<Album> want;
  for (auto& [key, album] : byAlbum) {
    // Decomposing turns É into E and a combining accent, and dropping the nonspacing marks leaves
    // E. The same step takes the voicing mark off バ and leaves ハ, so the two Japanese titles are
    // equal here and are told apart only by the second comparison of the sort.
    for (const QChar c : album.text.normalized(QString::NormalizationForm_D))
      if (c.category() != QChar::Mark_NonSpacing) album.bare += c;
    album.bare = album.bare.toCaseFolded();
    want.push_back(album);
  }
  // The bare text decides first. On a tie, as between Emile and émile, both bare emile, the full
  // text decides, and e comes before é.
  std::sort(want.begin(), want.end(), [](const Album& a, const Album& b) {
    if (const int o = a.bare.compare(b.bare); o != 0) return o < 0;
    return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
  });

  Frame().Reload();
  std::vector<std::pair<QString, std::set<qint64>>> got, expected;
  for (int row = 0; row < Model().Count(); ++row) {
    const TDBPictureItem& entry = Model().Entry(row);
    const QString key = entry.Album.toCaseFolded();
    // Only neighbouring rows are joined. If the rows of one album were not together, the album
    // would open a second group and the sizes below would differ.
    if (got.empty() || got.back().first != key) got.push_back({key, {}});
    EXPECT_TRUE(got.back().second.insert(entry.VolumeID).second) << entry.Album.toStdString() << " twice in a volume";
  }
  for (const Album& a : want) expected.push_back({a.text.toCaseFolded(), a.volumes});
  // Stops the test on a difference, because the loop indexes both vectors by the size of the
  // first.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << "at " << i;
    EXPECT_EQ(got[i].second, expected[i].second) << expected[i].first.toStdString();
  }
}

// A large library written by another program (albums NULL as well as empty), filled out of
// order: the list shows one entry per album (case-blind) and volume, NULL and empty meeting
// in one, in the letters' order, exactly as the list of every distinct album in album order,
// taken whole, then sorted by letter, gives them; entries made only as they are needed.
TEST_F(AlbumView, AGeneratedLibraryListsWhatTheDistinctAlbumsSortedByLetterGive) {
  // The module has to let go of the database before its file is removed and another is put in its
  // place. After this the fixture's library, v1 and v2 belong to the old file and must not be used
  // in this test.
  module.reset();
  QFile::remove(DatabasePath());
  MakeLibraryFileWithNullableTracks(DatabasePath());
  module = Start();
  // Here this is the id of a library, not of a volume as in the neighbouring tests; the volumes
  // are made under it on the next line.
  const qint64 other = module->AddAudioFileLibrary("M");
  const std::vector<qint64> volumes{module->AddVolume(other, "W1", 0), module->AddVolume(other, "W2", 0),
                                    module->AddVolume(other, "W3", 0)};
  const QVariantList albums{QVariant(), "", "Émile", "emile", "EMILE", "Ärger", "ärger", "Arger", "Zebra", "zebra",
                            "アルバム 1", "アルハム 1", "バ", "한국", "Ω", "ω", "%1 hits", "Best %1", "1", "@", "ſ",
                            "s", "Straße", "STRASSE", "a'); DROP TABLE tblDetail;--"};
  // The seed is fixed and the raw numbers are used with a remainder instead of a standard
  // distribution, so each run and each platform fills the same library.
  std::mt19937 random(99);
  platform::Command insert = module->Database().prepare(
      "INSERT INTO tblDetail (alias_id, path, filename, album, artist) VALUES (?, '/m', ?, ?, 'A')");
  // One transaction holds all 1500 inserts, which spares SQLite a commit for each row.
  platform::Transaction all(module->Database());
  for (int i = 0; i < 1500; ++i) {
    const QVariant album = albums[qsizetype(random() % albums.size())];
    insert.bindAll({volumes[random() % volumes.size()], QStringLiteral("g%1.mp3").arg(i), album}).execute();
  }
  all.commit();
  // The definition: every distinct album per volume in album order, the first of NULL and
  // empty kept, then a stable sort by letter.
  struct Row {
    QString album, library, volume;
    qint64 id;
  };
  std::vector<Row> expected;
  // In a query with min(), SQLite takes the plain column album from the row that holds the
  // minimum, so each group carries the spelling of its first track. Ordering by first_id puts the
  // volumes of one album in the order they were first used.
  platform::RowSet rows = module->Database().query(
      "SELECT tblCollections.DisplayName, tblAliases.DisplayName, tblDetail.album, tblDetail.alias_id FROM "
      "(tblCollections INNER JOIN tblAliases ON tblCollections.collection_id = tblAliases.collection_id) INNER JOIN "
      "(SELECT album, alias_id, min(id) AS first_id FROM tblDetail GROUP BY album, alias_id) AS tblDetail ON "
      "tblAliases.alias_id = tblDetail.alias_id ORDER BY tblDetail.album COLLATE NOCASE_U, tblDetail.first_id");
  QSet<QString> seen;
  while (rows.next()) {
    // NULL and empty are two groups in SQL but read as the same text, so they share a key and only
    // the first is kept. The separator keeps album and id apart: without it, album a1 in volume 2
    // and album a in volume 12 would both be a12.
    const QString key = rows.text(2) + u'\x1f' + QString::number(rows.integer(3));
    if (seen.contains(key)) continue;
    seen.insert(key);
    expected.push_back({rows.text(2), rows.text(0), rows.text(1), rows.integer(3)});
  }
  // The sort must be stable: albums that compare equal keep the order of the query, by album and
  // then by first track, and the view is expected to show the same.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Row& A, const Row& B) { return initial_letter_reference::Before(A.album, B.album); });
  // Guards against a draw or a reference query that yields too little, which would let the
  // comparison pass almost empty.
  ASSERT_GE(expected.size(), 50u);

  Frame().Reload();
  ASSERT_EQ(Model().Count(), int(expected.size()));
  for (int row = 0; row < Model().Count(); ++row) {
    // The display text is asked for before Entry() touches the row, so the model must give the
    // right album for a row whose entry has not been requested yet.
    EXPECT_EQ(Model().data(Model().index(row, 1), Qt::DisplayRole).toString(), expected[size_t(row)].album) << row;
    const TDBPictureItem& entry = Model().Entry(row);
    EXPECT_EQ(entry.Album, expected[size_t(row)].album) << row;
    EXPECT_EQ(entry.Library, expected[size_t(row)].library) << row;
    EXPECT_EQ(entry.Volume, expected[size_t(row)].volume) << row;
    EXPECT_EQ(entry.VolumeID, expected[size_t(row)].id) << row;
  }
}

// The album list, row for row, is what a DISTINCT over every track in album order gives:
// one row per album (case-blind) and volume, the album as the first track added there
// spells it, the rows by album and then by that first track, even where volumes were
// filled out of order. The reference walks the album index, in album and insertion order.
TEST_F(AlbumView, AlbumListIsTheDistinctAlbumsPerVolumeInAlbumAndAdditionOrder) {
  const qint64 other = module->AddVolume(module->AddAudioFileLibrary("M"), "W", 0);
  // This local array hides the fixture's counter of the same name within the test; Track() still
  // uses the counter for its file names.
  const struct {
    qint64 volume;
    const char* album;
  } tracks[] = {{other, "emile"}, {v2, "Emile"},  {v1, "EMILE"}, {v2, "emile"}, {v1, "émile"}, {other, "Émile"},
                {v2, "zoë"},      {v1, "ZOË"},    {v1, "zoe"},   {v2, ""},      {v1, ""},      {other, "b"},
                {v1, "B"},        {v2, "Ωmega"},  {v1, "ωMEGA"}, {other, "ΩMEGA"}, {v2, "ıi"},  {v1, "II"},
                {v2, "Straße"},   {v1, "STRASSE"}, {other, "STRAẞE"}, {v2, "アルバム 1"}, {v1, "アルバム 1"}};
  for (const auto& t : tracks) Track(t.volume, QString::fromUtf8(t.album), "A", 1);

  const auto reference = [&](const QString& Condition, const QVariantList& Values) {
    // INDEXED BY makes SQLite refuse the statement if it cannot use that index. Walking it gives
    // equal albums in the order they were inserted, so DISTINCT meets the first spelling first and
    // keeps that one.
    platform::Command command = module->Database().prepare(
        "SELECT DISTINCT tblCollections.DisplayName, tblAliases.DisplayName, tblDetail.album, tblDetail.alias_id "
        "FROM (tblCollections INNER JOIN tblAliases ON tblCollections.collection_id = tblAliases.collection_id) "
        "INNER JOIN tblDetail INDEXED BY IX_tblDetail_album ON tblAliases.alias_id = tblDetail.alias_id " +
        Condition + " ORDER BY tblDetail.album");
    for (qsizetype i = 0; i < Values.size(); ++i) command.bind(int(i + 1), Values[i]);
    QStringList rows;
    platform::RowSet r = command.query();
    while (r.next()) rows << QStringLiteral("%1|%2|%3|%4").arg(r.text(0), r.text(1), r.text(2)).arg(r.integer(3));
    return rows;
  };
  const auto listed = [&] {
    QStringList rows;
    for (const TDBAlbumItem& item : module->AlbumItems)
      rows << QStringLiteral("%1|%2|%3|%4").arg(item.Library, item.Volume, item.Album).arg(item.VolumeID);
    return rows;
  };
  module->LoadAlbumList();
  const QStringList all = reference({}, {});
  EXPECT_EQ(listed(), all);
  // V2 received Emile before emile, so its single row must show the earlier spelling.
  EXPECT_TRUE(all.contains(QStringLiteral("L|V2|Emile|%1").arg(v2))) << all.join('\n').toStdString();
  // 23 tracks were added and only Emile and emile in V2 fall together, which leaves 22 rows.
  EXPECT_EQ(all.size(), 22) << all.join('\n').toStdString();
  const TAlbumLocationFilter location{1, "L", ""};
  module->LoadAlbumList(location.Condition(), location.Values());
  EXPECT_EQ(listed(), reference("WHERE " + location.Condition(), location.Values()));
  // The filter on L drops the five rows of library M, so 22 becomes 17.
  EXPECT_EQ(listed().size(), 17);
}

TEST_F(AlbumView, RemovingAnAlbumTakesOnlyItsTracksOfTheVolumeAndInArtistModeOnlyThatArtists) {
  MakeLibrary();
  const QByteArray jpeg = PictureBytes("JPG");
  Picture(v1, "Mix", "Various Artists", jpeg);
  Picture(v1, "Both", "C", jpeg);
  const qint64 bothV2 = Picture(v2, "Both", "C", jpeg);
  // The cases run one after another on the same library, so their order counts. Removing A's
  // tracks leaves Mix with B's, and all three pictures stay. Removing Both in V1 takes its picture
  // and leaves two. Removing B's track empties Mix, so its picture goes as well and one is left.
  const struct Case {
    const char* what;
    bool artistMode;
    QString entry;  // the entry's title line
    QString volume;
    QString removed;       // condition on tblDetail of the tracks that go
    int picturesLeft;
  } cases[] = {
      {"artist mode: A's tracks of Mix", true, "A - Mix", "V1", "artist = 'A'", 3},
      {"album mode: Both in V1", false, "Both - C", "V1", "album = 'Both' AND alias_id = 1", 2},
      {"artist mode: the last of Mix", true, "B - Mix", "V1", "album = 'Mix'", 1},
  };
  Frame();
  for (const Case& c : cases) {
    // Both sets are read before the removal, since afterwards the condition would no longer find
    // the tracks that went.
    const std::set<qint64> before = TracksWhere("1"), removed = TracksWhere(c.removed);
    if (c.artistMode)
      frame->actDBEArtistView->trigger();
    else
      frame->actDBEAlbumView->trigger();
    int row = 0;
    // The bound is tested first, so no row past the end is read. EnsureInitialized fills the entry
    // before its title is built, and the volume is compared too because Both - C exists in V1 and
    // in V2.
    while (row < Model().Count() &&
           !(TDBEAlbumViewDelegate::DescriptionLines(frame->Mode(), false, Model().EnsureInitialized(row)).first() ==
                 c.entry &&
             Model().Entry(row).Volume == c.volume))
      ++row;
    ASSERT_LT(row, Model().Count()) << c.what;
    Focus(row);
    ASSERT_TRUE(frame->actRemoveAlbum->isEnabled()) << c.what;
    const int count = Model().Count();
    frame->actRemoveAlbum->trigger();
    EXPECT_EQ(Model().Count(), count - 1) << c.what;
    std::set<qint64> expected;
    // set_difference needs sorted input, which std::set provides.
    std::set_difference(before.begin(), before.end(), removed.begin(), removed.end(),
                        std::inserter(expected, expected.begin()));
    EXPECT_EQ(TracksWhere("1"), expected) << c.what;
    EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblPictures").toInt(), c.picturesLeft) << c.what;
  }
  // With a single row left, group_concat is just that row's id, so this also proves that the
  // surviving picture is the one of V2.
  EXPECT_EQ(module->Database().scalar("SELECT group_concat(Pic_ID) FROM tblPictures").toString(),
            QString::number(bothV2));
}

TEST_F(AlbumView, CachesOneEntryPerIdleTurnAndReportsItsProgress) {
  // The number is padded to two digits, Album 00 to Album 39, so the order by text is also the
  // order by number.
  for (int i = 0; i < 40; ++i) Track(v1, QStringLiteral("Album %1").arg(i, 2, 10, QChar('0')), "A", 60);
  Frame();
  // Set before Reload, which starts the timer only when caching is on.
  frame->CachingEnabled = true;
  frame->Reload();
  ASSERT_EQ(Model().Count(), 40);
  auto* timer = frame->findChild<QTimer*>("CachingTimer");
  ASSERT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 0);
  // A timer with interval 0 fires once the pending events are handled, so each call gives the
  // caching a turn. The limit of 200 lets the test fail instead of hanging if the caching never
  // finishes.
  for (int i = 0; i < 200 && !frame->CachingFinished(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(frame->CachingFinished());
  EXPECT_FALSE(timer->isActive()) << "the idle timer stops when every entry is read";
  // The whole list is compared, so one status text too many fails as well as one missing.
  EXPECT_EQ(main.statusTexts,
            QStringList({"Caching item 1 of 39", "Caching item 15 of 39", "Caching item 31 of 39", ""}));
  for (int row = 0; row < 40; ++row) EXPECT_TRUE(Model().Entry(row).Initialized) << row;

  // Caching off: only the painted entries are read; asking for sizes reads none.
  main.statusTexts.clear();
  frame->CachingEnabled = false;
  frame->Reload();
  EXPECT_FALSE(timer->isActive());
  QStyleOptionViewItem option;
  // A view asks for the size of rows that are not visible, so reading an entry here would load the
  // whole library at once. Entry 39 must still be unread after this loop.
  for (int row = 0; row < 40; ++row) frame->AlbumList->itemDelegate()->sizeHint(option, Model().index(row, 1));
  frame->resize(400, 300);
  frame->show();
  // grab() paints the widget into a pixmap at once, without waiting for paint events, and so reads
  // the entries of the visible rows only.
  frame->grab();
  EXPECT_TRUE(Model().Entry(0).Initialized);
  EXPECT_FALSE(Model().Entry(39).Initialized);
  EXPECT_TRUE(main.statusTexts.isEmpty());
}

TEST_F(AlbumView, TakesThePictureFromTheStoredBlobAndChoosesItExplicitly) {
  Track(v1, "Tall", "A", 1);
  Track(v1, "Broken", "A", 1);
  Track(v1, "Twice", "A", 1);
  Track(v2, "Twice", "A", 1);
  Track(v1, "None", "A", 1);
  Picture(v1, "Tall", "A", PictureBytes("JPG", QSize(50, 80)));
  const qint64 broken = Picture(v1, "Broken", "A", "not a picture");
  // The picture of the other volume is stored before the one of v1, so a lookup by album and
  // artist that ignored the volume could not satisfy both Twice cases.
  const qint64 otherVolume = Picture(v2, "Twice", "A", PictureBytes("PNG", QSize(10, 10)));
  const qint64 ownVolume = Picture(v1, "Twice", "A", PictureBytes("PNG", QSize(20, 20)));
  const struct Case {
    QString album;
    qint64 volume;
    qint64 pictureID;  // 0: any
    int thumbnailHeight;  // 0: none
    // The expected height follows the thumbnail only when that is tall: 80 gives 84, while 20, 10
    // and no thumbnail all give 68.
    int height;
  } cases[] = {
      {"Tall", v1, 0, 80, 84},
      {"Broken", v1, broken, 0, 68},
      {"Twice", v1, ownVolume, 20, 68},
      {"Twice", v2, otherVolume, 10, 68},
      {"None", v1, -1, 0, 68},
  };
  Frame().Reload();
  for (const Case& c : cases) {
    int row = 0;
    while (row < Model().Count() && !(Model().Entry(row).Album == c.album && Model().Entry(row).VolumeID == c.volume))
      ++row;
    ASSERT_LT(row, Model().Count()) << c.album.toStdString();
    // Focusing reads the picture and updates the commands, so the checks on both come after it.
    Focus(row);
    const TDBPictureItem& entry = Model().Entry(row);
    if (c.pictureID != 0) {
      EXPECT_EQ(entry.PictureID, c.pictureID) << c.album.toStdString();
    }
    EXPECT_EQ(entry.Thumbnail.isNull() ? 0 : entry.Thumbnail.height(), c.thumbnailHeight) << c.album.toStdString();
    EXPECT_EQ(entry.Height(), c.height) << c.album.toStdString();
    // A picture that does not decode still has its commands.
    EXPECT_EQ(frame->actRemoveDBPicture->isEnabled(), c.pictureID != -1) << c.album.toStdString();
    EXPECT_EQ(frame->actViewOriginal->isEnabled(), c.pictureID != -1) << c.album.toStdString();
  }
}

TEST_F(AlbumView, SetsAndRemovesAPictureAndOpensOnlyAnExistingOriginalImage) {
  Track(v1, "Album", "A", 1);
  const QString png = sandbox.path() + "/cover.png";
  // The name ends like a picture but the content is a shell script, so a check by extension alone
  // would let it through.
  const QString fake = sandbox.path() + "/cover2.png";
  {
    // Both files are closed at the end of this block, which writes out their buffers before the
    // view reads them.
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PictureBytes("PNG", QSize(30, 30)));
    QFile g(fake);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("#!/bin/sh\necho not a picture\n");
  }
  Frame().Reload();
  QStringList opened;
  // The hook replaces the real opening of a file and records the path, so the list shows exactly
  // what would have been opened.
  frame->OpenPicture = [&](const QString& Path) {
    opened << Path;
    return true;
  };
  Focus(0);
  EXPECT_FALSE(frame->actRemoveDBPicture->isEnabled());
  frame->ChoosePicture = [&] { return png; };
  frame->actAddDBPicture->trigger();
  EXPECT_GE(Model().Entry(0).PictureID, 0);
  EXPECT_FALSE(Model().Entry(0).Thumbnail.isNull());
  EXPECT_TRUE(frame->actViewOriginal->isEnabled());
  frame->actViewOriginal->trigger();
  EXPECT_EQ(opened, QStringList{png});

  // Replaced by a file that is no picture by content: refused by the store, and never opened.
  module->Database().execute("UPDATE tblPictures SET OriginalLocation = ?", {fake});
  // The stored path was changed behind the view's back. Using a remembered path would open the
  // first picture again, as that file still exists here, so the location must be read when the
  // command runs.
  frame->actViewOriginal->trigger();
  QFile::remove(png);
  module->Database().execute("UPDATE tblPictures SET OriginalLocation = ?", {png});
  // Now the path has a picture's name again but the file is gone. The list below still holds just
  // the one path from the first opening.
  frame->actViewOriginal->trigger();
  EXPECT_EQ(opened, QStringList{png});

  frame->actRemoveDBPicture->trigger();
  EXPECT_EQ(Model().Entry(0).PictureID, -1);
  EXPECT_TRUE(Model().Entry(0).Thumbnail.isNull());
  EXPECT_FALSE(frame->actRemoveDBPicture->isEnabled());
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblPictures").toInt(), 0);
}

TEST_F(AlbumView, TheFirstCharacterButtonsAndTheLocationFilterNarrowTheList) {
  for (const char* album : {"abba", "Abc", "(Live)", "", "\u00c9mile", "Zoo", "9 Lives", "\u00c5nna", "\u010ce\u0148\u011bk",
                            "Eagle", "\u00c6ther"})
    Track(v1, QString::fromUtf8(album), "Zed", 1);
  Track(v2, "Other", "Abe", 1);
  const qint64 cd = module->AddAudioCDLibrary("CD");
  Track(module->AddVolume(cd, "Disc", 0), "Disc Album", "Cid", 1);
  Frame().Reload();
  // In the order the view shows them: an accented initial is grouped and sorted with its
  // letter, whatever its case; letters that are no accented Latin letter stay under "@".
  const auto albums = [&] {
    QStringList list;
    for (int row = 0; row < Model().Count(); ++row) list << Model().Entry(row).Album;
    return list;
  };
  const QString Anna = QString::fromUtf8("\u00c5nna"), Cenek = QString::fromUtf8("\u010ce\u0148\u011bk"),
                Emile = QString::fromUtf8("\u00c9mile"), Aether = QString::fromUtf8("\u00c6ther");
  // The buttons are found by their id in the group, and a letter's id is its character code. Å
  // decomposes to A and a mark, so Ånna follows Abc. Æ has no such decomposition, so Æther stands
  // after Zoo and is listed under 110, not under A.
  const struct Case {
    int tag;
    QStringList albums;
  } cases[] = {
      {'A', {"abba", "Abc", Anna}},
      {'C', {Cenek}},
      {'E', {"Eagle", Emile}},
      {110, {"", "(Live)", Aether}},
      {109, {"9 Lives"}},
      {'Z', {"Zoo"}},
      {91, {"", "(Live)", "9 Lives", "abba", "Abc", Anna, Cenek, "Disc Album", "Eagle", Emile, "Other", "Zoo", Aether}},
  };
  for (const Case& c : cases) {
    frame->FilterButtons->button(c.tag)->click();
    EXPECT_EQ(albums(), c.albums) << c.tag;
  }
  // Artist mode keeps the pressed letter and applies it to the artist.
  frame->FilterButtons->button('A')->click();
  // Only Abe begins with A among the artists, so the one album left is Other, though that title
  // does not begin with A itself.
  frame->actDBEArtistView->trigger();
  EXPECT_EQ(albums(), QStringList{"Other"});
  // Clears the letter first, so that the location filter alone decides what is listed below.
  frame->FilterButtons->button(91)->click();
  frame->actDBEAlbumView->trigger();

  // Changing a combo box signals at once, so the dependent box and the list are already up to date
  // on the next line. The collection box is filled from the type and the volume box from the
  // collection, hence the order of the steps.
  frame->TypeComboBox->setCurrentIndex(2);
  EXPECT_TRUE(frame->SpecCollectionComboBox->isEnabled());
  EXPECT_EQ(albums(), QStringList{"Disc Album"});
  frame->TypeComboBox->setCurrentIndex(1);
  // One file library makes two items and its two volumes make three, so each box has one item
  // besides the names; index 1 is therefore the library L.
  EXPECT_EQ(frame->SpecCollectionComboBox->count(), 2);
  frame->SpecCollectionComboBox->setCurrentIndex(1);
  EXPECT_EQ(frame->SpecAliasComboBox->count(), 3);
  frame->SpecAliasComboBox->setCurrentText("V2");
  EXPECT_EQ(albums(), QStringList{"Other"});
  EXPECT_GE(explorer.summaryClears, 3);
}

}  // namespace

namespace {

TEST_F(AlbumView, ReportCommandOffersEveryEntryWithItsSummaryEvenWhenTheListHidesIt) {
  MakeLibrary();
  Frame().ShowSummary = false;
  frame->Reload();
  ASSERT_TRUE(frame->actReport->isEnabled());
  QStringList offered;
  QList<TAlbumReportItem> items;
  // The hook stands in for showing the dialog, which would wait for a user. The texts and items
  // are copied out here, while the dialog certainly exists.
  frame->RunReport = [&](QDialog& dialog) {
    auto* report = qobject_cast<TAlbumListReportBaseForm*>(&dialog);
    EXPECT_NE(report, nullptr);
    // Ends the hook early so that a dialog of another type is reported as a failure instead of
    // crashing the test.
    if (!report) return int(QDialog::Rejected);
    for (int i = 0; i < report->ItemsCheckListBox->count(); ++i) offered << report->ItemsCheckListBox->item(i)->text();
    items = report->Items();
    return int(QDialog::Accepted);
  };
  frame->actReport->trigger();
  ASSERT_EQ(offered.size(), Model().Count());
  EXPECT_TRUE(offered.contains("Various Artists Mix")) << offered.join('\n').toStdString();
  const auto mix = std::find_if(items.begin(), items.end(), [](const TAlbumReportItem& i) { return i.Album == "Mix"; });
  // Stops before the iterator is dereferenced if no entry was found.
  ASSERT_NE(mix, items.end());
  EXPECT_EQ(mix->TrackCount, 3);
  // The sum of 100, 200 and 60 seconds, though the list was loaded without its summary.
  EXPECT_EQ(mix->TotalLength, 360);
}

}  // namespace

namespace {

// Adds the general data module to the recording main form for the test that expects the progress
// window. The module is a member, so it lives exactly as long as this form.
class ProgressMainForm : public StatusMainForm {
 public:
  TGeneralDataModule general;
  TGeneralDataModule* GetGeneralDataModule() override { return &general; }
};

TEST_F(AlbumView, ReportReadsTheEntriesUnderTheProgressWindowWithTheCachingPaused) {
  for (int i = 0; i < 40; ++i) Track(v1, QStringLiteral("Album %1").arg(i, 2, 10, QChar('0')), "A", 60);
  ProgressMainForm progressMain;
  // Built here rather than by Frame(), which would hand over the fixture's own main form.
  frame = std::make_unique<TDBEAlbumViewFrame>(nullptr, &explorer, &progressMain, module.get());
  frame->CachingEnabled = true;
  frame->Reload();
  auto* timer = frame->findChild<QTimer*>("CachingTimer");
  ASSERT_TRUE(timer->isActive());

  // Whenever the program handles its events while the report reads the entries, a timer due
  // at every turn notes the progress window and whether the list's caching went on.
  QSet<QString> headers;
  int turns = 0, cachedWhileReading = 0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++turns;
    if (ProgressFormEx) headers.insert(ProgressFormEx->HeaderLabel->text());
    // Each turn adds the number of entries that are marked as read, and the total must stay 0. One
    // entry cached during one turn is enough to fail, and so is a report that fills the list's
    // entries instead of reading into its own.
    for (int row = 0; row < Model().Count(); ++row) cachedWhileReading += Model().Entry(row).Initialized;
  });
  // Starts as true, and the count below as 0, so the test fails if the hook is never called.
  bool cachingDuringReport = true;
  int offered = 0;
  frame->RunReport = [&](QDialog& dialog) {
    // Stopped first, so that only turns taken while the entries are read are counted.
    watch.stop();
    cachingDuringReport = timer->isActive();
    offered = qobject_cast<TAlbumListReportBaseForm*>(&dialog)->ItemsCheckListBox->count();
    EXPECT_EQ(ProgressFormEx, nullptr) << "the progress window is closed before the report shows";
    return int(QDialog::Rejected);
  };
  // Started right before the command, with no events handled in between, so the list's own caching
  // has had no turn yet and every entry is still unread.
  watch.start();
  frame->actReport->trigger();
  EXPECT_EQ(offered, 40);
  EXPECT_GE(turns, 3) << "events are handled while the entries are read";
  // Comparing the set demands that the window was seen at least once and that it showed no other
  // heading.
  EXPECT_EQ(headers, QSet<QString>{"Caching information"});
  EXPECT_FALSE(cachingDuringReport);
  EXPECT_EQ(cachedWhileReading, 0) << "the list's own caching read entries behind the report";
  EXPECT_TRUE(timer->isActive()) << "the caching goes on after the report";
  frame.reset();  // before the main form it knows
}

}  // namespace
