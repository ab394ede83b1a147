#pragma once
// "Report Preview": the program's own view of a report, for a desktop that has no program
// to open its file with (or refuses to), and of other files of that kind (a readme).
// - A file: text in a fixed font, line for line; HTML as a page that follows no links and
//   loads nothing from the network.
// - A report's sheet: text in a fixed font line for line, HTML as its table with the page's
//   colours; only the rows in sight are painted, so a report of any length shows at once.
// Rows are never wrapped: the window scrolls both ways.

#include <QDialog>
#include <memory>

class QPushButton;
class QTextBrowser;
class TReportSheet;
class TReportSheetView;

class TReportPreviewForm : public QDialog {
  Q_OBJECT
 public:
  // FileName shown in a browser (PreviewSheet is nullptr).
  TReportPreviewForm(QWidget* Parent, const QString& FileName, bool HTML);
  // Sheet, laid out for the screen, shown for the report file FileName (PreviewBrowser is
  // nullptr).
  TReportPreviewForm(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet);

  QTextBrowser* PreviewBrowser = nullptr;
  TReportSheetView* PreviewSheet = nullptr;
  QPushButton* CloseButton;

 private:
  // The window's title and its Close button under Content.
  void Arrange(const QString& FileName, QWidget* Content);
};

// Shows the report of FileName in a new preview window that frees itself when closed.
void ShowReportPreview(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet);
