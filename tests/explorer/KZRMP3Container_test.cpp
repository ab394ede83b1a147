#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/KZRFolderScan.h"
#include "explorer/KZRMP3Container.h"
#include "platform/shell_watcher.h"
#include "core/list_fixture.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/scripted_dialogs.h"
#include "support/small_song.h"

namespace {

const QString kStreams = QStringLiteral(VANTOR_TEST_DATA "/streams/");

class FolderScanTest : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ShippedSettings settings;
  QTemporaryDir dir;
  QTreeView tree;
  TKZRMP3Container list{nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false};
  void SetUp() override { list.CancelPollInterval = 0; }  // every cancel question is asked

  QString root() const { return dir.path() + "/"; }
  QString copy(const QString& stream, const QString& relative) {
    const QString target = root() + relative;
    QDir().mkpath(QFileInfo(target).path());
    EXPECT_TRUE(QFile::copy(kStreams + stream, target)) << target.toStdString();
    return target;
  }
  QString bytes(const QString& relative, qint64 size, char fill = 'x') {
    const QString target = root() + relative;
    writeFile(target, QByteArray(size, fill));
    return target;
  }
  QStringList names() const { return column(list, [](const TKZRNodeData& d) { return d.FileName; }); }
  QStringList relative(const QStringList& paths) const {
    QStringList out;
    for (const QString& p : paths) out << QString(p).remove(0, root().size());
    return out;
  }
};

TEST_F(FolderScanTest, ListsAudioFilesAboveTheMinimumSizeInNameOrder) {
  bytes("b.MP3", 418);
  bytes("tiny.mp3", 417);
  bytes("video.MP4", 5000);  // matches "*.MP?" but is no audio file
  copy("musepack_sv7.mpc", "c.mp+");
  copy("vorbis_q0.ogg", "A.Ogg");
  copy("cbr_mpeg1_l3.mp3", "a.mp3");
  copy("mpeg1_l2.mp2", ".hidden.mp2");
  bytes("notes.txt", 5000);
  QDir().mkpath(root() + "sub");
  copy("cbr_mpeg2_l3.mp3", "sub/deeper.mp3");

  EXPECT_FALSE(list.LoadFolder(root()));
  // "*.MP?" files first, then "*.OGG", each in name order; no sub-folder without recursion.
  EXPECT_EQ(relative(list.FileList()), (QStringList{".hidden.mp2", "a.mp3", "b.MP3", "c.mp+", "A.Ogg"}));
  EXPECT_EQ(list.FolderList(), QStringList{root()});
  EXPECT_TRUE(list.IsBusy());
  list.FillList();
  EXPECT_FALSE(list.IsBusy());
  EXPECT_EQ(list.GetCount(), 5);

  const TKZRNodeData& a = list.Model()->Node(1)->Data;
  EXPECT_EQ(a.FileName, "a.mp3");
  EXPECT_EQ(a.Path, root());
  EXPECT_TRUE(a.Available);
  EXPECT_TRUE(a.TagsRead);
  EXPECT_EQ(a.FileKind, 0);
  EXPECT_EQ(a.FileSize, 8777);
  EXPECT_GT(a.Bitrate, 0);
  EXPECT_FALSE(a.FileDateText.isEmpty());
  EXPECT_EQ(list.Model()->Node(3)->Data.FileKind, 1);
  EXPECT_EQ(list.Model()->Node(4)->Data.FileKind, 2);
}

