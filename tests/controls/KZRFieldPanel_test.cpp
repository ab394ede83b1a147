// The rules every tag-field panel shares, run over each kind of panel.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "controls/KZRCombo.h"
#include "controls/KZREdit.h"
#include "controls/KZRSpeedButtonEdit.h"

namespace {

// Describes one panel class to the shared tests through functions that take the base pointer. The
// load, text and typing functions cast it back to the concrete class, so they must belong to the
// same class that create makes.
struct Kind {
  const char* name;
  std::function<TKZRFieldPanel*()> create;
  std::function<void(TKZRFieldPanel*, const QString&)> load;
  std::function<QString(TKZRFieldPanel*)> text;
  // The widget that takes the keys typed into the field.
  std::function<QWidget*(TKZRFieldPanel*)> typing;
  bool editorAtRightEdge;
};

// Fills a Kind for panels whose editor is reached through Edit(). The casts are unchecked, which
// holds because create in the same Kind makes a T.
template <typename T>
Kind lineKind(const char* name, bool right) {
  return {name,
          [] { return new T; },
          [](TKZRFieldPanel* p, const QString& t) { static_cast<T*>(p)->LoadEditText(t); },
          [](TKZRFieldPanel* p) { return static_cast<T*>(p)->EditText(); },
          [](TKZRFieldPanel* p) { return static_cast<QWidget*>(static_cast<T*>(p)->Edit()); },
          right};
}

// GoogleTest finds this by argument lookup and prints the name for a failing parameter instead of
// the raw bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

// The combo is written out by hand because its keys go to the line edit inside the combo box, and
// it is given a small list to start with.
std::vector<Kind> kinds() {
  return {lineKind<TKZRSpeedButtonEdit>("SpeedButtonEdit", false), lineKind<TKZREdit>("Edit", true),
          {"Combo",
           [] {
             auto* c = new TKZRCombo;
             c->SetItems({"Blues", "Rock"});
             return c;
           },
           [](TKZRFieldPanel* p, const QString& t) { static_cast<TKZRCombo*>(p)->LoadEditText(t); },
           [](TKZRFieldPanel* p) { return static_cast<TKZRCombo*>(p)->EditText(); },
           [](TKZRFieldPanel* p) { return static_cast<QWidget*>(static_cast<TKZRCombo*>(p)->Combo()->lineEdit()); },
           true}};
}

// Makes a fresh panel of the current kind for each test and owns it. The editor and check box are
// found by their object names, so the tests depend on the names Editor and CheckBox, and both
// pointers die with the panel.
class FieldPanel : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    panel.reset(GetParam().create());
    panel->setObjectName("TitlePanel");
  }
  void load(const QString& text) { GetParam().load(panel.get(), text); }
  QString text() { return GetParam().text(panel.get()); }
  void type(const QString& keys) { QTest::keyClicks(GetParam().typing(panel.get()), keys); }
  QWidget* editor() { return panel->findChild<QWidget*>("Editor"); }
  QCheckBox* lock() { return panel->findChild<QCheckBox*>("CheckBox"); }
  std::unique_ptr<TKZRFieldPanel> panel;
};

TEST_P(FieldPanel, StartsUnchangedUnlockedAndEnabled) {
  EXPECT_FALSE(panel->State());
  EXPECT_FALSE(panel->Locked());
  EXPECT_TRUE(panel->cEnabled());
  // 21 pixels, or the height the editor needs for its text in the font in use.
  EXPECT_EQ(panel->height(), qMax(21, editor()->height()));
  EXPECT_EQ(lock()->geometry().topLeft(), QPoint(0, 4));
  EXPECT_EQ(lock()->width(), 18);
  EXPECT_EQ(editor()->width(), 80);
  // A right-hand editor ends flush with the panel, 80 pixels in from its width. The other kind
  // starts at 50.
  EXPECT_EQ(editor()->x(), GetParam().editorAtRightEdge ? panel->width() - 80 : 50);
  EXPECT_TRUE(editor()->isEnabled());
  EXPECT_EQ(panel->EditorColor(), TKZRFieldPanel::clWindow());
  EXPECT_EQ(panel->LockedColor(), TKZRFieldPanel::clInfoBk());
}

// A value longer than the field shows its beginning after a load, not its end.
TEST_P(FieldPanel, LongValueShowsItsStart) {
  panel->show();
  const QString value = "A title much longer than the eighty pixels of the field";
  load(value);
  auto* edit = qobject_cast<QLineEdit*>(GetParam().typing(panel.get()));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->cursorPosition(), 0);
  EXPECT_EQ(text(), value);
}

