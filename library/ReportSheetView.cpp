/*
 * Scrolls a laid-out sheet, painting only the rows in sight below a header that stays in place.
 * The vertical bar counts rows and the horizontal one pixels; painting reads both, and resizing
 * sets their ranges anew.
 */
#include "library/ReportSheetView.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

TReportSheetView::TReportSheetView(QWidget* Parent, std::unique_ptr<TReportSheet> Sheet)
    : QAbstractScrollArea(Parent), sheet_(std::move(Sheet)) {
  // The rows scroll one at a time; the columns by pixels.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(16);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  UpdateScrollBars();
}

// Defined here because deleting the sheet needs the complete TReportSheet.
TReportSheetView::~TReportSheetView() = default;

int TReportSheetView::FirstVisibleRow() const { return verticalScrollBar()->value(); }

int TReportSheetView::VisibleRowCount() const {
  const qreal rowHeight = std::max<qreal>(1, sheet_->RowHeight());
  return std::max(1, int((viewport()->height() - sheet_->HeaderHeight()) / rowHeight));
}

void TReportSheetView::UpdateScrollBars() {
  const int inSight = VisibleRowCount();
  verticalScrollBar()->setPageStep(inSight);
  // With 100 rows and 10 in sight the bar runs from 0 to 90, so the last row can be seen whole.
  verticalScrollBar()->setRange(0, std::max(0, sheet_->RowCount() - inSight));
  const int width = int(std::ceil(sheet_->Width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void TReportSheetView::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  UpdateScrollBars();
}

// The header stays put and one vertical unit is a whole row, so the viewport is repainted, not
// shifted by the given distances.
void TReportSheetView::scrollContentsBy(int, int) { viewport()->update(); }

void TReportSheetView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const qreal left = -horizontalScrollBar()->value();
  // One row more than fit whole: the last one shows in part.
  sheet_->PaintRows(painter, FirstVisibleRow(), VisibleRowCount() + 1, QPointF(left, sheet_->HeaderHeight()));
  if (sheet_->ShowsHeaders()) {
    painter.fillRect(QRectF(0, 0, viewport()->width(), sheet_->HeaderHeight()), palette().base());
    sheet_->PaintHeader(painter, QPointF(left, 0));
  }
}
