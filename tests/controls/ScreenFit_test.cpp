// A window kept on its screen (TScreenFit) with a content that scrolls only when the screen
// is too small for it (TFitScrollArea), on the offscreen platform's screen: the window's
// frame stays inside the available area, the button below the content stays in sight, and a
// window the user moves keeps its place.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "controls/FitScrollArea.h"
#include "controls/ScreenFit.h"

namespace {

// A dialog whose content needs Needed at least, with an OK button below it.
struct FittedDialog {
  explicit FittedDialog(const QSize& Needed) {
    auto* Content = new QWidget;
    Content->setMinimumSize(Needed);
    Scroller = new TFitScrollArea(Content, &Dialog);
    OK = new QPushButton(QStringLiteral("OK"), &Dialog);
    auto* Layout = new QVBoxLayout(&Dialog);
    Layout->addWidget(Scroller, 1);
    Layout->addWidget(OK);
    TScreenFit::Install(&Dialog, Scroller);
  }
  void Show() {
    Dialog.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  QRect Area() const { return Dialog.screen()->availableGeometry(); }

  QDialog Dialog;
  TFitScrollArea* Scroller;
  QPushButton* OK;
};

TEST(ScreenFit, AContentTallerThanTheScreenScrollsAndTheButtonBelowItStaysInSight) {
  FittedDialog Tall(QSize(300, 3000));
  Tall.Show();
  EXPECT_TRUE(Tall.Area().contains(Tall.Dialog.frameGeometry()));
  EXPECT_TRUE(Tall.Dialog.rect().contains(QRect(Tall.OK->mapTo(&Tall.Dialog, QPoint(0, 0)), Tall.OK->size())));
  EXPECT_TRUE(Tall.Scroller->verticalScrollBar()->isVisible());
  EXPECT_GE(Tall.Scroller->verticalScrollBar()->maximum(), 3000 - Tall.Scroller->viewport()->height());
  // The content keeps its width beside the bar: nothing of it scrolls sideways.
  EXPECT_FALSE(Tall.Scroller->horizontalScrollBar()->isVisible());
}

TEST(ScreenFit, AContentThatFitsTakesAllItAsksForAndDoesNotScroll) {
  FittedDialog Small(QSize(300, 200));
  Small.Show();
  EXPECT_GE(Small.Scroller->height(), 200);
  EXPECT_GE(Small.Scroller->width(), 300);
  EXPECT_FALSE(Small.Scroller->verticalScrollBar()->isVisible());
  EXPECT_FALSE(Small.Scroller->horizontalScrollBar()->isVisible());
}

TEST(ScreenFit, AWindowResizedPastTheScreenComesBackAndOneTheUserMovesKeepsItsPlace) {
  FittedDialog Window(QSize(300, 200));
  Window.Show();
  const QRect Area = Window.Area();
  Window.Dialog.resize(Area.width() * 2, Area.height() * 2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Area.contains(Window.Dialog.frameGeometry())) << Window.Dialog.width() << "x" << Window.Dialog.height();
  Window.Dialog.resize(400, 300);
  const QPoint Dragged(Area.right() - 100, Area.bottom() - 100);  // mostly past the corner
  Window.Dialog.move(Dragged);
  QCoreApplication::processEvents();
  EXPECT_EQ(Window.Dialog.pos(), Dragged);
}

// The part above the content grows after the show, taller than the room the content had:
// the dialog's layout grows the dialog to its new minimum past the screen, and the fit
// takes it back once the layout is through, the content scrolling in what room is left.
TEST(ScreenFit, AWindowItsOwnLayoutGrowsPastTheScreenComesBackWithItsButtonInSight) {
  FittedDialog Window(QSize(300, 200));
  auto* Header = new QWidget(&Window.Dialog);
  static_cast<QVBoxLayout*>(Window.Dialog.layout())->insertWidget(0, Header);
  Window.Show();
  const QRect Area = Window.Area();
  Header->setMinimumHeight(Area.height() - 150);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(Area.contains(Window.Dialog.frameGeometry())) << Window.Dialog.width() << "x" << Window.Dialog.height();
  EXPECT_TRUE(Window.Dialog.rect().contains(QRect(Window.OK->mapTo(&Window.Dialog, QPoint(0, 0)), Window.OK->size())));
}

}  // namespace
