// One form holding every control of this library, set up as the tag editors would set
// them, so that they can be seen side by side: the test checks that each is there by its
// object name, shown, inside the form and clear of the others, and writes the form's
// picture to "all_controls.png" in the build folder (or to $VANTOR_SCREENSHOT).
#include <QComboBox>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "controls/KZRDragTree.h"
#include "controls/KZREdit.h"
#include "controls/KZRFlatRadioButton.h"
#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRGenreEx.h"
#include "controls/KZRHTMLColorEdit.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRSpinEditEx.h"
#include "controls/KZRStringGrid.h"
#include "controls/KZRTrack.h"
#include "controls/KZRTrackEx.h"
#include "support/event_wait.h"
#include "support/screenshot.h"

namespace {

// The left column's edge and the right column's edge, in the form's pixels. Left-hand controls end
// by x = 340 (10 + 330) and right-hand ones span 360 to 790, within the form's width of 800.
constexpr int kLeft = 10;
constexpr int kRight = 360;
// The pitch of the left column's rows: row n starts at y = 10 + n * 31, so row 12 starts at 382. A
// control taller than 31 would run into the row below and fail the overlap check.
constexpr int kRow = 31;

// A save glyph: up (drawn) and down (the same, darker), side by side.
QPixmap saveGlyph(int count) {
  // One strip of count cells, each 16 by 16. The first cell is the lighter blue and every later
  // one the darker, so a strip of four has one light and three dark cells.
  QPixmap glyph(16 * count, 16);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  for (int i = 0; i < count; ++i) {
    p.fillRect(i * 16 + 2, 2, 12, 12, i == 0 ? QColor(0x30, 0x60, 0xB0) : QColor(0x20, 0x40, 0x80));
    p.fillRect(i * 16 + 5, 3, 6, 4, Qt::white);
  }
  return glyph;
}

// Labels the panel's lock, widens its editor and puts the save button after it.
template <typename Panel>
Panel* panel(QWidget* form, const char* name, const QString& caption, int row) {
  // The form is the parent and deletes the panel. The pointer comes back with its own type, so
  // that the caller can go on with the setters and loads particular to it.
  auto* p = new Panel(form);
  p->setObjectName(name);
  // The height is the one the panel chose for itself; only its place and width are imposed.
  p->setGeometry(kLeft, 10 + row * kRow, 330, p->height());
  p->SetChkCaption(caption);
  p->SetChkWidth(80);
  p->SetEditWidth(190);
  // For a type not derived from TKZRSaveFieldPanel this block is discarded at compile time, so
  // such a type need not have the button's setters.
  if constexpr (std::is_base_of_v<TKZRSaveFieldPanel, Panel>) {
    p->SetButtonGlyph(saveGlyph(2));
    // Must agree with the number of cells in the strip given just above.
    p->SetNumIcons(2);
    // Two pixels after the editor: 99 + 190 + 2 = 291, which leaves 39 of the panel's 330 for the
    // button.
    p->SetButtonLeft(99 + 190 + 2);
    p->SetPushButton(true);
    p->SetcEnabled(true);
    p->LoadSaveField(true);
  }
  return p;
}

// Builds the form with no parent, so the caller owns it, and its controls go with it. Each control
// is a direct child with a unique object name, since the test looks them up that way.
QWidget* buildForm() {
  auto* form = new QWidget;
  form->setObjectName("AllControlsForm");
  form->resize(800, 590);

  panel<TKZRSpeedButtonEdit>(form, "TitlePanel", "&Title", 0)
      ->LoadEditText("A title much longer than the field that shows it, from its start");
  panel<TKZREdit>(form, "CommentPanel", "&Comment", 1)->LoadEditText("Right-aligned edit");
  auto* artist = panel<TKZRCombo>(form, "ArtistPanel", "&Artist", 2);
  artist->SetItems({"Artist One", "Artist Two"});
  artist->LoadEditText("Artist Two");
  auto* bpm = panel<TKZRSpeedButtonMaskEdit>(form, "BPMPanel", "&BPM", 3);
  // The mask has five digit places; the text loaded next gives five digits without the comma.
  bpm->SetEditMask("999,99;1;0");
  bpm->LoadEditMaskText("12050");
  panel<TKZRSpeedButtonDateEdit>(form, "DatePanel", "&Date", 4)->LoadDate(QDateTime(QDate(2001, 7, 5), QTime()));
  auto* year = panel<TKZRSpeedButtonSpin>(form, "YearPanel", "&Year", 5);
  auto* dayMonth = panel<TKZRSpeedButtonMonthEdit>(form, "DayMonthPanel", "Da&y", 6);
  dayMonth->SetEditButtonGlyph(saveGlyph(1));
  dayMonth->SetButtonLeft(99 + 190 + 2);
  // Both panels have to exist before they are linked, which is why the year's value is loaded only
  // after the month and day panel is made.
  year->SetMonthField(dayMonth);
  dayMonth->LoadMonthDay("7", "5", true);
  year->LoadValue(2001, true);

  auto* track = new TKZRTrack(form);
  track->setObjectName("TrackPanel");
  track->setGeometry(kLeft, 10 + 7 * kRow, 330, track->height());
  track->SetCheck1Text("T&rack");
  track->SetCheck1Width(80);
  // The parts run left to right without touching: first spin 99 to 164, second check 175 to 215,
  // second spin 224 to 289, button from 291, the same place as in the panels above.
  track->SetSpin1Left(99);
  track->SetSpin1Width(65);
  track->SetCheck2Left(175);
  track->SetCheck2Text("of");
  track->SetCheck2Width(40);
  track->SetSpin2Left(224);
  track->SetSpin2Width(65);
  track->SetPicture(saveGlyph(4));
  track->SetButtonLeft(291);
  track->LoadCurrentTrack(150);
  track->LoadTotalTrack(3);
  track->SetSaveField(true);
  track->SetState(false);

  auto* trackEx = new TKZRTrackEx(form);
  trackEx->setObjectName("TrackExPanel");
  trackEx->setGeometry(kLeft, 10 + 8 * kRow, 330, trackEx->height());
  trackEx->LoadCurrent(5);
  trackEx->LoadTotal(12);

  auto* album = new TKZRComboBoxEx(form);
  album->setObjectName("AlbumCombo");
  // Has no caption of its own, so it is shifted by 99 to stand under the panels' editors.
  album->setGeometry(kLeft + 99, 10 + 9 * kRow, 190, album->sizeHint().height());
  album->addItems({"First album", "Second album"});
  album->LoadText("Second album");
  auto* yearSpin = new TKZRSpinEditEx(form);
  yearSpin->setObjectName("YearSpin");
  // The range is set before the value, and 1999 lies within it.
  yearSpin->SetMinValue(1900);
  yearSpin->SetMaxValue(2100);
  yearSpin->setGeometry(kLeft + 99, 10 + 10 * kRow, 85, 22);
  yearSpin->LoadValue(1999);
  auto* spin = new TKZRFlatSpinEdit(form);
  spin->setObjectName("SpinEdit");
  // Shares its row with the year spin, which ends at x = 194; this one runs from 214 to 299.
  spin->setGeometry(kLeft + 204, 10 + 10 * kRow, 85, 22);
  spin->SetValue(12345);

  for (const int i : {0, 1}) {
    auto* radio = new TKZRFlatRadioButton(form);
    radio->setObjectName(i == 0 ? "Radio1" : "Radio2");
    radio->SetCaption(i == 0 ? "&First choice" : "&Second choice");
    radio->setGeometry(kLeft + i * 160, 10 + 11 * kRow, 150, 20);
    radio->SetChecked(i == 1);
  }

  auto* button = new TKZRSpeedButton(form);
  button->setObjectName("SpeedButton");
  button->SetCaption("&Speed button");
  button->setGeometry(kLeft, 10 + 12 * kRow, 120, 24);
  auto* colorEdit = new TKZRHTMLColorEdit(form);
  colorEdit->setObjectName("ColorEdit");
  colorEdit->setGeometry(kLeft + 130, 10 + 12 * kRow, 80, 22);
  auto* colorPanel = new QWidget(form);
  colorPanel->setObjectName("ColorPanel");
  colorPanel->setGeometry(kLeft + 215, 10 + 12 * kRow, 40, 22);
  // The panel is attached first, so the link is in place when the color is set.
  colorEdit->SetColorPanel(colorPanel);
  colorEdit->SetHTMLColor("#FF8000");

  auto* genre = new TKZRGenre(form);
  genre->setObjectName("GenrePanel");
  genre->setGeometry(kRight, 10, 430, 120);
  genre->SetSubControlsLeft(90);
  // 90 + 340 fills the panel's width of 430 exactly; anything wider would leave the panel and fail
  // the check on its parts.
  genre->SetSubControlsWidth(340);
  genre->LoadGenreText("Rock, Hard");
  auto* genreEx = new TKZRGenreEx(form);
  genreEx->setObjectName("GenreExPanel");
  genreEx->setGeometry(kRight, 140, 430, 120);
  genreEx->SetSubControlsLeft(90);
  genreEx->SetCheckBoxVisible(false);
  genreEx->LoadGenreText("My own genre");

  auto* columns = new TKZRDragTree(form);
  columns->setObjectName("ColumnTree");
  columns->setGeometry(kRight, 270, 430, 140);
  columns->LoadFromList({"Artist=1", "Title=1", "Album=0", "Year=1"});
  // The items exist only once the list is loaded; topLevelItem gives null for an index out of
  // range.
  columns->topLevelItem(0)->setText(TKZRDragTree::colWidth, "120");
  columns->topLevelItem(0)->setText(TKZRDragTree::colAlign, "Left");
  columns->topLevelItem(1)->setSelected(true);

  auto* grid = new TKZRStringGrid(form);
  grid->setObjectName("TrackGrid");
  grid->setGeometry(kRight, 420, 430, 160);
  // The widths add up to 380 of the grid's 430.
  grid->SetColumns("Title,Artist,Length", "180,140,60");
  // Rows must exist before setItem can place a cell in them. Only the first row is filled; the
  // grid owns the items.
  grid->setRowCount(3);
  const char* cells[] = {"First song", "Artist One", "03:15"};
  for (int column = 0; column < 3; ++column) grid->setItem(0, column, new QTableWidgetItem(cells[column]));
  return form;
}

TEST(AllControlsForm, EveryControlShowsInItsOwnPlace) {
  std::unique_ptr<QWidget> form(buildForm());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kEventCeilingMs));
  // Kept in step with buildForm by hand: a control missing here is not checked at all, and a name
  // without a control ends the test.
  const QStringList names = {"TitlePanel", "CommentPanel", "ArtistPanel", "BPMPanel",  "DatePanel",
                             "YearPanel",  "DayMonthPanel", "TrackPanel", "TrackExPanel", "AlbumCombo",
                             "YearSpin",   "SpinEdit",     "Radio1",     "Radio2",    "SpeedButton",
                             "ColorEdit",  "ColorPanel",   "GenrePanel", "GenreExPanel", "ColumnTree", "TrackGrid"};
  QList<QRect> places;
  for (const QString& name : names) {
    // Direct children only, so that a part inside a composite cannot answer for a control of the
    // form.
    auto* w = form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    ASSERT_NE(w, nullptr) << name.toStdString();
    EXPECT_TRUE(w->isVisible()) << name.toStdString();
    EXPECT_TRUE(form->rect().contains(w->geometry())) << name.toStdString();
    // places[i] belongs to names[i], as a missing control ends the test before the lists could
    // drift apart. Each pair is compared once, and rectangles that merely touch do not intersect.
    for (int i = 0; i < places.size(); ++i)
      EXPECT_FALSE(places[i].intersects(w->geometry())) << name.toStdString() << " over " << names[i].toStdString();
    places << w->geometry();
    // Every part of a composite lies within it.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Hidden parts take no room, and a child that is a window, such as a popup, has its geometry
      // in screen coordinates. The others are placed relative to w, hence w->rect() and not its
      // geometry.
      if (child->isVisible() && !child->isWindow()) {
        EXPECT_TRUE(w->rect().contains(child->geometry()))
            << name.toStdString() << "/" << child->objectName().toStdString();
      }
    }
  }
  // The checks on places are EXPECTs, so a misplaced control still gets its picture; a missing one
  // stops the test before this.
  EXPECT_TRUE(SaveScreenshot(form.get(), QStringLiteral("all_controls")));
}

}  // namespace
