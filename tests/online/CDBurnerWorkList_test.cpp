/*
 * Tests the part of the burner that works without widgets: size texts, folder walks and the list
 * that decides which items fit on the disc. The list tests build a work list, tick, fill or shrink
 * it, and compare the ticked and enabled states of its items as whole rows of flags. Both states
 * depend on the sum of the ticked sizes and the capacity, so a change to either shows up in items
 * the call did not name. The folder walks run on real files in a temporary folder.
 */
#include "online/CDBurnerWorkList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "online/CDBurnerUnit.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "burn_sizes.h"

namespace {

// Items are named /music/1, /music/2 and so on, with sizes and capacity in MB. The capacity is set
// last, so the complete list is judged against it.
TCDBurnerWorkList listOf(std::initializer_list<qint64> SizesMB, int Capacity = 701) {
  TCDBurnerWorkList List;
  int Number = 0;
  for (qint64 Size : SizesMB) List.Add(QStringLiteral("/music/%1").arg(++Number), Size * MB);
  List.SetCapacity(Capacity);
  return List;
}

// Puts the ticks into one vector, so that a single comparison covers the whole list and its order.
std::vector<bool> checked(const TCDBurnerWorkList& List) {
  std::vector<bool> Result;
  for (const TCDBurnerItem& Item : List.Items) Result.push_back(Item.Checked);
  return Result;
}

std::vector<bool> enabled(const TCDBurnerWorkList& List) {
  std::vector<bool> Result;
  for (const TCDBurnerItem& Item : List.Items) Result.push_back(Item.Enabled);
  return Result;
}

}  // namespace

// The unit changes above 1024 MB, not at it: 1024,25 MB stays in MB, while 1025 MB becomes 1,00
// GB. Digits that are not shown are cut off rather than rounded, so 1536 MB without decimals reads
// 1 GB, not 2.
TEST(CDBurnerSizes, FormatSizeShowsHundredthsOfTheUnit) {
  const struct {
    qint64 Size;
    int Decimals;
    const char* Text;
  } Cases[] = {
      {0, 2, "0,00 MB"},
      {MB / 2, 2, "0,50 MB"},
      {1024 * MB, 2, "1024,00 MB"},
      {1024 * MB + MB / 4, 2, "1024,25 MB"},
      {1025 * MB, 2, "1,00 GB"},
      {1536 * MB, 2, "1,50 GB"},
      {5 * 1024 * MB + 256 * MB, 2, "5,25 GB"},
      {700 * MB + MB / 2, 0, "700 MB"},
      {1536 * MB, 0, "1 GB"},
  };
  for (const auto& C : Cases) EXPECT_EQ(TCDBurner::FormatSize(C.Decimals, C.Size), QLatin1String(C.Text)) << C.Size;
  // Whole megabytes are rounded down: one byte short of 701 MB counts as 700.
  EXPECT_EQ(TDirectories::ToMB(701 * MB - 1), 700);
}

