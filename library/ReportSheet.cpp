/*
 * Holds a report's rows and columns, measures them for one device and paints ranges of them.
 * SetColumns and AddRow come first, then Layout, which fixes the column positions, row height and
 * text widths that the painting methods only read. Changed content or another device needs a new
 * Layout before painting. Header and rows share one height, so positions follow from plain
 * multiplication.
 */
#include "library/ReportSheet.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Between a cell's text and its edges, in pixels of a 96 dpi screen.
constexpr qreal kPadding = 3;
// How many cells are measured or rows printed between two reports to the step.
constexpr int kCellsPerStep = 4096;
constexpr int kPrintedRowsPerStep = 256;

}  // namespace

TReportSheet::TReportSheet(const QFont& Font) : font_(Font), bold_(Font) { bold_.setBold(true); }

void TReportSheet::SetColumns(const QStringList& Headers, const QList<bool>& RightAligned, bool ShowHeaders) {
  headers_ = Headers;
  // The length of this list is the column count, so missing flags are filled up: three headers
  // with one flag get two left-aligned columns more.
  right_ = RightAligned;
  while (right_.size() < headers_.size()) right_.append(false);
  showHeaders_ = ShowHeaders;
}

// Measures in the normal font only; the bold header widths are kept apart in headerWidths_, as the
// same text may be wider there.
qreal TReportSheet::Measure(const QFontMetricsF& Metrics, const QString& Text) {
  if (Text.isEmpty()) return 0;
  // Reports repeat their texts (genres, years, sizes): each is shaped once.
  auto found = textWidths_.constFind(Text);
  if (found != textWidths_.constEnd()) return found.value();
  const qreal width = Metrics.horizontalAdvance(Text);
  textWidths_.insert(Text, width);
  return width;
}

bool TReportSheet::Layout(QPaintDevice* Device, const TReportStep& Step) {
  const QFontMetricsF metrics = Device ? QFontMetricsF(font_, Device) : QFontMetricsF(font_);
  const QFontMetricsF boldMetrics = Device ? QFontMetricsF(bold_, Device) : QFontMetricsF(bold_);
  const qreal dpi = Device ? Device->logicalDpiX() : 96;
  // On a 600 dpi device 3 * 600 / 96 = 18.75 becomes 19 pixels; on a 96 dpi screen it stays 3.
  padding_ = std::round(kPadding * dpi / 96);
  const int columns = ColumnCount();
  // The widths hold for one device; keeping a screen's widths would misplace text on a PDF.
  textWidths_.clear();
  headerWidths_ = QList<qreal>(columns, 0);
  if (showHeaders_)
    for (int c = 0; c < columns; ++c) headerWidths_[c] = boldMetrics.horizontalAdvance(headers_.value(c));
  QList<qreal> widest = headerWidths_;
  const int total = RowCount();
  int cells = 0;
  for (int r = 0; r < total; ++r) {
    const QStringList& row = rows_[std::size_t(r)].Cells;
    for (int c = 0; c < columns && c < row.size(); ++c)
      widest[c] = std::max(widest[c], Measure(metrics, row[c]));
    cells += int(row.size());
    // Counting cells instead of rows keeps the steps even: with 8 cells a row, the step is called
    // every 512 rows.
    if (cells >= kCellsPerStep) {
      cells = 0;
      // A stop here leaves the new padding and text widths beside the old columns, so Layout must
      // run through before the sheet is painted.
      if (!ReportStepGoesOn(Step, r + 1, total)) return false;
    }
  }
  widths_.clear();
  left_.clear();
  width_ = 0;
  for (int c = 0; c < columns; ++c) {
    left_.append(width_);
    // A widest text of 40.3 with padding 3 gives a column of 41 + 6 = 47.
    widths_.append(std::ceil(widest[c]) + 2 * padding_);
    width_ += widths_.last();
  }
  ascent_ = std::max(metrics.ascent(), boldMetrics.ascent());
  // A row has one padding in height, half above the text and half below; PaintCells sets its
  // baseline to match.
  rowHeight_ = std::ceil(std::max(metrics.height(), boldMetrics.height()) + padding_);
  return ReportStepGoesOn(Step, total, total);
}

qreal TReportSheet::TextWidth(const QString& Text) const { return textWidths_.value(Text, 0); }

void TReportSheet::PaintCells(QPainter& Painter, const QStringList& Cells, qreal Top, bool Header) const {
  Painter.setFont(Header ? bold_ : font_);
  const qreal baseline = Top + padding_ / 2 + ascent_;
  for (int c = 0; c < ColumnCount() && c < Cells.size(); ++c) {
    const QString& text = Cells[c];
    if (text.isEmpty()) continue;
    // With left 100, width 47 and padding 3, a right-aligned text 30 wide starts at 114 and ends
    // at 144.
    qreal x = left_[c] + padding_;
    // A right-aligned text ends at the cell's padding, as wide as the layout measured it.
    if (right_[c]) x = left_[c] + widths_[c] - padding_ - (Header ? headerWidths_[c] : TextWidth(text));
    Painter.drawText(QPointF(x, baseline), text);
  }
}

void TReportSheet::PaintHeader(QPainter& Painter, const QPointF& At) const {
  if (!showHeaders_) return;
  Painter.save();
  Painter.translate(At);
  Painter.setPen(Qt::black);
  PaintCells(Painter, headers_, 0, true);
  if (grid_) {
    // Width 0 is a cosmetic pen: one device pixel, however the painter is scaled.
    Painter.setPen(QPen(Qt::gray, 0));
    Painter.drawRect(QRectF(0, 0, width_, rowHeight_));
    for (int c = 1; c < ColumnCount(); ++c) Painter.drawLine(QPointF(left_[c], 0), QPointF(left_[c], rowHeight_));
  }
  Painter.restore();
}

void TReportSheet::PaintRows(QPainter& Painter, int First, int Count, const QPointF& At) const {
  // Callers may ask for more rows than are left, as both Pdf and the preview do at the end.
  const int last = std::min(RowCount(), First + Count);
  if (First < 0 || First >= last) return;
  Painter.save();
  Painter.translate(At);
  for (int r = First; r < last; ++r) {
    const qreal top = (r - First) * rowHeight_;
    const TReportSheetRow& row = rows_[std::size_t(r)];
    if (row.Background.isValid()) Painter.fillRect(QRectF(0, top, width_, rowHeight_), row.Background);
    Painter.setPen(Qt::black);
    PaintCells(Painter, row.Cells, top, false);
  }
  // Drawn after all backgrounds, which would otherwise cover the lines.
  if (grid_) {
    const qreal height = (last - First) * rowHeight_;
    Painter.setPen(QPen(Qt::gray, 0));
    Painter.drawRect(QRectF(0, 0, width_, height));
    for (int c = 1; c < ColumnCount(); ++c) Painter.drawLine(QPointF(left_[c], 0), QPointF(left_[c], height));
    for (int r = 1; r < last - First; ++r) Painter.drawLine(QPointF(0, r * rowHeight_), QPointF(width_, r * rowHeight_));
  }
  Painter.restore();
}

int TReportSheet::RowsFitting(int, qreal Height) const {
  // The inner max avoids dividing by 0 before Layout has set a row height.
  return std::max(1, int(Height / std::max<qreal>(1, rowHeight_)));
}

int TReportSheet::RowsPerStep() const { return kPrintedRowsPerStep; }
