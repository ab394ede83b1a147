/*
 * Builds and edits the check lists of the editor on plain QTreeWidget objects. Column 0 belongs to
 * the check box, so text number n of a row lives in column n + 1 throughout. Functions that add,
 * rewrite or remove rows block the list's signals; SetRowChecked does not. TATECheckListPanel
 * bundles one such list with its tool bar and delete-all box and passes its calls on to the free
 * functions.
 */
#include "explorer/ATEListView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

namespace {
constexpr int kCheckColumnWidth = 20;
const char* const kCheckBoxes = "ateCheckBoxes";
}  // namespace

QTreeWidget* NewCheckListView(const QString& Name, const QStringList& Columns, bool CheckBoxes, QWidget* Parent) {
  auto* List = new QTreeWidget(Parent);
  List->setObjectName(Name);
  List->setRootIsDecorated(false);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Stored on the widget itself so that AddCheckRow can later tell whether new rows get a check
  // box.
  List->setProperty(kCheckBoxes, CheckBoxes);
  List->setHeaderLabels(QStringList{QString()} + Columns);
  List->header()->setSectionsClickable(false);
  List->setColumnWidth(0, kCheckColumnWidth);
  // The column is hidden rather than left out, which keeps the text columns at the same numbers in
  // both kinds of list.
  if (!CheckBoxes) List->setColumnHidden(0, true);
  return List;
}

QString NoDescriptionText() { return QStringLiteral("No description"); }

QStringList RowTexts(const QTreeWidget* List, int Index) {
  QStringList Texts;
  const QTreeWidgetItem* Item = List->topLevelItem(Index);
  if (!Item) return Texts;
  for (int Column = 1; Column < List->columnCount(); ++Column) Texts << Item->text(Column);
  return Texts;
}

void SetRowTexts(QTreeWidget* List, int Index, const QStringList& Texts) {
  QTreeWidgetItem* Item = List->topLevelItem(Index);
  if (!Item) return;
  const QSignalBlocker Blocker(List);
  // Missing texts become empty cells and surplus ones are ignored, since value() returns an empty
  // string past the end.
  for (int Column = 1; Column < List->columnCount(); ++Column) Item->setText(Column, Texts.value(Column - 1));
}

bool RowChecked(const QTreeWidget* List, int Index) {
  const QTreeWidgetItem* Item = List->topLevelItem(Index);
  return Item && Item->checkState(0) == Qt::Checked;
}

void SetRowChecked(QTreeWidget* List, int Index, bool Checked) {
  // Listeners to the list's itemChanged signal hear of this change, as they do when the user
  // clicks the box.
  if (QTreeWidgetItem* Item = List->topLevelItem(Index)) Item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

bool AnyRowChecked(const QTreeWidget* List) {
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    if (RowChecked(List, i)) return true;
  return false;
}

void AddCheckRow(QTreeWidget* List, const QStringList& Texts, bool Checked) {
  // Only the widget's own signals are blocked; its model still tells the view about the new row.
  const QSignalBlocker Blocker(List);
  auto* Item = new QTreeWidgetItem;
  if (List->property(kCheckBoxes).toBool()) {
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
  }
  for (int Column = 1; Column < List->columnCount(); ++Column) Item->setText(Column, Texts.value(Column - 1));
  List->addTopLevelItem(Item);
}

// Rows without a check box count as unchecked, so a list made without them would be emptied.
QList<int> RemoveUncheckedRows(QTreeWidget* List) {
  const QSignalBlocker Blocker(List);
  QList<int> Removed;
  // Going from the end keeps the indexes still to be visited valid. With rows 1 and 3 of four
  // unchecked, the result is 3, 1, and a caller can delete the same positions from its own data in
  // that order.
  for (int i = List->topLevelItemCount() - 1; i >= 0; --i) {
    if (RowChecked(List, i)) continue;
    delete List->takeTopLevelItem(i);
    Removed << i;
  }
  return Removed;
}

void RemoveRow(QTreeWidget* List, int Index) {
  const QSignalBlocker Blocker(List);
  // takeTopLevelItem hands over ownership, so the item has to be deleted here; for an index
  // outside it returns null, and deleting null does nothing.
  delete List->takeTopLevelItem(Index);
}

int SelectedRow(const QTreeWidget* List) {
  const QList<QTreeWidgetItem*> Selected = List->selectedItems();
  // The list is single-select, so the first selected item is the only one.
  return Selected.isEmpty() ? -1 : List->indexOfTopLevelItem(Selected.first());
}

TATECheckListPanel::TATECheckListPanel(const QString& Id, const QStringList& Columns, const QString& DeleteAllCaption,
                                       QWidget* Parent)
    : QWidget(Parent) {
  setObjectName(Id + QStringLiteral("Panel"));
  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(Id + QStringLiteral("ToolBar"));
  List = NewCheckListView(QStringLiteral("lv") + Id, Columns, true, this);
  DeleteAllCheckBox = new QCheckBox(DeleteAllCaption, this);
  DeleteAllCheckBox->setObjectName(QStringLiteral("DeleteAll") + Id + QStringLiteral("CheckBox"));
}

int TATECheckListPanel::RowCount() const { return List->topLevelItemCount(); }

QStringList TATECheckListPanel::Row(int Index) const { return RowTexts(List, Index); }

bool TATECheckListPanel::IsChecked(int Index) const { return RowChecked(List, Index); }

void TATECheckListPanel::SetChecked(int Index, bool Checked) { SetRowChecked(List, Index, Checked); }

bool TATECheckListPanel::HasCheckedRows() const { return AnyRowChecked(List); }

bool TATECheckListPanel::DeleteAll() const { return DeleteAllCheckBox->isChecked(); }
