/*
 * Drives the number field with typed keys, arrow clicks and direct calls, and checks that its
 * text, its value and its bounds agree. Typed text may exceed the bounds until focus leaves, while
 * a value set by call is bounded at once. The arrows are child buttons looked up by object name,
 * so the tests depend on UpButton and DownButton. The later tests compare pixel positions, to show
 * that the arrows and the number never overlap.
 */
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRSpinButton.h"
#include "controls/KZRTimerSpeedButton.h"
#include "support/event_wait.h"

namespace {

TKZRTimerSpeedButton* arrow(TKZRFlatSpinEdit& edit, const char* name) {
  return edit.findChild<TKZRTimerSpeedButton*>(name);
}

// Delivers the focus loss directly, so a test can trigger the bounding without a second widget or
// an active window.
void leave(TKZRFlatSpinEdit& edit) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&edit, &out);
}

// Equal bounds of 0 and 0 mean no limit, so -5 and 123456 are kept. With 1 to 10, 15 becomes 10
// and -3 becomes 1, while 10 itself is allowed. The value is set last, when both bounds are in
// place.
TEST(KZRFlatSpinEdit, ValueKeptWithinBounds) {
  struct Case {
    int min, max, set, shown;
  } cases[] = {
      {0, 0, -5, -5}, {0, 0, 123456, 123456}, {1, 10, 15, 10}, {1, 10, -3, 1}, {1, 10, 7, 7}, {1, 10, 10, 10},
  };
  for (const Case& c : cases) {
    TKZRFlatSpinEdit edit;
    edit.SetMinValue(c.min);
    edit.SetMaxValue(c.max);
    edit.SetValue(c.set);
    EXPECT_EQ(edit.text(), QString::number(c.shown)) << c.set;
  }
}

TEST(KZRFlatSpinEdit, TextThatIsNoNumberReadsAsMinValue) {
  TKZRFlatSpinEdit edit;
  EXPECT_EQ(edit.text(), "0");
  edit.SetMinValue(3);
  edit.SetMaxValue(9);
  // The third text is a decimal number in the current locale. Its characters can be typed, but it
  // is no whole number, so it reads as the minimum like the other two.
  for (const QString& text : {QString("abc"), QString(""), "1" + QLocale().decimalPoint() + "5"}) {
    edit.setText(text);
    EXPECT_EQ(edit.Value(), 3) << text.toStdString();
  }
  // Left alone when the control is left: the bounded value equals what it reads.
  leave(edit);
  EXPECT_EQ(edit.text(), "1" + QLocale().decimalPoint() + "5");
}

TEST(KZRFlatSpinEdit, TypedValueIsBoundedOnLeaving) {
  TKZRFlatSpinEdit edit;
  edit.SetMinValue(1);
  edit.SetMaxValue(10);
  edit.clear();
  // Typing 15 passes through unbounded, since a limit applied at every key would disturb a number
  // that is still being entered.
  QTest::keyClicks(&edit, "15");
  EXPECT_EQ(edit.text(), "15");
  leave(edit);
  EXPECT_EQ(edit.text(), "10");
}

TEST(KZRFlatSpinEdit, ArrowsAndKeysStep) {
  TKZRFlatSpinEdit edit;
  edit.show();
  QTest::mouseClick(arrow(edit, "DownButton"), Qt::LeftButton);
  EXPECT_EQ(edit.Value(), -1);  // no bounds: below zero
  edit.SetIncrement(5);
  QTest::mouseClick(arrow(edit, "UpButton"), Qt::LeftButton);
  EXPECT_EQ(edit.Value(), 4);
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.Value(), 9);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.Value(), 4);
  // Another step of 5 would overflow int. The value must stay at the top and not wrap to a
  // negative number.
  edit.SetValue(INT_MAX);
  edit.StepUp();
  EXPECT_EQ(edit.Value(), INT_MAX);
}

