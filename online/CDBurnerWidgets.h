#pragma once
// Small makers for the burner wizard's pages, beside the shared named-control makers.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QTreeView>

#include "controls/NamedWidgets.h"

namespace CDBurnerWidgets {

using NamedWidgets::named;

// A word-wrapped label with the style tag TUserInterface::StyleLabels reads.
inline QLabel* taggedLabel(const QString& Text, int Tag, QWidget* Parent) {
  auto* Label = new QLabel(Text, Parent);
  Label->setWordWrap(true);
  Label->setProperty("tag", Tag);
  return Label;
}

// An item list (name and size columns) as a flat view whose name column takes the room.
inline QTreeView* itemListView(QAbstractItemModel* Model, const char* Name, QWidget* Parent) {
  auto* View = named(new QTreeView(Parent), Name);
  View->setModel(Model);
  View->setRootIsDecorated(false);
  View->header()->setStretchLastSection(false);
  View->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  View->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  return View;
}

}  // namespace CDBurnerWidgets
