/*
 * Checks that the combo panel reports a change when an entry differs from the loaded one, that its
 * list sorts, and that switching off and focus loss reach the inner combo.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRCombo.h"

namespace {

TEST(KZRCombo, ItemIndexLoadRemembersTheTextItShows) {
  TKZRCombo combo;
  combo.SetItems({"Vinyl", "CD", "Tape"});
  combo.LoadItemIndex(1);
  EXPECT_EQ(combo.EditText(), "CD");
  EXPECT_FALSE(combo.State());
  combo.SetItemIndex(2);
  EXPECT_TRUE(combo.State());
  combo.SetState(false);
  EXPECT_FALSE(combo.State());
  combo.SetLocked(true);
  // A load into the locked combo is ignored, so Tape stays, and State reads true although it was
  // cleared just before locking.
  combo.LoadItemIndex(0);
  EXPECT_EQ(combo.EditText(), "Tape");
  EXPECT_TRUE(combo.State());
}

TEST(KZRCombo, ChoiceListOnlyAndSortedList) {
  TKZRCombo combo;
  combo.SetStyle(TKZRCombo::csDropDownList);
  combo.SetSorted(true);
  combo.SetItems({"Tape", "CD", "Vinyl"});
  EXPECT_EQ(combo.Items(), QStringList({"CD", "Tape", "Vinyl"}));
  QSignalSpy changes(&combo, &TKZRCombo::OnComboChange);
  // Vinyl is last in the sorted list, hence index 2.
  combo.SetEditText("Vinyl");
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(combo.State());
}

TEST(KZRCombo, SwitchingOffLeavesThePanelItselfEnabled) {
  TKZRCombo combo;
  combo.SetcEnabled(false);
  // The inner combo and check box go off, not the panel around them.
  EXPECT_TRUE(combo.isEnabled());
  EXPECT_FALSE(combo.Combo()->isEnabled());
  EXPECT_FALSE(combo.CheckBox()->isEnabled());
}

TEST(KZRCombo, LeavingTheComboIsReported) {
  TKZRCombo combo;
  QSignalSpy exits(&combo, &TKZRCombo::OnComboExit);
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(combo.Combo(), &out);
  EXPECT_EQ(exits.count(), 1);
}

}  // namespace
