// The column chooser over a layout kept in memory, as the settings store would give it.
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRColumnLayoutStore.h"
#include "controls/KZRDragTree.h"
#include "support/event_wait.h"

namespace {

const QString kView = "Software\\Test\\View\\Normal";

// Stands in for the settings store by keeping the lines in a map that the tests can fill before a
// load and inspect after a save. The tree gets a pointer to it, so each test declares it before
// the tree and it is destroyed after it.
class MemoryLayout : public IKZRColumnLayoutStore {
 public:
  QMap<QString, QStringList> keys;  // "View\Sub" -> "name=number" lines
  QStringList ReadColumnValues(const QString& ViewKey, const QString& SubKey) override {
    // A key that was never written gives an empty list, and value() does not insert it.
    return keys.value(ViewKey + '\\' + SubKey);
  }
  void SaveColumnAligns(const QStringList& List, const QString& ViewKey) override { keys[ViewKey + "\\Align"] = List; }
  // The order arrives as bare names, so the position in the list becomes the number: {"Title",
  // "Artist"} is stored as "Title=0", "Artist=1". The other three savers receive finished lines
  // and store them unchanged.
  void SaveColumnOrder(const QStringList& List, const QString& ViewKey) override {
    QStringList lines;
    for (int i = 0; i < List.size(); ++i) lines << List[i] + '=' + QString::number(i);
    keys[ViewKey + "\\Order"] = lines;
  }
  void SaveColumnVisibility(const QStringList& List, const QString& ViewKey) override {
    keys[ViewKey + "\\Visible"] = List;
  }
  void SaveColumnWidths(const QStringList& List, const QString& ViewKey) override { keys[ViewKey + "\\Width"] = List; }
};

QStringList names(const TKZRDragTree& tree) {
  QStringList list;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) list << tree.GetItemName(i);
  return list;
}

QList<int> selected(const TKZRDragTree& tree) {
  QList<int> rows;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->isSelected()) rows << i;
  return rows;
}

// Clears first, so the given rows become the whole selection. The rows must exist, because
// topLevelItem gives null for one out of range.
void select(TKZRDragTree& tree, const QList<int>& rows) {
  tree.clearSelection();
  for (int row : rows) tree.topLevelItem(row)->setSelected(true);
}

TEST(KZRDragTree, LoadsTheLayoutInDisplayOrderSkippingGaps) {
  MemoryLayout layout;
  // Positions 0, 1 and 3 leave 2 vacant. The tree closes the gap and shows three rows, yet
  // MaxItemIndex still reports the stored 3. The spaces around Artist must be trimmed for its
  // width and visibility lines to match.
  layout.keys[kView + "\\Order"] = QStringList{"Title=1", " Artist =0", "Album=3"};
  layout.keys[kView + "\\Width"] = QStringList{"Title=120", "Artist=80", "Album=60"};
  layout.keys[kView + "\\Visible"] = QStringList{"Title=1", "Artist=0", "Album=1"};
  // Covers three outcomes: 2 becomes Right, the missing Artist line falls back to Left, and the
  // unknown 7 gives an empty text.
  layout.keys[kView + "\\Align"] = QStringList{"Title=2", "Album=7"};
  TKZRDragTree tree;
  tree.SetStore(&layout);
  tree.SetRegKey(kView);
  tree.show();  // loads when first shown
  EXPECT_EQ(names(tree), QStringList({"Artist", "Title", "Album"}));
  EXPECT_EQ(tree.MaxItemIndex(), 3);
  struct Row {
    const char* width;
    const char* align;
    bool checked;
  } rows[] = {{"80", "Left", false}, {"120", "Right", true}, {"60", "", true}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tree.topLevelItem(i)->text(TKZRDragTree::colWidth), rows[i].width) << i;
    EXPECT_EQ(tree.topLevelItem(i)->text(TKZRDragTree::colAlign), rows[i].align) << i;
    EXPECT_EQ(tree.IsItemChecked(i), rows[i].checked) << i;
  }
  EXPECT_TRUE(tree.HasCheckedItems());
  tree.UncheckAll();
  EXPECT_FALSE(tree.HasCheckedItems());
}

TEST(KZRDragTree, EmptyKeyGivesAnEmptyList) {
  MemoryLayout layout;
  layout.keys[kView + "\\Order"] = QStringList{"Title=0"};
  TKZRDragTree tree;
  tree.SetStore(&layout);
  // No registry key is set, so neither the first showing nor the explicit load may pick up the
  // lines stored under kView.
  tree.show();
  tree.LoadColumns();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// Every selected row moves by one or none does. Rows 2 and 4 going down swap c with d and e with
// f, giving a b d c f e. With rows 0 and 2 going up, row 0 is already at the top, so row 2 stays
// too although it has room.
TEST(KZRDragTree, SelectedBlockMovesKeepingItsGaps) {
  struct Case {
    QList<int> selection;
    bool down;
    QList<int> after;
    QStringList order;
  } cases[] = {
      {{2, 4}, true, {3, 5}, {"a", "b", "d", "c", "f", "e"}},
      {{5}, true, {5}, {"a", "b", "c", "d", "e", "f"}},
      {{1, 3}, false, {0, 2}, {"b", "a", "d", "c", "e", "f"}},
      {{0, 2}, false, {0, 2}, {"a", "b", "c", "d", "e", "f"}},
  };
  for (const Case& c : cases) {
    TKZRDragTree tree;
    tree.LoadFromList({"a=1", "b=0", "c=1", "d=1", "e=0", "f=1"});
    select(tree, c.selection);
    c.down ? tree.MoveSelectionDown() : tree.MoveSelectionUp();
    EXPECT_EQ(selected(tree), c.after);
    EXPECT_EQ(names(tree), c.order);
  }
}

TEST(KZRDragTree, DoubleClickOnARowTogglesItsColumn) {
  TKZRDragTree tree;
  tree.resize(300, 200);
  tree.LoadFromList({"Title=1", "Artist=0"});
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, kEventCeilingMs));
  // Starts the rectangle 5 pixels past the first column, and the point below adds 5 more, so the
  // clicks land on the row beyond that column. Item positions are read after the window is
  // exposed, when the layout is settled.
  const QRect name = tree.visualItemRect(tree.topLevelItem(1)).adjusted(tree.columnWidth(0) + 5, 0, 0, 0);
  const QPoint at = name.topLeft() + QPoint(5, 3);
  // The row starts unchecked, so two rounds must give true and then false. A toggle that also
  // reacted to the single click would break this.
  for (const bool checked : {true, false}) {
    // A double click, as the system delivers it: a click, then the second press.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(tree.IsItemChecked(1), checked);
  }
}

