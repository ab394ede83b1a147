#include "library/ReportPreviewForm.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TReportPreviewForm::TReportPreviewForm(QWidget* Parent, const QString& FileName, bool HTML) : QDialog(Parent) {
  setObjectName(QStringLiteral("ReportPreviewForm"));
  setWindowTitle(QStringLiteral("Report Preview - %1").arg(QFileInfo(FileName).fileName()));
  auto* Layout = new QVBoxLayout(this);
  PreviewBrowser = new QTextBrowser(this);
  PreviewBrowser->setObjectName(QStringLiteral("PreviewBrowser"));
  PreviewBrowser->setOpenLinks(false);
  Layout->addWidget(PreviewBrowser, 1);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  CloseButton = Buttons->button(QDialogButtonBox::Close);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Layout->addWidget(Buttons);

  QFile File(FileName);
  QString Content = File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : File.errorString();
  if (Content.startsWith(QChar(0xFEFF))) Content.remove(0, 1);
  if (HTML) {
    PreviewBrowser->setHtml(Content);
  } else {
    PreviewBrowser->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PreviewBrowser->setLineWrapMode(QTextEdit::NoWrap);
    PreviewBrowser->setPlainText(Content);
  }
  resize(760, 520);
}

void ShowReportPreview(QWidget* Parent, const QString& FileName, bool HTML) {
  auto* Form = new TReportPreviewForm(Parent, FileName, HTML);
  Form->setAttribute(Qt::WA_DeleteOnClose);
  Form->show();
}
