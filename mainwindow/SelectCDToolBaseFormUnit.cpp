/*
 * Runs the drive choice as one modal call: ChooseDrive builds the form on the stack, fills the
 * combo box, waits for the user and hands back the selected text. The constructor and destructor
 * enter the form in TFirstInstance and take it out again, which is where Instance() looks it up.
 */
#include "mainwindow/SelectCDToolBaseFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/FirstInstance.h"

TSelectCDToolBaseForm::TSelectCDToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("SelectCDToolBaseForm"));
  setWindowTitle(QStringLiteral("Select CD-Audio drive"));
  ToolNameLabel->setText(QStringLiteral("Select your CD-Audio drive from the list"));

  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  Label1 = new QLabel(QStringLiteral("Available Drives:"), content);
  Label1->setObjectName(QStringLiteral("Label1"));
  CDComboBox = new QComboBox(content);
  CDComboBox->setObjectName(QStringLiteral("CDComboBox"));
  Label1->setBuddy(CDComboBox);
  layout->addWidget(Label1);
  layout->addWidget(CDComboBox);
  AddToolContent(content);

  btnOK = AddBottomButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  TFirstInstance<TSelectCDToolBaseForm>::Register(this);
}

TSelectCDToolBaseForm::~TSelectCDToolBaseForm() {
  TFirstInstance<TSelectCDToolBaseForm>::Unregister(this);
}

TSelectCDToolBaseForm* TSelectCDToolBaseForm::Instance() { return TFirstInstance<TSelectCDToolBaseForm>::Get(); }

std::optional<QString> TSelectCDToolBaseForm::ChooseDrive(QWidget* Owner, const QStringList& Drives) {
  // This test has to come before the form is built, because the constructor registers the new form
  // itself. With an empty list there is nothing to choose, so no dialog opens.
  if (Instance() || Drives.isEmpty()) return std::nullopt;
  TSelectCDToolBaseForm form(Owner);
  form.CDComboBox->addItems(Drives);
  form.CDComboBox->setCurrentIndex(0);
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.CDComboBox->currentText();
}
