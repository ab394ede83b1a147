/*
 * Draws the grid's cells without the style's help and runs their in-place line editor. An edit
 * goes from createEditor, which sets the mask and the row's colour, through setEditorData to
 * setModelData, which stores the text and marks the cell if the user typed in it. TakeTyped hands
 * that mark out once. Enter also queues the grid's clean-up of the cell, which has to run after
 * the store.
 */
#include "controls/KZRStringGridDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>

#include "controls/KZRStringGrid.h"

TKZRStringGridDelegate::TKZRStringGridDelegate(TKZRStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QColor TKZRStringGridDelegate::RowColor(int Row, bool Selected) {
  const bool first = Row % 2 == 0;
  if (Selected) return first ? QColor(222, 222, 255) : QColor(205, 205, 238);
  return first ? QColor(255, 255, 255) : QColor(238, 238, 238);
}

// The mask "99:99:99;1;_" becomes "00:00:00;_": the two digit signs swap meaning in Qt, the colon
// passes through, the middle part is ignored and the third gives the blank character.
QString TKZRStringGridDelegate::InputMask(const QString& EditMask) {
  if (EditMask.isEmpty()) return QString();
  const QStringList parts = EditMask.split(u';');
  static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\");
  QString mask;
  for (QChar c : parts.first()) {
    if (c == u'9') mask += u'0';  // a digit that may be left blank
    else if (c == u'0') mask += u'9';  // a digit that must be given
    else {
      // A letter or sign that Qt would read as a mask code is escaped to stay literal, so a "B" in
      // the mask is shown as a B.
      if (special.contains(c)) mask += u'\\';
      mask += c;
    }
  }
  if (parts.size() >= 3 && !parts[2].isEmpty()) mask += u';' + parts[2].left(1);
  return mask;
}

QWidget* TKZRStringGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex& index) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setInputMask(InputMask(grid_->GetEditMask(index.column())));
  QPalette palette = editor->palette();
  palette.setColor(QPalette::Base, RowColor(index.row(), false));
  palette.setColor(QPalette::Text, Qt::black);
  editor->setPalette(palette);
  editorCreated_ = true;
  return editor;
}

// setText clears the editor's modified flag, so isModified() in setModelData reports only what the
// user did afterwards.
void TKZRStringGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void TKZRStringGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                          const QModelIndex& index) const {
  // A masked editor's text() drops the blank places, which would shift "1_:2_" to "1:2";
  // the displayed text keeps them for the column's clean-up to fill.
  auto* edit = static_cast<QLineEdit*>(editor);
  model->setData(index, edit->inputMask().isEmpty() ? edit->text() : edit->displayText(), Qt::EditRole);
  // Only the latest store is remembered: an editor closed unmodified also wipes the mark of an
  // earlier cell. The persistent index follows its cell when rows are inserted or removed.
  typed_ = edit->isModified() ? QPersistentModelIndex(index) : QPersistentModelIndex();
}

// Asking about another cell leaves the mark in place for its own cell.
bool TKZRStringGridDelegate::TakeTyped(const QModelIndex& Index) const {
  if (!Index.isValid() || typed_ != Index) return false;
  typed_ = QPersistentModelIndex();
  return true;
}

void TKZRStringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  painter->save();
  painter->fillRect(option.rect, RowColor(index.row(), option.state & QStyle::State_Selected));
  painter->setPen(Qt::black);
  painter->setFont(option.font);
  const QRect text = option.rect.adjusted(1, 1, 0, 0);
  painter->setClipRect(option.rect);
  painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
  painter->restore();
}

bool TKZRStringGridDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The base class stores the editor's text through a queued call; the clean-up is
      // queued behind it so that it sees the stored text.
      const QPersistentModelIndex current = grid_->currentIndex();
      const bool handled = QStyledItemDelegate::eventFilter(object, event);
      // By the time the queued call runs the row may be gone, hence the persistent index and its
      // check. With the delegate as context, the call is dropped if the delegate is destroyed
      // first.
      QMetaObject::invokeMethod(
          this,
          [this, current] {
            if (current.isValid()) grid_->CommitCell(current.row(), current.column());
          },
          Qt::QueuedConnection);
      return handled;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}
