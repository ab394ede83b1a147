/*
 * Lets the user move field names between an available and a selected list and put the selected
 * ones in order. The buttons and double-clicks end in three helpers: Move for one row, MoveAll for
 * a whole list and Exchange for a swap of neighbours. Fields travel as plain text, and the order
 * of the rows in SelectedListBox is the result that SelectedFields returns. Selection changes
 * update the buttons that act on a single row, while the moving handlers update the ones that
 * depend on whether a list is empty.
 */
#include "library/SelectFieldsToolBaseFormUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Holds the latest dialog constructed; an older one being destroyed leaves it alone.
TSelectFieldsToolBaseForm* TSelectFieldsToolBaseForm::Instance = nullptr;

TSelectFieldsToolBaseForm::TSelectFieldsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  Instance = this;
  setWindowTitle(QStringLiteral("Select Database Fields"));
  // Set before the dialog is first shown, as changing window flags on a visible widget hides it.
  setWindowFlag(Qt::Tool);
  ToolNameLabel->setText(
      QStringLiteral("Select and organize the fields that you would like to use in the custom view"));
  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  auto makeList = [content](const char* name) {
    auto* list = new QListWidget(content);
    list->setObjectName(QLatin1String(name));
    return list;
  };
  auto makeButton = [content](const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, content);
    button->setObjectName(QLatin1String(name));
    return button;
  };
  AvailableListBox = makeList("AvailableListBox");
  SelectedListBox = makeList("SelectedListBox");
  AddButton = makeButton("AddButton", QStringLiteral("&Add >"));
  RemoveButton = makeButton("RemoveButton", QStringLiteral("< &Remove"));
  AddAllButton = makeButton("AddAllButton", QStringLiteral("A&dd All >>"));
  RemoveAllButton = makeButton("RemoveAllButton", QStringLiteral("<< R&emove All"));
  MoveUpButton = makeButton("MoveUpButton", QStringLiteral("Move &Up"));
  MoveDownButton = makeButton("MoveDownButton", QStringLiteral("Move &Down"));
  AddButton->setEnabled(false);
  RemoveButton->setEnabled(false);
  RemoveAllButton->setEnabled(false);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  for (QPushButton* b : {AddButton, RemoveButton, AddAllButton, RemoveAllButton}) middle->addWidget(b);
  middle->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addStretch(1);
  right->addWidget(MoveUpButton);
  right->addWidget(MoveDownButton);
  right->addStretch(1);
  grid->addWidget(AvailableListBox, 0, 0);
  grid->addLayout(middle, 0, 1);
  grid->addWidget(SelectedListBox, 0, 2);
  grid->addLayout(right, 0, 3);
  AddToolContent(content);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  OKButton->setEnabled(false);
  Cancel = AddBottomButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

  connect(AvailableListBox, &QListWidget::itemSelectionChanged, this,
          &TSelectFieldsToolBaseForm::AvailableListBoxClick);
  connect(SelectedListBox, &QListWidget::itemSelectionChanged, this, &TSelectFieldsToolBaseForm::SelectedListBoxClick);
  // A double-click runs the same handler as the button. The first click has already selected the
  // row, which is the row Move takes.
  connect(AvailableListBox, &QListWidget::itemDoubleClicked, this, &TSelectFieldsToolBaseForm::AddButtonClick);
  connect(SelectedListBox, &QListWidget::itemDoubleClicked, this, &TSelectFieldsToolBaseForm::RemoveButtonClick);
  connect(AddButton, &QPushButton::clicked, this, &TSelectFieldsToolBaseForm::AddButtonClick);
  connect(RemoveButton, &QPushButton::clicked, this, &TSelectFieldsToolBaseForm::RemoveButtonClick);
  connect(AddAllButton, &QPushButton::clicked, this, &TSelectFieldsToolBaseForm::AddAllButtonClick);
  connect(RemoveAllButton, &QPushButton::clicked, this, &TSelectFieldsToolBaseForm::RemoveAllButtonClick);
  connect(MoveUpButton, &QPushButton::clicked, this, &TSelectFieldsToolBaseForm::MoveUpButtonClick);
  connect(MoveDownButton, &QPushButton::clicked, this, &TSelectFieldsToolBaseForm::MoveDownButtonClick);
  // OK needs at least one selected field, so an accepted dialog does not yield an empty list.
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (SelectedListBox->count() > 0) accept();
  });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSelectFieldsToolBaseForm::~TSelectFieldsToolBaseForm() {
  if (Instance == this) Instance = nullptr;
}

// Returns the captions from top to bottom, which is the order the user arranged.
QStringList TSelectFieldsToolBaseForm::SelectedFields() const {
  QStringList fields;
  for (int i = 0; i < SelectedListBox->count(); ++i) fields << SelectedListBox->item(i)->text();
  return fields;
}

