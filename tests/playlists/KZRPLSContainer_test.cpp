// The playlist list model on a stored playlist of the real standard database: lazy rows,
// the background reader's progress, deletes and removals around the playing row, sorts,
// moves and shuffles, each checked against what python's sqlite3 reads from the database
// file afterwards, and a seeded random run that keeps rows, items and indexes in step.
#include <QDir>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <random>

#include "core/IdleTasks.h"
#include "core/standard_database_fixture.h"
#include "core/list_fixture.h"
#include "playlists/KZRPLSContainer.h"
#include "playback/PlaylistClassUnit.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"
#include "support/sound_fixture.h"

namespace {

class StatusMainForm : public FakeMainForm {
 public:
  QStringList statuses;  // texts of status panel 1, in order
  void SetStatusText(const QString& Text, int Panel) override {
    if (Panel == 1) statuses << Text;
  }
};

// Stands for the view: every change of the playlist writes its row at once.
class RowWriter : public IPlaylistViewCallbacks {
 public:
  // SetUp fills in module and id before the list is given this object; RefreshPlaylistEntry uses
  // both unchecked.
  TStandardDatabaseDataModule* module = nullptr;
  qint32 id = -1;
  // Tests compare this before and after a command, to see that the command itself wrote the row.
  int writes = 0;
  void ClearCurrentItem() override {}
  void LoadSelectedPlaylist() override {}
  void SelectPlaylistInMainWindow() override {}
  void RefreshPlaylistEntry() override {
    ++writes;
    module->SavePlaylist(id);
  }
};


// Joins a real data module, a stored playlist, a tree and the list model under test. Tests change
// the list through its commands, then compare rows(), items() and stored(), which must name the
// same files in the same order.
class PlaylistModel : public StandardDatabase {
 protected:
  QTemporaryDir dir;
  StatusMainForm main;
  RowWriter writer;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  std::unique_ptr<QTreeView> tree;
  std::unique_ptr<TKZRPLSContainer> list;
  TPlaylistEx* playlist = nullptr;

  void SetUp() override {
    StandardDatabase::SetUp();
    importShippedSettings();
    module = Start({}, &main);
    // The module is started with the address of main, so main can learn of the module only
    // afterwards.
    main.standardDataModule = module.get();
    writer.module = module.get();
    writer.id = module->InsertPlaylist("Test", "", "");
    playlist = module->FindPlaylist(writer.id);
    tree = std::make_unique<QTreeView>();
    tree->setObjectName("PlaylistExplorerContentsListView");
    list = std::make_unique<TKZRPLSContainer>(nullptr, tree.get(), true, true, &main, &writer);
  }
  void TearDown() override {
    // The list goes first: it was given the bare tree pointer and works on a playlist found
    // through the module.
    list.reset();
    tree.reset();
    module.reset();
  }

