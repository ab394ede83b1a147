/*
 * Provides an editable table whose columns are treated by their header text: length, year and BPM
 * columns get an input mask, default values and a clean-up of their own, and other columns may be
 * capitalized. When the current cell changes, or Enter is pressed, CommitCell passes the cell's
 * text through CleanedText and writes it back if it differs. Cells are read and written through
 * CellText and SetCellText, which cope with positions that have no item yet. Renaming a header
 * therefore changes how its column behaves.
 */
#include "controls/KZRStringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>

#include "controls/KZRStringGridDelegate.h"
#include "tags/CapitalizerUnit.h"

namespace {

const QString LengthHeader = QStringLiteral("Length");
const QString YearHeader = QStringLiteral("Rel. Year");
const QString BPMHeader = QStringLiteral("BPM");
constexpr int DefaultColumnWidth = 64;

}  // namespace

TKZRStringGrid::TKZRStringGrid(QWidget* parent)
    : QTableWidget(parent),
      delegate_(new TKZRStringGridDelegate(this)),
      bpmMask_(QStringLiteral("999") + QLocale().decimalPoint() + QStringLiteral("99;1;_")) {
  setItemDelegate(delegate_);
  setColumnCount(5);
  setRowCount(4);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(16);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Allows SetColumns to make very narrow columns, which a larger minimum would widen.
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { padding-left: 4px; }"));
  setShowGrid(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  // This already runs currentChanged below; the previous index is invalid, so no cell is
  // committed.
  setCurrentCell(0, 0);
}

void TKZRStringGrid::SetColumns(const QString& Captions, const QString& Widths) {
  // Splitting an empty string would give one empty caption, and so one column instead of none.
  const QStringList captions = Captions.isEmpty() ? QStringList() : Captions.split(u',');
  const QStringList widths = Widths.split(u',');
  setColumnCount(int(captions.size()));
  for (int i = 0; i < captions.size(); ++i) {
    setHorizontalHeaderItem(i, new QTableWidgetItem(captions[i]));
    bool ok = false;
    const int width = i < widths.size() ? widths[i].trimmed().toInt(&ok) : 0;
    // A width that is absent or no number falls back to the default: captions "Title,BPM" with
    // widths "120" give 120 and 64.
    setColumnWidth(i, ok ? width : DefaultColumnWidth);
  }
}

int TKZRStringGrid::FindColumn(const QString& Text) const {
  for (int i = 0; i < columnCount(); ++i)
    if (HeaderText(i) == Text) return i;
  return -1;
}

// Takes the text at the topmost row and leftmost column found over all selected ranges, or at the
// current cell if nothing is selected, and copies it to every other row of that column, including
// rows above it.
void TKZRStringGrid::FillDownSelected() {
  int row = currentRow();
  int column = currentColumn();
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  if (!ranges.isEmpty()) {
    row = ranges.first().topRow();
    column = ranges.first().leftColumn();
    for (const QTableWidgetSelectionRange& range : ranges) {
      row = qMin(row, range.topRow());
      column = qMin(column, range.leftColumn());
    }
  }
  // Without a selection or a current cell the position is -1, and there is nothing to copy.
  if (row < 0 || column < 0) return;
  const QString text = CellText(row, column);
  for (int r = 0; r < rowCount(); ++r)
    if (r != row) SetCellText(r, column, text);
}

void TKZRStringGrid::SetDefaultValues() {
  const struct {
    const QString& header;
    QString value;
  } defaults[] = {{LengthHeader, QStringLiteral("00:00:00")},
                  {YearHeader, QStringLiteral("2001")},
                  {BPMHeader, QStringLiteral("000") + QLocale().decimalPoint() + QStringLiteral("00")}};
  for (const auto& d : defaults) {
    const int column = FindColumn(d.header);
    if (column < 0) continue;
    for (int r = 0; r < rowCount(); ++r) SetCellText(r, column, d.value);
  }
}

QString TKZRStringGrid::GetEditMask(int Column) const {
  const QString header = HeaderText(Column);
  if (header == LengthHeader) return QStringLiteral("99:99:99;1;_");
  if (header == YearHeader) return QStringLiteral("9999;1;_");
  if (header == BPMHeader) return bpmMask_;
  return QString();
}

// Length and BPM texts keep their fixed width, so each blank becomes a zero: "01:3_:__" turns into
// "01:30:00". A year loses its blanks instead, so "20_1" turns into "201". Text in other columns
// is capitalized only if a capitalizer is set and the user typed it.
QString TKZRStringGrid::CleanedText(int Column, const QString& Text, bool Typed) const {
  const QString header = HeaderText(Column);
  QString text = Text;
  if (header == LengthHeader || header == BPMHeader) {
    text.replace(u' ', u'0').replace(u'_', u'0');
  } else if (header == YearHeader) {
    text.remove(u' ').remove(u'_');
  } else if (capitalizer_ && Typed) {
    text = capitalizer_->Capitalize(text, capitalize_);
  }
  return text;
}

void TKZRStringGrid::CommitCell(int Row, int Column) {
  if (Row < 0 || Row >= rowCount() || Column < 0 || Column >= columnCount()) return;
  const QString text = CellText(Row, Column);
  // A cell only visited (its editor opened and left, or passed on the way to another) keeps
  // its text as it is.
  const QString cleaned = CleanedText(Column, text, delegate_->TakeTyped(model()->index(Row, Column)));
  // Writing only on a difference keeps an unchanged cell from reporting a change, and a cell
  // without an item from getting an empty one.
  if (cleaned != text) SetCellText(Row, Column, cleaned);
}

void TKZRStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The base class stores and closes an open editor first, so the clean-up sees its text.
  QTableWidget::currentChanged(current, previous);
  // The previous cell is cleaned only if the delegate reports an editor; OnCellChanged goes out in
  // either case.
  if (previous.isValid() && previous != current && delegate_->EditorCreated())
    CommitCell(previous.row(), previous.column());
  emit OnCellChanged();
}

void TKZRStringGrid::keyPressEvent(QKeyEvent* e) {
  // While a cell editor is open, these keys are left to the base class.
  if (state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
    switch (e->key()) {
      case Qt::Key_Delete:
        SetCellText(currentRow(), currentColumn(), QString());
        e->accept();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter stores the cell and opens its editor, as in any grid that allows editing.
        CommitCell(currentRow(), currentColumn());
        edit(currentIndex());
        e->accept();
        return;
      default:
        break;
    }
  }
  QTableWidget::keyPressEvent(e);
}

// A column without a header item reads as an empty name, which matches none of the special
// headers.
QString TKZRStringGrid::HeaderText(int Column) const {
  const QTableWidgetItem* header = horizontalHeaderItem(Column);
  return header ? header->text() : QString();
}

QString TKZRStringGrid::CellText(int Row, int Column) const {
  const QTableWidgetItem* cell = item(Row, Column);
  return cell ? cell->text() : QString();
}

void TKZRStringGrid::SetCellText(int Row, int Column, const QString& Text) {
  // The table takes ownership of the new item; an existing one is reused, which keeps its other
  // properties.
  if (QTableWidgetItem* cell = item(Row, Column)) cell->setText(Text);
  else setItem(Row, Column, new QTableWidgetItem(Text));
}