TEST_F(FolderScanTest, RecursiveScanCountsAFolderOncePerPatternAndFollowsNoLinkTwice) {
  copy("cbr_mpeg1_l3.mp3", "music/one.mp3");
  copy("vorbis_q0.ogg", "music/two.ogg");
  copy("cbr_mpeg2_l3.mp3", "music/inner/three.mp3");
  copy("cbr_mpeg2_l3.mp3", "music/.cache/skipped.mp3");
  // A link back up to the top, and a second way into the inner folder.
  ASSERT_TRUE(QFile::link(root() + "music", root() + "music/inner/loop"));
  ASSERT_TRUE(QFile::link(root() + "music/inner", root() + "music/also-inner"));

  list.Recursive = true;
  EXPECT_FALSE(list.LoadFolder(root() + "music"));
  EXPECT_EQ(relative(list.FileList()),
            (QStringList{"music/one.mp3", "music/also-inner/three.mp3", "music/two.ogg"}));
  EXPECT_EQ(relative(list.FolderList()), (QStringList{"music/", "music/also-inner/", "music/"}));
  list.FillList();
  // Only the scanned folders stay.
  list.AddFile(copy("cbr_mpeg1_l3.mp3", "elsewhere/x.mp3"));
  EXPECT_EQ(list.GetCount(), 4);
  list.RemoveItemsOutsideScannedFolders();
  EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(FolderScanTest, CancellingTheScanOrTheFill) {
  for (int i = 0; i < 100; ++i) copy("cbr_mpeg1_l3.mp3", QString("d%1/f.mp3").arg(i, 3, 10, QChar('0')));
  int asked = 0;
  list.OnCancel = [&] { return ++asked > 5; };
  EXPECT_TRUE(list.LoadFolderRecursive(root()));
  EXPECT_FALSE(list.IsBusy());
  EXPECT_LT(list.FileList().size(), 100);
  list.CancelLoad();
  EXPECT_EQ(list.GetCount(), 0);

  // A walk that takes a while (a busy machine) shows its first rows before it ends; they
  // count toward the progress as the rest do, so the statuses are the same either way.
  std::vector<int> counts;
  list.OnStatus = [&](int index, const QString&) { counts.push_back(index); };
  list.OnCancel = [] { return false; };
  ASSERT_FALSE(list.LoadFolderRecursive(root()));
  ASSERT_EQ(list.FileList().size(), 100);
  int started = 0;
  list.OnStart = [&](int max, int step, const QString& format) {
    started = max;
    EXPECT_EQ(step, 32);
    EXPECT_EQ(format, "File %d of %d");
  };
  list.OnCancel = [&] { return !counts.empty() && counts.back() >= 63; };
  list.FillList();
  EXPECT_EQ(started, 100);
  EXPECT_EQ(counts, (std::vector<int>{1, 31, 63}));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.FileList().isEmpty());
  EXPECT_FALSE(list.IsBusy());
}

// A folder of thousands of files is not read in one go that nothing can stop: its scan
// asks while it reads the folder, and a cancel there ends the load.
TEST_F(FolderScanTest, AFolderOfManyFilesAsksWhileItIsRead) {
  for (int i = 0; i < 600; ++i) bytes(QString("f%1.mp3").arg(i, 3, 10, QChar('0')), 0);
  const QString song = copy("cbr_mpeg1_l3.mp3", "song.mp3");
  int asked = 0;
  list.OnCancel = [&] {
    ++asked;
    return false;
  };
  ASSERT_FALSE(list.LoadFolder(root()));
  EXPECT_GE(asked, 2);
  EXPECT_EQ(list.FileList(), QStringList{song}) << "asking lost no file";
  list.OnCancel = [] { return true; };
  EXPECT_TRUE(list.LoadFolder(root()));
  EXPECT_FALSE(list.IsBusy());
  list.CancelLoad();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.FileList().isEmpty());
}

