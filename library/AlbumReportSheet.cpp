/*
 * Measures and paints the album rows for the paged form of the report. The constructor keeps the
 * texts of the ticked albums, Layout then loads covers and sets the column widths and each row's
 * top and height in device pixels, and RowsFitting and PaintRows work from those numbers. Layout
 * therefore has to finish first, and again for a device of another resolution.
 */
#include "library/AlbumReportSheet.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Between a cell's content and its edges, and the height of the rule above an album, in
// pixels of a 96 dpi screen.
constexpr qreal kPadding = 3;
constexpr qreal kRule = 3;

// The size of a stored cover, read from its header where its format tells it there;
// empty when it does not decode.
QSize CoverPixels(const QByteArray& Bytes) {
  QBuffer buffer;
  buffer.setData(Bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.canRead() ? reader.size() : QSize();
  // A reader may recognise a format yet not know its size up front; then the whole image is
  // decoded once just to measure it. Bytes that fail there too give an empty size.
  if (size.isValid() && !size.isEmpty()) return size;
  return QImage::fromData(Bytes).size();
}

}  // namespace

// Row numbers count ticked albums only: with the second of three items unticked, row 1 is the
// third item. Covers and positions stay blank until Layout.
TAlbumReportSheet::TAlbumReportSheet(const QList<TAlbumReportItem>& Items, TAlbumPictureData Cover)
    : cover_(std::move(Cover)) {
  // The page's style: Verdana, Tahoma, Arial or a sans-serif font, 8 points, black.
  font_.setFamilies({QStringLiteral("Verdana"), QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Sans")});
  font_.setStyleHint(QFont::SansSerif);
  font_.setPointSizeF(8);
  bold_ = font_;
  bold_.setBold(true);
  for (const TAlbumReportItem& Item : Items)
    if (Item.Ticked) rows_.push_back({Item.PictureID, AlbumReportTexts(Item), {}, {}, 0, 0});
}

bool TAlbumReportSheet::Layout(QPaintDevice* Device, const TReportStep& Step) {
  const QFontMetricsF metrics = Device ? QFontMetricsF(font_, Device) : QFontMetricsF(font_);
  const QFontMetricsF boldMetrics = Device ? QFontMetricsF(bold_, Device) : QFontMetricsF(bold_);
  // A cover is shown at its own size, as on the page: its pixels are the screen's.
  const qreal scale = (Device ? Device->logicalDpiX() : 96) / 96.0;
  // Whole pixels keep rules and gaps even. At 1200 dpi the scale is 12.5, so 3 becomes 37.5 and
  // rounds to 38, while a cover 500 pixels wide takes 6250.
  padding_ = std::round(kPadding * scale);
  rule_ = std::round(kRule * scale);
  // The larger measure of both fonts serves all three lines, so the bold title and the plain lines
  // share one spacing.
  lineHeight_ = std::ceil(std::max(metrics.lineSpacing(), boldMetrics.lineSpacing()));
  ascent_ = std::max(metrics.ascent(), boldMetrics.ascent());
  qreal widestCover = 0, widestText = 0;
  const int total = RowCount();
  for (int r = 0; r < total; ++r) {
    TRow& row = rows_[std::size_t(r)];
    row.Cover = row.PictureID == -1 || !cover_ ? QByteArray() : cover_(row.PictureID);
    const QSize pixels = row.Cover.isEmpty() ? QSize() : CoverPixels(row.Cover);
    // Bytes that do not decode are dropped here, so PaintRows skips them and the row keeps its
    // texts.
    if (pixels.isEmpty()) row.Cover.clear();
    row.CoverSize = pixels.isEmpty() ? QSizeF() : QSizeF(pixels) * scale;
    widestCover = std::max(widestCover, row.CoverSize.width());
    widestText = std::max({widestText, boldMetrics.horizontalAdvance(row.Texts.Title),
                           metrics.horizontalAdvance(row.Texts.Tracks), metrics.horizontalAdvance(row.Texts.Length)});
    // With 40 albums Step hears 16 and 32 here and 40 at the end. A stop here leaves the rows
    // without positions, so the sheet must not be painted.
    if ((r + 1) % kAlbumsPerStep == 0 && !ReportStepGoesOn(Step, r + 1, total)) return false;
  }
  coverColumn_ = std::ceil(widestCover) + 2 * padding_;
  width_ = coverColumn_ + std::ceil(widestText) + 2 * padding_;
  qreal top = 0;
  for (TRow& row : rows_) {
    row.Top = top;
    // The taller of cover and three text lines decides. At 96 dpi a cover 100 high with lines of
    // 14 gives 3 + 100 + 6 = 109; without a cover it is 3 + 42 + 6 = 51.
    row.Height = rule_ + std::ceil(std::max(row.CoverSize.height(), 3 * lineHeight_)) + 2 * padding_;
    top += row.Height;
  }
  return ReportStepGoesOn(Step, total, total);
}

// Rows of 109, 51 and 109 in a height of 200 give 2, as the third would reach 269. The result is
// at least 1, so a row taller than the page still moves the paging on.
int TAlbumReportSheet::RowsFitting(int First, qreal Height) const {
  int count = 0;
  qreal used = 0;
  for (int r = std::max(0, First); r < RowCount(); ++r, ++count) {
    used += rows_[std::size_t(r)].Height;
    if (used > Height) break;
  }
  return std::max(1, count);
}

void TAlbumReportSheet::PaintRows(QPainter& Painter, int First, int Count, const QPointF& At) const {
  const int last = std::min(RowCount(), First + Count);
  if (First < 0 || First >= last) return;
  Painter.save();
  Painter.translate(At);
  Painter.setPen(Qt::black);
  // Tops run through the whole report, so the first row's top is taken off: a page starting at a
  // row with top 160 begins at 0.
  const qreal origin = rows_[std::size_t(First)].Top;
  for (int r = First; r < last; ++r) {
    const TRow& row = rows_[std::size_t(r)];
    const qreal top = row.Top - origin;
    Painter.fillRect(QRectF(0, top, width_, rule_), QColor(0xC0, 0xC0, 0xC0));  // silver
    const qreal cellTop = top + rule_ + padding_;
    if (!row.Cover.isEmpty()) {
      const QImage cover = QImage::fromData(row.Cover);
      if (!cover.isNull()) Painter.drawImage(QRectF(QPointF(padding_, cellTop), row.CoverSize), cover);
    }
    const qreal x = coverColumn_ + padding_;
    Painter.setFont(bold_);
    // drawText with a point places the baseline, hence the ascent added to each line's top.
    Painter.drawText(QPointF(x, cellTop + ascent_), row.Texts.Title);
    Painter.setFont(font_);
    Painter.drawText(QPointF(x, cellTop + lineHeight_ + ascent_), row.Texts.Tracks);
    Painter.drawText(QPointF(x, cellTop + 2 * lineHeight_ + ascent_), row.Texts.Length);
  }
  Painter.restore();
}