TEST(KZRFlatSpinEdit, ReadOnlyArrowsDoNotStep) {
  TKZRFlatSpinEdit edit;
  edit.show();
  // Read-only blocks both ways of stepping, the arrow and the key, so the text keeps its initial
  // 0.
  edit.setReadOnly(true);
  QTest::mouseClick(arrow(edit, "UpButton"), Qt::LeftButton);
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "0");
}

TEST(KZRFlatSpinEdit, TypingAcceptsOnlyNumberCharacters) {
  struct Case {
    bool editorEnabled;
    QString typed;
    QString shown;
  } cases[] = {
      {true, "-12a", "-12"},   {true, "+7x", "+7"},  {true, "1" + QLocale().decimalPoint() + "5", "1" + QLocale().decimalPoint() + "5"},
      {false, "34", "0"},
  };
  for (const Case& c : cases) {
    TKZRFlatSpinEdit edit;
    edit.SetEditorEnabled(c.editorEnabled);
    edit.clear();
    // The field was just cleared, so the 0 is put back by call to give the rejected keys something
    // to leave unchanged.
    if (!c.editorEnabled) edit.setText("0");
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.shown) << c.typed.toStdString();
  }
}

TEST(KZRFlatSpinEdit, EditorDisabledBlocksEditingButNotStepping) {
  TKZRFlatSpinEdit edit;
  edit.show();
  edit.setText("42");
  edit.SetEditorEnabled(false);
  // The cursor goes to the end for Backspace and to the start for Delete. Otherwise the keys would
  // have nothing to remove and the text would stay 42 even with editing allowed.
  edit.end(false);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  edit.home(false);
  QTest::keyClick(&edit, Qt::Key_Delete);
  edit.selectAll();
  QTest::keySequence(&edit, QKeySequence::Cut);
  // Filled after the cut, so that the paste has a text of its own to offer and a field that
  // accepted it would show 77.
  QApplication::clipboard()->setText("77");
  QTest::keySequence(&edit, QKeySequence::Paste);
  EXPECT_EQ(edit.text(), "42");
  QTest::mouseClick(arrow(edit, "UpButton"), Qt::LeftButton);
  EXPECT_EQ(edit.text(), "43");

  edit.SetEditorEnabled(true);
  edit.selectAll();
  QTest::keySequence(&edit, QKeySequence::Paste);
  EXPECT_EQ(edit.text(), QApplication::clipboard()->text());
}

