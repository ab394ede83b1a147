#pragma once
// "Report Preview": the program's own view of a report file, for a desktop that has no
// program to open it with (or refuses to). Text is shown in a fixed font, line for line;
// HTML as a page that follows no links and loads nothing from the network.

#include <QDialog>

class QPushButton;
class QTextBrowser;

class TReportPreviewForm : public QDialog {
  Q_OBJECT
 public:
  TReportPreviewForm(QWidget* Parent, const QString& FileName, bool HTML);

  QTextBrowser* PreviewBrowser;
  QPushButton* CloseButton;
};

// Shows FileName in a new preview window that frees itself when closed.
void ShowReportPreview(QWidget* Parent, const QString& FileName, bool HTML);
