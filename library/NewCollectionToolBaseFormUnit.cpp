/*
 * Asks for the name and type of a new library and enables OK only while that pair is free. The
 * type decides both which existing names the box offers and which libraries the name is checked
 * against, so a click on a type refills the box and repeats the check, while a text change only
 * repeats the check. The dialog stores nothing; the caller reads the name and type from it while
 * it still exists.
 */
#include "library/NewCollectionToolBaseFormUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/VantorDataModule.h"

TNewCollectionToolBaseForm* TNewCollectionToolBaseForm::Instance = nullptr;

TNewCollectionToolBaseForm::TNewCollectionToolBaseForm(QWidget* AOwner, TVantorDataModule* Module)
    : TToolBaseForm(AOwner), Module_(Module) {
  Instance = this;
  setWindowTitle(QStringLiteral("New Database Library"));
  ToolNameLabel->setText(QStringLiteral("Select name and type for the new Library"));
  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  CollectionComboBox = new QComboBox(content);
  CollectionComboBox->setObjectName(QStringLiteral("CollectionComboBox"));
  CollectionComboBox->setEditable(true);
  CollectionComboBox->setInsertPolicy(QComboBox::NoInsert);
  CollectionComboBox->lineEdit()->setMaxLength(MaxNameLength);
  auto* note = new QLabel(QStringLiteral("The name can be max 64 characters"), content);
  AudioFilesRadioButton = new QRadioButton(QStringLiteral("Audio &Files"), content);
  AudioFilesRadioButton->setObjectName(QStringLiteral("AudioFilesRadioButton"));
  // One type is chosen from the start, since GetCollectionType reads this button alone and takes
  // unchecked to mean audio CD.
  AudioFilesRadioButton->setChecked(true);
  AudioFilesNoteLabel = new QLabel(
      QStringLiteral("Use this type for Database Libraries which you would like to use to store Audio Files within."),
      content);
  AudioFilesNoteLabel->setWordWrap(true);
  AudioCDRadioButton = new QRadioButton(QStringLiteral("Audio &CD"), content);
  AudioCDRadioButton->setObjectName(QStringLiteral("AudioCDRadioButton"));
  AudioCDNoteLabel = new QLabel(QStringLiteral("Use this type for Database Libraries which you would like to use to "
                                               "store \"real\" Audio CD's within."),
                                content);
  AudioCDNoteLabel->setWordWrap(true);
  grid->addWidget(CollectionComboBox, 0, 0);
  grid->addWidget(note, 1, 0);
  grid->addWidget(AudioFilesRadioButton, 2, 0);
  grid->addWidget(AudioFilesNoteLabel, 3, 0);
  grid->addWidget(AudioCDRadioButton, 4, 0);
  grid->addWidget(AudioCDNoteLabel, 5, 0);
  AddToolContent(content);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  OKButton->setEnabled(false);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  connect(CollectionComboBox, &QComboBox::editTextChanged, this, &TNewCollectionToolBaseForm::CollectionComboBoxChange);
  // clicked comes only from the button pressed, where toggled would come from both and refill the
  // box twice.
  connect(AudioFilesRadioButton, &QRadioButton::clicked, this, &TNewCollectionToolBaseForm::TypeRadioButtonClick);
  connect(AudioCDRadioButton, &QRadioButton::clicked, this, &TNewCollectionToolBaseForm::TypeRadioButtonClick);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (OKButton->isEnabled()) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Makes the first fill; it sets OKButton, so it must come after the buttons are created.
  TypeRadioButtonClick();
}

TNewCollectionToolBaseForm::~TNewCollectionToolBaseForm() {
  if (Instance == this) Instance = nullptr;
}

void TNewCollectionToolBaseForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  // The name is what the box asks for: what the user types at once goes there.
  CollectionComboBox->setFocus(Qt::OtherFocusReason);
  CollectionComboBox->lineEdit()->selectAll();
}

int TNewCollectionToolBaseForm::GetCollectionType() const { return AudioFilesRadioButton->isChecked() ? 0 : 1; }

QString TNewCollectionToolBaseForm::CollectionName() const { return CollectionComboBox->currentText(); }

// The answer depends on the type too: with "Jazz" stored only as an audio-files library, OK is off
// for type 0 and comes on when type 1 is clicked.
void TNewCollectionToolBaseForm::CollectionComboBoxChange() {
  const QString name = CollectionName();
  // A name of blanks only would show as an empty tree entry; the database decides what
  // counts as the same name (its case-blind collation), not a comparison of our own.
  OKButton->setEnabled(!name.trimmed().isEmpty() && Module_ &&
                       !Module_->LibraryExists(name.left(MaxNameLength), GetCollectionType()));
}

void TNewCollectionToolBaseForm::TypeRadioButtonClick() {
  // Kept because clear() empties the edit field and the first name added to an empty box becomes
  // its text.
  const QString typed = CollectionName();
  QStringList names;
  if (Module_) Module_->GetLibraryNamesOfType(GetCollectionType(), names);
  // Silences the box until the function returns, so the passing texts cause no lookups; for the
  // same reason the check at the end is called directly.
  const QSignalBlocker block(CollectionComboBox);
  CollectionComboBox->clear();
  CollectionComboBox->addItems(names);
  CollectionComboBox->setEditText(typed);
  CollectionComboBoxChange();
}
