/*
 * Shows a column layout as checkable rows, lets the user reorder them and writes the result back.
 * LoadColumns joins the four stored lists by column name, and SaveColumns builds them again from
 * the rows. A drag runs from mousePressEvent through startDrag, dragMoveEvent and dropEvent, which
 * share pressedRow_, dragFirst_ and dragLast_. Dragging and the up and down commands both end in
 * MoveSelection.
 */
#include "controls/KZRDragTree.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMap>
#include <QMouseEvent>
#include <algorithm>

#include "controls/KZRColumnLayoutStore.h"

namespace {

constexpr int kPositionRole = Qt::UserRole;
// The index of a text is its stored number: 1 loads as "Center", and SaveColumns finds 1 again
// from that text.
const QStringList kAlignTexts = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};

// The first number given to each name.
QMap<QString, int> toMap(const QList<QPair<QString, int>>& values) {
  QMap<QString, int> map;
  for (const auto& [name, number] : values)
    if (!map.contains(name)) map.insert(name, number);
  return map;
}

}  // namespace

TKZRDragTree::TKZRDragTree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(4);
  setHeaderLabels({QString(), tr("Column"), tr("Width"), tr("Alignment")});
  header()->setSectionsMovable(false);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  // A double click shows or hides the column, as a click on its box does.
  connect(this, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item, int column) {
    if (column == colCheck) return;  // the box itself has toggled already
    item->setCheckState(colCheck, item->checkState(colCheck) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
}

TKZRDragTree::~TKZRDragTree() = default;

QTreeWidgetItem* TKZRDragTree::AddRow(const QString& name, int position, const QString& width,
                                      const QString& align, bool checked) {
  auto* item = new QTreeWidgetItem(this);
  item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
  item->setCheckState(colCheck, checked ? Qt::Checked : Qt::Unchecked);
  item->setText(colName, name);
  item->setText(colWidth, width);
  item->setText(colAlign, align);
  item->setData(colCheck, kPositionRole, position);
  return item;
}

void TKZRDragTree::showEvent(QShowEvent* event) {
  QTreeWidget::showEvent(event);
  // Rows already there are kept, so hiding and showing the list again does not throw away unsaved
  // changes.
  if (!regKey_.isEmpty() && topLevelItemCount() == 0) LoadColumns();
}

void TKZRDragTree::LoadColumns() {
  if (regKey_.isEmpty() || !store_) return;
  clear();
  // A column missing from one of these maps still gets its row: no alignment counts as 0, "Left",
  // no width leaves the cell empty, and no visibility entry leaves it unchecked.
  const auto aligns = toMap(ParseColumnValues(store_->ReadColumnValues(regKey_, QStringLiteral("Align"))));
  const auto order = ParseColumnValues(store_->ReadColumnValues(regKey_, QStringLiteral("Order")));
  const auto visible = toMap(ParseColumnValues(store_->ReadColumnValues(regKey_, QStringLiteral("Visible"))));
  const auto widths = toMap(ParseColumnValues(store_->ReadColumnValues(regKey_, QStringLiteral("Width"))));
  // Every display position that a column takes, in ascending order, shows the first column
  // that names it: a gap in the numbers neither drops a column nor makes an empty row.
  QList<int> positions;
  for (const auto& entry : order)
    if (!positions.contains(entry.second)) positions << entry.second;
  std::sort(positions.begin(), positions.end());
  // With Title=5, Artist=2 and Album=5 the positions are 2 and 5: Artist becomes row 0, Title row
  // 1, and Album, the second to claim 5, gets no row.
  for (const int position : positions) {
    QString name;
    for (const auto& [column, number] : order)
      if (number == position) {
        name = column;
        break;
      }
    if (name.isEmpty()) continue;
    // An alignment number outside 0..2 has no text.
    AddRow(name, position, widths.contains(name) ? QString::number(widths.value(name)) : QString(),
           kAlignTexts.value(aligns.value(name, 0)), visible.value(name, 0) == 1);
  }
  setEnabled(true);
  maxItemIndex_ = topLevelItemCount();
}

void TKZRDragTree::SaveColumns() {
  if (!store_) return;
  QStringList order, widths, visible, aligns;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = topLevelItem(i);
    const QString name = item->text(colName);
    order << name;
    widths << name + u'=' + item->text(colWidth);
    visible << name + (item->checkState(colCheck) == Qt::Checked ? QStringLiteral("=1") : QStringLiteral("=0"));
    const qsizetype align = kAlignTexts.indexOf(item->text(colAlign));
    if (align >= 0) aligns << name + u'=' + QString::number(align);
  }
  store_->SaveColumnOrder(order, regKey_);
  store_->SaveColumnWidths(widths, regKey_);
  store_->SaveColumnVisibility(visible, regKey_);
  store_->SaveColumnAligns(aligns, regKey_);
}

// Names are not trimmed here, and a line without "=" gives an unchecked row. A skipped line still
// counts in the position.
void TKZRDragTree::LoadFromList(const QStringList& lines) {
  clear();
  for (int i = 0; i < lines.size(); ++i) {
    const qsizetype eq = lines[i].indexOf(u'=');
    const QString name = eq < 0 ? lines[i] : lines[i].left(eq);
    if (name.isEmpty()) continue;
    AddRow(name, i, QString(), QString(), eq >= 0 && lines[i].mid(eq + 1) == QLatin1String("1"));
  }
  maxItemIndex_ = topLevelItemCount();
}

