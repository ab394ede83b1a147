// Long writes of the stored playlists' rows go to the row writer's thread: what reads the file
// through the module afterwards finds them written, a whole new order keeps every row (its
// id) and changes its key alone, a change of a few entries is still written at once on the
// window's thread; a write the row writer could not commit is said once, and its playlist's
// rows are written whole by the next write; and the module ends only once what it handed on
// is written, with the exit's write or without it. Python's sqlite3 reads what is stored.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"
#include "playback/PlaylistClassUnit.h"
#include "standard_database_fixture.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"
#include "support/row_writer_gate.h"
#include "support/stored_playlists.h"

namespace {

// The playlist's entries as its rows hold them, read through the module.
QStringList RowsOf(TStandardDatabaseDataModule& Module, qint32 ID) {
  QStringList names;
  platform::RowSet rows = Module.Database().query(
      QStringLiteral("SELECT FileName FROM tblPlaylistEntries WHERE playlist_id = ? ORDER BY OrderKey"), {ID});
  while (rows.next()) names << rows.text(0);
  return names;
}

// The places of a playlist of Count entries turned round.
std::vector<int> Backwards(int Count) {
  std::vector<int> order(static_cast<size_t>(Count));
  std::iota(order.rbegin(), order.rend(), 0);
  return order;
}

// Every write goes to the row writer while it lives, however few rows it changes.
class EveryWriteAside {
 public:
  EveryWriteAside() : saved_(TStandardDatabaseDataModule::RowsWrittenInPlace) {
    TStandardDatabaseDataModule::RowsWrittenInPlace = -1;
  }
  ~EveryWriteAside() { TStandardDatabaseDataModule::RowsWrittenInPlace = saved_; }

 private:
  const qint64 saved_;
};

// A long playlist stored, then turned round as a sort turns it (its items moved), then one
// entry changed: the first two are written by the row writer, and read through the module
// right after they are handed on, they are there; the new order keeps every row's id; the
// change of one entry writes its one row at once on the window's connection. The next start
// holds all of it.
TEST_F(StandardDatabase, ALongWriteIsWrittenAsideAndWhatReadsAfterItFindsIt) {
  const QStringList files = LongPlaylistFiles(QStringLiteral("/music/a long folder"));
  auto m = Start();
  const qint32 id = m->InsertPlaylist("Long", {}, {});
  TPlaylistEx* p = m->FindPlaylist(id);
  for (const QString& file : files) p->Add(file, 1);
  ASSERT_GT(qint64(files.size()), TStandardDatabaseDataModule::RowsWrittenInPlace);
  const qint64 aside = m->PlaylistStoreWork().RowBatchesWrittenAside;

  ASSERT_TRUE(m->SavePlaylist(id));
  EXPECT_EQ(RowsOf(*m, id), files);
  EXPECT_EQ(m->PlaylistStoreWork().RowBatchesWrittenAside, aside + 1) << "written by the row writer";

  const QString ids = QStringLiteral(
      "SELECT group_concat(entry_id) FROM (SELECT entry_id FROM tblPlaylistEntries WHERE playlist_id = ? ORDER BY entry_id)");
  const QString idsBefore = m->Database().scalar(ids, {id}).toString();
  ASSERT_TRUE(p->Reorder(0, Backwards(p->GetCount())));
  ASSERT_TRUE(m->SavePlaylist(id));
  QStringList backwards = files;
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(RowsOf(*m, id), backwards);
  EXPECT_EQ(m->Database().scalar(ids, {id}).toString(), idsBefore) << "the rows keep their ids";
  EXPECT_EQ(m->PlaylistStoreWork().RowBatchesWrittenAside, aside + 2);

  RowsWritten written(m->Database());
  TPlaylistItemEx* fifth = p->GetItem(5);
  p->ChangingItem(fifth);
  fifth->Length = 7;
  ASSERT_TRUE(m->SavePlaylist(id));
  EXPECT_EQ(written.Take(), 1) << "rows written on the window's connection";
  EXPECT_EQ(m->PlaylistStoreWork().RowBatchesWrittenAside, aside + 2);

  m.reset();
  m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), backwards);
  EXPECT_EQ(m->FindPlaylist(id)->GetItem(5)->Length, 7);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// The file refuses the rows of a playlist (a trigger standing in for a full disk) while three