// Sizes are exact past 4 GiB; links count nothing; the audio files are found whatever the
// case of their extension.
TEST(CDBurnerSizes, FolderWalksMeasureAndListExactly) {
  QTemporaryDir Dir;
  const QString Root = Dir.path() + QStringLiteral("/root");
  writeFile(Root + QStringLiteral("/A/one.MP3"), QByteArray(1000, 'x'));
  writeFile(Root + QStringLiteral("/A/deep/two.Ogg"), QByteArray(24, 'x'));
  writeFile(Root + QStringLiteral("/A/deep/cover.jpg"), QByteArray(7, 'x'));
  writeFile(Root + QStringLiteral("/B/three.mp+"), QByteArray(3, 'x'));
  writeFile(Root + QStringLiteral("/B/notes.txt"), QByteArray(5, 'x'));
  writeFile(Root + QStringLiteral("/B/four.mpc"), QByteArray(1, 'x'));
  QDir().mkpath(Root + QStringLiteral("/Big"));
  QFile Big(Root + QStringLiteral("/Big/huge.mp2"));
  ASSERT_TRUE(Big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(Big.resize(5 * 1024 * MB + 17));  // sparse: takes no real room
  Big.close();
  // The link points to a file of over 5 GiB, so following it while measuring would show at once: B
  // must stay at 3 + 5 + 1 = 9 bytes. The list of audio files does include it.
  ASSERT_TRUE(QFile::link(Root + QStringLiteral("/Big/huge.mp2"), Root + QStringLiteral("/B/link.mp3")));

  // Measuring takes in files of all kinds at any depth: 1000 + 24 + 7, the picture included.
  EXPECT_EQ(TCDBurner::GetFolderSize(Root + QStringLiteral("/A")), 1031);
  EXPECT_EQ(TCDBurner::GetFolderSize(Root + QStringLiteral("/Big")), 5 * 1024 * MB + 17);
  EXPECT_EQ(TCDBurner::GetFolderSize(Root + QStringLiteral("/B")), 9);
  // Just the first level is listed, without A/deep, and the paths end in a slash.
  EXPECT_EQ(TCDBurner::ListSubfolders(Root),
            (QStringList{Root + "/A/", Root + "/B/", Root + "/Big/"}));
  // A folder's own files come before those of its sub-folders.
  EXPECT_EQ(TCDBurner::ListAudioFiles(Root + QStringLiteral("/A")),
            (QStringList{Root + "/A/one.MP3", Root + "/A/deep/two.Ogg"}));
  EXPECT_EQ(TCDBurner::ListAudioFiles(Root + QStringLiteral("/B")),
            (QStringList{Root + "/B/four.mpc", Root + "/B/link.mp3", Root + "/B/three.mp+"}));

  TCDBurner Burner;
  // The folder is passed without a slash at its end and kept with one. Names stay in the order of
  // adding, not sorted.
  EXPECT_EQ(Burner.AddFolder(Root + QStringLiteral("/Big")), 5 * 1024 * MB + 17);
  EXPECT_EQ(Burner.AddFolder(Root + QStringLiteral("/A")), 1031);
  EXPECT_EQ(Burner.Directories.Total, 5 * 1024 * MB + 17 + 1031);
  EXPECT_EQ(Burner.Directories.Names, (QStringList{Root + "/Big/", Root + "/A/"}));
}

// Two limits are at work. An item stays enabled as long as it fits exactly, but Auto Fill takes it
// only if the sum stays below the capacity: 400 + 301 = 701 is offered and left unticked.
TEST(CDBurnerWorkList, AutoFillTakesTheFirstFitInListOrder) {
  const struct {
    std::initializer_list<qint64> Sizes;
    int Capacity;
    std::vector<bool> Checked, Enabled;
    qint64 SelectedMB;
  } Cases[] = {
      // The third item would overflow; the fourth still fits below the capacity.
      {{300, 300, 150, 90}, 701, {true, true, false, true}, {true, true, false, true}, 690},
      // Exactly the capacity: offered, but not taken by Auto Fill.
      {{400, 301}, 701, {true, false}, {true, true}, 400},
      // Nothing fits at all.
      {{800, 702}, 701, {false, false}, {false, false}, 0},
  };
  for (const auto& C : Cases) {
    TCDBurnerWorkList List = listOf(C.Sizes, C.Capacity);
    List.AutoFill();
    EXPECT_EQ(checked(List), C.Checked);
    EXPECT_EQ(enabled(List), C.Enabled);
    EXPECT_EQ(List.SelectedMB(), C.SelectedMB);
  }
}

TEST(CDBurnerWorkList, LoweringTheCapacityUnticksFromTheTop) {
  TCDBurnerWorkList List = listOf({300, 300, 150, 90});
  for (int Index : {0, 1, 3}) List.SetChecked(Index, true);
  EXPECT_EQ(List.SelectedMB(), 690);
  // Unticking the first item brings 690 down to 390, which is enough. Items one and three are then
  // greyed, as 390 + 300 and 390 + 150 both exceed 500.
  List.SetCapacity(500);
  EXPECT_EQ(checked(List), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(List.SelectedMB(), 390);
  EXPECT_EQ(enabled(List), (std::vector<bool>{false, true, false, true}));
  // A greyed item cannot be ticked.
  List.SetChecked(0, true);
  EXPECT_FALSE(List.Items[0].Checked);
  // With nothing selected the largest item, 300 MB, fits into 500 again, so the greying is lifted
  // throughout.
  List.ClearSelection();
  EXPECT_EQ(List.SelectedSize(), 0);
  EXPECT_EQ(enabled(List), (std::vector<bool>(4, true)));
}

// Unticking a folder takes its files away, not those of a sibling whose name starts alike;
// the selected size follows the items that stay.
TEST(CDBurnerWorkList, RemovingAFolderStopsAtASeparator) {
  TCDBurnerWorkList List;
  List.Add(QStringLiteral("/m/Rock/a.mp3"), 10 * MB);
  List.Add(QStringLiteral("/m/Rock/live/b.mp3"), 20 * MB);
  List.Add(QStringLiteral("/m/Rock and Roll/c.mp3"), 40 * MB);
  List.Add(QStringLiteral("/m/Rock"), 80 * MB);
  for (int Index = 0; Index < 4; ++Index) List.SetChecked(Index, true);
  // An item equal to the folder's path goes too, so three leave: 10 + 20 + 80 of the 150 MB.
  EXPECT_EQ(List.RemoveUnder(QStringLiteral("/m/Rock")), 3);
  ASSERT_EQ(List.Items.size(), 1u);
  EXPECT_EQ(List.Items[0].Path, QStringLiteral("/m/Rock and Roll/c.mp3"));
  EXPECT_EQ(List.SelectedMB(), 40);
  // RemovePath() wants the exact path of an item; the folder above it matches nothing.
  EXPECT_EQ(List.RemovePath(QStringLiteral("/m/Rock and Roll")), 0);
}