  // A real audio file (available) or only a name (missing).
  QString file(const QString& name, bool exists = true) {
    const QString path = dir.filePath(name);
    if (exists) writeFile(path, readFileBytes(SoundFixture("tone.mp3")));
    return path;
  }
  void load(const QStringList& files, int mode = 1) {
    // Each item gets a length of 7 seconds, which a row shows as "00:07" without its file being
    // read.
    for (const QString& f : files) playlist->Add(f, 7);
    // The mode is set before the rows are loaded: 0 leaves the tags to the idle reader, 1 shows
    // only what the item holds, and 2 reads the file when the row is first filled.
    list->SetReadTagsMode(mode);
    list->SetPlaylist(playlist);
    list->ClearList();
    list->LoadPlaylist();
  }
  void select(const std::vector<int>& rows) {
    QItemSelection selection;
    for (int r : rows) selection.select(list->Model()->index(r, 0), list->Model()->index(r, 0));
    list->Selection()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate makes the first row current without touching the selection set just above. With no
    // rows given, the call only clears the selection.
    if (!rows.empty())
      list->Selection()->setCurrentIndex(list->Model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
  }
  QStringList rows() {
    return column(*list, [](const TKZRNodeData& d) { return d.FullPath(); });
  }
  // Remove Unavailable, run to its end (it looks at the files on another thread): the
  // files it removed.
  QStringList removeUnavailable() {
    QStringList removed;
    bool ended = false;
    // Connected before the command starts, so its end cannot be missed.
    const QMetaObject::Connection heard =
        QObject::connect(list.get(), &TKZRPLSContainer::UnavailableRemoved, [&](const QStringList& files, bool applied) {
          EXPECT_TRUE(applied);
          removed = files;
          ended = true;
        });
    list->RemoveUnavailable();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, kEventCeilingMs)) << "Remove Unavailable never ended";
    // The lambda writes to locals of this call, so it must be gone before they are; a later run
    // would otherwise write into dead variables.
    QObject::disconnect(heard);
    return removed;
  }
  QStringList items() const {
    QStringList out;
    for (int i = 0; i < playlist->GetCount(); ++i) out << playlist->GetItem(i)->FileName;
    return out;
  }
  // The stored playlist python's sqlite3 reads from the database file, as names.
  QStringList stored() { return StoredPlaylistFiles(writer.id); }
  // Rows show the items in list order; row = position = item index = the item's Index.
  void expectInStep(const char* where) {
    // A failed ASSERT leaves only this function. A caller that must not go on with a broken list
    // has to ask HasFatalFailure itself.
    ASSERT_EQ(list->GetCount(), playlist->GetCount()) << where;
    for (int r = 0; r < list->GetCount(); ++r) {
      TKZRNode* n = list->Model()->Node(r);
      ASSERT_EQ(n->Row, r) << where;
      ASSERT_EQ(n->Index, r) << where << " row " << r;
      ASSERT_EQ(playlist->GetItem(r)->Index, r) << where << " row " << r;
      ASSERT_EQ(n->Data.FullPath(), playlist->GetItem(r)->FileName) << where << " row " << r;
    }
  }
  void runIdle() {
    // The cap keeps a task that never finishes from hanging the test; the caller's check on Has
    // then fails instead.
    for (int i = 0; i < 100000 && TIdleTasks::Instance().Has(list.get()); ++i) TIdleTasks::Instance().Tick();
  }
};

TEST_F(PlaylistModel, LoadingSetsTheRowCountAndRowsAreFilledWhenAskedFor) {
  load({file("a.mp3"), file("gone.mp3", false)});
  ASSERT_EQ(list->GetCount(), 2);
  // RawNode looks at a row without filling it, while Node and data() fill it on the way. A check
  // for an empty row must therefore use RawNode.
  EXPECT_FALSE(list->Model()->RawNode(0)->Initialized);
  EXPECT_FALSE(list->Model()->RawNode(1)->Initialized);
  // Mode 1: a shown row has its item's name and length, not yet its tags.
  EXPECT_EQ(list->Model()->data(list->Model()->index(1, 0), Qt::DisplayRole).toString(), "N/A");
  TKZRNode* missing = list->Model()->RawNode(1);
  EXPECT_TRUE(missing->Initialized);
  EXPECT_FALSE(missing->Data.Available);
  EXPECT_FALSE(missing->Data.TagsRead);
  EXPECT_EQ(missing->Data.LengthText, "00:07");
  EXPECT_FALSE(list->Model()->RawNode(0)->Initialized) << "a row nobody asked for stays empty";
  // Mode 2 reads a row's file when it is first filled.
  list->SetReadTagsMode(2);
  list->LoadPlaylist();
  // Asking through Node is what fills the row here, and in mode 2 that includes reading the tags.
  TKZRNode* first = list->Model()->Node(0);
  EXPECT_TRUE(first->Data.TagsRead);
  EXPECT_TRUE(first->Data.Available);
  EXPECT_GT(first->Data.Bitrate, 0);
}

