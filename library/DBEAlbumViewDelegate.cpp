#include "library/DBEAlbumViewDelegate.h"

#include "library/DBEAlbumViewModel.h"

TDBEAlbumViewDelegate::TDBEAlbumViewDelegate(TDBEAlbumViewModel* Model, QObject* Parent)
    : QStyledItemDelegate(Parent), model_(Model) {}
QStringList TDBEAlbumViewDelegate::DescriptionLines(TAlbumViewMode, bool, const TDBPictureItem&) { return {}; }
void TDBEAlbumViewDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}
QSize TDBEAlbumViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {80, TDBPictureItem::DefaultHeight};
}
