#pragma once
// Paints the cells of a TKZRStringGrid in alternating row colours and gives its in-place
// editor the row's background and the column's input mask.

#include <QColor>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class TKZRStringGrid;

class TKZRStringGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TKZRStringGridDelegate(TKZRStringGrid* grid);

  // Rows counted from 0: the first, third, ... track rows are white, the others light grey.
  static QColor RowColor(int Row, bool Selected);
  // A mask in the designed notation ("9" optional digit, "0" required digit, then
  // ";1;" and the blank character) as a QLineEdit input mask.
  static QString InputMask(const QString& EditMask);

  // Whether an in-place editor has been opened at least once.
  bool EditorCreated() const { return editorCreated_; }
  // Whether the text stored last into Index came from an editor the user typed into; the
  // mark is taken, so it answers once.
  bool TakeTyped(const QModelIndex& Index) const;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  // Enter in the editor stores its text and then cleans the cell up.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  TKZRStringGrid* grid_;
  mutable bool editorCreated_ = false;
  mutable QPersistentModelIndex typed_;
};
