/*
 * Draws one entry of the album and artist view per row, with the picture in column 0 and the text
 * lines beside it. paint gets the entry from the model, which reads it when needed, and passes it
 * to DescriptionLines for the wording. sizeHint asks the model only for the height known so far,
 * so laying out the view loads nothing. Mode and ShowSummary, set from outside, decide the wording
 * and the number of lines.
 */
#include "library/DBEAlbumViewDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

#include "controls/KZRFlatUnit.h"
#include "library/DBEAlbumViewModel.h"
#include "tags/LibraryHelpers.h"

namespace {

constexpr int kSquare = 64;
// One offset for each description line: all four with the summary, the first two without. A
// further line in DescriptionLines needs a further offset, since paint indexes this array
// unchecked.
constexpr int kLineTops[] = {0, 18, 34, 50};

QColor shadeColor() { return DarkenColor(Qt::white, 10); }

}  // namespace

TDBEAlbumViewDelegate::TDBEAlbumViewDelegate(TDBEAlbumViewModel* Model, QObject* Parent)
    : QStyledItemDelegate(Parent), model_(Model) {}

QStringList TDBEAlbumViewDelegate::DescriptionLines(TAlbumViewMode Mode, bool ShowSummary,
                                                    const TDBPictureItem& Entry) {
  const QString album = Entry.Album.isEmpty() ? QStringLiteral("[Untitled Album]") : Entry.Album;
  const QString artist = Entry.Artist.isEmpty() ? QStringLiteral("[Unnamed Artist]") : Entry.Artist;
  const bool albums = Mode == TAlbumViewMode::Albums;
  const QString location = QStringLiteral("Database Location: %1, %2").arg(Entry.Library, Entry.Volume);
  // Both texts go into one arg call, so a "%2" inside an album name stays as it is; chained calls
  // would replace it.
  QStringList lines{albums ? QStringLiteral("%1 - %2").arg(album, artist) : QStringLiteral("%1 - %2").arg(artist, album)};
  if (!ShowSummary) return lines << location;
  const QString length = SecondsToTimeText(int(Entry.TotalLength), true);
  return lines << CountText(Entry.TrackCount, QStringLiteral("track"))
               << (albums ? QStringLiteral("Album Length: %1") : QStringLiteral("Total Length: %1")).arg(length)
               << location;
}

void TDBEAlbumViewDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
  if (!Index.isValid() || Index.row() >= model_->Count()) return;
  // Painting is what reads an entry from the library.
  const TDBPictureItem& entry = model_->EnsureInitialized(Index.row());
  // True when the row is selected, whether or not the view has the keyboard focus.
  const bool focused = Option.state & QStyle::State_Selected;
  const QPalette& palette = Option.palette;
  const QRect cell = Option.rect;
  Painter->save();
  if (Index.column() == 0) {
    if (!entry.Thumbnail.isNull()) {
      // Centred across the cell and 2 pixels down. TDBPictureItem::Height allows the image's
      // height plus 4, which leaves 2 pixels below as well.
      Painter->drawImage(cell.left() + (cell.width() - entry.Thumbnail.width()) / 2, cell.top() + 2, entry.Thumbnail);
    } else {
      Painter->fillRect(QRect(cell.left() + (cell.width() - kSquare) / 2, cell.top() + 1, kSquare, kSquare),
                        shadeColor());
    }
  } else {
    const QRect text = cell.adjusted(2, 0, -3, -1);
    // The selection colour wins over the stripes, which shade the odd rows.
    Painter->fillRect(text, focused ? palette.highlight().color()
                            : Index.row() % 2 ? shadeColor()
                                              : QColor(Qt::white));
    Painter->setPen(focused ? palette.highlightedText().color() : palette.text().color());
    QFont font(QStringLiteral("Tahoma"));
    // A font sized in pixels reports -1 as its point size; 8 points are used then.
    font.setPointSize(Option.font.pointSize() > 0 ? Option.font.pointSize() : 8);
    const QStringList lines = DescriptionLines(Mode, ShowSummary, entry);
    for (int i = 0; i < lines.size(); ++i) {
      font.setBold(i == 0);
      Painter->setFont(font);
      // Measured after the bold flag is set: bold text is wider, and the title would otherwise be
      // shortened at the wrong place.
      const QFontMetrics metrics(font);
      const int indent = i == 0 ? 0 : 4;
      const QRect line(text.left() + indent, text.top() + kLineTops[i], text.width() - indent, metrics.height());
      Painter->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        metrics.elidedText(lines[i], Qt::ElideRight, line.width()));
    }
  }
  Painter->restore();
}

QSize TDBEAlbumViewDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  // Only what has been read: asking for a size never reads an entry.
  const int height =
      Index.isValid() && Index.row() < model_->Count() ? model_->Height(Index.row()) : TDBPictureItem::DefaultHeight;
  return {Index.column() == 0 ? 80 : qMax(196, Option.rect.width()), height};
}
