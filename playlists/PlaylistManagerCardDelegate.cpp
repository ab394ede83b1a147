/*
 * Paints one manager card per list row and tells the view how tall that row must be. The texts
 * come straight from the model's card, while the picture is asked for through the decoration role,
 * which makes the model load it on the first request. paint and sizeHint share the picture
 * column's width, so the text starts at the same place with or without a picture.
 */
#include "playlists/PlaylistManagerCardDelegate.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/KZRFlatUnit.h"
#include "playlists/PlaylistManagerCardModel.h"

namespace {
constexpr int kLineOffsets[] = {0, 18, 34, 50};  // tops of the four text lines in a card
}  // namespace

TPlaylistManagerCardDelegate::TPlaylistManagerCardDelegate(TPlaylistManagerCardModel* Model, QObject* Owner)
    : QStyledItemDelegate(Owner), model_(Model) {}

QColor TPlaylistManagerCardDelegate::PlaceholderColor() { return DarkenColor(QColor(Qt::white), 10); }

QStringList TPlaylistManagerCardDelegate::CardLines(const TPlaylistCard& Card, bool IsDefault) {
  // Comment and date go in through one two-argument arg call, so a "%2" typed into a comment stays
  // plain text.
  return {Card.Name + (IsDefault ? QStringLiteral("(default)") : QString()),
          QStringLiteral("%1 (Created: %2)").arg(Card.Comment, Card.CreatedText),
          QStringLiteral("Number of tracks: %1").arg(Card.TrackCount),
          QStringLiteral("Total length: %1").arg(Card.LengthText)};
}

QSize TPlaylistManagerCardDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const QImage picture = Index.data(Qt::DecorationRole).value<QImage>();
  // The 4 extra pixels leave 2 above the picture, where paint starts it, and 2 below.
  const int height = std::max(TPlaylistManagerCardModel::DefaultRowHeight, picture.isNull() ? 0 : picture.height() + 4);
  return {std::max(Option.rect.width(), PictureColumnWidth), height};
}

void TPlaylistManagerCardDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                         const QModelIndex& Index) const {
  const TPlaylistCard* card = model_->Card(Index.row());
  // Leaves before save(), so the painter's save and restore stay paired.
  if (!card) return;
  Painter->save();
  const bool focused = Option.state & QStyle::State_HasFocus || Option.state & QStyle::State_Selected;
  if (focused) Painter->fillRect(Option.rect, Option.palette.brush(QPalette::Highlight));

  // The picture column: the picture centred, or the grey square in its place.
  const QRect row = Option.rect;
  const QImage picture = Index.data(Qt::DecorationRole).value<QImage>();
  if (!picture.isNull()) {
    // Centres within the column less the text margin: a picture 40 wide starts at (72 - 40 - 4) /
    // 2 = 14.
    const int left = row.left() + (PictureColumnWidth - picture.width() - TextMargin) / 2;
    Painter->drawImage(QPoint(left, row.top() + 2), picture);
  } else {
    const int size = TPlaylistManagerCardModel::PictureSize;
    const int left = row.left() + (PictureColumnWidth - size - TextMargin) / 2;
    Painter->fillRect(QRect(left, row.top() + 1, size, size), PlaceholderColor());
  }

  // The text column: four lines, each shortened to the card's width.
  const QRect text = row.adjusted(PictureColumnWidth + TextMargin, TextMargin, -TextMargin, 0);
  const QStringList lines = CardLines(*card, card->ID == model_->DefaultID());
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(Option.font.pointSizeF());
  Painter->setPen(Option.palette.color(focused ? QPalette::HighlightedText : QPalette::WindowText));
  // kLineOffsets is indexed by line, so it needs an entry for each line CardLines returns.
  for (int i = 0; i < lines.size(); ++i) {
    // Set before the metrics are taken: bold text is wider, and the name must be shortened by its
    // own width.
    font.setBold(i == 0);
    Painter->setFont(font);
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(lines[i], Qt::ElideRight, text.width());
    Painter->drawText(QRect(text.left(), text.top() + kLineOffsets[i], text.width(), metrics.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
  }
  Painter->restore();
}
