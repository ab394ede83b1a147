// The number-of-total panels and the quick tag editor's remembering controls.
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRFieldPanel.h"
#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRSpinEditEx.h"
#include "controls/KZRTrack.h"
#include "controls/KZRTrackEx.h"

namespace {

TKZRFlatSpinEdit* spin(QWidget& panel, const char* name) { return panel.findChild<TKZRFlatSpinEdit*>(name); }

// As the tag editors load a file that has a number.
void loadFile(TKZRTrack& track, int current, int total) {
  track.LoadCurrentTrack(current);
  track.LoadTotalTrack(total);
  track.SetSaveField(true);
  track.SetState(false);
}

TEST(KZRTrack, CurrentAboveTotalRaisesTheTotalUnlessLocked) {
  struct Case {
    bool totalLocked;
    int totalAfter;
  } cases[] = {{false, 5}, {true, 3}};
  for (const Case& c : cases) {
    TKZRTrack track;
    track.LoadCurrentTrack(5);
    track.LoadTotalTrack(3);
    EXPECT_EQ(track.TotalTrack(), 3);  // a load alone leaves the numbers as read
    track.SetLocked2(c.totalLocked);
    track.SetSaveField(true);
    EXPECT_EQ(track.TotalTrack(), c.totalAfter) << c.totalLocked;
  }
  // Typing into the current number raises the total as well.
  TKZRTrack track;
  loadFile(track, 2, 3);
  spin(track, "Spin1")->selectAll();
  QTest::keyClicks(spin(track, "Spin1"), "7");
  EXPECT_EQ(track.TotalTrack(), 7);
  EXPECT_TRUE(track.State());
}

// A number read from a file is shown and given back as it is, beyond the two digits.
TEST(KZRTrack, LargeNumbersLoadUnchanged) {
  for (const int n : {150, 999, 1500}) {
    TKZRTrack track;
    loadFile(track, n, n);
    EXPECT_EQ(track.CurrentTrack(), n);
    EXPECT_EQ(track.TotalTrack(), n);
    EXPECT_EQ(spin(track, "Spin1")->text(), QString::number(n));
    EXPECT_FALSE(track.State()) << n;
    // Leaving the field does not bound it either.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(spin(track, "Spin1"), &out);
    EXPECT_EQ(track.CurrentTrack(), n);
  }
  // The total follows a large current number up whole.
  TKZRTrack raised;
  loadFile(raised, 1500, 3);
  EXPECT_EQ(raised.TotalTrack(), 1500);
  TKZRTrack track;
  track.show();
  spin(track, "Spin1")->setFocus();
  spin(track, "Spin1")->selectAll();
  QTest::keyClicks(spin(track, "Spin1"), "1234");
  EXPECT_EQ(spin(track, "Spin1")->text(), "123");  // three digits typed at most
}

TEST(KZRTrack, StateFollowsBothNumbersAgainstTheLoadedOnes) {
  TKZRTrack track;
  loadFile(track, 12, 10);
  int changes = 0;
  QObject::connect(&track, &TKZRTrack::SpinOnChange, [&] { ++changes; });
  track.SetTotalTrack(11);
  EXPECT_TRUE(track.State());
  track.SetCurrentTrack(11);
  track.SetCurrentTrack(12);  // back at the loaded current, but the total still differs
  EXPECT_TRUE(track.State());
  track.SetTotalTrack(10);
  EXPECT_FALSE(track.State());
  EXPECT_EQ(changes, 2);  // only the current number reports its changes
}

TEST(KZRTrack, SaveToggleGreysTheNumbers) {
  TKZRTrack track;
  loadFile(track, 1, 2);
  track.SetSaveField(false);
  EXPECT_TRUE(track.State());  // the loaded save switch was on
  for (const char* name : {"Spin1", "Spin2"}) {
    EXPECT_FALSE(spin(track, name)->isEnabled()) << name;
    EXPECT_EQ(spin(track, name)->palette().color(QPalette::Base), TKZRFieldPanel::clBtnFace()) << name;
  }
  EXPECT_FALSE(track.findChild<QCheckBox*>("Check1")->isEnabled());
  track.SetSaveField(true);
  EXPECT_FALSE(track.State());
  track.SetLocked1(true);
  EXPECT_FALSE(spin(track, "Spin1")->isEnabled());
  EXPECT_EQ(spin(track, "Spin1")->palette().color(QPalette::Base), TKZRFieldPanel::clInfoBk());
  EXPECT_TRUE(spin(track, "Spin2")->isEnabled());
  // A locked number keeps its value over the next load.
  track.LoadCurrentTrack(9);
  EXPECT_EQ(track.CurrentTrack(), 1);
}

TEST(KZRTrack, SwitchedOffPanelDisablesAllButFollowsTheToggleWhenOn) {
  TKZRTrack track;
  loadFile(track, 1, 1);
  track.SetcEnabled(false);
  EXPECT_FALSE(spin(track, "Spin1")->isEnabled());
  EXPECT_FALSE(track.Button()->isEnabled());
  track.SetcEnabled(true);
  EXPECT_TRUE(spin(track, "Spin1")->isEnabled());
  EXPECT_TRUE(track.findChild<QCheckBox*>("Check2")->isEnabled());
}

TEST(KZRTrackEx, NoBoundsAndTheTotalFollows) {
  TKZRTrackEx track;
  track.LoadCurrent(150);
  track.LoadTotal(0);
  EXPECT_EQ(track.Current(), 150);
  EXPECT_FALSE(track.State());
  track.ChangeCurrent(151);
  EXPECT_EQ(track.Total(), 151);
  EXPECT_TRUE(track.State());
  track.ChangeCurrent(150);
  track.ChangeTotal(0);
  EXPECT_FALSE(track.State());
  // Typed by the user, by object name.
  track.findChild<TKZRFlatSpinEdit*>("Edit1")->selectAll();
  QTest::keyClicks(track.findChild<TKZRFlatSpinEdit*>("Edit1"), "4");
  EXPECT_EQ(track.Total(), 4);
  EXPECT_TRUE(track.State());
  EXPECT_EQ(track.Caption1(), "&Track: ");
  EXPECT_EQ(track.Caption2(), "of: ");
}

TEST(KZRComboBoxEx, ExitReportsExitThenChange) {
  TKZRComboBoxEx combo;
  combo.addItems({"One", "Two"});
  combo.LoadText("One");
  EXPECT_FALSE(combo.State());
  QStringList events;
  QObject::connect(&combo, &TKZRComboBoxEx::OnComboExit, [&] { events << "exit"; });
  QObject::connect(&combo, &TKZRComboBoxEx::OnComboChange, [&] { events << "change"; });
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&combo, &out);
  EXPECT_EQ(events, QStringList({"exit", "change"}));
  combo.ChangeText("one");
  EXPECT_TRUE(combo.State());
  combo.LoadItemIndex(1);
  EXPECT_EQ(combo.currentText(), "Two");
  EXPECT_FALSE(combo.State());
  EXPECT_FALSE(combo.cEnabled());
  EXPECT_TRUE(combo.isEnabled());
}

TEST(KZRSpinEditEx, LoadTakesTheBoundedTextAsLoaded) {
  TKZRSpinEditEx edit;
  edit.SetMinValue(1900);
  edit.SetMaxValue(2100);
  QSignalSpy changes(&edit, &TKZRSpinEditEx::OnSpinChange);
  edit.LoadValue(0);
  EXPECT_EQ(edit.text(), "1900");
  EXPECT_FALSE(edit.State());
  EXPECT_EQ(changes.count(), 0);  // a load reports no change
  edit.ChangeValue(1999);
  EXPECT_TRUE(edit.State());
  EXPECT_EQ(changes.count(), 1);
  edit.ChangeValue(1900);
  EXPECT_FALSE(edit.State());
  edit.SetcEnabled(false);
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_EQ(edit.palette().color(QPalette::Base), TKZRFieldPanel::clBtnFace());
}

}  // namespace
