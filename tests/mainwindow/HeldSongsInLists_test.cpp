// Another program holds a song with a write lease and ignores the signal that asks it to let
// go, as a file server keeping a client's lease does: an open that waited would wait the
// system's whole lease-break time. The playlist view and the Database Explorer, in the real
// main window, never wait for it: the song's row shows it busy (in italics, its tool tip
// saying so) while the lease is still being broken, and what the window shows of the song is
// read once that program lets go, which a thread of its own waits for. Meanwhile nothing the
// window shows or stores takes the song for one without tags.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QTest>
#include <functional>

#include "core/SummaryFrameUnit.h"
#include "library/KZRDBEContainer.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "main_form_fixture.h"
#include "mainwindow/MainFormView.h"
#include "platform/database.h"
#include "playlists/KZRPLSContainer.h"
#include "support/event_wait.h"
#include "support/lease_holder.h"
#include "tags/MP3Object.h"

namespace {

// A front cover of 8x8 grey pixels added to the song's ID3v2 tag.
const char* const kFrontCover = R"(
import struct, sys, zlib
from mutagen.id3 import ID3, APIC
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = b"".join(b"\x00" + bytes([128] * 24) for _ in range(8))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
tag = ID3(sys.argv[1])
tag.add(APIC(encoding=3, mime="image/png", type=3, desc="Front", data=png))
tag.save(sys.argv[1], v2_version=3)
print("{}")
)";

class HeldSongsInLists : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    const QString music = TaggingFolder(QStringLiteral("music"));
    first = music + QStringLiteral("/first.mp3");
    held = music + QStringLiteral("/held.mp3");
    ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(first, QStringLiteral("First")));
    // Over a second long, so that its length shows.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/sound/tone.mp3"), held));
    ASSERT_TRUE(QFile::setPermissions(held, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum({held}, QStringLiteral("Records")));
    form = Open();
    form->show();
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  // The row of the file name in the shown list; fails the test when there is none.
  TKZRNode* Row(TKZRContainer& list, const QString& name) {
    const int row = RowOf(list, name);
    EXPECT_GE(row, 0) << name.toStdString();
    return row >= 0 ? list.Model()->Node(row) : nullptr;
  }
  static QString ToolTip(TKZRContainer& list, const TKZRNode& node) {
    return list.Model()->data(list.Model()->IndexOf(&node), Qt::ToolTipRole).toString();
  }

  QString first, held;
  std::unique_ptr<TVantorMainForm> form;
};

// Dropped on a playlist: the held song's row is busy at once, its entry kept; once let go it
// shows the song's title, and its entry takes the song's length as any dropped song's does.
TEST_F(HeldSongsInLists, APlaylistShowsASongAnotherProgramHoldsBusyAndReadsItOnceLetGo) {
  LeaseHolder holder;
  ASSERT_TRUE(holder.hold(held, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
  TPlaylistViewBaseFrame* view = OpenPlaylistViewWith(*form, {first, held});
  ASSERT_NE(view, nullptr);
  TKZRPLSContainer& list = *view->Container();
  ASSERT_EQ(list.GetCount(), 2);
  // Shown while the holder still has the lease: the window never sat out the break.
  EXPECT_TRUE(holder.state().startsWith(QStringLiteral("BREAKING"))) << holder.state().toStdString();
  TKZRNode* busy = Row(list, QStringLiteral("held.mp3"));
  ASSERT_NE(busy, nullptr);
  EXPECT_TRUE(busy->Data.Held);
  EXPECT_TRUE(busy->Data.Available);
  EXPECT_NE(busy->Data.Title, QStringLiteral("held"));
  EXPECT_EQ(ToolTip(list, *busy), TKZRListModel::HeldRowText());
  EXPECT_TRUE(list.Model()->Font(*busy).Italic);
  EXPECT_EQ(Row(list, QStringLiteral("first.mp3"))->Data.Title, QStringLiteral("First"));
  const TPlaylistEx* playlist = list.Playlist();
  ASSERT_EQ(playlist->GetCount(), 2);
  EXPECT_EQ(playlist->GetItem(busy->Index)->FileName, held);

  ASSERT_TRUE(holder.letGo());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !busy->Data.Held; }, kEventCeilingMs)) << "the row was not read once let go";
  EXPECT_EQ(busy->Data.Title, QStringLiteral("held"));
  EXPECT_TRUE(busy->Data.TagsRead);
  EXPECT_TRUE(ToolTip(list, *busy).isEmpty());
  EXPECT_GT(busy->Data.LengthSeconds, 0);
  EXPECT_EQ(playlist->GetItem(busy->Index)->Length, busy->Data.LengthSeconds);
}

