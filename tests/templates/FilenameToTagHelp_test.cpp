// The quick help palette: field buttons add and remove their codes in the target combo box,
// character buttons append, and every change reaches the owner's change handler.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QToolButton>

#include "support/qstring_print.h"
#include "templates/FilenameToTagHelpUnit.h"

namespace {

// Drives the palette against a real editable combo box: clicks go to buttons looked up by object
// name, and the results are read from the combo's text and from the change list. SetUp makes the
// combo editable and connects the recorder before handing the combo to the palette. The recorder
// hears text set by the tests as well as text set by clicks, so a test that counts changes must
// clear the list first.
class QuickHelp : public ::testing::Test {
 protected:
  QComboBox combo;
  TFilenameToTagHelpForm palette;
  QStringList changes;  // what the owner's handler saw

  void SetUp() override {
    combo.setEditable(true);
    QObject::connect(&combo, &QComboBox::editTextChanged, [this](const QString& t) { changes << t; });
    palette.SetTargetCombo(&combo);
  }
  void Click(const char* name) {
    auto* b = palette.findChild<QToolButton*>(QLatin1String(name));
    // A failed ASSERT returns from Click only, so the calling test carries on after a missing
    // button.
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  QToolButton* Button(const char* name) { return palette.findChild<QToolButton*>(QLatin1String(name)); }
};

TEST_F(QuickHelp, ClicksBuildAndUnbuildATemplate) {
  struct Case {
    const char* start;
    std::vector<const char*> clicks;
    const char* expected;
  };
  const Case cases[] = {
      {"", {"ArtistButton"}, "%art"},
      {"", {"ArtistButton", "SpeedButton17", "TitleButton"}, "%art - %tit"},
      // raising Artist again removes its code only
      {"", {"ArtistButton", "SpeedButton17", "TitleButton", "ArtistButton"}, " - %tit"},
      // a code present twice: raising removes the first occurrence only
      {"%art_%art", {"ArtistButton", "ArtistButton"}, "_%art%art"},
      {"", {"SpeedButton8", "SpeedButton16", "SpeedButton9"}, "& and"},
  };
  for (const Case& c : cases) {
    // All cases share one palette. A button left down by the previous case would make its next
    // click a removal instead of an insertion, so the buttons are raised before the start text is
    // set.
    for (QToolButton* b : palette.findChildren<QToolButton*>())
      if (b->isCheckable() && b->parent() == palette.TagFieldsPanel) b->setChecked(false);
    combo.setEditText(QLatin1String(c.start));
    changes.clear();
    // For "%art_%art" the first click appends, giving "%art_%art%art", and the second cuts the
    // leading code, giving "_%art%art".
    for (const char* name : c.clicks) Click(name);
    EXPECT_EQ(combo.currentText(), QLatin1String(c.expected)) << c.expected;
    EXPECT_EQ(changes.size(), qsizetype(c.clicks.size())) << "the owner hears every click";
  }
}

TEST_F(QuickHelp, HandTypedCodeIsRemovedAndSetCodeButtonLeavesTheText) {
  combo.setEditText(QStringLiteral("%tit (%rmx)"));
  palette.SetCodeButton(QStringLiteral("%rmx"), true);
  EXPECT_TRUE(Button("RemixButton")->isChecked());
  EXPECT_EQ(combo.currentText(), QStringLiteral("%tit (%rmx)"));
  palette.SetCodeButton(QStringLiteral("%xyz"), true);  // no such button: nothing happens
  Click("RemixButton");                                 // raised
  EXPECT_FALSE(Button("RemixButton")->isChecked());
  EXPECT_EQ(combo.currentText(), QStringLiteral("%tit ()"));
  palette.ToggleCode(false, QStringLiteral("%bpm"));  // absent: nothing changes
  EXPECT_EQ(combo.currentText(), QStringLiteral("%tit ()"));
}

TEST_F(QuickHelp, IsAToolWindowThatOnlyHidesAndFollowsItsPanels) {
  EXPECT_TRUE(palette.windowFlags() & Qt::Tool);
  EXPECT_EQ(palette.windowTitle(), QStringLiteral("Quick Help"));
  // Qt reads a single "&" in a button text as a shortcut mark, so "&&" is what displays one
  // ampersand. The code put in the combo is still "&".
  EXPECT_EQ(Button("SpeedButton8")->text(), QStringLiteral("&&"));
  EXPECT_EQ(Button("ArtistButton")->toolTip(), QStringLiteral("%art"));
  // isVisible() is false for a child of a hidden window, so the panel check below means something
  // only once the palette is shown.
  palette.show();
  const int full = palette.sizeHint().height();
  Button("TagFieldsHeadingPanel")->click();  // collapse
  EXPECT_FALSE(palette.TagFieldsPanel->isVisible());
  EXPECT_LT(palette.sizeHint().height(), full);
  Button("TagFieldsHeadingPanel")->click();
  EXPECT_EQ(palette.sizeHint().height(), full);
  palette.close();
  EXPECT_FALSE(palette.isVisible());
  EXPECT_EQ(palette.TargetCombo(), &combo) << "closing keeps the target";
}

}  // namespace
