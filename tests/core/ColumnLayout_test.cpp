// The column chooser over the real settings store: what it saves is in the settings file.
#include <QFile>
#include <gtest/gtest.h>

#include "controls/KZRDragTree.h"
#include "platform/registry_reader.h"
#include "settings_fixture.h"

namespace {

// "name=number" lines of one layout sub-key, as the settings file holds them now.
QStringList fileValues(const QString& subKey) {
  // Reads the file itself and not through the store, so a value held only in memory is not found.
  // If the file cannot be opened or parsed, the list stays empty and the caller's comparison fails
  // as well. The lines come in the order of the file, which the callers compare too.
  QFile file(platform::registryFile(platform::RegRoot::CurrentUser));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QString error;
  const auto ops = platform::parseRegText(file.readAll(), &error);
  EXPECT_TRUE(ops.has_value()) << error.toStdString();
  const QString path = "HKEY_CURRENT_USER\\" + kExplorerViewKey + '\\' + subKey;
  QStringList lines;
  for (const platform::RegOp& op : ops.value_or(std::vector<platform::RegOp>{}))
    if (op.kind == platform::RegOp::SetValue && op.path == path)
      lines << op.name + '=' + QString::number(qint32(op.value.toDWord()));
  return lines;
}

class ColumnLayout : public SettingsTree {};

TEST_F(ColumnLayout, MovedAndSavedLayoutReadsBackFromTheSettingsFile) {
  TRegVantor store;
  // The chooser makes the four sub-keys when it first reads them.
  TKZRDragTree first;
  first.SetStore(&store);
  first.SetRegKey(kExplorerViewKey);
  first.LoadColumns();
  EXPECT_EQ(first.topLevelItemCount(), 0);
  for (const char* sub : {"Order", "Width", "Visible", "Align"})
    EXPECT_TRUE(reg.keyExists(kExplorerViewKey + '\\' + sub)) << sub;

  // The positions 0, 1 and 3 leave a gap; saving numbers the rows anew as 0, 1 and 2.
  ASSERT_TRUE(reg.setValue(kExplorerViewKey + "\\Order", "Artist", platform::RegValue::dword(0)));
  ASSERT_TRUE(reg.setValue(kExplorerViewKey + "\\Order", "Title", platform::RegValue::dword(1)));
  ASSERT_TRUE(reg.setValue(kExplorerViewKey + "\\Order", "Album", platform::RegValue::dword(3)));
  store.SaveColumnWidths({"Artist=100", "Title=150", "Album=80"}, kExplorerViewKey);
  store.SaveColumnVisibility({"Artist=1", "Title=1", "Album=0"}, kExplorerViewKey);
  // Only Title has an alignment stored; Artist and Album have to do without one until the save
  // writes 0 for them.
  store.SaveColumnAligns({"Title=1"}, kExplorerViewKey);

  TKZRDragTree tree;
  tree.SetStore(&store);
  tree.SetRegKey(kExplorerViewKey);
  // LoadColumns is not called on this tree: showing it has to load the columns.
  tree.show();
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(tree.GetItemName(2), "Album");
  // Title above Artist, wider and to the right; Album shown.
  tree.topLevelItem(1)->setSelected(true);
  // Title trades places with Artist, so from here on row 0 is Title, row 1 Artist and row 2 still
  // Album.
  tree.MoveSelectionUp();
  tree.topLevelItem(0)->setText(TKZRDragTree::colWidth, "175");
  tree.topLevelItem(0)->setText(TKZRDragTree::colAlign, "Right");
  tree.topLevelItem(2)->setCheckState(TKZRDragTree::colCheck, Qt::Checked);
  tree.SaveColumns();

  EXPECT_EQ(fileValues("Order"), QStringList({"Title=0", "Artist=1", "Album=2"}));
  EXPECT_EQ(fileValues("Width"), QStringList({"Title=175", "Artist=100", "Album=80"}));
  EXPECT_EQ(fileValues("Visible"), QStringList({"Title=1", "Artist=1", "Album=1"}));
  // Right is stored as 2, in place of the 1 that Title had before.
  EXPECT_EQ(fileValues("Align"), QStringList({"Title=2", "Artist=0", "Album=0"}));

  // A new tree knows nothing of the edits above, so what it shows can only have come through the
  // store.
  TKZRDragTree again;
  again.SetStore(&store);
  again.SetRegKey(kExplorerViewKey);
  again.LoadColumns();
  EXPECT_EQ(again.GetItemName(0), "Title");
  EXPECT_EQ(again.topLevelItem(0)->text(TKZRDragTree::colAlign), "Right");
  EXPECT_EQ(again.topLevelItem(0)->text(TKZRDragTree::colWidth), "175");
}

TEST_F(ColumnLayout, ValuesThatAreNoNumbersAreLeftOut) {
  TRegVantor store;
  ASSERT_TRUE(reg.createKey(kExplorerViewKey + "\\Order"));
  ASSERT_TRUE(reg.setValue(kExplorerViewKey + "\\Order", "Title", platform::RegValue::dword(0)));
  // The text "1" looks like a number, but the type of the value decides: it is a string and no
  // DWORD, so it is skipped.
  ASSERT_TRUE(reg.setValue(kExplorerViewKey + "\\Order", "Broken", platform::RegValue::string("1")));
  EXPECT_EQ(store.ReadColumnValues(kExplorerViewKey, "Order"), QStringList{"Title=0"});
}

}  // namespace