// In the Database Explorer the row of a catalogued song comes from its record: chosen while
// the song is held, the row shows it busy and the summary the record's tags (not "None") with
// no picture; once let go, the summary shows the song's front cover. A tag mask the window
// would store meanwhile waits for the song rather than store it as one without tags.
TEST_F(HeldSongsInLists, TheDatabaseExplorerShowsASongAnotherProgramHoldsBusyAndLooksAgainOnceLetGo) {
  ASSERT_TRUE(peer::runMutagen(kFrontCover, {held}));
  TDBEViewBaseFrame* view = OpenDatabaseViewOnVolume(*form, {first, held});
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetCount() == 2; }, kEventCeilingMs));
  QAction* summaryPanel = Named<QAction>(*form, "actSummaryPanel");
  if (!summaryPanel->isChecked()) summaryPanel->trigger();
  auto* summary = Named<TSummaryFrame>(*view, "SummaryFrame");
  ASSERT_NE(summary, nullptr);
  platform::Connection& db = form->GetVantorDataModule()->Database();
  const int id = Row(list, QStringLiteral("held.mp3"))->Data.ID;
  // A mask the record has, which the song's tags are not: one stored afresh is seen.
  db.execute(QStringLiteral("UPDATE tblDetail SET tags = ? WHERE id = ?"), {int(TMP3Object::BitLyrics3), id});

  LeaseHolder holder;
  ASSERT_TRUE(holder.hold(held, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
  ClickRow(list, RowOf(list, QStringLiteral("held.mp3")));
  EXPECT_TRUE(holder.state().startsWith(QStringLiteral("BREAKING"))) << holder.state().toStdString();
  TKZRNode* busy = Row(list, QStringLiteral("held.mp3"));
  ASSERT_NE(busy, nullptr);
  EXPECT_TRUE(busy->Data.Held);
  EXPECT_EQ(ToolTip(list, *busy), TKZRListModel::HeldRowText());
  EXPECT_EQ(summary->lbl(3)->text(), QStringLiteral("Tags: ID3v2"));
  EXPECT_LT(summary->FrontIndex(), 0);
  form->UpdateDatabaseTagMasks();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT tags FROM tblDetail WHERE id = ?"), {id}).toInt(),
            int(TMP3Object::BitLyrics3))
      << "the mask of a song that could not be looked into was stored";

  ASSERT_TRUE(holder.letGo());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !busy->Data.Held && summary->FrontIndex() >= 0; }, kEventCeilingMs))
      << "the song was not looked at again once let go";
  EXPECT_EQ(summary->lbl(3)->text(), QStringLiteral("Tags: ID3v2"));
  EXPECT_TRUE(ToolTip(list, *busy).isEmpty());
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT tags FROM tblDetail WHERE id = ?"), {id}).toInt(),
            int(TMP3Object::BitID3v2));
}

// The folder explorer and the playlist view, the song held while its row is read: chosen, its
// summary says that another program holds it (not a size of 0 bytes and no tags), and once
// let go it shows the song's size and tags.
TEST_F(HeldSongsInLists, TheSummaryOfASongAnotherProgramHoldsSaysItIsBusyAndShowsItOnceLetGo) {
  const QString size = QStringLiteral("(%1 bytes)").arg(QFileInfo(held).size());
  QAction* summaryPanel = Named<QAction>(*form, "actSummaryPanel");
  if (!summaryPanel->isChecked()) summaryPanel->trigger();
  struct Case {
    const char* name;
    std::function<TKZRContainer*(LeaseHolder&)> open;  // the view shown, its list read while held
    const char* summary;
  };
  const Case cases[] = {
      {"folder explorer",
       [&](LeaseHolder&) -> TKZRContainer* {
         form->actCreateMP3ExplorerView->trigger();
         auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
         if (!view || !view->TreeFrame()->BrowseTo(QFileInfo(held).path())) return nullptr;
         TKZRContainer* list = form->GetContainer(ViewIndex::FolderExplorer);
         return QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 2; }, kEventCeilingMs) ? list : nullptr;
       },
       "MP3ExplorerViewBaseFrame"},
      {"playlist view",
       [&](LeaseHolder&) -> TKZRContainer* {
         TPlaylistViewBaseFrame* view = OpenPlaylistViewWith(*form, {first, held});
         return view ? view->Container() : nullptr;
       },
       "PlaylistViewBaseFrame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(held, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    TKZRContainer* list = c.open(holder);
    ASSERT_NE(list, nullptr);
    TKZRNode* busy = Row(*list, QStringLiteral("held.mp3"));
    ASSERT_NE(busy, nullptr);
    ASSERT_TRUE(busy->Data.Held);
    ClickRow(*list, RowOf(*list, QStringLiteral("held.mp3")));
    auto* view = form->findChild<QWidget*>(QLatin1String(c.summary));
    ASSERT_NE(view, nullptr);
    auto* summary = view->findChild<TSummaryFrame*>(QStringLiteral("SummaryFrame"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->lbl(2)->text().contains(QLatin1String("another program holds the file")))
        << summary->lbl(2)->text().toStdString();
    EXPECT_FALSE(summary->lbl(3)->text().contains(QLatin1String("No tags"))) << summary->lbl(3)->text().toStdString();
    ASSERT_TRUE(holder.letGo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->lbl(2)->text().contains(size); }, kEventCeilingMs))
        << summary->lbl(2)->text().toStdString();
    EXPECT_EQ(summary->lbl(3)->text(), QStringLiteral("Tags: ID3v2"));
  }
}

}  // namespace
