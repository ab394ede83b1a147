/*
 * Drives speed buttons with simulated mouse, key and enter events, and checks their down state,
 * signals and painted pixels. Bar supplies a shown window of a known colour with buttons in it,
 * optionally sharing a group index. State tests read the buttons after each event, while painting
 * tests grab the whole window and compare single pixels with exact colours. The pixel positions
 * depend on where the button places its image, so a layout change there shifts the expected
 * points.
 */
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButton.h"
#include "support/event_wait.h"

namespace {

// A pixel of this colour inside a button means that the button painted nothing there.
const QColor kParentColor(10, 200, 30);

// A window of a known colour holding `count` buttons side by side.
struct Bar {
  QWidget window;
  // The window owns the buttons as their Qt parent; these pointers only give access by index.
  std::vector<TKZRSpeedButton*> buttons;
  explicit Bar(int count, int groupIndex = 0) {
    window.resize(200, 40);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, kParentColor);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    for (int i = 0; i < count; ++i) {
      auto* b = new TKZRSpeedButton(&window);
      b->setObjectName(QString("Button%1").arg(i));
      b->move(i * 30, 0);
      b->SetGroupIndex(groupIndex);
      buttons.push_back(b);
    }
    window.show();
  }
  // The window is grabbed rather than the button, so that the parent's colour shows where the
  // button leaves it visible. x and y count from the button's corner.
  QColor pixel(TKZRSpeedButton* b, int x, int y) { return window.grab().toImage().pixelColor(b->pos() + QPoint(x, y)); }
};

// 16 x 16, transparent but for an 8 x 8 square of `color` at (2, 2).
QPixmap squareImage(const QColor& color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The square covers pixels 2 to 9 in both directions.
  p.fillRect(2, 2, 8, 8, color);
  return pixmap;
}

