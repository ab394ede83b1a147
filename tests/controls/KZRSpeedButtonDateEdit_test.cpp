/*
 * Checks how a date panel tracks changes: a load sets the baseline, and later edits, the save
 * switch or the lock decide State(). Editing works on whole days, while the full date keeps its
 * time.
 */
#include <QDateEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButtonDateEdit.h"

namespace {

const QDateTime kEvening(QDate(2003, 5, 17), QTime(18, 30));

TEST(KZRSpeedButtonDateEdit, DayDecidesStateEvenWithATimeOfDay) {
  TKZRSpeedButtonDateEdit panel;
  panel.LoadDate(kEvening);
  EXPECT_EQ(panel.EditText(), QDate(2003, 5, 17));
  EXPECT_EQ(panel.FullDate(), kEvening);
  EXPECT_FALSE(panel.State());
  QSignalSpy changes(&panel, &TKZRSpeedButtonDateEdit::OnEditChange);
  // The baseline holds 18:30 but an edit carries no time, so only the days may be compared.
  panel.SetEditText(QDate(2003, 5, 18));
  EXPECT_TRUE(panel.State());
  panel.SetEditText(QDate(2003, 5, 17));
  EXPECT_FALSE(panel.State());
  EXPECT_EQ(changes.count(), 2);
}

TEST(KZRSpeedButtonDateEdit, FullDateLeavesStateAlone) {
  TKZRSpeedButtonDateEdit panel;
  panel.LoadDate(kEvening);
  // Setting the full date replaces the shown day without marking a change.
  panel.SetFullDate(QDateTime(QDate(1999, 1, 1), QTime(7, 0)));
  EXPECT_EQ(panel.EditText(), QDate(1999, 1, 1));
  EXPECT_FALSE(panel.State());
}

TEST(KZRSpeedButtonDateEdit, SaveToggleAndLockCountAsChanges) {
  TKZRSpeedButtonDateEdit panel;
  panel.SetPushButton(true);
  panel.LoadDate(kEvening);
  panel.LoadSaveField(true);
  EXPECT_FALSE(panel.State());
  panel.SetSaveField(false);
  EXPECT_TRUE(panel.State());
  panel.SetSaveField(true);
  EXPECT_FALSE(panel.State());

  // Once locked, both loads are refused, yet State() is true.
  panel.SetLocked(true);
  panel.LoadDate(QDateTime(QDate(2010, 2, 2), QTime()));
  panel.LoadSaveField(false);
  EXPECT_EQ(panel.EditText(), QDate(2003, 5, 17));
  EXPECT_TRUE(panel.SaveField());
  EXPECT_TRUE(panel.State());
}

}  // namespace
