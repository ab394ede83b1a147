#include "library/ReportPreviewForm.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ReportSheetView.h"

TReportPreviewForm::TReportPreviewForm(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet)
    : QDialog(Parent) {
  setObjectName(QStringLiteral("ReportPreviewForm"));
  setWindowTitle(QStringLiteral("Report Preview - %1").arg(QFileInfo(FileName).fileName()));
  auto* Layout = new QVBoxLayout(this);
  PreviewSheet = new TReportSheetView(this, std::move(Sheet));
  PreviewSheet->setObjectName(QStringLiteral("PreviewSheet"));
  Layout->addWidget(PreviewSheet, 1);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  CloseButton = Buttons->button(QDialogButtonBox::Close);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Layout->addWidget(Buttons);
  resize(760, 520);
}

void ShowReportPreview(QWidget* Parent, const QString& FileName, std::unique_ptr<TReportSheet> Sheet) {
  auto* Form = new TReportPreviewForm(Parent, FileName, std::move(Sheet));
  Form->setAttribute(Qt::WA_DeleteOnClose);
  Form->show();
}
