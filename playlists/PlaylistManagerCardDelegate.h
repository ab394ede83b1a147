#pragma once
// Draws a playlist manager card: the picture centred in a 68-pixel column (or a grey
// 64-pixel square), then the name in bold (followed by "(default)" for the default
// playlist), "comment (Created: date)", "Number of tracks: n" and "Total length:
// hh:mm:ss", each shortened with an ellipsis when wider than the card.

#include <QStyledItemDelegate>

class TPlaylistManagerCardModel;
struct TPlaylistCard;

class TPlaylistManagerCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int PictureColumnWidth = 72;
  static constexpr int TextMargin = 4;

  TPlaylistManagerCardDelegate(TPlaylistManagerCardModel* Model, QObject* Owner = nullptr);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

  // The four text lines of a card as drawn, before shortening.
  static QStringList CardLines(const TPlaylistCard& Card, bool IsDefault);
  // The placeholder's colour: white darkened by 10.
  static QColor PlaceholderColor();

 private:
  TPlaylistManagerCardModel* model_;
};