// writes of it are handed to the row writer: an entry added, another, the first removed.
// Each counts as handed on; the first fails, the two made after it are dropped with it, and
// the user hears it once, by the playlist's name. The rows hold what they held before. Once
// the file takes rows again, the next write stores the playlist whole, and the next start
// holds it.
TEST_F(StandardDatabase, AWriteTheRowWriterCouldNotCommitIsSaidOnceAndWrittenWholeByTheNext) {
  const EveryWriteAside aside;
  auto m = Start();
  const qint32 id = m->InsertPlaylist("Mix", {}, {});
  TPlaylistEx* p = m->FindPlaylist(id);
  for (const char* file : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) p->Add(file, 1);
  ASSERT_TRUE(m->SavePlaylist(id));
  ASSERT_EQ(RowsOf(*m, id), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
  m->Database().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblPlaylistEntries WHEN "
                                       "NEW.playlist_id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(id));

  p->Add("/m/d.mp3", 1);
  EXPECT_TRUE(m->SavePlaylist(id));
  p->Add("/m/e.mp3", 1);
  EXPECT_TRUE(m->SavePlaylist(id));
  p->DeleteByIndex(0);
  p->Renumber(-1);
  EXPECT_TRUE(m->SavePlaylist(id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty() && !m->PlaylistRowsWait(); }, kEventCeilingMs));
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("\"Mix\" could not be saved"))) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("refused"))) << dialogs.shown[0].toStdString();
  EXPECT_EQ(StoredPlaylistFiles(id), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));

  m->Database().execute(QStringLiteral("DROP TRIGGER refuse"));
  p->Add("/m/f.mp3", 1);
  ASSERT_TRUE(m->SavePlaylist(id));
  const QStringList expected{"/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3", "/m/f.mp3"};
  EXPECT_EQ(RowsOf(*m, id), expected);
  EXPECT_EQ(PlaylistFileNames(*p), expected);
  m.reset();
  EXPECT_EQ(dialogs.shown.size(), 1);
  m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), expected);
}

// Many writes handed to the row writer one after the other, none waited for: entries added,
// removed and changed, a stretch turned round, the whole playlist put in a new order. The
// rows hold the playlist as it is after the last of them, lengths and all, and so does the
// next start.
TEST_F(StandardDatabase, WritesHandedOnOneAfterTheOtherAreWrittenInTheirOrder) {
  const EveryWriteAside aside;
  auto m = Start();
  const qint32 id = m->InsertPlaylist("Edited", {}, {});
  TPlaylistEx* p = m->FindPlaylist(id);
  for (int i = 0; i < 200; ++i) p->Add(QStringLiteral("/m/%1.mp3").arg(i), i);
  ASSERT_TRUE(m->SavePlaylist(id));
  std::mt19937 random(7);
  const auto at = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const qint64 before = m->PlaylistStoreWork().RowBatchesWrittenAside;
  for (int e = 0; e < 300; ++e) {
    const int count = p->GetCount();
    switch (at(5)) {
      case 0:
        p->Add(QStringLiteral("/m/new %1.mp3").arg(e), e);
        break;
      case 1:
        p->DeleteByIndex(at(count));
        p->Renumber(-1);
        break;
      case 2: {
        TPlaylistItemEx* item = p->GetItem(at(count));
        p->ChangingItem(item);
        item->Length = 1000 + e;
        break;
      }
      case 3: {
        const int from = at(count), length = std::min(count - from, 1 + at(6));
        std::vector<int> order(static_cast<size_t>(length));
        std::iota(order.rbegin(), order.rend(), from);
        ASSERT_TRUE(p->Reorder(from, order));
        break;
      }
      default: {
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        ASSERT_TRUE(p->Reorder(0, order));
      }
    }
    ASSERT_TRUE(m->SavePlaylist(id)) << "edit " << e;
  }
  const QStringList files = PlaylistFileNames(*p);
  QList<int> lengths;
  for (int i = 0; i < p->GetCount(); ++i) lengths << p->GetItem(i)->Length;
  const auto storedLengths = [this, id] {
    QList<int> stored;
    for (const QJsonValue& entry : ReadStoredPlaylist(DatabasePath(), id)["entries"].toArray())
      stored << entry.toArray()[1].toInt();
    return stored;
  };
  EXPECT_EQ(RowsOf(*m, id), files);
  EXPECT_EQ(storedLengths(), lengths);
  EXPECT_GE(m->PlaylistStoreWork().RowBatchesWrittenAside - before, 250) << "written by the row writer";
  m.reset();
  m = Start();
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), files);
  EXPECT_EQ(storedLengths(), lengths);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// Playlists an older build kept in their texts alone are taken into the store at the start,
