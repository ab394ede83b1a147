#pragma once
// "Report Preview": the program's own view of a report, for a desktop that has no program
// to open its file with (or refuses to). It shows the report's sheet: text in a fixed font
// line for line, HTML as its table with the page's colours; rows are never wrapped, the
// window scrolls both ways and the header row stays in sight. Nothing is loaded from
// anywhere.

#include <QDialog>
#include <memory>

class QPushButton;
class TReportSheet;
class TReportSheetView;

class TReportPreviewForm : public QDialog {
  Q_OBJECT
 public:
  // FileName names the report in the title; Sheet is laid out for the screen.
  TReportPreviewForm(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet);

  TReportSheetView* PreviewSheet;
  QPushButton* CloseButton;
};

// Shows the report of FileName in a new preview window that frees itself when closed.
void ShowReportPreview(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet);