TEST_F(FolderScanTest, ALongWalkShowsItsFirstRowsBeforeItEnds) {
  for (int i = 0; i < 12; ++i) {
    copy("cbr_mpeg1_l3.mp3", QString("d%1/a.mp3").arg(i, 2, 10, QChar('0')));
    copy("vorbis_q0.ogg", QString("d%1/b.ogg").arg(i, 2, 10, QChar('0')));
  }
  int rowsDuringWalk = 0;
  list.OnCancel = [&] {
    if (!list.IsBusy()) return false;
    QThread::msleep(10);  // a slow disk
    rowsDuringWalk = qMax(rowsDuringWalk, list.GetCount());
    return false;
  };
  ASSERT_FALSE(list.LoadFolderRecursive(root()));
  EXPECT_GT(rowsDuringWalk, 0);
  list.FillList();
  // The early rows are the list's first rows, each file once, MPEG files before Ogg files.
  ASSERT_EQ(list.GetCount(), 24);
  for (int i = 0; i < 24; ++i) {
    const TKZRNodeData& d = list.Model()->Node(i)->Data;
    EXPECT_EQ(d.FullPath(), list.FileList()[i]);
    EXPECT_EQ(d.FileName, i < 12 ? "a.mp3" : "b.ogg");
  }
}

TEST_F(FolderScanTest, TheCancelQuestionIsAskedByTheClock) {
  for (int i = 0; i < 40; ++i) copy("cbr_mpeg1_l3.mp3", QString("f%1.mp3").arg(i, 2, 10, QChar('0')));
  list.CancelPollInterval = 10;
  int asked = 0;
  list.OnCancel = [&] {
    ++asked;
    return false;
  };
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  EXPECT_EQ(list.GetCount(), 40);
  EXPECT_GE(asked, 1);  // the first file asks at once
  EXPECT_LT(asked, 40);
  // A slow answer is asked again once its interval has passed: a cancel is never lost.
  asked = 0;
  list.OnCancel = [&] {
    QThread::msleep(11);
    return ++asked == 3;
  };
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(FolderScanTest, AddingFiles) {
  const QString a = copy("cbr_mpeg1_l3.mp3", "a.mp3");
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  list.AddFile(a);  // already listed
  EXPECT_EQ(list.GetCount(), 1);
  const QString empty = bytes("empty.mp3", 0);
  list.AddFile(empty);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Model()->Node(1)->Data.FileName, "");  // a blank row
  EXPECT_FALSE(list.Model()->Node(1)->Data.Available);
  list.AddFile(copy("vorbis_q0.ogg", "b.ogg"));
  EXPECT_EQ(list.Model()->Node(2)->Data.FileName, "b.ogg");
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  EXPECT_EQ(names(), (QStringList{"a.mp3", "b.ogg"}));  // the empty file is too small to list
}

TEST_F(FolderScanTest, AFileGoneBeforeTheFillGivesAnEmptyRow) {
  copy("cbr_mpeg1_l3.mp3", "a.mp3");
  const QString b = copy("cbr_mpeg1_l3.mp3", "b.mp3");
  ASSERT_FALSE(list.LoadFolder(root()));
  QFile::remove(b);
  list.FillList();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_FALSE(list.Model()->Node(1)->Data.Available);
  EXPECT_TRUE(list.Model()->Node(0)->Data.Available);
}

// What a user sees of every row, in list order.
QStringList rows(const TKZRMP3Container& list) {
  return column(list, [](const TKZRNodeData& d) {
    return QStringList{d.FullPath(), d.Title, d.Artist, d.Genre, QString::number(d.Bitrate), d.LengthText,
                       d.FileDateText, QString::number(d.FileSize), QString::number(d.TagKinds)}
        .join(u'|');
  });
}

