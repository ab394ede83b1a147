#pragma once
// The report-style lists of the advanced tag editor: a row-select, single-select list whose
// first, unnamed column (20 pixels) holds a check box (none for the music CD identifier);
// the row's texts are the columns after it.

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QToolBar;
class QTreeWidget;

// What a row shows for an item without a description; it reads back as an empty one.
QString NoDescriptionText();

QTreeWidget* NewCheckListView(const QString& Name, const QStringList& Columns, bool CheckBoxes, QWidget* Parent);

// The texts of row Index after the check column; empty for an index outside.
QStringList RowTexts(const QTreeWidget* List, int Index);
void SetRowTexts(QTreeWidget* List, int Index, const QStringList& Texts);
bool RowChecked(const QTreeWidget* List, int Index);
void SetRowChecked(QTreeWidget* List, int Index, bool Checked);
bool AnyRowChecked(const QTreeWidget* List);
// Appends a row (with a check box when the list has them).
void AddCheckRow(QTreeWidget* List, const QStringList& Texts, bool Checked);
// Removes the unchecked rows; returns the indexes of the rows removed, highest first. Both
// removals send no selection change: the caller updates what follows the selection once its
// own data matches the rows again.
QList<int> RemoveUncheckedRows(QTreeWidget* List);
void RemoveRow(QTreeWidget* List, int Index);
// The selected row, -1 without one.
int SelectedRow(const QTreeWidget* List);

// A checkable list of the editor with its tool bar and its delete-all box, named after the
// tag item Id: "lv<Id>", "<Id>ToolBar", "DeleteAll<Id>CheckBox", the panel "<Id>Panel". The
// descendant lays the three out.
class TATECheckListPanel : public QWidget {
  Q_OBJECT
 public:
  int RowCount() const;
  // The texts after the check column.
  QStringList Row(int Index) const;
  bool IsChecked(int Index) const;
  void SetChecked(int Index, bool Checked);
  bool HasCheckedRows() const;
  // While checked, the list's rows are not written.
  bool DeleteAll() const;

  QTreeWidget* List;
  QToolBar* ToolBar;
  QCheckBox* DeleteAllCheckBox;

 protected:
  TATECheckListPanel(const QString& Id, const QStringList& Columns, const QString& DeleteAllCaption, QWidget* Parent);
};
