#pragma once
// Walks a tree view as the user does: opening entries and finding them by their texts.

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QStringList>
#include <QTreeView>
#include <gtest/gtest.h>

// Opens a tree's entries as the user would and finds them by their texts.
struct TreeWalk {
  QTreeView* tree = nullptr;

  QAbstractItemModel* model() const { return tree->model(); }
  QStringList Texts(const QModelIndex& parent) const {
    if (parent.isValid()) tree->expand(parent);
    QCoreApplication::processEvents();
    QStringList texts;
    for (int i = 0; i < model()->rowCount(parent); ++i) texts << model()->index(i, 0, parent).data().toString();
    return texts;
  }
  QModelIndex Find(const QStringList& path) const {
    QModelIndex at;
    for (const QString& text : path) {
      const int row = int(Texts(at).indexOf(text));
      EXPECT_GE(row, 0) << text.toStdString() << " not under " << at.data().toString().toStdString();
      at = row < 0 ? QModelIndex() : model()->index(row, 0, at);
    }
    return at;
  }
};