// Pressing starts the timer but does not step yet. The first expiry steps and switches from the
// first delay to the shorter-named repeat interval, the second steps again, and the release adds
// its ordinary click, giving 3. TimerExpired is called by hand, so the test does not wait for real
// time.
TEST(KZRFlatSpinEdit, HeldArrowRepeats) {
  TKZRFlatSpinEdit edit;
  edit.show();
  TKZRTimerSpeedButton* up = arrow(edit, "UpButton");
  QTest::mousePress(up, Qt::LeftButton);
  auto* timer = up->findChild<QTimer*>("RepeatTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), TKZRTimerSpeedButton::kFirstDelay);
  EXPECT_EQ(edit.Value(), 0);
  up->TimerExpired();
  EXPECT_EQ(edit.Value(), 1);
  EXPECT_EQ(timer->interval(), TKZRTimerSpeedButton::kRepeatInterval);
  up->TimerExpired();
  EXPECT_EQ(edit.Value(), 2);
  QTest::mouseRelease(up, Qt::LeftButton);  // the ordinary click
  EXPECT_EQ(edit.Value(), 3);
  EXPECT_FALSE(timer->isActive());
}

TEST(KZRFlatSpinEdit, ArrowsSitAtTheRightWithinTheField) {
  TKZRFlatSpinEdit edit;
  edit.resize(80, 10);
  edit.show();
  // A height of 10 is too small, so the field raises itself to its minimum.
  EXPECT_EQ(edit.height(), edit.MinHeight());
  edit.resize(80, 30);
  const QRect arrows = edit.Button()->geometry();
  EXPECT_EQ(arrows.height(), TKZRSpinButton::kHeight);
  EXPECT_EQ(arrows.width(), TKZRSpinButton::kMinWidth);
  EXPECT_LE(arrows.right(), edit.width() - 1);
  EXPECT_GT(arrows.left(), edit.width() - 25);
  // The right text margin covers at least the width of the arrows, which keeps the number from
  // running beneath them.
  EXPECT_GE(edit.textMargins().right(), arrows.width());
  EXPECT_EQ(arrow(edit, "UpButton")->geometry(), QRect(0, 0, 15, 9));
  EXPECT_EQ(arrow(edit, "DownButton")->geometry(), QRect(0, 9, 15, 9));
}

// Whatever size a form gives the field, before or after it is shown, the arrows keep to
// the right edge and a typed number shows whole, clear of them.
TEST(KZRFlatSpinEdit, ArrowsStayRightAndValueWholeAtAnySize) {
  // The field gets the size in before while the form is still hidden and the other one after it is
  // shown, so both layout paths run. The fixed height is applied first and also limits both sizes.
  struct Case {
    QSize before, size;
    int fixedHeight;  // a height the form holds the field to; 0 for none
  } cases[] = {{{80, 10}, {80, 10}, 0}, {{80, 10}, {120, 40}, 0}, {{80, 30}, {60, 5}, 0},
               {{18, 21}, {65, 21}, 0}, {{80, 10}, {80, 10}, 12}, {{80, 30}, {90, 14}, 14}};
  for (const Case& c : cases) {
    {
      const QSize size = c.size;
      QWidget form;
      // The form owns the field and deletes it at the end of each round.
      TKZRFlatSpinEdit& edit = *new TKZRFlatSpinEdit(&form);
      if (c.fixedHeight) edit.setFixedHeight(c.fixedHeight);
      edit.setGeometry(QRect(QPoint(10, 10), c.before));
      form.resize(200, 100);
      form.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, kEventCeilingMs));
      edit.resize(size);
      QApplication::processEvents();
      edit.setFocus();
      // Selecting everything lets the typed digits replace the initial 0 instead of joining it.
      edit.selectAll();
      QTest::keyClicks(&edit, "1234");
      const QRect arrows = edit.Button()->geometry();
      const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height());
      EXPECT_LE(arrows.right(), edit.width() - 1) << where;
      EXPECT_GE(arrows.left(), edit.width() - arrows.width() - 6) << where;
      EXPECT_EQ(edit.text(), "1234") << where;
      // The text is not scrolled: its start and its end both show left of the arrows.
      edit.setCursorPosition(0);
      // The middle of the cursor rectangle marks where the text begins. If the field had scrolled
      // to fit the number, this would fall below 0.
      const int start = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      edit.setCursorPosition(4);
      const int end = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      EXPECT_GE(start, 0) << where;
      // The distance between both cursor positions must match the width of the number, with one
      // pixel allowed for rounding.
      EXPECT_GE(end - start, edit.fontMetrics().horizontalAdvance("1234") - 1) << where;
      EXPECT_LE(end, arrows.left()) << where;
    }
  }
}

TEST(KZRFlatSpinEdit, SpinButtonKeysClickTheArrows) {
  TKZRSpinButton spin;
  int ups = 0, downs = 0;
  QObject::connect(&spin, &TKZRSpinButton::OnUpClick, [&] { ++ups; });
  QObject::connect(&spin, &TKZRSpinButton::OnDownClick, [&] { ++downs; });
  // Down clicks its arrow and also gives it the focus, so Space clicks the same arrow again: two
  // downs against the single up that follows.
  QTest::keyClick(&spin, Qt::Key_Down);
  QTest::keyClick(&spin, Qt::Key_Space);
  EXPECT_EQ(spin.FocusedButton()->objectName(), "DownButton");
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downs, 2);
  // A null image brings back the default glyph instead of leaving the arrow blank.
  spin.SetUpGlyph(QImage());
  EXPECT_EQ(spin.UpGlyph(), TKZRSpinButton::DefaultUpGlyph());
}

}  // namespace
