// The playlists' row writer: batches written on its own thread, in the order they came, each
// whole or not at all; a batch that fails drops those made after it until the failure is
// taken; and the writer ends only once everything queued is written. A gate holds the writer
// inside a batch until the test lets it go, so the order of events is fixed, never a time.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "core/PlaylistRowWriter.h"
#include "platform/database.h"
#include "support/qstring_print.h"
#include "support/row_writer_gate.h"

namespace {

class PlaylistRowWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("rows.db"));
    platform::Connection db(path, platform::Connection::Mode::CreateNew);
    db.execute(QStringLiteral("CREATE TABLE Rows (Batch INTEGER, N INTEGER)"));
  }

  // A batch of playlist Playlist inserting (Number, 1), (Number, 2), ... Rows rows, a step
  // each, then failing when Fails.
  static TPlaylistWriteBatch Batch(int Number, int Rows, qint32 Playlist, bool Fails = false) {
    TPlaylistWriteBatch batch;
    batch.Playlists = {Playlist};
    for (int n = 1; n <= Rows; ++n)
      batch.Steps.push_back([Number, n](platform::Connection& Db) {
        Db.execute(QStringLiteral("INSERT INTO Rows VALUES (?, ?)"), {Number, n});
      });
    if (Fails)
      batch.Steps.push_back([](platform::Connection& Db) { Db.execute(QStringLiteral("INSERT INTO Nowhere VALUES (1)")); });
    batch.Rows = Rows;
    return batch;
  }

  // The rows written, as "batch.n" in the order of their insertion.
  QStringList Written() const {
    platform::Connection db(path, platform::Connection::Mode::ReadExisting);
    QStringList rows;
    platform::RowSet read = db.query(QStringLiteral("SELECT Batch, N FROM Rows ORDER BY rowid"));
    while (read.next()) rows << QStringLiteral("%1.%2").arg(read.integer(0)).arg(read.integer(1));
    return rows;
  }

  QTemporaryDir dir;
  QString path;
};

// Four batches queued while the writer is held inside the first: the first is committed
// whole; the second fails and is rolled back; the third, made before its failure was known,
// is dropped with it; once the failure is taken, the fourth is written.
TEST_F(PlaylistRowWriter, AFailedBatchIsRolledBackAndDropsTheBatchesMadeAfterIt) {
  RowWriterGate gate(1);
  auto writer = std::make_unique<TPlaylistRowWriter>(path, nullptr);
  writer->StepWritten = std::ref(gate);
  EXPECT_EQ(writer->Queue(Batch(1, 2, 10)), 1u);
  ASSERT_TRUE(gate.WaitHeld());
  EXPECT_FALSE(writer->Idle());
  EXPECT_EQ(writer->Queue(Batch(2, 2, 20, true)), 2u);
  EXPECT_EQ(writer->Queue(Batch(3, 1, 30)), 3u);
  gate.Release();
  writer->Wait();
  EXPECT_EQ(writer->Through(), 3u);
  EXPECT_FALSE(writer->Idle()) << "a failure waits to be taken";
  EXPECT_EQ(writer->Queue(Batch(4, 1, 40)), 4u);
  writer->Wait();

  const auto failure = writer->TakeFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->Reason.contains(QStringLiteral("Nowhere"))) << failure->Reason.toStdString();
  EXPECT_EQ(failure->Playlists, (std::vector<qint32>{20, 30, 40}));
  EXPECT_FALSE(writer->TakeFailure().has_value()) << "a failure is given once";
  EXPECT_TRUE(writer->Idle());
  EXPECT_EQ(Written(), (QStringList{"1.1", "1.2"}));

  EXPECT_EQ(writer->Queue(Batch(5, 2, 50)), 5u);
  writer->Wait();
  EXPECT_TRUE(writer->Idle());
  EXPECT_EQ(Written(), (QStringList{"1.1", "1.2", "5.1", "5.2"}));
  EXPECT_EQ(writer->BatchesWritten(), 2);
}

// The writer let go and ended at once, with two more batches queued behind the one it was
// held in: it ends only once all three are written.
TEST_F(PlaylistRowWriter, TheWriterEndsOnlyOnceEverythingQueuedIsWritten) {
  RowWriterGate gate(1);
  int ready = 0;
  {
    TPlaylistRowWriter writer(path, [&ready] { ++ready; });
    writer.StepWritten = std::ref(gate);
    writer.Queue(Batch(1, 2, 10));
    ASSERT_TRUE(gate.WaitHeld());
    writer.Queue(Batch(2, 1, 10));
    writer.Queue(Batch(3, 1, 10));
    gate.Release();
  }
  EXPECT_EQ(Written(), (QStringList{"1.1", "1.2", "2.1", "3.1"}));
  EXPECT_GE(ready, 3) << "told after every batch";
}

}  // namespace
