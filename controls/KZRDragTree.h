#pragma once
// The column chooser of a file list: one row per column with a check box (shown or not),
// the column's name, width and alignment. The selected rows move as one block, keeping
// the gaps between them, by dragging or with move up / move down. The layout is read from
// and written to the list's view key through the settings store.

#include <QTreeWidget>

class IKZRColumnLayoutStore;

class TKZRDragTree : public QTreeWidget {
  Q_OBJECT
 public:
  enum TColumn { colCheck, colName, colWidth, colAlign };

  explicit TKZRDragTree(QWidget* parent = nullptr);
  ~TKZRDragTree() override;

  // The layout's view key under the current user, e.g. "Software\...\MP3E\View\Normal".
  QString RegKey() const { return regKey_; }
  void SetRegKey(const QString& value) { regKey_ = value; }
  IKZRColumnLayoutStore* Store() const { return store_; }
  void SetStore(IKZRColumnLayoutStore* value) { store_ = value; }
  // The number of rows after loading.
  int MaxItemIndex() const { return maxItemIndex_; }

  // Fills the list from the layout under RegKey, in display order.
  void LoadColumns();
  void SaveColumns();
  // One row per "name=value" line with a name; checked when the value is "1".
  void LoadFromList(const QStringList& lines);

  void MoveSelection(int newFirst);
  void MoveSelectionUp();
  void MoveSelectionDown();
  void CheckAll();
  void UncheckAll();
  QString GetItemName(int index) const;
  bool IsItemChecked(int index) const;
  bool HasCheckedItems() const;

  // Whether a drag of the selection, pressed on row `pressed`, may drop on row `target`.
  bool CanDropOn(int target) const;
  // Moves the dragged block so that the pressed row lands on row `target`.
  void DropOn(int target);
  // Remembers the pressed row and the selected block when a drag starts.
  void BeginDrag(int pressedRow);

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QTreeWidgetItem* AddRow(const QString& name, int position, const QString& width, const QString& align,
                          bool checked);
  QList<int> SelectedRows() const;
  void SetAllChecked(bool value);
  int RowAt(const QPoint& pos) const;

  QString regKey_;
  IKZRColumnLayoutStore* store_ = nullptr;
  int maxItemIndex_ = 0;
  int pressedRow_ = 0;
  int dragFirst_ = 0;
  int dragLast_ = 0;
};
