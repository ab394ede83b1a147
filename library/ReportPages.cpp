/*
 * Prints a report into a PDF in memory: lays it out for the writer, picks orientation and scale
 * from the resulting width, then paints page after page.
 */
#include "library/ReportPages.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

QByteArray TReportPages::Pdf(const QString& Title, const TReportStep& Step, QString* Error) {
  const auto failed = [Error] {
    if (Error) *Error = QStringLiteral("The PDF could not be made.");
    return QByteArray();
  };
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(Title);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    if (!Layout(&writer, Step)) return {};
    // Upright while the report fits across the page, across it otherwise, and scaled down to
    // the page's width when wider still: a row is never broken.
    QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
    // Settled before the painter begins, so that the first page already has the orientation.
    if (Width() > page.width()) {
      writer.setPageOrientation(QPageLayout::Landscape);
      page = writer.pageLayout().paintRectPixels(writer.resolution());
    }
    // A report 1250 wide on a page of 1000 gets scale 0.8; a page height of 800 then holds 1000
    // report units, less the header.
    const qreal scale = Width() > page.width() ? page.width() / Width() : 1.0;
    const qreal rowsHeight = page.height() / scale - HeaderHeight();
    QPainter painter;
    if (!painter.begin(&writer)) return failed();
    painter.scale(scale, scale);
    const int total = RowCount();
    int sinceStep = 0;
    // The test for 0 lets a report without rows through once, giving one page with just the
    // header.
    for (int first = 0; first < total || first == 0;) {
      if (first > 0 && !writer.newPage()) return failed();
      const int count = total == 0 ? 0 : std::max(1, RowsFitting(first, rowsHeight));
      PaintHeader(painter, QPointF(0, 0));
      PaintRows(painter, first, count, QPointF(0, HeaderHeight()));
      first += std::max(1, count);
      sinceStep += count;
      if (sinceStep >= RowsPerStep() || first >= total) {
        sinceStep = 0;
        // The last count may run past the end, so progress is capped at total.
        if (!ReportStepGoesOn(Step, std::min(total, first), total)) {
          painter.end();
          return {};
        }
      }
    }
    painter.end();
  }
  if (buffer.data().isEmpty()) return failed();
  return buffer.data();
}
