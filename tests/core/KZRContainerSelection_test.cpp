/*
 * Fills a list container with hand-made items and checks what selecting, filtering, sorting,
 * dragging and exporting do to it. Items live as nodes in the container's model while selection,
 * focus and hidden rows belong to the attached tree view, so many tests compare both sides. Most
 * tests add items, select some of them and then ask the container for names, statistics, SQL or
 * files about that selection. Exports are written to a temporary folder and read back by the
 * playlist readers, xmllint or Python, so that a writer is not judged by its own output alone.
 */
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "list_fixture.h"
#include "platform/database.h"
#include "playback/BPLClassUnit.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/scripted_dialogs.h"

namespace {

// The order of the members matters: sandbox and settings are set up before the list is built, and
// the list is destroyed before the tree it was given.
class SelectionTest : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ShippedSettings settings;
  QTreeView tree;
  TestList list{nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false};

  // Walks the selection through the container's own first/next calls, so the names come in list
  // order and not in the order they were selected.
  QStringList selectedNames() const {
    QStringList out;
    for (TKZRNode* n = list.GetFirstSelected(); n; n = list.GetNextSelected(n)) out << n->Data.FileName;
    return out;
  }
  QStringList names() const { return column(list, [](const TKZRNodeData& d) { return d.FileName; }); }
  // SelectWhere passes only an item's data, not its row, so rows are matched by file name. Two
  // rows with the same name would both be selected; tests that use this keep their names distinct.
  // An earlier selection is replaced.
  void selectRows(std::initializer_list<int> rows) {
    list.SelectWhere([&](const TKZRNodeData& d) {
      for (int r : rows)
        if (list.Model()->Node(r)->Data.FileName == d.FileName) return true;
      return false;
    });
  }
};

