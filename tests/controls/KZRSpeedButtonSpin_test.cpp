// The year and day-month panels, driven by the object names of their parts.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

#include "controls/KZRFieldPanel.h"
#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"

namespace {

// findChild gives null for an unknown name and the callers dereference the result directly, so the
// names used here must match those the panels give their parts.
QWidget* part(QWidget& panel, const char* name) { return panel.findChild<QWidget*>(name); }

TEST(KZRSpeedButtonSpin, StartsWithOnlyTheSaveButtonOn) {
  TKZRSpeedButtonSpin year;
  EXPECT_FALSE(part(year, "Editor")->isEnabled());
  EXPECT_FALSE(part(year, "CheckBox")->isEnabled());
  EXPECT_TRUE(part(year, "SaveButton")->isEnabled());
  EXPECT_EQ(year.findChild<TKZRFlatSpinEdit*>("Editor")->text(), "0");
  EXPECT_FALSE(year.cEnabled());
}

TEST(KZRSpeedButtonSpin, LoadsNumbersWithinItsBounds) {
  struct Case {
    const char* text;
    // Text that is no number, or empty, loads as 0; 12345 is cut to the upper bound 9999; blanks
    // around a number are ignored.
    int shown;
  } cases[] = {{"1999", 1999}, {"abc", 0}, {"12345", 9999}, {"", 0}, {" 2004 ", 2004}};
  for (const Case& c : cases) {
    TKZRSpeedButtonSpin year;
    // A new panel starts switched off with its editor disabled, so it is switched on before the
    // load.
    year.SetPushButton(true);
    year.SetcEnabled(true);
    year.LoadValueText(c.text, true);
    EXPECT_EQ(year.Value(), c.shown) << c.text;
    // The bounded value is what counts as loaded: 12345 shown as 9999 is no change.
    EXPECT_FALSE(year.State()) << c.text;
    EXPECT_TRUE(year.SaveField());
    EXPECT_TRUE(part(year, "Editor")->isEnabled());
  }
  TKZRSpeedButtonSpin year;
  year.SetMinValue(-5);
  EXPECT_EQ(year.MinValue(), 0);
}

TEST(KZRSpeedButtonSpin, StateFollowsValueToggleAndLock) {
  TKZRSpeedButtonSpin year;
  year.SetPushButton(true);
  year.SetcEnabled(true);
  year.LoadValue(1999, true);
  year.SetValue(2000);
  EXPECT_TRUE(year.State());
  year.SetValue(1999);
  EXPECT_FALSE(year.State());
  // The save switch was loaded as on, so turning it off is a change by itself, even with the year
  // back at 1999.
  year.SetSaveField(false);
  EXPECT_TRUE(year.State());
  EXPECT_FALSE(part(year, "Editor")->isEnabled());
  year.SetSaveField(true);
  year.SetLocked(true);
  // The lock keeps 1999 over the loaded 1850, and the panel then reports a change although nobody
  // edited it.
  year.LoadValue(1850, false);
  EXPECT_EQ(year.Value(), 1999);
  EXPECT_TRUE(year.State());
}

TEST(KZRSpeedButtonMonthEdit, DayAndMonthInTheShortDateFormatsOrder) {
  struct Case {
    const char* format;
    // The year and its separator are dropped, and the order and separator of the rest are kept.
    // Both numbers get two digits whatever the format asks for: "M/d/yyyy" pads to 07/05, and MMM
    // still shows a number.
    const char* shown;
  } cases[] = {{"dd.MM.yyyy", "05.07"}, {"M/d/yyyy", "07/05"}, {"yyyy-MM-dd", "07-05"}, {"d MMM yyyy", "05 07"}};
  for (const Case& c : cases) {
    TKZRSpeedButtonMonthEdit date;
    date.SetDateFormat(TDateClass(QString(c.format)));
    date.SetMonth(7);
    date.SetDay(5);
    EXPECT_EQ(date.findChild<QLineEdit*>("Editor")->text(), c.shown) << c.format;
  }
}

TEST(KZRSpeedButtonMonthEdit, LoadAndState) {
  TKZRSpeedButtonMonthEdit date;
  date.SetDateFormat(TDateClass(QString("dd.MM.yyyy")));
  date.SetPushButton(true);
  date.SetcEnabled(true);
  // An empty month and an unreadable day both fall back to 1, and that fallback becomes the loaded
  // state, so no change is reported.
  date.LoadMonthDay("", "x", true);
  EXPECT_EQ(date.EditText(), "01.01");
  EXPECT_FALSE(date.State());
  // The month comes first: this is 24 December, and setting month 11 below makes it differ from
  // the load.
  date.LoadMonthDay("12", "24", true);
  date.SetMonth(11);
  date.SetDay(24);
  EXPECT_TRUE(date.State());
  date.SetMonth(12);
  EXPECT_FALSE(date.State());
  EXPECT_TRUE(part(date, "EditButton")->isEnabled());
  int clicks = 0;
  QObject::connect(&date, &TKZRSpeedButtonMonthEdit::OnEditButtonClick, [&] { ++clicks; });
  date.EditButton()->Click();
  EXPECT_EQ(clicks, 1);
}

// A date stored with its month and no day shows the month alone, and gains a day only when
// one is set; loading a whole date again brings the day back.
TEST(KZRSpeedButtonMonthEdit, AMonthWithoutADayShowsAsOne) {
  for (const auto& [format, monthAlone, withDay] :
       {std::tuple{"dd.MM.yyyy", "--.05", "01.05"}, std::tuple{"M/d/yyyy", "05/--", "05/01"}}) {
    SCOPED_TRACE(format);
    TKZRSpeedButtonMonthEdit date;
    date.SetDateFormat(TDateClass(QString(format)));
    date.SetPushButton(true);
    date.SetcEnabled(true);
    date.LoadMonth("05", true);
    EXPECT_EQ(date.EditText(), monthAlone);
    EXPECT_FALSE(date.HasDay());
    EXPECT_EQ(date.Month(), 5);
    // Day() answers 1 even when no day is held, so only HasDay() tells the two cases apart.
    EXPECT_EQ(date.Day(), 1);
    EXPECT_TRUE(date.SaveField());
    EXPECT_FALSE(date.State());
    date.SetDay(1);  // the day the field held, now set
    EXPECT_TRUE(date.HasDay());
    EXPECT_EQ(date.EditText(), withDay);
    // Day() was 1 before and after, so it is the day's presence that makes the change.
    EXPECT_TRUE(date.State());
    date.LoadMonthDay("05", "01", true);
    EXPECT_TRUE(date.HasDay());
    EXPECT_FALSE(date.State());
    date.SetLocked(true);
    date.LoadMonth("07", true);  // a locked field keeps what it holds
    EXPECT_TRUE(date.HasDay());
    EXPECT_EQ(date.Month(), 5);
    EXPECT_TRUE(date.State());
  }
}

// The year's save toggle switches the day and month with it.
TEST(KZRSpeedButtonMonthEdit, YearToggleSwitchesTheLinkedPanel) {
  QWidget form;
  auto* year = new TKZRSpeedButtonSpin(&form);
  auto* date = new TKZRSpeedButtonMonthEdit(&form);
  // A braced list needs a single element type, so both pointers are cast to their common base.
  for (TKZRSaveFieldPanel* p : {static_cast<TKZRSaveFieldPanel*>(year), static_cast<TKZRSaveFieldPanel*>(date)})
    p->SetPushButton(true);
  // The date panel never gets its own SetcEnabled call; its parts are expected to come on through
  // this link.
  year->SetMonthField(date);
  year->SetcEnabled(true);
  date->LoadMonthDay("7", "5", true);
  year->LoadValue(2001, true);
  EXPECT_TRUE(part(*date, "Editor")->isEnabled());
  EXPECT_TRUE(part(*date, "EditButton")->isEnabled());

  year->SetSaveField(false);
  for (const char* name : {"Editor", "CheckBox", "EditButton"})
    EXPECT_FALSE(part(*date, name)->isEnabled()) << name;
  // The linked panel loses its own save button too, so it cannot be switched back on by a click
  // while the year is off.
  EXPECT_FALSE(part(*date, "SaveButton")->isEnabled());
  EXPECT_EQ(date->EditorColor(), TKZRFieldPanel::clBtnFace());

  year->SetSaveField(true);
  EXPECT_TRUE(part(*date, "SaveButton")->isEnabled());
  EXPECT_TRUE(part(*date, "EditButton")->isEnabled());
  EXPECT_TRUE(part(*date, "CheckBox")->isEnabled());
  // A year panel freed first leaves the day-month panel alone.
  delete date;
  // The date panel is gone by now; the toggle must not reach it, and the link has to read as null.
  year->SetSaveField(false);
  EXPECT_EQ(year->MonthField(), nullptr);
}

}  // namespace