void click(TKZRSpeedButton* b) {
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(KZRSpeedButton, WithoutGroupNeverStaysDown) {
  Bar bar(1);
  TKZRSpeedButton* b = bar.buttons[0];
  QSignalSpy clicks(b, &TKZRSpeedButton::OnClick);
  // Group index 0 means no group, and there a button refuses to be set down.
  b->SetDown(true);
  EXPECT_FALSE(b->Down());
  click(b);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(b->State(), TKZRSpeedButton::bsUp);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(KZRSpeedButton, GroupKeepsOneButtonDown) {
  Bar bar(3, 1);
  auto down = [&] {
    QString s;
    for (auto* b : bar.buttons) s += b->Down() ? '1' : '0';
    return s;
  };
  click(bar.buttons[0]);
  EXPECT_EQ(down(), "100");
  click(bar.buttons[1]);
  EXPECT_EQ(down(), "010");
  click(bar.buttons[1]);  // no AllowAllUp: the down button stays down
  EXPECT_EQ(down(), "010");
  bar.buttons[2]->SetAllowAllUp(true);  // the group takes it over
  EXPECT_TRUE(bar.buttons[1]->AllowAllUp());
  click(bar.buttons[1]);
  EXPECT_EQ(down(), "000");
  bar.buttons[2]->SetDown(true);
  EXPECT_EQ(down(), "001");
}

TEST(KZRSpeedButton, GroupsAndParentsAreIndependent) {
  Bar bar(2, 1);
  Bar other(1, 1);
  bar.buttons[1]->SetGroupIndex(2);
  bar.buttons[0]->SetDown(true);
  bar.buttons[1]->SetDown(true);
  // This button also has group index 1, but in another window: a group reaches only across buttons
  // of one parent, so nothing pops up in the first bar.
  other.buttons[0]->SetDown(true);
  EXPECT_TRUE(bar.buttons[0]->Down());
  EXPECT_TRUE(bar.buttons[1]->Down());
  EXPECT_TRUE(other.buttons[0]->Down());
}

TEST(KZRSpeedButton, ReleaseOutsideDoesNotClick) {
  Bar bar(1, 1);
  TKZRSpeedButton* b = bar.buttons[0];
  QSignalSpy clicks(b, &TKZRSpeedButton::OnClick);
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(b->State(), TKZRSpeedButton::bsPressed);
  const QPoint outside(b->width() + 5, 5);
  // A move has no button of its own, hence NoButton; the LeftButton after it says that the button
  // is still held, which makes this a drag out of the pressed button.
  QMouseEvent move(QEvent::MouseMove, outside, b->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(b, &move);
  EXPECT_EQ(b->State(), TKZRSpeedButton::bsUp);
  QTest::mouseRelease(b, Qt::LeftButton, {}, outside);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_FALSE(b->Down());
}

TEST(KZRSpeedButton, DoubleClickOnlyWhenDown) {
  Bar bar(2, 1);
  bar.buttons[0]->SetGroupIndex(0);
  bar.buttons[1]->SetDown(true);
  for (int i = 0; i < 2; ++i) {
    QSignalSpy doubles(bar.buttons[i], &TKZRSpeedButton::OnDblClick);
    QTest::mouseDClick(bar.buttons[i], Qt::LeftButton, {}, QPoint(5, 5));
    // The index doubles as the expected count: button 0 has no group and is up, so 0; button 1 is
    // down in its group, so 1.
    EXPECT_EQ(doubles.count(), i) << i;
  }
}

TEST(KZRSpeedButton, DisabledImageIsGrey) {
  struct Case {
    QColor image;
    int dimLevel;
    // The values fit the mean of the three channels plus the dim level, capped at 240: red gives
    // 255 / 3 = 85, or 105 with 20 added, and white reaches the cap even without dimming.
    int grey;
  } cases[] = {{Qt::white, 0, 240}, {Qt::white, 100, 240}, {QColor(255, 0, 0), 0, 85}, {QColor(255, 0, 0), 20, 105}};
  for (const Case& c : cases) {
    Bar bar(1);
    TKZRSpeedButton* b = bar.buttons[0];
    const TKZRSpeedButton::TImageList images{squareImage(c.image)};
    b->SetImageList(&images);
    b->SetImageIndex(0);
    b->SetDimLevel(c.dimLevel);
    b->setEnabled(false);
    // The image sits at (4, 3) in the button, and (5, 5) within it falls inside the square.
    EXPECT_EQ(bar.pixel(b, 4 + 5, 3 + 5), QColor(c.grey, c.grey, c.grey)) << c.image.name().toStdString();
    EXPECT_EQ(b->State(), TKZRSpeedButton::bsDisabled);
  }
}

TEST(KZRSpeedButton, IdleButtonWithoutCaptionShowsOnlyItsDimmedImage) {
  Bar bar(1);
  TKZRSpeedButton* b = bar.buttons[0];
  const TKZRSpeedButton::TImageList images{squareImage(Qt::black)};
  b->SetImageList(&images);
  b->SetImageIndex(0);
  b->SetDimLevel(50);
  EXPECT_EQ(bar.pixel(b, 1, 1), kParentColor);
  EXPECT_EQ(bar.pixel(b, 20, 18), kParentColor);
  // Black dimmed by 50 percent lands halfway to white, at 128.
  EXPECT_EQ(bar.pixel(b, 4 + 5, 3 + 5), QColor(128, 128, 128));

  // Hot: a highlighted face, the image lifted to (3, 2) in its own colours.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(b, &enter);
  EXPECT_TRUE(b->MouseInControl());
  EXPECT_NE(bar.pixel(b, 1, 1), kParentColor);
  // This is the first pixel of the lifted square. At rest the square starts at (6, 5), so the
  // point would miss it; black here proves the shift as well as the undimmed colour.
  EXPECT_EQ(bar.pixel(b, 3 + 2, 2 + 2), QColor(Qt::black));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(b, &leave);
  EXPECT_FALSE(b->MouseInControl());
  EXPECT_EQ(bar.pixel(b, 1, 1), kParentColor);
}

TEST(KZRSpeedButton, CaptionMnemonicClicks) {
  Bar bar(1);
  TKZRSpeedButton* b = bar.buttons[0];
  b->SetCaption("&Play");
  QSignalSpy clicks(b, &TKZRSpeedButton::OnClick);
  QApplication::setActiveWindow(&bar.window);
  // Shortcuts are matched only in the active window, so without this wait the key press could go
  // unnoticed.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&bar.window, kEventCeilingMs));
  QTest::keyClick(&bar.window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
  b->setEnabled(false);
  QTest::keyClick(&bar.window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(KZRSpeedButton, FollowsItsAction) {
  Bar bar(1);
  TKZRSpeedButton* b = bar.buttons[0];
  QAction action("&Scan");
  // The image number travels as a dynamic property, under exactly this name.
  action.setProperty("ImageIndex", 3);
  action.setEnabled(false);
  b->SetAction(&action);
  EXPECT_EQ(b->Caption(), "&Scan");
  EXPECT_EQ(b->ImageIndex(), 3);
  EXPECT_FALSE(b->isEnabled());
  QSignalSpy triggered(&action, &QAction::triggered);
  // The button follows later changes of the action too, not just its state when attached.
  action.setEnabled(true);
  EXPECT_TRUE(b->isEnabled());
  click(b);
  EXPECT_EQ(triggered.count(), 1);
}

}  // namespace
