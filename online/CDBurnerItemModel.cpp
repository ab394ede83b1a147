/*
 * Shows a work list as a table without holding any items itself: rows, texts and ticks are read
 * from the referenced list at each call. A tick goes through setData to the list's own SetChecked,
 * after which the rows are repainted and checkedChanged is emitted. Whoever changes the list
 * directly has to call Refresh, and the list must outlive the model.
 */
#include "online/CDBurnerItemModel.h"

#include <QFileInfo>

#include "online/CDBurnerUnit.h"

TCDBurnerItemModel::TCDBurnerItemModel(TCDBurnerWorkList& List, bool Checkable, QObject* Parent)
    : QAbstractTableModel(Parent), list_(List), checkable_(Checkable) {}

int TCDBurnerItemModel::rowCount(const QModelIndex& Parent) const {
  // A valid parent is an item of this flat table and has no children, hence 0 rows below it.
  return Parent.isValid() ? 0 : static_cast<int>(list_.Items.size());
}

int TCDBurnerItemModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 2; }

QVariant TCDBurnerItemModel::data(const QModelIndex& Index, int Role) const {
  // The list can shrink before Refresh is called, so an index a view still holds may point past
  // its end.
  if (!Index.isValid() || Index.row() >= rowCount()) return {};
  const TCDBurnerItem& Item = list_.Items[Index.row()];
  if (Role == Qt::DisplayRole)
    return Index.column() == 0 ? QFileInfo(Item.Path).fileName() : TCDBurner::FormatSize(2, Item.Size);
  if (Role == Qt::ToolTipRole) return Item.Path;
  if (Index.column() == 0 && Role == Qt::DecorationRole && !icon_.isNull()) return icon_;
  if (Index.column() == 0 && Role == Qt::CheckStateRole && checkable_)
    return Item.Checked ? Qt::Checked : Qt::Unchecked;
  if (Index.column() == 1 && Role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

bool TCDBurnerItemModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (!checkable_ || Role != Qt::CheckStateRole || !Index.isValid() || Index.column() != 0) return false;
  list_.SetChecked(Index.row(), Value.toInt() == Qt::Checked);
  // The rule may have unticked or greyed any item: all rows are repainted.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
  emit checkedChanged();
  return true;
}

Qt::ItemFlags TCDBurnerItemModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.row() >= rowCount()) return Qt::NoItemFlags;
  // Without check boxes the items' Enabled mark is not looked at: each row can be selected.
  if (!checkable_) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A greyed item gets no flags at all, so the view can neither select nor tick it.
  if (!list_.Items[Index.row()].Enabled) return Qt::NoItemFlags;
  Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (Index.column() == 0) Flags |= Qt::ItemIsUserCheckable;
  return Flags;
}

QVariant TCDBurnerItemModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
  return Section == 0 ? caption_ : QStringLiteral("Size");
}

// The caption and the picture apply to the whole list; the reset at the end makes the views fetch
// the picture for each row again.
void TCDBurnerItemModel::SetNameCaption(const QString& Caption, const QIcon& Icon) {
  caption_ = Caption;
  icon_ = Icon;
  emit headerDataChanged(Qt::Horizontal, 0, 1);
  Refresh();
}

void TCDBurnerItemModel::Refresh() {
  // A full reset makes the views drop their selection and old indexes and ask for the row count
  // anew, so it suits a change of any size.
  beginResetModel();
  endResetModel();
}