// A list read anew (other rows, another order, an item gone, one new) has the same items
// selected and focused, and no other; new columns keep the selection of the rows they show.
TEST_F(SelectionTest, TheSameItemsAreChosenAgainAfterTheListIsReadAnew) {
  // Clear and Add make new nodes each time, so a selection can only be found again through what an
  // item holds, here path and name.
  const auto fill = [&](const QStringList& rows) {
    list.Clear();
    for (const QString& row : rows)
      list.Add([&](TKZRNodeData& d) {
        d.Path = QStringLiteral("/music/");
        d.FileName = row;
      });
  };
  // Focus is the view's current index, which is separate from the selected rows.
  const auto focusedName = [&] {
    const QModelIndex at = list.Selection()->currentIndex();
    return at.isValid() ? list.Model()->Node(at.row())->Data.FileName : QString();
  };
  fill({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
  selectRows({1, 3});
  // NoUpdate moves the focus to d without touching the selection of b and d.
  list.Selection()->setCurrentIndex(list.Model()->index(3, 0), QItemSelectionModel::NoUpdate);
  const TKZRSelectionMemo kept = list.RememberSelection();

  fill({"e.mp3", "d.mp3", "c.mp3", "a.mp3"});  // b is gone, e is new
  // Reading anew drops the selection, so what is selected below can only come from the memo.
  ASSERT_EQ(list.GetSelectedCount(), 0);
  list.RestoreSelection(kept);
  // Remembered row numbers would be wrong here: rows 1 and 3 held b and d but now hold d and a. b
  // has no item any more and is passed over without selecting another.
  EXPECT_EQ(selectedNames(), QStringList{"d.mp3"});
  EXPECT_EQ(focusedName(), "d.mp3");

  list.LoadColumns();
  EXPECT_EQ(selectedNames(), QStringList{"d.mp3"});
  EXPECT_EQ(focusedName(), "d.mp3");

  // Nothing chosen stays nothing chosen.
  list.SelectNone();
  list.Selection()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  const TKZRSelectionMemo none = list.RememberSelection();
  // An empty memo must select nothing, even though d.mp3, selected earlier, is in the new list
  // again.
  EXPECT_TRUE(none.IsEmpty());
  fill({"a.mp3", "d.mp3"});
  list.RestoreSelection(none);
  EXPECT_TRUE(selectedNames().isEmpty());
}

TEST_F(SelectionTest, SelectionsByTagKindAndFileKind) {
  struct Item {
    const char* name;
    quint8 tags;
    int kind;
    bool available;
  };
  // Tags is a set of bits: 1 for ID3v1, 2 for ID3v2, 4 for Lyrics3. So 3 is both ID3 tags and 7 is
  // all three.
  const Item items[] = {{"none", 0, 0, true},  {"v1", 1, 0, true},   {"v2", 2, 0, true}, {"v1v2", 3, 0, true},
                        {"lyr", 4, 0, false},  {"all", 7, 0, true},  {"ogg", 9, 2, true}, {"mpc", 2, 1, false}};
  for (const Item& it : items)
    list.Add([&](TKZRNodeData& d) {
      d.FileName = it.name;
      d.TagKinds = it.tags;
      d.FileKind = it.kind;
      d.Available = it.available;
    });
  // Hidden items are selected too.
  list.QuickFilter("Filename", "v");
  // "none" does not begin with v and is hidden, yet the next call has to select it.
  ASSERT_TRUE(tree.isRowHidden(0, {}));

  list.SelectNoTags();
  EXPECT_EQ(selectedNames(), (QStringList{"none"}));
  list.SelectAllID31();  // an Ogg file with comments counts as ID3v1 (code 9 has bit 1)
  // Each selection replaces the one before. Bit 1 is set in 1, 3, 7 and 9, which gives these four.
  EXPECT_EQ(selectedNames(), (QStringList{"v1", "v1v2", "all", "ogg"}));
  list.SelectAllID32();
  EXPECT_EQ(selectedNames(), (QStringList{"v2", "v1v2", "all", "mpc"}));
  list.SelectAllLyrics3();
  EXPECT_EQ(selectedNames(), (QStringList{"lyr", "all"}));
  list.SelectAllUnavailable();
  EXPECT_EQ(selectedNames(), (QStringList{"lyr", "mpc"}));
  // The first argument takes in Ogg files, the second Musepack files; items of kind 0 are selected
  // in both calls.
  list.SelectAllOfKinds(false, true);
  EXPECT_EQ(selectedNames(), (QStringList{"none", "v1", "v2", "v1v2", "lyr", "all", "mpc"}));
  list.SelectAllOfKinds(true, false);
  EXPECT_EQ(selectedNames(), (QStringList{"none", "v1", "v2", "v1v2", "lyr", "all", "ogg"}));
  // True because of "ogg", the one selected item that is not of kind 0.
  EXPECT_TRUE(list.SelectionHasNonMPEG());
  list.InvertSelection();
  // Seven of the eight items were selected, so the inversion leaves the one that was not, whether
  // its row is shown or hidden.
  EXPECT_EQ(selectedNames(), (QStringList{"mpc"}));
  list.SelectAll();
  EXPECT_EQ(list.GetSelectedCount(), 8);
  EXPECT_EQ(list.GetLastSelectedIndex(), 7);
  list.SelectNone();
  EXPECT_EQ(list.GetFirstSelected(), nullptr);
  // With nothing selected the getters return neutral values: null, -1 or an empty text. Callers
  // need to test for these before using the result.
  EXPECT_EQ(list.GetSelectedID(), -1);
  EXPECT_EQ(list.GetSelectedFileName(), "");
  EXPECT_FALSE(list.SelectedHasPictures());
  EXPECT_TRUE(list.HasUnavailableItems());
}

struct FilterCase {
  QString artist;
  QString letter;
  bool shown;
};

TEST_F(SelectionTest, QuickFilterByFirstLetter) {
  // A digit stands for itself only: "1910" is shown neither under 2 nor under @, which collects
  // names such as "!!!". An empty artist appears under * alone. Plain letters fit in either case,
  // as "abba" under A shows.
  const std::vector<FilterCase> cases = {
      {"2Pac", "2", true},         {"1910 Fruitgum", "2", false}, {"2Pac", "@", false},
      {"1910 Fruitgum", "@", false}, {QString::fromUtf8("éclair"), "@", true},  // not upper-cased
      {"!!!", "@", true},          {QString::fromUtf8("Öresund"), "@", false},
      {"abba", "A", true},         {"Beatles", "A", false},       {"", "A", false},
      {"", "@", false},            {"", "*", true},               {"anything", "*", true},
  };
  for (const FilterCase& c : cases) {
    list.Clear();
    list.Add([&](TKZRNodeData& d) { d.Artist = c.artist; });
    list.QuickFilter("Artist", c.letter);
    // The filter result is kept twice, as a flag in the node and as a hidden row in the view. Both
    // have to agree, or a rebuilt view would show other rows than the filter chose.
    EXPECT_EQ(!list.GetFirstItem()->Hidden, c.shown) << c.artist.toStdString() << " / " << c.letter.toStdString();
    EXPECT_EQ(!tree.isRowHidden(0, {}), c.shown);
  }
  // A caption the filter does not know leaves the rows as they are.
  list.QuickFilter("Bitrate", "*");
  EXPECT_TRUE(list.GetFirstItem()->Hidden == false);
  list.Clear();
  list.Add([](TKZRNodeData& d) { d.Rating = 0; });
  list.Add([](TKZRNodeData& d) { d.Rating = 4; });
  // The filter works on the text shown for a rating, so U picks the item with rating 0 and hides
  // the one with 4.
  list.QuickFilter("Rating", "U");  // "Unrated"
  EXPECT_FALSE(list.Model()->Node(0)->Hidden);
  EXPECT_TRUE(list.Model()->Node(1)->Hidden);
}

TEST_F(SelectionTest, HiddenRowsStayHiddenThroughSortAndNewColumns) {
  // Sets the sort name along with the artist, so the order below does not depend on how one is
  // derived from the other.
  for (const char* artist : {"Zed", "Abba", "Yes"}) list.Add([&](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = artist; });
  list.QuickFilter("Artist", "A");
  // Abba moves from row 1 to row 2. A view that kept its hidden rows by number would still hide 0
  // and 2 and so show Yes in place of Abba.
  list.SortByColumn("Artist", "DESC");
  ASSERT_EQ(column(list, [](const TKZRNodeData& d) { return d.Artist; }), (QStringList{"Zed", "Yes", "Abba"}));
  // Asks the view and not the nodes, since it is the view that can lose its hidden rows when rows
  // or columns change.
  auto hiddenInView = [&] {
    QList<bool> out;
    for (int r = 0; r < list.GetCount(); ++r) out << tree.isRowHidden(r, {});
    return out;
  };
  EXPECT_EQ(hiddenInView(), (QList<bool>{true, true, false}));
  list.LoadColumns();
  EXPECT_EQ(hiddenInView(), (QList<bool>{true, true, false}));
  list.QuickFilter("Artist", "*");
  EXPECT_EQ(hiddenInView(), (QList<bool>{false, false, false}));
}

TEST_F(SelectionTest, StatisticsAreSixtyFourBit) {
  for (int i = 0; i < 3; ++i)
    list.Add([&](TKZRNodeData& d) {
      d.FileName = QString::number(i);
      // One size still fits a signed 32-bit number, but three of them add up to 6000000000, which
      // is more than even an unsigned one holds.
      d.FileSize = 2'000'000'000;
      d.Bitrate = 128 + 64 * i;
      d.LengthSeconds = 3600 * 20 + i;
      d.Rating = quint8(i + 2);
    });
  list.SelectAll();
  TSelectionStruct s;
  list.GetSelectionStats(s);
  EXPECT_EQ(s.Count, 3);
  EXPECT_EQ(s.TotalSize, 6'000'000'000);
  EXPECT_EQ(s.AverageSize, 2'000'000'000);
  // The bitrates are 128, 192 and 256, the ratings 2, 3 and 4.
  EXPECT_EQ(s.AverageBitrate, 192);
  EXPECT_DOUBLE_EQ(s.AverageRating, 3.0);
  // 72000 + 72001 + 72002 = 216003 seconds, which is 60 hours and 3 seconds: the hours run past 24
  // and are not turned into days.
  EXPECT_EQ(s.TotalLength, "60:00:03");
}

TEST_F(SelectionTest, IDConditionBindsEveryId) {
  for (int id = 1; id <= 1500; ++id) list.Add([&](TKZRNodeData& d) { d.ID = id; });
  // Without a selection there is no condition at all. Appended to a WHERE as below, the empty text
  // would not form a valid statement, so callers have to check for it first.
  EXPECT_EQ(list.GetSelectedIDCondition().Sql, "");
  list.SelectWhere([](const TKZRNodeData& d) { return d.ID % 2 == 1; });
  const TKZRIDCondition c = list.GetSelectedIDCondition();
  // The odd numbers from 1 to 1500. Each id is a bound value and not part of the SQL text.
  ASSERT_EQ(c.Values.size(), 750);
  // SQLite takes it, where an OR chain of this length is refused.
  QTemporaryDir dir;
  platform::Connection db(dir.filePath("t.db"), platform::Connection::Mode::CreateNew);
  db.executeScript("CREATE TABLE t (ID INTEGER); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                   "WHERE i < 2000) INSERT INTO t SELECT i FROM n;");
  platform::Command q = db.prepare("SELECT count(*) FROM t WHERE " + c.Sql);
  // Bind positions start at 1, the list of values at 0. The table runs to 2000, so a count of 750
  // shows that the condition really restricts the rows.
  for (int i = 0; i < c.Values.size(); ++i) q.bind(i + 1, c.Values[i]);
  EXPECT_EQ(q.scalar().toInt(), 750);
}

TEST_F(SelectionTest, MovingABlockOfRows) {
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) list.Add([&](TKZRNodeData& d) { d.FileName = n; });
  // Grab "c" of the block b-d and drop it two rows further down.
  selectRows({1, 2, 3});
  // The grabbed row, not the top of the block, is the reference: dropping at 4 means 4 - 2 = 2
  // rows down for all of b, c and d.
  list.BeginDrag(2);
  // Dropping on the grabbed row itself would move nothing and is refused.
  EXPECT_FALSE(list.CanDropAt(2));
  EXPECT_TRUE(list.CanDropAt(4));
  // That would be 3 rows down, taking d from row 3 to row 6, while the last row is 5.
  EXPECT_FALSE(list.CanDropAt(5));  // the block's last row would pass the end
  list.DropAt(4);
  EXPECT_EQ(names(), (QStringList{"a", "e", "f", "b", "c", "d"}));
  // The moved items stay selected, which the second drag relies on: it picks no rows of its own.
  EXPECT_EQ(selectedNames(), (QStringList{"b", "c", "d"}));
  // And back up, grabbed by its first row.
  list.BeginDrag(3);
  EXPECT_FALSE(list.CanDropAt(-1));
  EXPECT_TRUE(list.CanDropAt(0));
  list.DropAt(0);
  EXPECT_EQ(names(), (QStringList{"b", "c", "d", "a", "e", "f"}));
  // Items move one by one from the bottom up; one with no row that far below stays, so
  // a block pushed past the end changes its inner order (the drag never asks for it).
  selectRows({4, 5});
  // The argument is the row for the first selected item, not a distance: 5 - 4 is one row down. f
  // at row 5 has nowhere to go and stays, then e moves below it.
  list.MoveSelection(5);
  EXPECT_EQ(names(), (QStringList{"b", "c", "d", "a", "f", "e"}));
  // A scattered selection keeps its gaps.
  selectRows({0, 2});
  // The distance is 3 - 0 = 3. d goes first, from row 2 to 5, then b from 0 to 3, so the one row
  // between them remains. Starting from the top, b would land among rows that d has yet to leave.
  list.MoveSelection(3);
  EXPECT_EQ(names(), (QStringList{"c", "a", "f", "b", "e", "d"}));
}

TEST_F(SelectionTest, CurrentItemAndShellFollowing) {
  for (const char* n : {"a.mp3", "b.mp3", "c.mp3"})
    list.Add([&](TKZRNodeData& d) {
      d.Path = "/music/";
      d.FileName = n;
      d.LengthSeconds = 60;
    });
  list.MoveCurrentNext();  // nothing current: nothing happens
  EXPECT_EQ(list.Current(), nullptr);
  // Focus alone does not make an item the current one; SetCurrentToFocused below takes it over.
  list.Selection()->setCurrentIndex(list.Model()->index(2, 0), QItemSelectionModel::NoUpdate);
  list.SetCurrentToFocused();
  list.MoveCurrentNext();  // at the end it stays
  EXPECT_EQ(list.GetCurrentFileName(), "/music/c.mp3");
  list.MoveCurrentPrevious();
  EXPECT_EQ(list.GetCurrentFileName(), "/music/b.mp3");
  EXPECT_EQ(list.GetCurrentLength(), 60);
  // Changes folder and name in one step. The item is found by its full path, so the old one must
  // no longer lead to it.
  list.RenameItem("/music/b.mp3", "/other/B.mp3");
  EXPECT_EQ(list.FindItem("/music/b.mp3"), nullptr);
  ASSERT_NE(list.FindItem("/other/B.mp3"), nullptr);
  // This is the current item, so deleting it must also clear Current; a pointer left behind would
  // refer to a node that is gone.
  list.DeleteItem("/other/B.mp3");
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Current(), nullptr);
  EXPECT_EQ(list.GetCurrentLength(), 0);
}

TEST_F(SelectionTest, SelectedFilesLeaveOutMissingAndMusepackFilesWhenAsked) {
  QTemporaryDir dir;
  for (const char* n : {"a.mp3", "b.MPC", "gone.mp3", "c.Mp+", "d.ogg"}) {
    // gone.mp3 gets an entry in the list but no file on disk.
    if (QString(n) != "gone.mp3") writeFile(dir.filePath(n), "x");
    list.Add([&](TKZRNodeData& d) {
      d.Path = dir.path() + "/";
      d.FileName = n;
    });
  }
  list.SelectAll();
  // The list passed in is emptied first, so "stale" must not be among the five.
  QStringList files{"stale"};
  EXPECT_FALSE(list.GetSelectedFiles(files, false, false));
  EXPECT_EQ(files.size(), 5);
  // The first flag leaves out files that do not exist, the second Musepack files by extension in
  // any case, .mpc and .mp+ alike. The result tells whether a nonexistent file was left out;
  // dropping b.MPC and c.Mp+ does not make it true, as the last call shows.
  EXPECT_TRUE(list.GetSelectedFiles(files, true, true));
  EXPECT_EQ(files, (QStringList{dir.filePath("a.mp3"), dir.filePath("d.ogg")}));
  EXPECT_FALSE(list.GetSelectedFiles(files, false, true));
  EXPECT_EQ(files.size(), 3);
}

// Each part of the template gives its fields once, in order.
TEST_F(SelectionTest, PlaylistTitlesFromTheTemplate) {
  // The separators belong to the parts: "Artist - ", "Album - " and "Track - Title". A part whose
  // fields are all empty therefore vanishes with its separator.
  const QStringList shipped = QString("Artist - ;Album - ;Track - Title").split(';');
  struct Case {
    QString artist, album, title, track;
    int bitrate;
    QStringList parts;
    QString expected;
  } cases[] = {
      {"Björk", "Homogenic", "Jóga", "02/06", 0, shipped, "Björk - Homogenic - 02/06 - Jóga"},
      {"X", "Z", "Y", "T", 0, shipped, "X - Z - T - Y"},
      {"X", "", "Y", "", 0, shipped, "X - Y"},         // an empty field takes its separator along
      {"X", "Z", "", "T", 0, shipped, "X - Z - T"},
      {"", "", "", "", 0, shipped, ""},
      {"X", "", "", "", 192, {"Album: ", "[Bitrate]"}, "[192]"},
      {"X", "", "Subtitle?", "", 0, {"Title (Title)"}, "Subtitle? (Subtitle?)"},  // a word twice: both replaced
      {"A", "B", "C", "1", 0, {"Track. ", "Artist/Album: ", "Title", "no field"}, "1. A/B: C"},
  };
  // With an empty title the last part, "Track - Title", shrinks to "T", so no dash is left hanging
  // at the end. A part that names no field, such as "no field", adds nothing to the title.
  for (const Case& c : cases) {
    TKZRNodeData d;
    d.Artist = c.artist;
    d.Album = c.album;
    d.Title = c.title;
    d.Track = c.track;
    d.Bitrate = c.bitrate;
    EXPECT_EQ(TKZRContainer::PlaylistTitle(d, c.parts), c.expected) << c.parts.join(';').toStdString();
  }
}

TEST_F(SelectionTest, PlaylistExportReadsBackInThePlaylistReaders) {
  QTemporaryDir dir;
  QStringList files;
  // The ampersand is there for the BPL export, where it has to be escaped for the file to remain
  // well-formed XML.
  for (const char* n : {"one.mp3", "two & three.mp3", "skipped.mp3"}) {
    files << dir.filePath(n);
    writeFile(files.back(), QByteArray(500, '\0'));
    list.Add([&](TKZRNodeData& d) {
      d.Path = dir.path() + "/";
      d.FileName = n;
      d.Artist = "Art";
      d.Title = QString(n).section('.', 0, 0);
      d.Track = "01";
      d.LengthSeconds = 125;
    });
  }
  selectRows({0, 1});
  std::vector<TPlaylistItemEx> items;
  // Fills the items from the two selected rows, in list order and with the full path as file name.
  list.GetSelectedPlaylistItems(items, nullptr);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].FileName, files[1]);
  EXPECT_EQ(items[1].Length, 125);

  TM3UClass m3u;
  m3u.Extended = true;
  // An export replaces what the playlist held; with this entry kept, the count below would be 3.
  m3u.AddEntry("/stale.mp3", "stale", 1);
  list.ExportSelectionToPlaylist(m3u, "", true);
  ASSERT_EQ(m3u.Entries.size(), 2u);
  // An empty template does not give an empty title but falls back to a built-in pattern of track,
  // artist and title.
  EXPECT_EQ(m3u.Entries[0].Title, "01 -Art - one");
  ASSERT_TRUE(m3u.SaveToFile(dir.filePath("list.m3u")));
  TPLSClass pls;
  list.ExportSelectionToPlaylist(pls, "Title", true);
  ASSERT_TRUE(pls.SaveToFile(dir.filePath("list.pls")));
  TBPLClass bpl;
  // False exports the whole list and not just the selection, so this file is expected to hold all
  // three paths.
  list.ExportSelectionToPlaylist(bpl, "Title", false);
  ASSERT_TRUE(bpl.SaveToFile(dir.filePath("list.bpl")));

  const QStringList expected = files.mid(0, 2);
  TM3UClass m3uIn;
  ASSERT_TRUE(m3uIn.LoadFromFile(dir.filePath("list.m3u")));
  QStringList got;
  m3uIn.GetPaths(got);
  EXPECT_EQ(got, expected);
  TPLSClass plsIn;
  ASSERT_TRUE(plsIn.LoadFromFile(dir.filePath("list.pls")));
  got.clear();
  plsIn.GetPaths(got);
  EXPECT_EQ(got, expected);
  // Records the dialogs shown while the BPL file is read; the check further down expects none.
  ScriptedDialogs dialogs;
  TBPLClass bplIn;
  ASSERT_TRUE(bplIn.LoadFromFile(dir.filePath("list.bpl")));
  got.clear();
  bplIn.GetPaths(got);
  EXPECT_EQ(got, files) << "the whole list, unselected rows included";
  EXPECT_TRUE(dialogs.shown.isEmpty());
  // A reader that shares the writer's habits could accept broken XML, so an independent parser
  // checks the file too.
  const PeerResult lint = runProgram("/usr/bin/xmllint", {"--noout", dir.filePath("list.bpl")});
  ASSERT_TRUE(lint.ran) << "xmllint (libxml2-utils) is missing";
  EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
}