// A large folder: its first rows are read at once and the list is usable (not busy) while
// the rest are read from the event loop; in the end it holds the rows a fill at once gives,
// and says so once. A small folder is read whole at once.
TEST_F(FolderScanTest, ALargeFolderFillsInTheBackgroundToTheSameRows) {
  const int count = TKZRMP3Container::ForegroundRows * 3;
  for (int i = 0; i < count; ++i) writeFile(root() + QStringLiteral("%1.mp3").arg(count - i, 4, 10, QChar(u'0')), SmallSong(i));
  int finished = 0;
  QObject::connect(&list, &TKZRMP3Container::LoadFinished, [&] { ++finished; });
  ASSERT_FALSE(list.LoadFolder(root()));
  list.StartFill();
  EXPECT_TRUE(list.IsLoading());
  EXPECT_FALSE(list.IsBusy());
  EXPECT_GT(list.GetCount(), 0);
  EXPECT_LE(list.GetCount(), TKZRMP3Container::ForegroundRows);
  EXPECT_EQ(tree.model()->rowCount(), list.GetCount());  // handed to the view
  EXPECT_EQ(finished, 0);
  for (QDeadlineTimer deadline(60000); list.IsLoading() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(list.IsLoading());
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(list.GetCount(), count);

  QTreeView otherTree;
  TKZRMP3Container atOnce{nullptr, &otherTree, TKZRContainer::ExplorerViewKey(), false, false};
  ASSERT_FALSE(atOnce.LoadFolder(root()));
  atOnce.FillList();
  EXPECT_EQ(rows(list), rows(atOnce));

  // A folder of a few files: all rows at once, and the end said at once.
  QTemporaryDir small;
  for (int i = 0; i < 5; ++i) writeFile(small.filePath(QStringLiteral("%1.mp3").arg(i)), SmallSong(i));
  ASSERT_FALSE(list.LoadFolder(small.path()));
  list.StartFill();
  EXPECT_FALSE(list.IsLoading());
  EXPECT_FALSE(list.IsBusy());
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(finished, 2);
}

// A new folder loaded, or the list emptied, while a large folder still fills: nothing of
// the first folder comes back into the list.
TEST_F(FolderScanTest, ABackgroundFillStopsForANewFolderAndForAnEmptiedList) {
  const int count = TKZRMP3Container::ForegroundRows * 3;
  for (int i = 0; i < count; ++i) writeFile(root() + QStringLiteral("big/%1.mp3").arg(i), SmallSong(i));
  QDir().mkpath(root() + "small");
  for (int i = 0; i < 3; ++i) writeFile(root() + QStringLiteral("small/%1.mp3").arg(i), SmallSong(i));
  const auto settle = [] {
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  ASSERT_FALSE(list.LoadFolder(root() + "big"));
  list.StartFill();
  ASSERT_TRUE(list.IsLoading());
  ASSERT_FALSE(list.LoadFolder(root() + "small"));
  list.StartFill();
  settle();
  EXPECT_FALSE(list.IsLoading());
  EXPECT_EQ(relative(column(list, [](const TKZRNodeData& d) { return d.FullPath(); })),
            (QStringList{"small/0.mp3", "small/1.mp3", "small/2.mp3"}));

  ASSERT_FALSE(list.LoadFolder(root() + "big"));
  list.StartFill();
  ASSERT_TRUE(list.IsLoading());
  list.Clear();
  EXPECT_FALSE(list.IsLoading());
  settle();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(FolderScanTest, LoadErrorsAreShownOnceAtTheEnd) {
  ScriptedDialogs dialogs;
  // ID3v2 headers that claim far more bytes than the files hold.
  QByteArray broken("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10);
  broken += QByteArray(600, '\0');
  writeFile(root() + "x.mp3", broken);
  writeFile(root() + "y.mp3", broken);
  copy("cbr_mpeg1_l3.mp3", "z.mp3");
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  EXPECT_EQ(list.GetCount(), 3);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("x.mp3"));
  EXPECT_TRUE(dialogs.shown[0].contains("y.mp3"));
}

// Each file's tag errors are told once in a run: loading the folder again says nothing
// more, and a new damaged file that another program put there is told of alone, in a line.
TEST_F(FolderScanTest, TagErrorsAreToldOncePerFileInARun) {
  ScriptedDialogs dialogs;
  QByteArray broken("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10);
  broken += QByteArray(600, '\0');
  writeFile(root() + "x.mp3", broken);
  copy("cbr_mpeg1_l3.mp3", "z.mp3");
  for (int visit = 0; visit < 3; ++visit) {
    ASSERT_FALSE(list.LoadFolder(root()));
    list.FillList();
  }
  list.SelectAll();
  list.RefreshSelected();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("x.mp3"));

  // A file another program put there, which the list reads on its own: told in a line, not
  // in a box (the user did not open it).
  QStringList noted;
  QObject::connect(&list, &TKZRMP3Container::LoadErrorsNoted, [&](const QString& text) { noted << text; });
  writeFile(root() + "y.mp3", broken);
  list.AddFile(root() + "y.mp3");
  EXPECT_EQ(dialogs.shown.size(), 1);
  ASSERT_EQ(noted.size(), 1);
  EXPECT_TRUE(noted[0].contains("y.mp3"));
  EXPECT_FALSE(noted[0].contains("x.mp3"));
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(noted.size(), 1);
}

// A listing of the names alone ends with the rows and the file list of a full scan: the
// files that are too small, no files or gone are tested as they are read and left out,
// and every row's entry in the file list is its own file.
TEST_F(FolderScanTest, ANamesOnlyListingEndsWithTheRowsOfAFullScan) {
  bytes("b.MP3", 418);
  bytes("tiny.mp3", 417);
  bytes("empty.mp3", 0);
  bytes("video.MP4", 5000);
  copy("musepack_sv7.mpc", "c.mp+");
  copy("vorbis_q0.ogg", "A.Ogg");
  copy("cbr_mpeg1_l3.mp3", "a.mp3");
  copy("mpeg1_l2.mp2", ".hidden.mp2");
  QDir().mkpath(root() + "folder.mp3");
  ASSERT_TRUE(QFile::link(root() + "a.mp3", root() + "link.mp3"));
  ASSERT_TRUE(QFile::link(root() + "nowhere.mp3", root() + "gone.mp3"));
  for (int i = 0; i < 3; ++i) writeFile(root() + QStringLiteral("sub/%1.mp3").arg(i), SmallSong(i));
  bytes("sub/small.mp3", 10);

  for (const bool recursive : {false, true}) {
    SCOPED_TRACE(recursive ? "recursive" : "one folder");
    QTreeView otherTree;
    TKZRMP3Container full{nullptr, &otherTree, TKZRContainer::ExplorerViewKey(), false, false};
    ASSERT_FALSE(recursive ? full.LoadFolderRecursive(root()) : full.LoadFolder(root()));
    full.FillList();

    ASSERT_FALSE(list.ListFolder(root(), recursive));
    list.StartFill();
    for (QDeadlineTimer deadline(60000); list.IsLoading() && !deadline.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(rows(list), rows(full));
    EXPECT_EQ(list.FileList(), full.FileList());
    EXPECT_EQ(list.FolderList(), full.FolderList());
    for (TKZRNode* n = list.GetFirstItem(); n; n = list.GetNextItem(n))
      EXPECT_EQ(list.FileList().value(n->Index), n->Data.FullPath());
  }
}

// A file the list has a row for is read again when it was written; one without a row gets
// one once it is large enough to be listed; one the list lost comes back.
TEST_F(FolderScanTest, AFileWrittenAfterItsRowWasMadeIsReadAgain) {
  copy("cbr_mpeg1_l3.mp3", "a.mp3");
  bytes("grows.mp3", 10);
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  ASSERT_EQ(names(), QStringList{"a.mp3"});

  // Made empty, then filled: the blank row shows the file.
  const QString arrived = bytes("arrived.mp3", 0);
  list.AddFile(arrived);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Model()->Node(1)->Data.FileName, "");
  writeFile(arrived, readFileBytes(kStreams + "cbr_mpeg1_l3.mp3"));
  list.RefreshFile(arrived);
  ASSERT_EQ(list.GetCount(), 2);
  const TKZRNodeData& filled = list.Model()->Node(1)->Data;
  EXPECT_EQ(filled.FileName, "arrived.mp3");
  EXPECT_TRUE(filled.Available);
  EXPECT_EQ(filled.LengthText, list.Model()->Node(0)->Data.LengthText);
  EXPECT_EQ(filled.FileSize, QFileInfo(arrived).size());

  // Too small to list while it stays small; listed once it has grown.
  list.RefreshFile(root() + "grows.mp3");
  EXPECT_EQ(list.GetCount(), 2);
  writeFile(root() + "grows.mp3", SmallSong(7));
  list.RefreshFile(root() + "grows.mp3");
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.Model()->Node(2)->Data.Title, "Song 7");

  // Deleted and made again under its name: its row comes back.
  list.DeleteItem(root() + "a.mp3");
  ASSERT_EQ(list.GetCount(), 2);
  list.AddFile(root() + "a.mp3");
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list.FindItem(root() + "a.mp3"));
}

// A file added while a names-only listing is still being read, and not read yet, is read
// once, in its place.
TEST_F(FolderScanTest, AFileAddedDuringABackgroundFillIsListedOnce) {
  const int count = TKZRMP3Container::ForegroundRows * 8;
  for (int i = 0; i < count; ++i) writeFile(root() + QStringLiteral("%1.mp3").arg(i, 4, 10, QChar(u'0')), SmallSong(i));
  ASSERT_FALSE(list.ListFolder(root(), false));
  list.StartFill();
  ASSERT_TRUE(list.IsLoading());
  const QString last = root() + QStringLiteral("%1.mp3").arg(count - 1, 4, 10, QChar(u'0'));
  list.AddFile(last);
  list.RefreshFile(last);
  for (QDeadlineTimer deadline(60000); list.IsLoading() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(list.GetCount(), count);
  EXPECT_EQ(names().last(), QFileInfo(last).fileName());
}

// The change watcher and the scan answer alike: a name counts when a scan lists a file of
// that name, whatever its kind or letter case.
TEST_F(FolderScanTest, TheNameTestIsTheScansOwn) {
  const QStringList names{"a.mp3", "b.MP2", "c.Mpc", "d.mp+", "e.OGG", "f.mp4", "g.mp1", "h.wav",
                          "i.mp3.bak", "j.ogg~", "mp3", ".k.ogg"};
  for (const QString& name : names) bytes(name, 5000);
  ASSERT_FALSE(list.LoadFolder(root()));
  const QStringList listed = relative(list.FileList());
  for (const QString& name : names) {
    EXPECT_EQ(TKZRFolderScan::IsListedName(name), listed.contains(name)) << name.toStdString();
    EXPECT_EQ(TKZRFolderScan::IsListedName(root() + name), listed.contains(name)) << name.toStdString();
  }
  EXPECT_EQ(listed.size(), 6);
  EXPECT_FALSE(TKZRFolderScan::IsListedName("/music/x.ogg/song"));
}

// A file renamed by another program: its row shows the new name at once (the view is told
// the row changed), a rename over another listed file leaves one row, and a deleted file's
// row goes.
TEST_F(FolderScanTest, RenamedAndDeletedFilesKeepTheListInStep) {
  copy("cbr_mpeg1_l3.mp3", "a.mp3");
  copy("vorbis_q0.ogg", "b.ogg");
  copy("musepack_sv8.mpc", "c.mpc");
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  ASSERT_EQ(names(), (QStringList{"a.mp3", "c.mpc", "b.ogg"}));
  QStringList announced;
  QObject::connect(list.Model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
    for (int row = from.row(); row <= to.row(); ++row) announced << list.Model()->Node(row)->Data.FileName;
  });

  for (const auto& [from, to] : {std::pair{"b.ogg", "z.ogg"}, std::pair{"c.mpc", "y.MPC"}}) {
    ASSERT_TRUE(QFile::rename(root() + from, root() + to));
    list.RenameItem(root() + from, root() + to);
    EXPECT_TRUE(announced.contains(to)) << to;
    EXPECT_TRUE(list.ListsFile(root() + to));
    EXPECT_FALSE(list.ListsFile(root() + from));
  }
  EXPECT_EQ(names(), (QStringList{"a.mp3", "y.MPC", "z.ogg"}));
  EXPECT_EQ(relative(list.FileList()), (QStringList{"a.mp3", "y.MPC", "z.ogg"}));

  // Saved over: one row, the renamed file's; a later add of the name changes nothing.
  ASSERT_TRUE(QFile::remove(root() + "a.mp3"));
  ASSERT_TRUE(QFile::rename(root() + "y.MPC", root() + "a.mp3"));
  list.RenameItem(root() + "y.MPC", root() + "a.mp3");
  list.AddFile(root() + "a.mp3");
  EXPECT_EQ(names(), (QStringList{"a.mp3", "z.ogg"}));

  ASSERT_TRUE(QFile::remove(root() + "z.ogg"));
  list.DeleteItem(root() + "z.ogg");
  EXPECT_EQ(names(), QStringList{"a.mp3"});
}

// Which folders the list shows: the loaded folder however it is written, and with a
// recursive load the folders below it.
TEST_F(FolderScanTest, TheListShowsItsLoadedFolderAndWithRecursionTheOnesBelow) {
  QDir().mkpath(root() + "sub/deeper");
  const QString top = QDir::cleanPath(root());
  EXPECT_FALSE(list.ShowsFolder(top)) << "nothing loaded";
  for (const bool recursive : {false, true}) {
    ASSERT_FALSE(recursive ? list.LoadFolderRecursive(root()) : list.LoadFolder(root()));
    list.FillList();
    EXPECT_TRUE(list.ShowsFolder(top));
    EXPECT_TRUE(list.ShowsFolder(top + "/"));
    EXPECT_TRUE(list.ShowsFolder(top + "//"));
    EXPECT_EQ(list.ShowsFolder(top + "/sub"), recursive);
    EXPECT_EQ(list.ShowsFolder(top + "/sub/deeper"), recursive);
    EXPECT_FALSE(list.ShowsFolder(top + "sibling"));
    EXPECT_FALSE(list.ShowsFolder(QFileInfo(top).path()));
  }
}

TEST_F(FolderScanTest, RefreshAndRenameOfSelectedItems) {
  copy("cbr_mpeg1_l3.mp3", "a.mp3");
  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  list.SelectAll();
  list.GetFirstItem()->Data.Title = "stale";
  list.RefreshSelected();
  EXPECT_EQ(list.GetFirstItem()->Data.Title, "");
  list.SetSelectedFileName("renamed.mp3");
  EXPECT_EQ(list.GetSelectedFileName(), root() + "renamed.mp3");
}

}  // namespace

