/*
 * Checks how an edit mask is turned into a QLineEdit input mask, and how the panel's changed flag
 * follows its masked text.
 */
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButtonMaskEdit.h"

namespace {

TEST(KZRSpeedButtonMaskEdit, MaskNotationBecomesTheLineEditsOwn) {
  const struct {
    // The digits trade places: 9 becomes 0 and 0 becomes 9, so "!90:00;1;_" gives "09:99;_".
    const char* editMask;
    const char* inputMask;
  } cases[] = {
      {"999,99;1;0", "000,00"},
      {"!90:00;1;_", "09:99;_"},
      {">LL<ll<>cC", ">AA<aa!xX"},
      {"\\9-aA/b", "\\9-nN/\\b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TKZRSpeedButtonMaskEdit::InputMask(c.editMask), c.inputMask) << c.editMask;
}

TEST(KZRSpeedButtonMaskEdit, StateComparesTheFullText) {
  TKZRSpeedButtonMaskEdit panel;
  panel.SetEditMask("999,99;1;0");
  panel.LoadEditMaskText("12055");
  EXPECT_EQ(panel.EditFullText(), "120,55");
  EXPECT_FALSE(panel.State());
  panel.SetEditMaskText("120,56");
  EXPECT_TRUE(panel.State());
  panel.SetEditMaskText("120,55");
  EXPECT_FALSE(panel.State());
  panel.SetState(true);
  EXPECT_TRUE(panel.State());
  // Under the lock the load of 9900 leaves both the text and the hand-set flag as they were.
  panel.SetLocked(true);
  panel.LoadEditMaskText("9900");
  EXPECT_EQ(panel.EditFullText(), "120,55");
  EXPECT_TRUE(panel.State());
}

}  // namespace
