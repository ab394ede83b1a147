// What "Configure Columns" saves for the explorer's list is what the list then shows.
#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

#include "controls/KZRDragTree.h"
#include "controls/KZRFlatSpinEdit.h"
#include "core/RegVantor.h"
#include "mainwindow/SelectColumnsToolBaseFormUnit.h"
#include "core/list_fixture.h"

namespace {

QStringList captions(const TKZRListModel& m) {
  QStringList out;
  for (const TKZRColumn& c : m.Columns()) out << c.Caption;
  return out;
}

// Rows change place during the test, so they are found by name each time. The result is -1 when no
// row has that name.
int rowOf(const TKZRDragTree& tree, const QString& name) {
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.GetItemName(i) == name) return i;
  return -1;
}

TEST(SelectColumnsToList, TheListAppliesTheSavedLayout) {
  XdgSandbox sandbox;
  importShippedSettings();
  TRegVantor store;
  QTreeView view;
  TestList list(nullptr, &view, TKZRContainer::ExplorerViewKey(), false, false);
  const QStringList shipped = captions(*list.Model());
  ASSERT_GE(shipped.size(), 3);
  // The test moves Title to the front, so it must not be there to begin with, or the final order
  // would prove nothing.
  ASSERT_NE(shipped.first(), "Title");

  TSelectColumnsToolBaseForm form;
  form.SetStore(&store);
  form.SetLayoutKey(TKZRContainer::ExplorerViewKey());
  form.show();
  TKZRDragTree* tree = form.KZRDragTree1;
  const int title = rowOf(*tree, "Title");
  ASSERT_GT(title, 0);
  tree->topLevelItem(title)->setCheckState(TKZRDragTree::colCheck, Qt::Checked);
  // The width and alignment editors act on the current row, so Title must be made current before
  // they are set.
  tree->setCurrentItem(tree->topLevelItem(title));
  form.WidthSpin->SetValue(120);
  form.AlignComboBox->setCurrentIndex(1);
  // Each click lifts the current row by one place, so a row at index 2 needs two clicks to reach
  // index 0.
  for (int i = 0; i < title; ++i) form.Button4Click();  // to the top
  // The list's first column until now is hidden.
  const int first = rowOf(*tree, shipped.first());
  tree->topLevelItem(first)->setCheckState(TKZRDragTree::colCheck, Qt::Unchecked);
  form.accept();
  ASSERT_EQ(form.result(), QDialog::Accepted);

  // The list took its columns before the dialog saved, so it has to load them again to pick up the
  // new layout.
  list.LoadColumns();
  const QStringList now = captions(*list.Model());
  ASSERT_FALSE(now.isEmpty());
  EXPECT_EQ(now.first(), "Title");
  EXPECT_FALSE(now.contains(shipped.first()));
  EXPECT_EQ(list.Model()->Columns().front().Width, 120);
  EXPECT_EQ(list.Model()->Columns().front().Align, 1);
  // The header is asked for the section at visual position 0, because logical section numbers need
  // not follow the shown order.
  EXPECT_EQ(view.header()->sectionSize(view.header()->logicalIndex(0)), 120);
}

}  // namespace