TEST(KZRDragTree, LoadFromListTakesNamedLines) {
  TKZRDragTree tree;
  // The line without a name is dropped, while Genre, which has no number, still becomes a row.
  tree.LoadFromList({"Title=1", "=1", "Artist=0", "Genre"});
  EXPECT_EQ(names(tree), QStringList({"Title", "Artist", "Genre"}));
  EXPECT_TRUE(tree.IsItemChecked(0));
  EXPECT_FALSE(tree.IsItemChecked(1));
}

// A drag pressed on one row of the block drops so that row lands on the target, as long
// as the whole block stays within the list.
TEST(KZRDragTree, DragMovesTheBlockToThePressedRowsTarget) {
  // The shift is target minus pressed row, applied to the whole block. Pressed 1 and target 2
  // shift by 1, so {1, 3} becomes {2, 4}. Pressed 1 and target 4 shift by 3, which would put row 3
  // at 6, past the last row 5, so the drop is refused.
  struct Case {
    int pressed, target;
    QList<int> after;  // the block {1, 3} stays where it is when the drop is refused
  } cases[] = {
      {3, 5, {3, 5}},  // below: the last row lands on the target
      {1, 2, {2, 4}},  // below, pressed on the first row
      {1, 4, {1, 3}},  // the last row would leave the list
      {1, 0, {0, 2}},  // above
      {3, 2, {0, 2}},  // above, pressed on the last row
      {3, 1, {1, 3}},  // the first row would leave the list
      {3, 3, {1, 3}},  // on itself
  };
  for (const Case& c : cases) {
    TKZRDragTree tree;
    tree.LoadFromList({"a=1", "b=1", "c=1", "d=1", "e=1", "f=1"});
    select(tree, {1, 3});
    tree.BeginDrag(c.pressed);
    // A case that expects a refusal is recognised by its unchanged rows, so the table needs no
    // separate flag.
    EXPECT_EQ(tree.CanDropOn(c.target), c.after != QList<int>({1, 3})) << c.pressed << "->" << c.target;
    tree.DropOn(c.target);
    EXPECT_EQ(selected(tree), c.after) << c.pressed << "->" << c.target;
    // Builds the expected order from the unmoved rows. The lower position is inserted first, so
    // the second index is already final: for {3, 5} the list goes a c e b f, then a c e b f d.
    QStringList order = {"a", "c", "e", "f"};
    order.insert(c.after[0], "b");
    order.insert(c.after[1], "d");
    EXPECT_EQ(names(tree), order) << c.pressed << "->" << c.target;
  }
}

TEST(KZRDragTree, SavingWritesOrderWidthVisibilityAndAlignment) {
  MemoryLayout layout;
  TKZRDragTree tree;
  tree.SetStore(&layout);
  tree.SetRegKey(kView);
  tree.LoadFromList({"Artist=1", "Title=0", "Odd=1"});
  tree.topLevelItem(0)->setText(TKZRDragTree::colWidth, "90");
  tree.topLevelItem(0)->setText(TKZRDragTree::colAlign, "Center");
  tree.topLevelItem(1)->setText(TKZRDragTree::colAlign, "Right");
  tree.topLevelItem(2)->setText(TKZRDragTree::colAlign, "Diagonal");
  // Moves Title above Artist after the texts are set, so the saved lines also prove that width,
  // alignment and check state travel with their row.
  select(tree, {1});
  tree.MoveSelectionUp();
  tree.SaveColumns();
  EXPECT_EQ(layout.keys[kView + "\\Order"], QStringList({"Title=0", "Artist=1", "Odd=2"}));
  EXPECT_EQ(layout.keys[kView + "\\Width"], QStringList({"Title=", "Artist=90", "Odd="}));
  EXPECT_EQ(layout.keys[kView + "\\Visible"], QStringList({"Title=0", "Artist=1", "Odd=1"}));
  // Center is saved as 1 and Right as 2. Diagonal is no known alignment, so Odd gets no line here,
  // whereas an empty width is still written as "Title=".
  EXPECT_EQ(layout.keys[kView + "\\Align"], QStringList({"Title=2", "Artist=1"}));
}

}  // namespace
