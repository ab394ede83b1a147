#include "library/DBEAlbumViewModel.h"

TDBEAlbumViewModel::TDBEAlbumViewModel(QObject* Parent) : QAbstractTableModel(Parent) {}
void TDBEAlbumViewModel::SetEntries(std::vector<TDBPictureItem> Entries) {
  beginResetModel();
  entries_ = std::move(Entries);
  endResetModel();
}
void TDBEAlbumViewModel::Clear() { SetEntries({}); }
TDBPictureItem& TDBEAlbumViewModel::EnsureInitialized(int Row) { return Entry(Row); }
void TDBEAlbumViewModel::Reinitialize(int) {}
void TDBEAlbumViewModel::RemoveEntry(int) {}
int TDBEAlbumViewModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : Count(); }
int TDBEAlbumViewModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 2; }
QVariant TDBEAlbumViewModel::data(const QModelIndex&, int) const { return {}; }
QVariant TDBEAlbumViewModel::headerData(int, Qt::Orientation, int) const { return {}; }
