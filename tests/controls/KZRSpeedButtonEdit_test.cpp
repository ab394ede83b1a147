/*
 * Checks a text panel whose button either switches saving on and off or simply reports clicks.
 * SetPushButton(true) selects the switch. State() then combines the text, the switch and the lock,
 * measured against the last load, and the button also decides whether the editor can be used.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButtonEdit.h"

namespace {

struct SaveToggle : ::testing::Test {
  // Baseline for these tests: text "Bach" with saving on. The panel is shown so that simulated
  // clicks and keys reach it.
  SaveToggle() {
    panel.setObjectName("ComposerPanel");
    panel.SetPushButton(true);
    panel.LoadEditText("Bach");
    panel.LoadSaveField(true);
    panel.show();
  }
  void press() { QTest::mouseClick(panel.findChild<QWidget*>("SaveButton"), Qt::LeftButton, {}, QPoint(5, 5)); }
  QWidget* editor() { return panel.findChild<QWidget*>("Editor"); }
  TKZRSpeedButtonEdit panel;
};

TEST_F(SaveToggle, PressingMarksTheFieldAndPressingBackRestoresTheTextVerdict) {
  QSignalSpy buttonClicks(&panel, &TKZRSpeedButtonEdit::OnButtonClick);
  EXPECT_FALSE(panel.State());
  press();
  EXPECT_FALSE(panel.SaveField());
  EXPECT_TRUE(panel.State());
  press();
  EXPECT_TRUE(panel.SaveField());
  EXPECT_FALSE(panel.State());
  // With the text now edited, pressing twice restores the switch but must not hide the edit.
  QTest::keyClicks(editor(), "!");
  press();
  press();
  EXPECT_TRUE(panel.State());
  EXPECT_EQ(buttonClicks.count(), 0);
}

TEST_F(SaveToggle, ButtonUpGreysCheckBoxAndEditorWhateverTheLock) {
  for (bool locked : {false, true}) {
    panel.SetLocked(locked);
    panel.SetSaveField(false);
    EXPECT_FALSE(panel.CheckBox()->isEnabled());
    EXPECT_FALSE(editor()->isEnabled());
    EXPECT_EQ(panel.EditorColor(), TKZRFieldPanel::clBtnFace());
    // Unlocking alone must not revive the editor; the raised button takes precedence over the
    // lock.
    panel.SetLocked(!locked);  // a lock change from code keeps the field grey
    EXPECT_FALSE(editor()->isEnabled());
    EXPECT_EQ(panel.EditorColor(), TKZRFieldPanel::clBtnFace());
    panel.SetLocked(locked);
    panel.SetSaveField(true);
    EXPECT_TRUE(panel.CheckBox()->isEnabled());
    // With the button down again, the lock alone decides whether the editor is usable.
    EXPECT_EQ(editor()->isEnabled(), !locked);
    EXPECT_EQ(panel.EditorColor(), locked ? panel.LockedColor() : TKZRFieldPanel::clWindow());
  }
}

TEST_F(SaveToggle, LockedFieldKeepsItsWriteSwitchOverALoad) {
  panel.SetSaveField(false);
  // Locking comes after the switch is turned off, so the load that follows must change neither
  // switch nor text.
  panel.SetLocked(true);
  panel.LoadEditText("Handel");
  panel.LoadSaveField(true);
  EXPECT_FALSE(panel.SaveField());
  EXPECT_EQ(panel.EditText(), "Bach");
  EXPECT_TRUE(panel.State());
}

TEST(SpeedButtonEdit, PlainButtonOnlyReportsItsClick) {
  TKZRSpeedButtonEdit panel;
  panel.LoadEditText("http://example.org");
  panel.show();
  QSignalSpy buttonClicks(&panel, &TKZRSpeedButtonEdit::OnButtonClick);
  QTest::mouseClick(panel.findChild<QWidget*>("SaveButton"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(buttonClicks.count(), 1);
  // Without push mode a click changes neither the save switch nor the state.
  EXPECT_FALSE(panel.SaveField());
  EXPECT_FALSE(panel.State());
  EXPECT_TRUE(panel.findChild<QWidget*>("Editor")->isEnabled());
}

TEST(SpeedButtonEdit, GlyphIsCutIntoItsIcons) {
  TKZRSpeedButtonEdit panel;
  QPixmap glyph(32, 16);
  glyph.fill(Qt::red);
  // The 32 by 16 picture is divided by width: two icons of 16 by 16.
  panel.SetNumIcons(2);
  panel.SetButtonGlyph(glyph);
  ASSERT_NE(panel.Button()->ImageList(), nullptr);
  EXPECT_EQ(panel.Button()->ImageList()->size(), 2);
  EXPECT_EQ(panel.Button()->ImageList()->first().size(), QSize(16, 16));
  EXPECT_EQ(panel.Button()->ImageIndex(), 0);
}

}  // namespace
