/*
 * Shows a report in a window, either read from a file into a text browser or painted from a ready
 * sheet. Each constructor makes its own view and leaves title, layout and Close button to Arrange.
 */
#include "library/ReportPreviewForm.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "controls/ScreenFit.h"
#include "library/ReportFileUnit.h"
#include "library/ReportSheetView.h"

TReportPreviewForm::TReportPreviewForm(QWidget* Parent, const QString& FileName, bool HTML) : QDialog(Parent) {
  PreviewBrowser = new QTextBrowser(this);
  PreviewBrowser->setObjectName(QStringLiteral("PreviewBrowser"));
  // A clicked link must not replace the report in the browser.
  PreviewBrowser->setOpenLinks(false);
  Arrange(FileName, PreviewBrowser);

  QFile File(FileName);
  // A file that cannot be opened shows its error text in the report's place.
  QString Content = File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : File.errorString();
  // The byte-order mark SaveReportLines puts before HTML is not content, so it goes if decoding
  // left it.
  if (Content.startsWith(QChar(0xFEFF))) Content.remove(0, 1);
  // A report row is never wrapped: the page is as wide as the report needs and scrolls,
  // rather than cutting its words to the window's width.
  PreviewBrowser->setLineWrapMode(QTextEdit::NoWrap);
  SetReportContent(*PreviewBrowser->document(), Content, HTML ? TReportFormat::HTML : TReportFormat::Text);
  PreviewBrowser->moveCursor(QTextCursor::Start);  // shown from its first line and column
}

TReportPreviewForm::TReportPreviewForm(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet)
    : QDialog(Parent) {
  // The view takes over the sheet, which must already be laid out, since nothing here calls
  // Layout. FileName serves only for the title.
  PreviewSheet = new TReportSheetView(this, std::move(Sheet));
  PreviewSheet->setObjectName(QStringLiteral("PreviewSheet"));
  Arrange(FileName, PreviewSheet);
}

void TReportPreviewForm::Arrange(const QString& FileName, QWidget* Content) {
  setObjectName(QStringLiteral("ReportPreviewForm"));
  setWindowTitle(QStringLiteral("Report Preview - %1").arg(QFileInfo(FileName).fileName()));
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(Content, 1);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  CloseButton = Buttons->button(QDialogButtonBox::Close);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Layout->addWidget(Buttons);
  resize(760, 520);
  TScreenFit::Install(this);
}

void ShowReportPreview(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet) {
  auto* Form = new TReportPreviewForm(Parent, FileName, std::move(Sheet));
  // The form is made with new and show() returns at once, so closing has to free it.
  Form->setAttribute(Qt::WA_DeleteOnClose);
  Form->show();
}
