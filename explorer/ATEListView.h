#pragma once
// The report-style lists of the advanced tag editor: a row-select, single-select list whose
// first, unnamed column (20 pixels) holds a check box (none for the music CD identifier);
// the row's texts are the columns after it.

#include <QStringList>

class QTreeWidget;
class QWidget;

QTreeWidget* NewCheckListView(const QString& Name, const QStringList& Columns, bool CheckBoxes, QWidget* Parent);

// The texts of row Index after the check column; empty for an index outside.
QStringList RowTexts(const QTreeWidget* List, int Index);
void SetRowTexts(QTreeWidget* List, int Index, const QStringList& Texts);
bool RowChecked(const QTreeWidget* List, int Index);
void SetRowChecked(QTreeWidget* List, int Index, bool Checked);
bool AnyRowChecked(const QTreeWidget* List);
// Appends a row (with a check box when the list has them).
void AddCheckRow(QTreeWidget* List, const QStringList& Texts, bool Checked);
// Removes the unchecked rows; returns the indexes of the rows removed, highest first.
QList<int> RemoveUncheckedRows(QTreeWidget* List);
// The selected row, -1 without one.
int SelectedRow(const QTreeWidget* List);
