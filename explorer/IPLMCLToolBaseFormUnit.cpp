/*
 * Shows a credits text as an editable two-column grid and turns the grid back into text. Load
 * remembers the kind, empties the grid and hands the split values to AppendRows, which sets a
 * label, chosen by kind and row number, beside each value. GetCreditsText reads only the value
 * column and joins it. The buttons add and remove rows in twos, and UpdateDelete has to follow
 * each change of the row count.
 */
#include "explorer/IPLMCLToolBaseFormUnit.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>

#include "explorer/CreditsText.h"
#include "explorer/FieldDialogButtons.h"

TIPLMCLToolBaseForm* IPLMCLToolBaseForm = nullptr;

TIPLMCLToolBaseForm::TIPLMCLToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("IPLMCLToolBaseForm"));

  StringGrid = new QTableWidget(0, 2, this);
  StringGrid->setObjectName(QStringLiteral("StringGrid"));
  StringGrid->horizontalHeader()->hide();
  StringGrid->verticalHeader()->hide();
  StringGrid->verticalHeader()->setDefaultSectionSize(qMax(16, StringGrid->fontMetrics().height() + 4));
  StringGrid->setColumnWidth(0, 100);
  StringGrid->setColumnWidth(1, 250);
  StringGrid->horizontalHeader()->setStretchLastSection(true);
  StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  AddToolContent(StringGrid);

  ToolButton1 = AddBottomAction(this, QStringLiteral("ToolButton1"), QStringLiteral("Add"), QStringLiteral("Add a pair"));
  DeleteToolButton = AddBottomAction(this, QStringLiteral("DeleteToolButton"), QStringLiteral("Delete"),
                                     QStringLiteral("Delete the last pair"));
  const TToolButtons buttons = AddFieldDialogButtons(this);
  OKButton = buttons.OK;
  CancelButton = buttons.Cancel;

  connect(ToolButton1, &QAction::triggered, this, &TIPLMCLToolBaseForm::ToolButton1Click);
  connect(DeleteToolButton, &QAction::triggered, this, &TIPLMCLToolBaseForm::DeleteToolButtonClick);
  // Has to follow the creation of the grid and of DeleteToolButton: Load fills the one and,
  // through UpdateDelete, switches the other.
  Load(0, QString());

  // A second form made while the first is alive does not take the pointer over, and its destructor
  // leaves it alone.
  if (!IPLMCLToolBaseForm) IPLMCLToolBaseForm = this;
}

TIPLMCLToolBaseForm::~TIPLMCLToolBaseForm() {
  if (IPLMCLToolBaseForm == this) IPLMCLToolBaseForm = nullptr;
}

void TIPLMCLToolBaseForm::LoadInvolvedPeople(const QString& Text) { Load(0, Text); }

void TIPLMCLToolBaseForm::LoadMusicianCredits(const QString& Text) { Load(1, Text); }

void TIPLMCLToolBaseForm::Load(int Kind, const QString& Text) {
  // Set before AppendRows, which picks the labels by kind_.
  kind_ = Kind;
  StringGrid->setRowCount(0);
  AppendRows(credits_text::Split(Text));
  UpdateDelete();
}

void TIPLMCLToolBaseForm::AppendRows(const QStringList& Values) {
  for (const QString& value : Values) {
    // The count before the insertion is the new row's index: with 4 rows, Add fills rows 4 and 5.
    const int row = StringGrid->rowCount();
    StringGrid->insertRow(row);
    // The label column looks and acts like a fixed column: it is never edited or selected.
    auto* label = new QTableWidgetItem(credits_text::Label(kind_, row));
    label->setFlags(Qt::ItemIsEnabled);
    label->setBackground(palette().button());
    StringGrid->setItem(row, 0, label);
    StringGrid->setItem(row, 1, new QTableWidgetItem(value));
  }
}

void TIPLMCLToolBaseForm::UpdateDelete() { DeleteToolButton->setEnabled(StringGrid->rowCount() > 2); }

QString TIPLMCLToolBaseForm::GetCreditsText() const {
  QStringList values;
  for (int row = 0; row < StringGrid->rowCount(); ++row) {
    const QTableWidgetItem* item = StringGrid->item(row, 1);
    // A cell without an item gives an empty value, so the values after it keep their place in
    // their pairs.
    values << (item ? item->text() : QString());
  }
  return credits_text::Join(values);
}

void TIPLMCLToolBaseForm::ToolButton1Click() {
  AppendRows({QString(), QString()});
  UpdateDelete();
}

void TIPLMCLToolBaseForm::DeleteToolButtonClick() {
  // Always the last pair, whatever is selected; the first pair stays.
  if (StringGrid->rowCount() > 2) StringGrid->setRowCount(StringGrid->rowCount() - 2);
  UpdateDelete();
}

// Clearing the current cell makes the view commit an open editor to its item, so it comes before
// the base class ends the dialog.
void TIPLMCLToolBaseForm::done(int r) {
  // A value still being typed belongs to the credits OK hands back.
  if (r == QDialog::Accepted) StringGrid->setCurrentIndex(QModelIndex());
  TToolBaseForm::done(r);
}