TEST_F(SelectionTest, XMLRowsetOpensInXmllint) {
  list.Add([](TKZRNodeData& d) {
    d.Path = "/music/";
    d.FileName = "Tom & Jerry's <best>.mp3";
    d.Artist = QString::fromUtf8("Motörhead \"live\"");
    // The snowman does not exist in ISO-8859-1, the encoding the file declares, so it has to be
    // written as a character reference. So does the tab, because XML parsers turn a plain tab in
    // an attribute into a space.
    d.Title = QString::fromUtf8("Snow \u2603 in\ttabs") + QChar(0x01) + "end";
    d.Comment = "a@b";
    // More than an unsigned 32-bit size can hold... the text read back must still be 3000000000.
    d.FileSize = 3'000'000'000;
    d.TagKinds = 3;
    d.LengthText = "02:05";
  });
  list.Add([](TKZRNodeData& d) { d.FileName = "second.mp3"; });
  selectRows({0});
  QTemporaryDir dir;
  const QString file = dir.filePath("rows.xml");
  // The file exists already, and the export has to replace its content and not append to it.
  writeFile(file, "old");
  ASSERT_TRUE(list.ExportToXML(file, true));
  const QByteArray bytes = readFileBytes(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<xml xmlns:s="));
  // The flag limits the export to the selection, one of two rows. The number of column
  // declarations in the schema does not depend on it.
  EXPECT_EQ(bytes.count("<z:row "), 1);
  EXPECT_EQ(bytes.count("<s:AttributeType "), 52);

  const PeerResult lint = runProgram("/usr/bin/xmllint", {"--noout", file});
  ASSERT_TRUE(lint.ran) << "xmllint (libxml2-utils) is missing";
  ASSERT_EQ(lint.exitCode, 0) << lint.err.toStdString();
  // The values read back exactly, apart from the control character XML cannot hold.
  const PeerResult read = runPython(
      "import sys, xml.dom.minidom as m\n"
      "r = m.parse(sys.argv[1]).getElementsByTagName('z:row')[0]\n"
      "for a in ('filename', 'artist', 'title', 'comment', 'filesize_int', 'tags', 'channels'):\n"
      "  sys.stdout.buffer.write((r.getAttribute(a) + '|').encode('utf-8'))\n",
      {file});
  ASSERT_TRUE(read.ran);
  // Only the 0x01 is dropped, joining "tabs" and "end". TagKinds 3 comes out as 21, and channels
  // as Stereo although the item never set it.
  EXPECT_EQ(read.out, QString::fromUtf8("Tom & Jerry's <best>.mp3|Motörhead \"live\"|Snow \u2603 in\ttabsend|a@b|"
                                        "3000000000|21|Stereo|"))
      << read.err.toStdString();

  ASSERT_TRUE(list.ExportToXML(file, false));
  // Both rows now, and only two: the earlier row was overwritten by the second export.
  EXPECT_EQ(readFileBytes(file).count("<z:row "), 2);
}

}  // namespace