// A list can have a current row that is not selected, so both are tested. The row test comes first
// because currentItem() is null without a current row.
void TSelectFieldsToolBaseForm::AvailableListBoxClick() {
  AddButton->setEnabled(AvailableListBox->currentRow() >= 0 && AvailableListBox->currentItem()->isSelected());
}

// Moving up needs a row above and moving down a row below: of three fields, row 0 can only go
// down, row 2 only up and row 1 both ways.
void TSelectFieldsToolBaseForm::SelectedListBoxClick() {
  const int row = SelectedListBox->currentRow();
  const bool selected = row >= 0 && SelectedListBox->currentItem()->isSelected();
  RemoveButton->setEnabled(selected);
  MoveUpButton->setEnabled(selected && row > 0);
  MoveDownButton->setEnabled(selected && row < SelectedListBox->count() - 1);
}

// Appends the text of From's selected row to the end of To and does nothing without a selection.
// Only the text is carried over, so other data set on an item would not arrive in the other list.
void TSelectFieldsToolBaseForm::Move(QListWidget* From, QListWidget* To) {
  const int row = From->currentRow();
  if (row < 0 || !From->currentItem()->isSelected()) return;
  To->addItem(From->takeItem(row)->text());
  // Selects the row before the one taken, so repeated clicks work upwards through the list. Taking
  // row 3 of five leaves four rows with row 2 selected; taking row 0 selects the new row 0.
  if (From->count() > 0) From->setCurrentRow(row > 0 ? row - 1 : 0);
}

// Moves one field over, then corrects the buttons that depend on the counts; taking the last
// available field turns Add off.
void TSelectFieldsToolBaseForm::AddButtonClick() {
  Move(AvailableListBox, SelectedListBox);
  if (SelectedListBox->count() > 0) RemoveAllButton->setEnabled(true);
  if (AvailableListBox->count() == 0) AddButton->setEnabled(false);
  OKButton->setEnabled(SelectedListBox->count() > 0);
}

// The mirror of AddButtonClick. Removing the last selected field turns both Remove and OK off.
void TSelectFieldsToolBaseForm::RemoveButtonClick() {
  Move(SelectedListBox, AvailableListBox);
  if (AvailableListBox->count() > 0) AddAllButton->setEnabled(true);
  if (SelectedListBox->count() == 0) RemoveButton->setEnabled(false);
  OKButton->setEnabled(SelectedListBox->count() > 0);
}

// Every field moves, in its order, to the end of the other list.
void TSelectFieldsToolBaseForm::MoveAll(QListWidget* From, QListWidget* To) {
  while (From->count() > 0) To->addItem(From->takeItem(0)->text());
  // Needed once after the loop: the rows move without a selection being required, so the selection
  // handlers cannot be relied on to update the buttons.
  UpdateButtons();
}

// Works out the button states from the two lists alone, with the single-row buttons left to the
// two selection handlers, so it can be called after any change to the lists.
void TSelectFieldsToolBaseForm::UpdateButtons() {
  AddAllButton->setEnabled(AvailableListBox->count() > 0);
  RemoveAllButton->setEnabled(SelectedListBox->count() > 0);
  AvailableListBoxClick();
  SelectedListBoxClick();
  OKButton->setEnabled(SelectedListBox->count() > 0);
}

void TSelectFieldsToolBaseForm::AddAllButtonClick() { MoveAll(AvailableListBox, SelectedListBox); }
void TSelectFieldsToolBaseForm::RemoveAllButtonClick() { MoveAll(SelectedListBox, AvailableListBox); }

// Swaps the selected list's current row with the one Offset rows away, -1 being up and 1 down.
// Only the captions change places; the items themselves stay in their rows.
void TSelectFieldsToolBaseForm::Exchange(int Offset) {
  const int row = SelectedListBox->currentRow();
  const int other = row + Offset;
  // The row is tested on its own because, without a current row, an Offset of 1 gives -1 + 1 = 0,
  // which looks like a valid neighbour. A neighbour beyond either end is refused too, so the first
  // row cannot go up or the last one down.
  if (row < 0 || other < 0 || other >= SelectedListBox->count()) return;
  QListWidgetItem* a = SelectedListBox->item(row);
  QListWidgetItem* b = SelectedListBox->item(other);
  const QString text = a->text();
  a->setText(b->text());
  b->setText(text);
  // The selected position stays where it was.
  SelectedListBox->setCurrentRow(row);
  // Selecting a row that is already selected sends no signal, so the handler is called directly.
  SelectedListBoxClick();
}

void TSelectFieldsToolBaseForm::MoveUpButtonClick() { Exchange(-1); }
void TSelectFieldsToolBaseForm::MoveDownButtonClick() { Exchange(1); }
