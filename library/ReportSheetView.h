#pragma once
// A report sheet in a window: the header row stays on top while the rows scroll under it,
// and only the rows in sight are painted, so a report of any length shows at once.

#include <QAbstractScrollArea>
#include <memory>

#include "library/ReportSheet.h"

class TReportSheetView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Sheet is laid out for the screen (TReportSheet::Layout with no device).
  TReportSheetView(QWidget* Parent, std::unique_ptr<TReportSheet> Sheet);
  ~TReportSheetView() override;

  const TReportSheet& Sheet() const { return *sheet_; }
  // The first row in sight, and how many rows the window shows at once.
  int FirstVisibleRow() const;
  int VisibleRowCount() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;

 private:
  void UpdateScrollBars();

  std::unique_ptr<TReportSheet> sheet_;
};
