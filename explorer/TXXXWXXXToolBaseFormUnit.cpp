/*
 * Builds a dialog with two text fields, a description and a content, above the shared OK and
 * Cancel buttons. It checks and stores nothing itself: the caller reaches both fields through the
 * public pointers, before showing it and after it closes.
 */
#include "explorer/TXXXWXXXToolBaseFormUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "explorer/FieldDialogButtons.h"

TTXXXWXXXToolBaseForm* TXXXWXXXToolBaseForm = nullptr;

TTXXXWXXXToolBaseForm::TTXXXWXXXToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("TXXXWXXXToolBaseForm"));
  // Left empty here, since one dialog serves more than one kind of entry and the caller names it.
  setWindowTitle(QString());

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  auto* descriptionLabel = new QLabel(QStringLiteral("Description"), content);
  edtDescription = new QLineEdit(content);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  descriptionLabel->setBuddy(edtDescription);
  auto* contentLabel = new QLabel(QStringLiteral("Content"), content);
  edtContent = new QLineEdit(content);
  edtContent->setObjectName(QStringLiteral("edtContent"));
  contentLabel->setBuddy(edtContent);
  grid->addWidget(descriptionLabel, 0, 0);
  grid->addWidget(edtDescription, 0, 1);
  grid->addWidget(contentLabel, 1, 0);
  grid->addWidget(edtContent, 1, 1);
  grid->setRowStretch(2, 1);
  AddToolContent(content);

  const TToolButtons buttons = AddFieldDialogButtons(this);
  OKButton = buttons.OK;
  CancelButton = buttons.Cancel;

  // A dialog made while another holds the global pointer does not replace it, and the destructor
  // clears it only for the holder.
  if (!TXXXWXXXToolBaseForm) TXXXWXXXToolBaseForm = this;
}

TTXXXWXXXToolBaseForm::~TTXXXWXXXToolBaseForm() {
  if (TXXXWXXXToolBaseForm == this) TXXXWXXXToolBaseForm = nullptr;
}
