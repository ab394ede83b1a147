/*
 * Exercises the string grid through simulated typing and key presses: its column setup, default
 * values, cell cleaning, capitalizing, signals and painting. What happens to a cell depends on its
 * column's header text, which selects the edit mask and the way blanks are filled, so the captions
 * in the fixture matter to nearly all the editing tests. An edit runs from OpenEditor through Type
 * to PressEnter or Tab, and only then is the cell read back. Expected decimals use the current
 * locale's separator, so the tests hold on systems with a comma as well.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRStringGrid.h"
#include "controls/KZRStringGridDelegate.h"
#include "support/qstring_print.h"
#include "tags/CapitalizerUnit.h"

namespace {

// A cell without an item reads as empty, so these checks do not tell a missing item from an empty
// one.
QString Cell(const TKZRStringGrid& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item ? item->text() : QString();
}

// Opens the in-place editor on a cell; closed editors are hidden until they are deleted.
QLineEdit* OpenEditor(TKZRStringGrid& grid, int row, int column) {
  // Moving the current cell comes first, since edit() works on the current index. Null comes back
  // when no editor opened, so callers assert before using it.
  grid.setCurrentCell(row, column);
  grid.edit(grid.currentIndex());
  for (QLineEdit* editor : grid.viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}

// Enter stores the editor's text through the event loop.
void PressEnter(QLineEdit* editor) {
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::sendPostedEvents();
}

void Type(QLineEdit* editor, int position, const QString& keys) {
  // In a masked editor the position counts the separators: in "__:__:__" position 3 is the first
  // digit after the first colon.
  editor->setCursorPosition(position);
  QTest::keyClicks(editor, keys);
}

struct KZRStringGridEditing : ::testing::Test {
  void SetUp() override {
    // The tests address these columns by index: 1 is free text, 2 to 4 are masked.
    grid.SetColumns("Track,Title,Length,Rel. Year,BPM", "30,100,60,40,50");
    grid.setRowCount(4);
    grid.show();
  }
  TKZRStringGrid grid;
};

TEST(KZRStringGrid, SetColumnsTakesCaptionsAndWidths) {
  struct Case {
    const char* captions;
    // A width that is missing or not a number leaves the column at 64.
    const char* widths;
    QStringList headers;
    QList<int> columnWidths;
  } cases[] = {
      {"Track,Title", "40,x", {"Track", "Title"}, {40, 64}},
      {"A,B,C", "10", {"A", "B", "C"}, {10, 64, 64}},
      {"Rel. Year", "-", {"Rel. Year"}, {64}},
      {"", "", {}, {}},
  };
  for (const Case& c : cases) {
    TKZRStringGrid grid;
    grid.SetColumns(c.captions, c.widths);
    ASSERT_EQ(grid.columnCount(), c.headers.size()) << c.captions;
    for (int i = 0; i < c.headers.size(); ++i) {
      EXPECT_EQ(grid.horizontalHeaderItem(i)->text(), c.headers[i]);
      EXPECT_EQ(grid.columnWidth(i), c.columnWidths[i]) << c.captions << " column " << i;
    }
  }
}

TEST(KZRStringGrid, StartsOnTheFirstCellWithTheHeaderAsOnlyFixedRow) {
  TKZRStringGrid grid;
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_EQ(grid.currentColumn(), 0);
  EXPECT_FALSE(grid.verticalHeader()->isVisible());
  EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 16);
}

TEST(KZRStringGrid, DefaultValuesOnlyWhereTheColumnExists) {
  TKZRStringGrid grid;
  grid.SetColumns("Track,Length,BPM", "");
  grid.setRowCount(3);
  EXPECT_EQ(grid.FindColumn("Rel. Year"), -1);
  EXPECT_EQ(grid.FindColumn("BPM"), 2);
  grid.SetDefaultValues();
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Cell(grid, r, 0), "");
    EXPECT_EQ(Cell(grid, r, 1), "00:00:00");
    // The BPM default is built with the locale's separator, such as 000.00 or 000,00.
    EXPECT_EQ(Cell(grid, r, 2), "000" + QLocale().decimalPoint() + "00");
  }
  TKZRStringGrid years;
  years.SetColumns("Rel. Year,Rel. Year", "");
  years.SetDefaultValues();
  // No row count was set here: a new grid already has its first row.
  EXPECT_EQ(Cell(years, 0, 0), "2001");
  EXPECT_EQ(Cell(years, 0, 1), "");  // only the first column of that name
}

TEST_F(KZRStringGridEditing, FillDownCopiesTheSelectedCellIntoEveryOtherRow) {
  for (int r = 0; r < 4; ++r) grid.setItem(r, 1, new QTableWidgetItem(QString("title %1").arg(r)));
  grid.setItem(0, 0, new QTableWidgetItem("1"));
  grid.setCurrentCell(1, 1);
  // Row 0 changes as well, so the copy goes upwards from the selected row too, while the other
  // columns stay untouched.
  grid.FillDownSelected();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(grid, r, 1), "title 1") << r;
  EXPECT_EQ(Cell(grid, 0, 0), "1");
}

TEST_F(KZRStringGridEditing, EditMasksFollowTheColumnHeader) {
  EXPECT_EQ(grid.GetEditMask(1), "");
  EXPECT_EQ(grid.GetEditMask(2), "99:99:99;1;_");
  EXPECT_EQ(grid.GetEditMask(3), "9999;1;_");
  EXPECT_EQ(grid.GetEditMask(4), "999" + QLocale().decimalPoint() + "99;1;_");
  EXPECT_EQ(TKZRStringGridDelegate::InputMask("99:99:99;1;_"), "00:00:00;_");
  // The digits 9 and 0 swap meaning between the two notations, and the last field supplies the
  // blank character.
  EXPECT_EQ(TKZRStringGridDelegate::InputMask("00-9;1;_"), "99-0;_");
  EXPECT_EQ(TKZRStringGridDelegate::InputMask(""), "");
  QLineEdit* title = OpenEditor(grid, 0, 1);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->inputMask(), "");
  QLineEdit* length = OpenEditor(grid, 0, 2);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->inputMask(), "00:00:00;_");
}

TEST_F(KZRStringGridEditing, EnterFillsTheBlanksOfALength) {
  QLineEdit* editor = OpenEditor(grid, 0, 2);
  ASSERT_NE(editor, nullptr);
  // One digit goes into the hours and one into the minutes. Each blank becomes a zero in its own
  // place and nothing is shifted, so 1_:2_:__ is stored as 10:20:00 and not as 01:02:00.
  Type(editor, 0, "1");
  Type(editor, 3, "2");
  ASSERT_EQ(editor->displayText(), "1_:2_:__");
  PressEnter(editor);
  EXPECT_EQ(Cell(grid, 0, 2), "10:20:00");
  EXPECT_EQ(grid.currentRow(), 0);

  // Outside the editor Enter cleans the cell too, and opens the editor on it.
  grid.setItem(1, 2, new QTableWidgetItem("1_:__:_5"));
  grid.setCurrentCell(1, 2);
  // The key goes to the grid, not to an editor. The cell must be cleaned before the editor opens,
  // as the text shown in it below is already 10:00:05.
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(Cell(grid, 1, 2), "10:00:05");
  QLineEdit* reopened = nullptr;
  for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) reopened = e;
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->displayText(), "10:00:05");
}

TEST_F(KZRStringGridEditing, LeavingACellCleansItByItsColumn) {
  struct Case {
    int column;
    const char* typed;
    // A short or empty year is stored as typed, whereas an empty length becomes all zeros and 12
    // in the BPM column is filled from the right to 120 with two zero decimals.
    QString stored;
  } cases[] = {
      {3, "19", "19"},
      {3, "", ""},
      {2, "", "00:00:00"},
      {4, "12", "120" + QLocale().decimalPoint() + "00"},
      {1, "some title", "some title"},  // no capitalizer set
  };
  for (const Case& c : cases) {
    QLineEdit* editor = OpenEditor(grid, 1, c.column);
    ASSERT_NE(editor, nullptr);
    // Column 3 occurs twice in the table, so the text stored by the earlier case has to be removed
    // first.
    editor->clear();
    Type(editor, 0, c.typed);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_NE(grid.currentColumn(), c.column);
    EXPECT_EQ(Cell(grid, 1, c.column), c.stored) << c.column << " " << c.typed;
  }
}

TEST_F(KZRStringGridEditing, FreeColumnsGoThroughTheCapitalizer) {
  TCapitalizerObject capitalizer;
  capitalizer.LoadSettings({"Of"}, {"of"}, TCapitalizerSettings());
  const QString typed = "the end of time";
  // The expected text comes from a copy of the capitalizer itself, so the test does not repeat its
  // rules; the check after it makes sure that capitalizing changes this text at all.
  const QString expected = TCapitalizerObject(capitalizer).Capitalize(typed, true);
  ASSERT_NE(expected, typed);
  grid.SetCapitalizer(&capitalizer);
  // Off comes first: the capitalizer is already attached, yet the text must be stored as typed.
  // The loop ends with capitalizing on, which the checks after it rely on.
  for (bool enabled : {false, true}) {
    grid.SetCapitalize(enabled);
    QLineEdit* editor = OpenEditor(grid, 2, 1);
    ASSERT_NE(editor, nullptr);
    editor->clear();
    Type(editor, 0, typed);
    PressEnter(editor);
    EXPECT_EQ(Cell(grid, 2, 1), enabled ? expected : typed);
  }
  // A cell whose editor was opened and left without typing, or only passed on the way to
  // another, keeps its text: the capitalizer acts on typed text alone.
  grid.setItem(1, 1, new QTableWidgetItem(typed));
  grid.setItem(3, 1, new QTableWidgetItem(typed));
  QLineEdit* visited = OpenEditor(grid, 1, 1);
  ASSERT_NE(visited, nullptr);
  QTest::keyClick(visited, Qt::Key_Tab);
  EXPECT_NE(grid.currentColumn(), 1);
  // From row 2, Down enters row 3 and Up leaves it again without an editor having been opened
  // there.
  grid.setCurrentCell(2, 1);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Up);
  PressEnter(OpenEditor(grid, 1, 1));
  EXPECT_EQ(Cell(grid, 1, 1), typed);
  EXPECT_EQ(Cell(grid, 3, 1), typed);
  // The header is never touched, nor are the masked columns.
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Title");
  grid.setItem(0, 3, new QTableWidgetItem("the end"));
  // The mask cleaning still applies to a year: the space is dropped, but no letter is capitalized.
  grid.CommitCell(0, 3);
  EXPECT_EQ(Cell(grid, 0, 3), "theend");
}

TEST_F(KZRStringGridEditing, MovingTheCurrentCellSignals) {
  QSignalSpy spy(&grid, &TKZRStringGrid::OnCellChanged);
  grid.setCurrentCell(2, 3);
  EXPECT_EQ(spy.count(), 1);
  // Keyboard moves signal just like those made by code.
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(grid.currentRow(), 1);
}

TEST_F(KZRStringGridEditing, DeleteEmptiesTheCurrentCellOutsideEditing) {
  grid.setItem(1, 1, new QTableWidgetItem("gone"));
  grid.setItem(2, 1, new QTableWidgetItem("kept"));
  grid.setCurrentCell(1, 1);
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(Cell(grid, 1, 1), "");
  EXPECT_EQ(Cell(grid, 2, 1), "kept");
  // Delete must act on the cell directly, without opening an editor.
  for (QLineEdit* editor : grid.viewport()->findChildren<QLineEdit*>()) EXPECT_FALSE(editor->isVisible());

  // Inside the editor Delete is an ordinary editing key.
  QLineEdit* editor = OpenEditor(grid, 2, 1);
  ASSERT_NE(editor, nullptr);
  // With the cursor at the start, Delete removes one letter and turns "kept" into "ept", rather
  // than emptying the cell.
  editor->setCursorPosition(0);
  QTest::keyClick(editor, Qt::Key_Delete);
  PressEnter(editor);
  EXPECT_EQ(Cell(grid, 2, 1), "ept");
}

TEST_F(KZRStringGridEditing, RowsAlternateWhiteAndGrey) {
  grid.clearSelection();
  // Without a current cell, only the two cells selected next carry a selection colour.
  grid.setCurrentCell(-1, -1);
  grid.selectionModel()->select(grid.model()->index(1, 0), QItemSelectionModel::Select);
  grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::Select);
  const QImage image = grid.viewport()->grab().toImage();
  auto colourAt = [&](int row, int column) {
    const QRect rect = grid.visualRect(grid.model()->index(row, column));
    // Sampling near the lower right corner keeps clear of text and grid lines.
    return QColor(image.pixel(rect.right() - 3, rect.bottom() - 3));
  };
  struct Case {
    int row, column;
    // Rows counted from 0 are white when even and grey when odd. Selection lowers red and green by
    // 33 and keeps blue, so 238 becomes 205 and 255 becomes 222.
    QColor colour;
  } cases[] = {
      {0, 1, QColor(255, 255, 255)}, {1, 1, QColor(238, 238, 238)}, {2, 1, QColor(255, 255, 255)},
      {3, 1, QColor(238, 238, 238)}, {1, 0, QColor(205, 205, 238)}, {2, 0, QColor(222, 222, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(colourAt(c.row, c.column), c.colour) << c.row << "," << c.column;

  QLineEdit* editor = OpenEditor(grid, 1, 1);
  ASSERT_NE(editor, nullptr);
  // The editor takes over the background of its row, here the grey of row 1.
  EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(238, 238, 238));
}

}  // namespace