// Rows come in ascending order; the callers take first() and last() as the ends of the block.
QList<int> TKZRDragTree::SelectedRows() const {
  QList<int> rows;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) rows << i;
  return rows;
}

// newFirst is the row that the topmost selected row goes to. A move that would push either end out
// of the list is refused whole: with 5 rows and rows 1 and 3 selected, newFirst 3 would need row
// 5.
void TKZRDragTree::MoveSelection(int newFirst) {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  const int delta = newFirst - rows.first();
  if (delta == 0 || rows.first() + delta < 0 || rows.last() + delta >= topLevelItemCount()) return;
  QList<QTreeWidgetItem*> moved;
  // Each row moves by delta; going from the end that leads, no row passes another.
  for (int k = 0; k < rows.size(); ++k) {
    // With rows 1 and 2 moving down by one, row 2 goes first; if row 1 went first, the other would
    // slip up into row 1 and the second step would move the wrong one.
    const int row = delta < 0 ? rows[k] : rows[rows.size() - 1 - k];
    QTreeWidgetItem* item = takeTopLevelItem(row);
    insertTopLevelItem(row + delta, item);
    moved << item;
  }
  // Taking an item out of the tree loses its selection, so it is selected again; NoUpdate below
  // keeps the whole block selected while one row becomes current.
  for (QTreeWidgetItem* item : moved) item->setSelected(true);
  setCurrentItem(moved.first(), colName, QItemSelectionModel::NoUpdate);
}

void TKZRDragTree::MoveSelectionUp() {
  const QList<int> rows = SelectedRows();
  if (!rows.isEmpty() && rows.first() > 0) MoveSelection(rows.first() - 1);
}

void TKZRDragTree::MoveSelectionDown() {
  const QList<int> rows = SelectedRows();
  // maxItemIndex_ is the row count set by the last load, so in a list of 5 the block stops when
  // its last row is 4.
  if (!rows.isEmpty() && rows.last() < maxItemIndex_ - 1) MoveSelection(rows.first() + 1);
}

void TKZRDragTree::SetAllChecked(bool value) {
  for (int i = 0; i < topLevelItemCount(); ++i)
    topLevelItem(i)->setCheckState(colCheck, value ? Qt::Checked : Qt::Unchecked);
  viewport()->update();
}

void TKZRDragTree::CheckAll() { SetAllChecked(true); }
void TKZRDragTree::UncheckAll() { SetAllChecked(false); }

QString TKZRDragTree::GetItemName(int index) const {
  const QTreeWidgetItem* item = topLevelItem(index);
  return item ? item->text(colName) : QString();
}

bool TKZRDragTree::IsItemChecked(int index) const {
  const QTreeWidgetItem* item = topLevelItem(index);
  return item && item->checkState(colCheck) == Qt::Checked;
}

bool TKZRDragTree::HasCheckedItems() const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (IsItemChecked(i)) return true;
  return false;
}

int TKZRDragTree::RowAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

void TKZRDragTree::mousePressEvent(QMouseEvent* event) {
  // startDrag gets no mouse position, so the row is kept here; a press on empty space counts as
  // row 0.
  pressedRow_ = qMax(0, RowAt(event->position().toPoint()));
  QTreeWidget::mousePressEvent(event);
}

void TKZRDragTree::BeginDrag(int pressedRow) {
  pressedRow_ = pressedRow;
  const QList<int> rows = SelectedRows();
  dragFirst_ = rows.isEmpty() ? 0 : rows.first();
  dragLast_ = rows.isEmpty() ? 0 : rows.last();
}

void TKZRDragTree::startDrag(Qt::DropActions supportedActions) {
  if (SelectedRows().isEmpty()) return;
  BeginDrag(pressedRow_);
  // Rows only move within the list: the drop moves them, the drag never removes any.
  QTreeWidget::startDrag(supportedActions & Qt::CopyAction);
}

// The block shifts by target minus pressed row, and both ends must stay inside. In 6 rows with 2
// and 4 selected and 4 pressed, target 5 gives rows 3 and 5 and is allowed; target 1 would need
// row -1 and is refused.
bool TKZRDragTree::CanDropOn(int target) const {
  if (target < 0 || target == pressedRow_) return false;
  if (target < pressedRow_) return dragFirst_ - (pressedRow_ - target) >= 0;
  return dragLast_ + (target - pressedRow_) < topLevelItemCount();
}

void TKZRDragTree::DropOn(int target) {
  // MoveSelection reads the selection afresh, so it must still be the one BeginDrag saw.
  if (CanDropOn(target)) MoveSelection(dragFirst_ + (target - pressedRow_));
}

void TKZRDragTree::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this) event->acceptProposedAction();
  else event->ignore();
}

void TKZRDragTree::dragMoveEvent(QDragMoveEvent* event) {
  // The base class scrolls at the edges, but its verdict is replaced below, since the rows do not
  // have Qt's drop flag.
  QTreeWidget::dragMoveEvent(event);
  const bool ok = event->source() == this && CanDropOn(RowAt(event->position().toPoint()));
  if (ok) event->acceptProposedAction();
  else event->ignore();
}

void TKZRDragTree::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  DropOn(RowAt(event->position().toPoint()));
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The base dropEvent is not called, so the scrolling and the dragging state are ended here.
  stopAutoScroll();
  setState(QAbstractItemView::NoState);
  viewport()->update();
}
