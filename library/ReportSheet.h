#pragma once
// A report laid out as a sheet: rows of cells in columns as wide as their widest text, each
// row one line that is never wrapped, an optional bold header row, row backgrounds and
// grid lines. It is painted with QPainter, a range of rows at a time: on PDF pages (the
// header again on every page, TReportPages::Pdf) and in the program's own preview (only the
// rows in sight).
// Laying it out measures each distinct text once, so the work grows with the number of
// cells, not with their square as a rich-text table's layout does.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "library/ReportPages.h"

class QFontMetricsF;

struct TReportSheetRow {
  QStringList Cells;
  QColor Background;  // invalid: none
};

class TReportSheet : public TReportPages {
 public:
  explicit TReportSheet(const QFont& Font);

  // The columns: a header text and right alignment each. ShowHeaders puts the headers in
  // bold above the rows (on every page of a PDF).
  void SetColumns(const QStringList& Headers, const QList<bool>& RightAligned, bool ShowHeaders);
  void SetGrid(bool Grid) { grid_ = Grid; }
  void AddRow(TReportSheetRow Row) { rows_.push_back(std::move(Row)); }

  int RowCount() const override { return int(rows_.size()); }
  int ColumnCount() const { return int(right_.size()); }
  const TReportSheetRow& Row(int Index) const { return rows_.at(std::size_t(Index)); }
  QString Header(int Column) const { return headers_.value(Column); }
  bool ShowsHeaders() const { return showHeaders_; }

  // Measures the columns with the fonts as Device draws them (the screen when nullptr);
  // false when Step stopped it.
  bool Layout(QPaintDevice* Device, const TReportStep& Step = {}) override;
  qreal Width() const override { return width_; }
  qreal RowHeight() const { return rowHeight_; }
  qreal HeaderHeight() const override { return showHeaders_ ? rowHeight_ : 0; }
  int RowsFitting(int First, qreal Height) const override;
  int RowsPerStep() const override;
  qreal ColumnWidth(int Column) const { return widths_.value(Column); }
  // The width a cell's text needs as laid out (without the cell's padding).
  qreal TextWidth(const QString& Text) const;

  // Paints the header row with its top left corner at At.
  void PaintHeader(QPainter& Painter, const QPointF& At) const override;
  // Paints Count rows from First, the first one's top left corner at At.
  void PaintRows(QPainter& Painter, int First, int Count, const QPointF& At) const override;

 private:
  void PaintCells(QPainter& Painter, const QStringList& Cells, qreal Top, bool Header) const;
  qreal Measure(const QFontMetricsF& Metrics, const QString& Text);

  QFont font_, bold_;
  QStringList headers_;
  QList<bool> right_;
  bool showHeaders_ = false;
  bool grid_ = false;
  std::vector<TReportSheetRow> rows_;
  QList<qreal> widths_, left_, headerWidths_;
  qreal width_ = 0, rowHeight_ = 0, ascent_ = 0, padding_ = 0;
  QHash<QString, qreal> textWidths_;
};
