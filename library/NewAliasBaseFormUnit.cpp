/*
 * Asks for a name and an icon for a new volume of one library, and writes nothing itself. The
 * constructor offers the library's existing volume names in an editable box; each change of text
 * or icon runs UpdateOK, which asks the module whether the name is taken. Showing the dialog and
 * clicking OK run the same check again, and the caller reads the result after OK.
 */
#include "library/NewAliasBaseFormUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/VantorDataModule.h"

TNewAliasBaseForm* TNewAliasBaseForm::Instance = nullptr;

TNewAliasBaseForm::TNewAliasBaseForm(QWidget* AOwner, TVantorDataModule* Module, qint64 LibraryID)
    : TToolBaseForm(AOwner), Module_(Module), libraryID_(LibraryID) {
  Instance = this;
  setWindowTitle(QStringLiteral("Create New Volume"));
  ToolNameLabel->setText(QStringLiteral("Select a name for the new Volume"));
  auto* content = new QWidget(this);
  auto* form = new QFormLayout(content);
  NameComboBox = new QComboBox(content);
  NameComboBox->setObjectName(QStringLiteral("NameComboBox"));
  NameComboBox->setEditable(true);
  NameComboBox->setInsertPolicy(QComboBox::NoInsert);
  NameComboBox->lineEdit()->setMaxLength(MaxNameLength);
  IconComboBox = new QComboBox(content);
  IconComboBox->setObjectName(QStringLiteral("IconComboBox"));
  IconComboBox->addItems({QStringLiteral("Harddisc"), QStringLiteral("CD-Disc"), QStringLiteral("Removable Media")});
  IconComboBox->setCurrentIndex(0);
  form->addRow(new QLabel(QStringLiteral("The name can be max 48 characters long"), content));
  form->addRow(QStringLiteral("&Name:"), NameComboBox);
  form->addRow(QStringLiteral("&Icon:"), IconComboBox);
  AddToolContent(content);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  OKButton->setEnabled(false);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  QStringList names;
  if (Module_) Module_->GetLibraryVolumeNames(libraryID_, names);
  NameComboBox->addItems(names);
  // The names are there to look at; none is taken, so what the user types is the new name.
  NameComboBox->setCurrentIndex(-1);
  NameComboBox->setEditText(QString());

  // Connected after the box is filled, so the changes of text made while filling cause no lookups.
  connect(NameComboBox, &QComboBox::editTextChanged, this, &TNewAliasBaseForm::UpdateOK);
  connect(IconComboBox, &QComboBox::currentIndexChanged, this, &TNewAliasBaseForm::UpdateOK);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    // The library may have gained this name since the last keystroke, so the lookup is repeated
    // before the dialog closes.
    UpdateOK();
    if (OKButton->isEnabled()) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TNewAliasBaseForm::~TNewAliasBaseForm() {
  if (Instance == this) Instance = nullptr;
}

QString TNewAliasBaseForm::VolumeName() const { return NameComboBox->currentText(); }

void TNewAliasBaseForm::UpdateOK() {
  const QString name = VolumeName();
  // Blanks are trimmed only for the empty test: a name of two blanks is refused, but " Rock" is
  // looked up and returned with its blank. Module_ is tested before it is used, so without a
  // module OK stays disabled.
  OKButton->setEnabled(!name.trimmed().isEmpty() && IconComboBox->currentIndex() >= 0 && Module_ &&
                       !Module_->VolumeExists(libraryID_, name));
}

void TNewAliasBaseForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  // The name is what the box asks for: what the user types at once goes there, over the
  // name proposed.
  NameComboBox->setFocus(Qt::OtherFocusReason);
  NameComboBox->lineEdit()->selectAll();
  UpdateOK();
}