TEST_P(FieldPanel, StateFollowsTheTextAgainstTheLoadedOne) {
  load("Blue");
  EXPECT_EQ(text(), "Blue");
  EXPECT_FALSE(panel->State());
  type("s");
  EXPECT_TRUE(panel->State());
  QTest::keyClick(GetParam().typing(panel.get()), Qt::Key_Backspace);
  EXPECT_EQ(text(), "Blue");
  EXPECT_FALSE(panel->State());
  // The loaded text is still Blue at this point, so the typed x makes the field changed. Loading
  // Bluex then moves the reference, not the visible text.
  type("x");
  load("Bluex");  // the same text as shown: nothing left to write
  EXPECT_FALSE(panel->State());
  load("blue");  // the comparison minds the case
  type("X");
  QTest::keyClick(GetParam().typing(panel.get()), Qt::Key_Backspace);
  EXPECT_FALSE(panel->State());
}

TEST_P(FieldPanel, LockedFieldKeepsItsValueAndIsMarkedForWriting) {
  load("Album one");
  // The spy sees the lock change both from the mouse click here and from the SetLocked call
  // further down, which brings the count to 2.
  QSignalSpy clicks(panel.get(), &TKZRFieldPanel::OnCheckBoxClick);
  QTest::mouseClick(lock(), Qt::LeftButton);
  EXPECT_TRUE(panel->Locked());
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_FALSE(editor()->isEnabled());
  EXPECT_EQ(panel->EditorColor(), TKZRFieldPanel::clInfoBk());

  // The locked field refuses the new value but now counts as changed, since the text it keeps has
  // to be written in place of the one that was offered.
  load("Album two");
  EXPECT_EQ(text(), "Album one");
  EXPECT_TRUE(panel->State());

  panel->SetLockedColor(Qt::yellow);
  EXPECT_EQ(panel->EditorColor(), QColor(Qt::yellow));
  panel->SetLocked(false);
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_TRUE(editor()->isEnabled());
  EXPECT_EQ(panel->EditorColor(), TKZRFieldPanel::clWindow());
  // Once unlocked, the same load replaces the text and clears the state again.
  load("Album two");
  EXPECT_EQ(text(), "Album two");
  EXPECT_FALSE(panel->State());
}

TEST_P(FieldPanel, SwitchedOffPanelIsGreyWhateverTheLock) {
  panel->SetLocked(true);
  panel->SetcEnabled(false);
  EXPECT_FALSE(lock()->isEnabled());
  EXPECT_FALSE(editor()->isEnabled());
  EXPECT_EQ(panel->EditorColor(), TKZRFieldPanel::clBtnFace());
  panel->SetLockedColor(Qt::yellow);  // stays grey while switched off
  EXPECT_EQ(panel->EditorColor(), TKZRFieldPanel::clBtnFace());
  // The lock outlives the switching off, so the check box comes back while the editor stays
  // disabled. It now takes the yellow that was set while the panel was grey.
  panel->SetcEnabled(true);
  EXPECT_TRUE(lock()->isEnabled());
  EXPECT_FALSE(editor()->isEnabled());
  EXPECT_EQ(panel->EditorColor(), QColor(Qt::yellow));
}

// A left editor stays at 50 while the check box is narrow enough: a width of 20 leaves it there, a
// width of 60 pushes it to 79. A right-hand editor ignores the check box and follows the panel, so
// at 300 wide it sits at 300 - 80 = 220.
TEST_P(FieldPanel, WideCheckBoxPushesALeftEditorAside) {
  panel->SetChkWidth(20);
  EXPECT_EQ(editor()->x(), GetParam().editorAtRightEdge ? panel->width() - 80 : 50);
  panel->SetChkWidth(60);
  EXPECT_EQ(lock()->width(), 60);
  EXPECT_EQ(editor()->x(), GetParam().editorAtRightEdge ? panel->width() - 80 : 79);
  // Qt holds back the resize event of a hidden widget, so the panel is shown before its size
  // changes.
  panel->show();
  panel->resize(300, 21);
  EXPECT_EQ(editor()->x(), GetParam().editorAtRightEdge ? 220 : 79);
}

TEST_P(FieldPanel, AutoSizeFitsTheCheckBoxToItsCaption) {
  panel->SetChkCaption("&Title");
  EXPECT_EQ(lock()->width(), 18);
  panel->SetAutoSize(true);
  // With automatic sizing on, the width becomes that of the text plus 19 pixels. The ampersand
  // only marks the shortcut letter: it stays in the caption but is left out of the measured text.
  panel->SetChkCaption("&Title");
  EXPECT_EQ(panel->ChkCaption(), "&Title");
  EXPECT_EQ(lock()->width(), panel->fontMetrics().horizontalAdvance("Title") + 19);
}

// The kind's name becomes the suffix of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, FieldPanel, ::testing::ValuesIn(kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
