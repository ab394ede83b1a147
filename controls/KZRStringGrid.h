#pragma once
// An editable text grid for a list of tracks: one row per track, one column per field, the
// field names in the header. The "Length", "Rel. Year" and "BPM" columns get an input mask
// and a clean-up of the typed value; a text typed into any other column goes through the
// capitalizer when the user leaves the cell (a cell only visited keeps its text). Rows are
// painted in alternating colours.
//
// Rows are the table's rows: the header is not a row, so data row 0 is the first track.

#include <QTableWidget>

class TCapitalizerObject;
class TKZRStringGridDelegate;

class TKZRStringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TKZRStringGrid(QWidget* parent = nullptr);

  // Captions and widths as comma-separated lists; a width that is not a number is 64.
  void SetColumns(const QString& Captions, const QString& Widths);
  // The first column whose header text is Text, -1 when there is none.
  int FindColumn(const QString& Text) const;
  // Copies the selection's top-left cell into the same column of every other row.
  void FillDownSelected();
  // Fills the length, year and BPM columns (where present) of every row with defaults.
  void SetDefaultValues();

  // The capitalizer is the owner's; the grid only uses it while it is set.
  TCapitalizerObject* Capitalizer() const { return capitalizer_; }
  void SetCapitalizer(TCapitalizerObject* value) { capitalizer_ = value; }
  bool Capitalize() const { return capitalize_; }
  void SetCapitalize(bool value) { capitalize_ = value; }

  // The designed edit mask of a column ("99:99:99;1;_" style), empty for a free column.
  QString GetEditMask(int Column) const;
  const QString& BPMMask() const { return bpmMask_; }
  // A cell's text as it is stored when the user leaves the cell; Typed: the user typed it
  // (the capitalizer acts on typed text only).
  QString CleanedText(int Column, const QString& Text, bool Typed = true) const;
  // Cleans the text of one cell by its column's rule; a text the user did not type into
  // the cell's editor is not capitalized.
  void CommitCell(int Row, int Column);

 signals:
  // After the current cell has changed.
  void OnCellChanged();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString HeaderText(int Column) const;
  QString CellText(int Row, int Column) const;
  void SetCellText(int Row, int Column, const QString& Text);

  TKZRStringGridDelegate* delegate_;
  TCapitalizerObject* capitalizer_ = nullptr;
  bool capitalize_ = false;
  QString bpmMask_;
};
