// The trees' lines are really drawn, switch off again, and keep the expand buttons.
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTreeView>

#include "controls/TreeLines.h"

namespace {

QImage Shot(QTreeView& Tree) {
  Tree.viewport()->repaint();
  return Tree.grab().toImage();
}

class TreeLines : public testing::TestWithParam<const char*> {};

// With and without a style sheet of the tree's own (the folder tree has one).
TEST_P(TreeLines, AreDrawnBesideTheEntriesAndRemovedAgain) {
  QStandardItemModel model;
  for (const char* name : {"Music", "Podcasts"}) {
    auto* parent = new QStandardItem(QString::fromLatin1(name));
    for (const char* child : {"A", "B", "C"}) parent->appendRow(new QStandardItem(QString::fromLatin1(child)));
    model.appendRow(parent);
  }
  QTreeView tree;
  tree.setStyleSheet(QString::fromLatin1(GetParam()));
  tree.setModel(&model);
  tree.resize(300, 200);
  tree.expandAll();
  tree.show();
  const QImage plain = Shot(tree);

  ShowTreeLines(&tree, true);
  EXPECT_TRUE(TreeLinesShown(&tree));
  const QImage lined = Shot(tree);
  EXPECT_NE(lined, plain);
  // Only the branch column changes: the entries' texts are drawn where they were.
  const int indent = tree.indentation() * 2;
  EXPECT_EQ(lined.copy(indent + 4, 0, lined.width() - indent - 4, lined.height()),
            plain.copy(indent + 4, 0, plain.width() - indent - 4, plain.height()));

  ShowTreeLines(&tree, true);  // again: nothing changes
  EXPECT_EQ(Shot(tree), lined);
  ShowTreeLines(&tree, false);
  EXPECT_FALSE(TreeLinesShown(&tree));
  EXPECT_EQ(Shot(tree), plain);
}

INSTANTIATE_TEST_SUITE_P(Trees, TreeLines,
                         testing::Values("", "QTreeView::item:selected { background: #c0d0ff; }"),
                         [](const testing::TestParamInfo<const char*>& Info) {
                           return std::string(Info.index == 0 ? "PlainTree" : "TreeWithStyleSheet");
                         });

}  // namespace