namespace {

// Tags written by an independent implementation (python3-mutagen) show in the list's cells.
TEST_F(FolderScanTest, RowsShowTagsWrittenByMutagen) {
  const QString file = copy("cbr_mpeg1_l3.mp3", "peer.mp3");
  const PeerResult run = runPython(
      "import sys\n"
      "from mutagen.id3 import ID3, TPE2, TIT2, TALB, TSOP, TCOM, TRCK, TPOS, TBPM, TCON, TXXX\n"
      "t = ID3()\n"
      "for f in (TIT2(encoding=0, text='Peer Title'), TALB(encoding=0, text='Peer Album'),\n"
      "          TSOP(encoding=0, text='Artist, Sorted'), TCOM(encoding=0, text='Composer X'),\n"
      "          TPE2(encoding=0, text='The Band'), TRCK(encoding=0, text='3/12'), TPOS(encoding=0, text='1/2'),\n"
      "          TBPM(encoding=0, text='120'), TCON(encoding=0, text='Jazz'),\n"
      "          TXXX(encoding=0, desc='#Vantor2 Rating', text='4')):\n"
      "  t.add(f)\n"
      "t.save(sys.argv[1], v1=0, v2_version=3)\n"
      // The artist is in the ID3v1 tag only.
      "v1 = b'TAG' + b'v1 title'.ljust(30, b'\\0') + b'Old Artist'.ljust(30, b'\\0') + bytes(30) + b'1999'\n"
      "v1 += bytes(30) + bytes([255])\n"
      "open(sys.argv[1], 'ab').write(v1)\n",
      {file});
  ASSERT_TRUE(run.ran) << "/usr/bin/python3 with python3-mutagen is needed";
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

  ASSERT_FALSE(list.LoadFolder(root()));
  list.FillList();
  ASSERT_EQ(list.GetCount(), 1);
  const TKZRNode* n = list.GetFirstItem();
  const TKZRNodeData& d = n->Data;
  EXPECT_EQ(d.Artist, "Old Artist");
  EXPECT_TRUE(d.ArtistFromV1);
  EXPECT_FALSE(d.TitleFromV1);
  EXPECT_EQ(d.ArtistSortOrder, "Artist, Sorted");
  EXPECT_EQ(d.AlbumSortOrder, "Peer Album");  // no sort frame: the album itself
  EXPECT_EQ(d.TagKinds, 3);
  EXPECT_EQ(d.Rating, 4);

  const TKZRListModel& m = *list.Model();
  auto cell = [&](const char* caption) {
    TKZRListModel& model = *list.Model();
    model.SetColumns({{caption, 0, 50, FindColumnDef(caption)}});
    return model.CellText(*n, 0);
  };
  EXPECT_EQ(cell("Title"), "Peer Title");
  EXPECT_EQ(cell("Composer"), "Composer X");
  EXPECT_EQ(cell("Band/Orchestra"), "The Band");
  EXPECT_EQ(cell("CD"), "01/02");
  EXPECT_TRUE(cell("BPM").startsWith("120"));
  EXPECT_EQ(cell("Genre"), "Jazz");
  EXPECT_EQ(cell("Rating"), "Very Good");
  EXPECT_EQ(cell("Tags"), "21");
  EXPECT_EQ(cell("Size"), "0.01 MB");
  list.Model()->SetColumns({{"Artist", 0, 50, FindColumnDef("Artist")}});
  EXPECT_EQ(m.Foreground(*n, 0), m.Colors.Tag(TKZRTagColors::FromID3v1));
}

}  // namespace

