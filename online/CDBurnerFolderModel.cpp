/*
 * Adds a check box to the name column of the file system tree. Ticks are kept as a set of folder
 * paths apart from the tree's nodes; data looks them up there, and setData changes them through
 * SetFolderChecked, which announces the change.
 */
#include "online/CDBurnerFolderModel.h"

TCDBurnerFolderModel::TCDBurnerFolderModel(QObject* Parent) : QFileSystemModel(Parent) {
  setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  // Read-only bars renaming through the tree; ticks still work, because setData handles them
  // before the base class is asked.
  setReadOnly(true);
}

QVariant TCDBurnerFolderModel::data(const QModelIndex& Index, int Role) const {
  if (Role == Qt::CheckStateRole && Index.column() == 0)
    return checked_.contains(filePath(Index)) ? Qt::Checked : Qt::Unchecked;
  return QFileSystemModel::data(Index, Role);
}

bool TCDBurnerFolderModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (Role != Qt::CheckStateRole || Index.column() != 0) return QFileSystemModel::setData(Index, Value, Role);
  SetFolderChecked(filePath(Index), Value.toInt() == Qt::Checked);
  emit dataChanged(Index, Index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TCDBurnerFolderModel::flags(const QModelIndex& Index) const {
  Qt::ItemFlags Flags = QFileSystemModel::flags(Index);
  if (Index.column() == 0) Flags |= Qt::ItemIsUserCheckable;
  return Flags;
}

void TCDBurnerFolderModel::SetFolderChecked(const QString& Folder, bool Checked) {
  // A folder already in the wanted state returns here, so listeners get one signal per real change
  // and none for a repeated tick.
  if (Checked == checked_.contains(Folder)) return;
  if (Checked)
    checked_.insert(Folder);
  else
    checked_.remove(Folder);
  emit folderChecked(Folder, Checked);
}
