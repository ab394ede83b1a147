/*
 * Asks for a name for a new volume and adds the volume to the library itself, rather than leaving
 * that to the caller. Typing runs VolumeComboBoxChange, which enables OK for a non-blank name the
 * library does not have yet. OKButtonClick repeats that check, writes through RunLibraryWrite and
 * closes the dialog only after the write succeeded, with AddVolume's result kept in created_.
 */
#include "library/NewVolumeFormUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ScreenFit.h"
#include "core/VantorDataModule.h"
#include "library/LibraryWrite.h"

TNewVolumeForm* TNewVolumeForm::Instance = nullptr;

TNewVolumeForm::TNewVolumeForm(QWidget* AOwner, TVantorDataModule* Module, qint64 LibraryID)
    : QDialog(AOwner), Module_(Module), libraryID_(LibraryID) {
  Instance = this;
  setWindowTitle(QStringLiteral("New Volume"));
  TScreenFit::Install(this);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("&Volume Name:"), this);
  VolumeComboBox = new QComboBox(this);
  VolumeComboBox->setObjectName(QStringLiteral("VolumeComboBox"));
  VolumeComboBox->setEditable(true);
  VolumeComboBox->setInsertPolicy(QComboBox::NoInsert);
  VolumeComboBox->lineEdit()->setMaxLength(MaxNameLength);
  Label1->setBuddy(VolumeComboBox);
  NoteLabel = new QLabel(QStringLiteral("Enter a name for the new Volume."), this);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  // Filling the box below runs no check, as its signal is connected later, so OK must start
  // disabled.
  OKButton->setEnabled(false);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addWidget(Label1);
  layout->addWidget(VolumeComboBox);
  layout->addWidget(NoteLabel);
  layout->addLayout(buttons);

  QStringList names;
  if (Module_) Module_->GetLibraryVolumeNames(libraryID_, names);
  VolumeComboBox->addItems(names);
  // The names are there to look at; none is taken, so what the user types is the new name.
  VolumeComboBox->setCurrentIndex(-1);
  VolumeComboBox->setEditText(QString());

  connect(VolumeComboBox, &QComboBox::editTextChanged, this, &TNewVolumeForm::VolumeComboBoxChange);
  connect(OKButton, &QPushButton::clicked, this, &TNewVolumeForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TNewVolumeForm::~TNewVolumeForm() {
  if (Instance == this) Instance = nullptr;
}

void TNewVolumeForm::VolumeComboBoxChange() {
  const QString name = VolumeComboBox->currentText();
  OKButton->setEnabled(!name.trimmed().isEmpty() && Module_ && !Module_->VolumeExists(libraryID_, name));
}

void TNewVolumeForm::OKButtonClick() {
  // The name may have been added since the last change of text, so it is looked up again.
  VolumeComboBoxChange();
  // An enabled button also means that Module_ is not null, which the write below relies on. If
  // AddVolume throws, created_ is not assigned and keeps its earlier value.
  if (!OKButton->isEnabled()) return;
  // A library that cannot be written says why; the dialog stays open.
  if (!RunLibraryWrite(QStringLiteral("The new volume"),
                       [&] { created_ = Module_->AddVolume(libraryID_, VolumeComboBox->currentText(), 0); }))
    return;
  accept();
}
