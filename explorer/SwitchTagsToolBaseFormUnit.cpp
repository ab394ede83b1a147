/*
 * Builds the dialog with two lists of the same field names and an OK button that follows them.
 * Each change of either list runs ChangeHandler, which compares the two choices. The dialog itself
 * exchanges nothing: it closes with accept or reject, and the choice is read from the public combo
 * boxes.
 */
#include "explorer/SwitchTagsToolBaseFormUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TSwitchTagsToolBaseForm* TSwitchTagsToolBaseForm::Instance = nullptr;

TSwitchTagsToolBaseForm::TSwitchTagsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  // The newest dialog takes Instance over, even while an older one is alive.
  Instance = this;
  setWindowTitle(QStringLiteral("Switch Tags"));
  ToolNameLabel->setText(QStringLiteral("Select the fields to switch"));
  const QStringList Fields{"Artist", "Album", "Title", "Comment", "Subtitle", "Remix", "Genre"};

  auto* Content = new QWidget(this);
  auto* Layout = new QGridLayout(Content);
  Label1 = new QLabel(QStringLiteral("Switch"), Content);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("With"), Content);
  Label2->setObjectName(QStringLiteral("Label2"));
  Field1ComboBox = new QComboBox(Content);
  Field1ComboBox->setObjectName(QStringLiteral("Field1ComboBox"));
  Field2ComboBox = new QComboBox(Content);
  Field2ComboBox->setObjectName(QStringLiteral("Field2ComboBox"));
  // Both lists start on "Artist", which is no valid pair; this is why OK is switched off by hand
  // below.
  for (QComboBox* Box : {Field1ComboBox, Field2ComboBox}) {
    Box->addItems(Fields);
    Box->setCurrentIndex(0);
  }
  Layout->addWidget(Label1, 0, 0);
  Layout->addWidget(Field1ComboBox, 0, 1);
  Layout->addWidget(Label2, 1, 0);
  Layout->addWidget(Field2ComboBox, 1, 1);
  Layout->setRowStretch(2, 1);
  AddToolContent(Content);

  btnOK = AddBottomButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
  btnOK->setEnabled(false);
  btnOK->setDefault(true);
  Button1 = AddBottomButton(QStringLiteral("Button1"), QStringLiteral("Cancel"));
  // Connected only now, when btnOK exists: filling the lists above already changes their index,
  // and the handler uses the button.
  connect(Field1ComboBox, &QComboBox::currentIndexChanged, this, &TSwitchTagsToolBaseForm::ChangeHandler);
  connect(Field2ComboBox, &QComboBox::currentIndexChanged, this, &TSwitchTagsToolBaseForm::ChangeHandler);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

TSwitchTagsToolBaseForm::~TSwitchTagsToolBaseForm() {
  // An older dialog freed after a newer one was made must not clear the newer one's pointer.
  if (Instance == this) Instance = nullptr;
}

void TSwitchTagsToolBaseForm::ChangeHandler() {
  btnOK->setEnabled(Field1ComboBox->currentText() != Field2ComboBox->currentText());
}