TEST_F(PlaylistModel, TheBackgroundReaderReportsEverySixteenthItemThenEmptiesThePanel) {
  QStringList files;
  // Every tenth file is real and the other ninety are missing, so the reader has to get through
  // both kinds.
  for (int i = 0; i < 100; ++i) files << file(QStringLiteral("missing%1.mp3").arg(i), i % 10 == 0);
  load(files, 0);
  EXPECT_TRUE(TIdleTasks::Instance().Has(list.get()));
  runIdle();
  // After item 1 the numbers go 15, 31 and on in steps of 16 up to 95. The next would be 111, past
  // the 100 items, so only the empty text that clears the panel follows.
  QStringList expected;
  for (int at : {1, 15, 31, 47, 63, 79, 95}) expected << QStringLiteral("Caching item %1 of 100").arg(at);
  expected << QString();
  EXPECT_EQ(main.statuses, expected);
  EXPECT_TRUE(list->AllCached());
  // Missing files count as read too, or the reader would never be done with them.
  for (int r = 0; r < 100; ++r) EXPECT_TRUE(list->Model()->Node(r)->Data.TagsRead) << r;
  EXPECT_FALSE(TIdleTasks::Instance().Has(list.get()));
}

TEST_F(PlaylistModel, CommandsKeepRowsItemsAndTheStoredContentsInStep) {
  const QStringList f{file("0.mp3"), file("1.mp3"), file("2.mp3", false), file("3.mp3"), file("4.mp3")};
  struct Step {
    const char* name;
    std::function<void()> run;
    QStringList expected;  // rows, items and the stored Contents
    int playing;           // the playing row afterwards, -1 none
  };
  const int filename = [&] { return list->Model()->ColumnOf("Filename"); }();
  // The steps run in order on one list, each starting from what the last one left. The playing
  // song is followed by its row: 3.mp3 starts at row 3, is at row 1 once two rows above it are
  // deleted, and at row 0 after the next delete.
  const Step steps[] = {
      {"delete rows 1 and 2 while 3 plays",
       [&] {
         list->Model()->SetCurrent(list->Model()->Node(3));
         select({1, 2});
         list->DeleteSelected();
       },
       {f[0], f[3], f[4]}, 1},
      {"delete row 0 afterwards", [&] { select({0}); list->DeleteSelected(); }, {f[3], f[4]}, 0},
      {"add two files, then the row is written as the view does after adding",
       [&] {
         // The step writes the row itself after adding, in the place of the view, so the stored
         // contents and the write count are right when they are checked.
         list->AddFile(f[1]);
         list->AddFile(f[2]);
         writer.RefreshPlaylistEntry();
       },
       {f[3], f[4], f[1], f[2]}, 0},
      {"sort by file name", [&] { list->HeaderClick(filename); }, {f[1], f[2], f[3], f[4]}, 2},
      {"sort again: descending", [&] { list->HeaderClick(filename); }, {f[4], f[3], f[2], f[1]}, 1},
      {"move rows 2 and 3 up", [&] { select({2, 3}); list->MoveSelection(1); }, {f[4], f[2], f[1], f[3]}, 3},
      {"remap the selected rows to another folder",
       [&] {
         select({0, 3});
         list->RemapSelectedPaths(dir.filePath("moved"));
       },
       {dir.filePath("moved/4.mp3"), f[2], f[1], dir.filePath("moved/3.mp3")}, 3},
      {"remap the first selected row to a file",
       [&] {
         select({0});
         list->RemapFirstSelected(f[4]);
       },
       {f[4], f[2], f[1], dir.filePath("moved/3.mp3")}, 3},
      {"remove unavailable while one plays",
       [&] {
         // Row 1 now holds 2.mp3, which is missing. The playing row is removed with the others, so
         // no row is current from here on, hence -1 in the remaining steps.
         list->Model()->SetCurrent(list->Model()->Node(1));
         removeUnavailable();
       },
       {f[4], f[1]}, -1},
      // One file renamed or deleted, told to the list by its path alone.
      {"a file renamed or moved by a command", [&] { list->RenameItem(f[1], dir.filePath("moved/1b.mp3")); },
       {f[4], dir.filePath("moved/1b.mp3")}, -1},
      {"a file deleted by a command", [&] { list->DeleteItem(f[4]); }, {dir.filePath("moved/1b.mp3")}, -1},
  };
  load(f);
  for (const Step& s : steps) {
    // Taken before the step, so that writes made by earlier steps cannot pass for this one's.
    const int writes = writer.writes;
    s.run();
    expectInStep(s.name);
    EXPECT_EQ(rows(), s.expected) << s.name;
    EXPECT_EQ(items(), s.expected) << s.name;
    EXPECT_EQ(stored(), s.expected) << s.name << ": read by sqlite3 without a shut-down";
    EXPECT_EQ(list->Current() ? list->Current()->Row : -1, s.playing) << s.name;
    EXPECT_GT(writer.writes, writes) << s.name << " wrote the row";
  }
}