namespace {

// A list of many folders, left for another folder, lets go of their watches a slice at a
// time from the event loop, so the window answers between the slices; in the end only the
// new folder is watched.
TEST_F(FolderScanTest, AListOfManyFoldersLetsGoOfTheirWatchesInSlices) {
  platform::ShellWatcher watcher;
  list.SetWatcher(&watcher);
  const int folders = 2 * TKZRMP3Container::LetGoSlice + 500;
  for (int i = 0; i < folders; ++i) ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("many/f%1").arg(i)));
  ASSERT_TRUE(QDir().mkpath(root() + "other"));
  ASSERT_FALSE(list.LoadFolderRecursive(root() + "many"));
  list.FillList();
  ASSERT_EQ(int(watcher.watchedFolders().size()), folders + 1);

  ASSERT_FALSE(list.LoadFolder(root() + "other"));
  list.FillList();
  int turns = 0;
  for (qsizetype before = watcher.watchedFolders().size(); list.LettingGo() && turns < folders; ++turns) {
    QCoreApplication::processEvents();
    const qsizetype now = watcher.watchedFolders().size();
    EXPECT_LE(before - now, TKZRMP3Container::LetGoSlice) << "turn " << turns;
    before = now;
  }
  EXPECT_GE(turns, 2);
  EXPECT_FALSE(list.LettingGo());
  EXPECT_EQ(watcher.watchedFolders(), QStringList{QDir::cleanPath(root() + "other")});
}

}  // namespace
