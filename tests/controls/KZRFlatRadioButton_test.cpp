/*
 * Exercises the radio button through calls, mouse events and grabbed images. Grouping depends on
 * both the parent and the group index, so the state tests place buttons under panels and count
 * OnClick with spies. The painting tests sample pixels at places mostly worked out from
 * CircleRect, which lets them hold for different fonts and layouts. Hover tracking runs on a timer
 * reached through the class, and its tick is called directly instead of being waited for.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QSet>
#include <gtest/gtest.h>

#include "controls/KZRFlatRadioButton.h"
#include "support/event_wait.h"

namespace {

// The parent owns the button, so callers never delete it. The name doubles as the caption, which
// means an empty name gives a button without text.
TKZRFlatRadioButton* radio(QWidget* parent, const QString& name, int groupIndex = 0) {
  auto* b = new TKZRFlatRadioButton(parent);
  b->setObjectName(name);
  b->SetGroupIndex(groupIndex);
  b->SetCaption(name);
  return b;
}

TEST(KZRFlatRadioButton, CheckingUnchecksItsGroupOnly) {
  QWidget panel, otherPanel;
  auto* standard = radio(&panel, "Standard");
  auto* custom = radio(&panel, "Custom");
  auto* otherGroup = radio(&panel, "OtherGroup", 1);
  auto* otherParent = radio(&otherPanel, "OtherParent");
  // These three can all be checked at once, since each differs from the others in parent or group.
  // It happens before the spies exist, so their counts start at zero.
  for (auto* b : {custom, otherGroup, otherParent}) b->SetChecked(true);
  QSignalSpy standardClicks(standard, &TKZRFlatRadioButton::OnClick);
  QSignalSpy customClicks(custom, &TKZRFlatRadioButton::OnClick);

  standard->SetChecked(true);
  EXPECT_TRUE(standard->Checked());
  EXPECT_FALSE(custom->Checked());
  EXPECT_TRUE(otherGroup->Checked());
  EXPECT_TRUE(otherParent->Checked());
  // Checking by call fires OnClick on the button that became checked, while the one that lost its
  // check stays silent. The tab stop moves along with the check.
  EXPECT_EQ(standardClicks.count(), 1);
  EXPECT_EQ(customClicks.count(), 0);
  EXPECT_TRUE(standard->TabStop());
  EXPECT_FALSE(custom->TabStop());

  standard->SetChecked(true);  // unchanged: nothing fires
  custom->SetChecked(false);
  EXPECT_EQ(standardClicks.count(), 1);
  EXPECT_EQ(customClicks.count(), 0);
}

TEST(KZRFlatRadioButton, MouseReleaseChecksOnlyInside) {
  QWidget panel;
  auto* b = radio(&panel, "Button");
  panel.show();
  QSignalSpy clicks(b, &TKZRFlatRadioButton::OnClick);
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(b->MousePressed());
  // Released 10 pixels beyond the right edge, the press is dropped without checking the button,
  // but the pressed flag must still be cleared.
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() + 10, 5));
  EXPECT_FALSE(b->Checked());
  EXPECT_FALSE(b->MousePressed());
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  // The second click meets a button that is already checked, so the count stays at 1.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(b->Checked());
  EXPECT_EQ(clicks.count(), 1);
}

// Each switch to the advanced colours takes 50, 48 and 50 off the current border colour: A0 96 83
// becomes 6E 66 51, then 3C 36 1F. Switching back leaves the deepened colour in place, so the
// result depends on how often the setting was turned on.
TEST(KZRFlatRadioButton, AdvancedColoursDeepenOnEveryPass) {
  TKZRFlatRadioButton b;
  EXPECT_EQ(b.ColorBorder(), QColor(0xA0, 0x96, 0x83));
  b.SetUseAdvColors(true);
  EXPECT_EQ(b.ColorBorder(), QColor(0x6E, 0x66, 0x51));
  EXPECT_EQ(b.ColorDown(), QColor(0xD9 - 10, 0xD6 - 8, 0xC5 - 10));
  b.SetUseAdvColors(false);
  EXPECT_EQ(b.ColorBorder(), QColor(0x6E, 0x66, 0x51));
  b.SetUseAdvColors(true);
  EXPECT_EQ(b.ColorBorder(), QColor(0x3C, 0x36, 0x1F));
  EXPECT_TRUE(b.ParentColor());
}

TEST(KZRFlatRadioButton, PaintsBorderedCircleWithDot) {
  struct Case {
    TKZRFlatRadioButton::TRadioButtonLayout layout;
    bool checked, enabled;
  } cases[] = {
      {TKZRFlatRadioButton::radioLeft, false, true},
      {TKZRFlatRadioButton::radioLeft, true, true},
      {TKZRFlatRadioButton::radioRight, true, true},
      {TKZRFlatRadioButton::radioLeft, true, false},
  };
  for (const Case& c : cases) {
    QWidget panel;
    panel.resize(150, 30);
    auto* b = radio(&panel, "Button");
    b->SetLayout(c.layout);
    b->SetChecked(c.checked);
    b->setEnabled(c.enabled);
    const QImage image = b->grab().toImage();
    const QRectF circle = b->CircleRect();
    const QPoint centre = circle.center().toPoint();
    // The centre pixel is white when unchecked, black when checked, and the palette's dark shade
    // when checked but disabled.
    const QColor dot = !c.checked ? QColor(Qt::white) : c.enabled ? QColor(Qt::black) : b->palette().color(QPalette::Dark);
    EXPECT_EQ(image.pixelColor(centre), dot) << c.layout << c.checked << c.enabled;
    // The circle must start in the left half of the button for radioLeft and in the right half for
    // radioRight.
    EXPECT_EQ(c.layout == TKZRFlatRadioButton::radioLeft, circle.left() < b->width() / 2);
    // Between the dot and the outline the circle is white.
    EXPECT_GT(qGray(image.pixel(centre.x(), qRound(circle.top() + circle.height() * 0.22))), 240);
  }
}

// Count of pixels in `area` whose colour is not `background`, and the box they fill.
QRect inkBox(const QImage& image, const QRect& area, const QColor& background, int* count = nullptr) {
  // Uniting with an empty rectangle gives the other one, so the box grows from the first differing
  // pixel. It stays empty when the area holds nothing but background.
  QRect box;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) != background) {
        box |= QRect(x, y, 1, 1);
        ++n;
      }
  if (count) *count = n;
  return box;
}

// The circle is smooth (its outline blends into the background) and round, and both the
// circle and the dot grow with the font.
TEST(KZRFlatRadioButton, CircleAndDotAreRoundAntialiasedAndScaleWithTheFont) {
  QRectF circles[2];
  int i = 0;
  for (const int pointSize : {9, 24}) {
    QWidget panel;
    panel.resize(300, 60);
    auto* b = radio(&panel, "Button");
    QFont font = b->font();
    font.setPointSize(pointSize);
    b->setFont(font);
    // Large enough for the circle at both font sizes, so a difference between the two comes from
    // the font and not from clipping.
    b->resize(200, 50);
    b->SetChecked(true);
    const QImage image = b->grab().toImage();
    const QRectF circle = b->CircleRect();
    circles[i++] = circle;
    // One extra pixel on every side takes in the blended edge of the outline, which would
    // otherwise be cut from the measured box.
    const QRect area = circle.toAlignedRect().adjusted(-1, -1, 1, 1);
    // The bottom left corner lies outside the circle and the caption, so it gives the plain
    // background.
    const QColor background = image.pixelColor(0, b->height() - 1);
    const QRect ink = inkBox(image, area, background);
    EXPECT_LE(qAbs(ink.width() - ink.height()), 1) << pointSize;
    EXPECT_NEAR(ink.width(), circle.width() + 1, 1.5) << pointSize;
    // Antialiasing leaves shades on the outline that are neither border nor background.
    QSet<QRgb> shades;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) shades.insert(image.pixel(x, y));
    EXPECT_GT(shades.size(), 6) << pointSize;
    // The dot: black pixels around the centre, as wide as high.
    QRect black;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(image.pixel(x, y)) < 40) black |= QRect(x, y, 1, 1);
    EXPECT_LE(qAbs(black.width() - black.height()), 1) << pointSize;
    EXPECT_GE(black.width(), 3) << pointSize;
    EXPECT_TRUE(circle.contains(black.center())) << pointSize;
  }
  // The font grows from 9 to 24 points, about 2.7 times. Asking for more than 1.5 leaves room for
  // rounding.
  EXPECT_GT(circles[1].width(), circles[0].width() * 1.5);
}

TEST(KZRFlatRadioButton, TransparentShowsTheParentBackground) {
  const QColor parentColor(10, 200, 30);
  for (bool transparent : {false, true}) {
    QWidget panel;
    panel.resize(150, 30);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, parentColor);
    panel.setPalette(pal);
    panel.setAutoFillBackground(true);
    auto* b = radio(&panel, "");
    b->move(5, 5);
    b->SetColor(Qt::red);
    b->SetTransparent(transparent);
    // The button sits at (5, 5), so this is its own pixel (60, 8), to the right of the circle and
    // free of text because the caption is empty. The panel is grabbed, not the button, so that the
    // parent's background is part of the picture.
    const QColor shown = panel.grab().toImage().pixelColor(5 + 60, 5 + 8);
    EXPECT_EQ(shown, transparent ? parentColor : QColor(Qt::red)) << transparent;
  }
}

TEST(KZRFlatRadioButton, HotTrackingFollowsTheMouse) {
  QWidget panel;
  auto* b = radio(&panel, "Button");
  panel.show();
  QApplication::setActiveWindow(&panel);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel, kEventCeilingMs));
  QTest::mouseMove(b, QPoint(5, 5));
  EXPECT_TRUE(b->MouseInside());
  EXPECT_TRUE(TKZRFlatRadioButton::HotTrackTimer()->isActive());
  // Moves the real pointer far outside the panel. The tick then compares positions, clears the
  // hover flag and, with nothing left to track, stops the timer.
  QCursor::setPos(panel.mapToGlobal(QPoint(-500, -500)));
  TKZRFlatRadioButton::HotTrackTick();
  EXPECT_FALSE(b->MouseInside());
  EXPECT_FALSE(TKZRFlatRadioButton::HotTrackTimer()->isActive());
}

}  // namespace