TEST_F(PlaylistModel, RemovingUnavailableRowsWhileAnAvailableOnePlaysKeepsItPlaying) {
  const QStringList f{file("gone1.mp3", false), file("a.mp3"), file("gone2.mp3", false), file("b.mp3")};
  load(f);
  // Two missing rows stand above row 3, so the playing row must end at 3 - 2 = 1.
  list->Model()->SetCurrent(list->Model()->Node(3));
  EXPECT_EQ(removeUnavailable(), (QStringList{f[0], f[2]}));
  expectInStep("remove");
  EXPECT_EQ(rows(), (QStringList{f[1], f[3]}));
  ASSERT_NE(list->Current(), nullptr);
  EXPECT_EQ(list->Current()->Row, 1);
  EXPECT_EQ(list->GetCurrentIndex(), 1);
}

TEST_F(PlaylistModel, ASeededRandomRunKeepsRowPositionAndIndexEqual) {
  // The standard fixes the numbers mt19937 gives for a seed, and taking them with % instead of a
  // library distribution keeps the run the same everywhere. A failing step number can thus be
  // reached again.
  std::mt19937 random(20261215);
  QRandomGenerator shuffle(7);
  QStringList pool;
  // Names run from s00 to s11, padded so that sorting by text is also sorting by number. Every
  // third file, from s00 on, is missing, which gives removeUnavailable something to remove.
  for (int i = 0; i < 12; ++i) pool << file(QStringLiteral("s%1.mp3").arg(i, 2, 10, QLatin1Char('0')), i % 3 != 0);
  load(pool.mid(0, 6));
  const int filename = list->Model()->ColumnOf("Filename");
  const int length = list->Model()->ColumnOf("Length");
  for (int step = 0; step < 300; ++step) {
    const int count = list->GetCount();
    // The max avoids a division by zero on an empty list. The row 0 it would then give does not
    // exist, so the cases that use anyRow first check count.
    const auto anyRow = [&] { return int(random() % std::uint32_t(std::max(count, 1))); };
    switch (random() % 6) {
      case 0:
        // The same file can be added more than once, so a path does not identify a row; only the
        // position does.
        list->AddFile(pool[int(random() % std::uint32_t(pool.size()))]);
        break;
      case 1:
        if (count) {
          // Rows may repeat here, so the selection can be smaller than the number of rows drawn.
          select({anyRow(), anyRow()});
          // Half of the deletes first make a row current, and it may be one of those about to go.
          if (random() % 2) list->Model()->SetCurrent(list->Model()->Node(anyRow()));
          list->DeleteSelected();
        }
        break;
      case 2:
        if (count) {
          select({anyRow(), anyRow(), anyRow()});
          // The target is any row, also one inside the selection being moved.
          list->MoveSelection(anyRow());
        }
        break;
      case 3:
        list->HeaderClick(random() % 2 ? filename : length);
        break;
      case 4:
        list->Randomize(shuffle);
        break;
      default:
        removeUnavailable();
        break;
    }
    expectInStep(QStringLiteral("step %1").arg(step).toUtf8().constData());
    // Stops at the first step that breaks the list, since later steps would only report the same
    // damage again.
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(stored(), items());
}

}  // namespace
