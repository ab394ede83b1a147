#pragma once
// Paints the entries of the album and artist view: the thumbnail (or an empty square) in
// the "Picture" column, and the title, track count, length and location lines in the
// "Description" column. Painting an entry reads it from the library first; its size hint
// only uses what has been read.

#include <QStyledItemDelegate>

#include "library/DBEAlbumViewEntries.h"

class TDBEAlbumViewModel;

class TDBEAlbumViewDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TDBEAlbumViewDelegate(TDBEAlbumViewModel* Model, QObject* Parent = nullptr);

  TAlbumViewMode Mode = TAlbumViewMode::Albums;
  bool ShowSummary = true;

  // The lines of the description column: title, then with the summary the track count,
  // length and location, without it the location alone.
  static QStringList DescriptionLines(TAlbumViewMode Mode, bool ShowSummary, const TDBPictureItem& Entry);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

 private:
  TDBEAlbumViewModel* model_;
};
