#pragma once
// A report that is printed row by row: laid out for a device, then painted a range of rows
// at a time below a header that every page repeats. The reports' sheets are such reports;
// what they share is printing themselves as a PDF a page at a time, telling a step how far
// they got, so that a long print shows its progress and can be stopped.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

class QPaintDevice;
class QPainter;
class QPointF;

// Called now and then by a long step with how far it got; false stops the step.
using TReportStep = std::function<bool(int Done, int Total)>;
// Step's answer; a step without a receiver always goes on.
inline bool ReportStepGoesOn(const TReportStep& Step, int Done, int Total) { return !Step || Step(Done, Total); }

class TReportPages {
 public:
  virtual ~TReportPages() = default;

  // Measures the report as Device draws it (the screen when nullptr); false when Step
  // stopped it.
  virtual bool Layout(QPaintDevice* Device, const TReportStep& Step = {}) = 0;
  virtual int RowCount() const = 0;
  // After Layout, in Device's pixels: the report's width and its header's height.
  virtual qreal Width() const = 0;
  virtual qreal HeaderHeight() const = 0;
  // How many rows from First fit into Height; at least one, so that a row taller than a
  // page still gets one of its own.
  virtual int RowsFitting(int First, qreal Height) const = 0;
  // Paints the header with its top left corner at At.
  virtual void PaintHeader(QPainter& Painter, const QPointF& At) const = 0;
  // Paints Count rows from First, the first one's top left corner at At.
  virtual void PaintRows(QPainter& Painter, int First, int Count, const QPointF& At) const = 0;
  // How many rows are printed between two reports to the step.
  virtual int RowsPerStep() const = 0;

  // The report printed as a PDF document: A4 pages, upright when it fits across one, else
  // across the page and scaled down to its width when wider still; a row is never broken.
  // Empty (with the reason in Error unless Step stopped it) when it could not be made.
  QByteArray Pdf(const QString& Title, const TReportStep& Step = {}, QString* Error = nullptr);
};