// and written before the start ends, on its own thread, even where every write of the session
// goes to the row writer: another program that reads the file next (python's sqlite3 here)
// finds their rows. A batch handed to the writer would stay held in it.
TEST_F(StandardDatabase, PlaylistsTakenIntoTheStoreAtTheStartAreWrittenBeforeItEnds) {
  const EveryWriteAside aside;
  const QStringList files{"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"};
  qint32 id = 0;
  {
    auto m = Start();
    id = m->InsertPlaylist("Older", {}, {});
    for (const QString& file : files) m->FindPlaylist(id)->Add(file, 4);
    m->SavePlaylists();  // the exit: the texts hold the playlist
  }
  AsBeforeThePlaylistStore();

  RowWriterGate gate(1);
  rowStep = std::ref(gate);
  auto m = Start();
  const auto letGo = qScopeGuard([&] {
    gate.Release();
    m.reset();
    rowStep = nullptr;
  });
  EXPECT_FALSE(m->PlaylistRowsWait()) << "handed to the row writer";
  EXPECT_EQ(m->PlaylistStoreWork().RowBatchesWrittenAside, 0);
  const QJsonObject stored = ReadStoredPlaylist(DatabasePath(), id);
  EXPECT_EQ(stored["source"].toString(), "entries");
  EXPECT_EQ(StoredFileNames(stored), files);
  EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), files);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// The row writer is held inside the write of a long playlist while a new order of it and a
// change of one entry are handed on behind it; it is let go as the module ends, through the
// exit's write or without it: everything handed on is written before the module is gone.
TEST_F(StandardDatabase, WhatTheRowWriterWasHandedIsWrittenBeforeTheModuleEnds) {
  const QStringList files = LongPlaylistFiles(QStringLiteral("/music/a long folder"));
  QStringList expected = files;
  std::reverse(expected.begin(), expected.end());
  const struct {
    const char* what;
    bool exitWrite;
  } cases[] = {{"through the exit's write", true}, {"without the exit's write", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RowWriterGate gate(1);
    rowStep = std::ref(gate);
    auto m = Start();
    // Let go before the module ends, however the test ends: its end waits for the writer.
    const auto letGo = qScopeGuard([&gate] { gate.Release(); });
    const qint32 id = m->InsertPlaylist(QString::fromLatin1(c.what).left(20), {}, {});
    TPlaylistEx* p = m->FindPlaylist(id);
    for (const QString& file : files) p->Add(file, 1);
    ASSERT_TRUE(m->SavePlaylist(id));
    ASSERT_TRUE(gate.WaitHeld());
    ASSERT_TRUE(p->Reorder(0, Backwards(p->GetCount())));
    ASSERT_TRUE(m->SavePlaylist(id));
    TPlaylistItemEx* first = p->GetItem(0);
    p->ChangingItem(first);
    first->Length = 9;
    ASSERT_TRUE(m->SavePlaylist(id));
    ASSERT_TRUE(m->PlaylistRowsWait());
    gate.Release();
    if (c.exitWrite) m->SavePlaylists();
    m.reset();
    rowStep = nullptr;

    EXPECT_EQ(StoredPlaylistFiles(id), expected);
    m = Start();
    EXPECT_EQ(PlaylistFileNames(*m->FindPlaylist(id)), expected);
    EXPECT_EQ(m->FindPlaylist(id)->GetItem(0)->Length, 9);
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

}  // namespace
