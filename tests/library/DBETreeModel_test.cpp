// The explorer trees' lazy model: children are read once, on the first expansion, and a
// failed read leaves the node to be read again.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "library/DBETreeModel.h"
#include "support/scripted_dialogs.h"

TEST(DBETreeModel, AFailedReadIsReportedAndTriedAgainOnTheNextExpansion) {
  ScriptedDialogs dialogs;
  TDBETreeModel model;
  int reads = 0;
  bool fail = true;
  model.LoadChildren = [&](TDBETreeNode*) {
    ++reads;
    if (fail) throw std::runtime_error("no such column: x");
    std::vector<std::unique_ptr<TDBETreeNode>> children;
    children.push_back(std::make_unique<TDBETreeNode>());
    children.back()->Text = "child";
    return children;
  };
  auto root = std::make_unique<TDBETreeNode>();
  root->HasChildren = true;
  const QModelIndex index = model.AddRoot(std::move(root));
  EXPECT_TRUE(model.hasChildren(index));
  model.Load(index);
  EXPECT_EQ(dialogs.shown, QStringList{"no such column: x"});
  EXPECT_EQ(model.rowCount(index), 0);
  EXPECT_TRUE(model.canFetchMore(index));
  fail = false;
  model.Load(index);
  model.Load(index);
  EXPECT_EQ(reads, 2) << "read again after the failure, then never more";
  ASSERT_EQ(model.rowCount(index), 1);
  EXPECT_EQ(model.index(0, 0, index).data().toString(), "child");
  EXPECT_EQ(model.parent(model.index(0, 0, index)), index);
}
