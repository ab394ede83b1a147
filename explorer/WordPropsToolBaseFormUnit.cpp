/*
 * Builds a small dialog for a pair of words and keeps its OK button in step with the two edit
 * fields. The constructor lays out the fields and connects both text signals to one handler, which
 * looks at the two texts together. The entered pair stays in the edits after the dialog ends.
 */
#include "explorer/WordPropsToolBaseFormUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TWordPropsToolBaseForm::TWordPropsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setWindowTitle(QStringLiteral("Word Properties"));
  ToolNameLabel->setText(QStringLiteral("Word Properties"));
  auto* Content = new QWidget(this);
  auto* Layout = new QGridLayout(Content);
  Label1 = new QLabel(QStringLiteral("&Original word:"), Content);
  Label1->setObjectName(QStringLiteral("Label1"));
  OriginalEdit = new QLineEdit(Content);
  OriginalEdit->setObjectName(QStringLiteral("OriginalEdit"));
  Label2 = new QLabel(QStringLiteral("&Replace with:"), Content);
  Label2->setObjectName(QStringLiteral("Label2"));
  ReplaceEdit = new QLineEdit(Content);
  ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
  // QLineEdit applies the limit to text set by code as well, so a longer word put in for editing
  // is cut to 64 characters.
  for (QLineEdit* Edit : {OriginalEdit, ReplaceEdit}) Edit->setMaxLength(MaxWordLength);
  Label1->setBuddy(OriginalEdit);
  Label2->setBuddy(ReplaceEdit);
  Layout->addWidget(Label1, 0, 0);
  Layout->addWidget(OriginalEdit, 0, 1);
  Layout->addWidget(Label2, 1, 0);
  Layout->addWidget(ReplaceEdit, 1, 1);
  AddToolContent(Content);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  // Both fields start empty and no change signal has come yet, so the starting state is set by
  // hand.
  OKButton->setEnabled(false);
  OKButton->setDefault(true);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));
  connect(OriginalEdit, &QLineEdit::textChanged, this, &TWordPropsToolBaseForm::ExitHandler);
  connect(ReplaceEdit, &QLineEdit::textChanged, this, &TWordPropsToolBaseForm::ExitHandler);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TWordPropsToolBaseForm::ExitHandler() {
  // The texts are not trimmed: a single space counts as filled in.
  OKButton->setEnabled(!OriginalEdit->text().isEmpty() && !ReplaceEdit->text().isEmpty());
}
