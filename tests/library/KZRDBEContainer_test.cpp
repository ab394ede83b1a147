// The library's result list filled from real rows.
#include <QDir>
#include <QFile>

#include "core/KZRColumns.h"
#include "library/KZRDBEContainer.h"
#include "core/library_fixture.h"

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
  }
  qint64 Row(const QString& folder, const QString& name, int itemType, int mixmaster = 0) {
    module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename, ItemType, mixmaster, album, "
                               "frequency, songlength, file_timestamp) VALUES (?, ?, ?, ?, ?, 'Al', 44100, 75, ?)",
                               {volume, folder, name, itemType, mixmaster, (qint64(2020 - 1980) << 25) | (3 << 21) | (4 << 16)});
    return module->Database().lastInsertId();
  }
  void Touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }
  bool Load() { return list->LoadRows(module->Database(), TKZRDBEContainer::StandardRowQuery(), {}, removable); }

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

// A long list can be cancelled while its rows are read, before any file is looked for.
TEST_F(ResultList, CancelWhileTheRowsAreReadEmptiesTheList) {
  platform::Transaction t(module->Database());
  for (size_t i = 0; i < TKZRDBEContainer::CancelEveryRows + 10; ++i) Row(music, QStringLiteral("f%1.ogg").arg(i), 6);
  t.commit();
  int started = 0, reports = 0, asked = 0;
  list->OnStartProgress = [&](int, int, const QString&) { ++started; };
  list->OnProgress = [&](int, const QString&) { ++reports; };
  list->OnQueryCancel = [&] {
    ++asked;
    return true;
  };
  EXPECT_FALSE(Load());
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(reports, 0);
  list->OnQueryCancel = [] { return false; };
  ASSERT_TRUE(Load());
  EXPECT_EQ(list->GetCount(), int(TKZRDBEContainer::CancelEveryRows) + 10);
  EXPECT_EQ(started, 1);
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
