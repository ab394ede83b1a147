// The player bar's volume slider in the real main window on a machine without a mixer: the
// box that says so never takes the mouse from a drag; it comes once, after the release, and
// not again in the run.
#include <gtest/gtest.h>

#include <QAction>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "main_form_fixture.h"
#include "playback/FMODClassUnit.h"
#include "support/event_wait.h"

namespace {

const QString kNoMixer = QStringLiteral("Unable to initiate the software mixer.");

// The centre of the slider's handle, as the style draws it.
QPoint HandleCentre(const QSlider& Slider) {
  QStyleOptionSlider option;
  option.initFrom(&Slider);
  option.orientation = Slider.orientation();
  option.minimum = Slider.minimum();
  option.maximum = Slider.maximum();
  option.sliderPosition = Slider.sliderPosition();
  option.sliderValue = Slider.value();
  option.singleStep = Slider.singleStep();
  option.pageStep = Slider.pageStep();
  option.upsideDown = Slider.invertedAppearance() != (Slider.layoutDirection() == Qt::RightToLeft);
  option.subControls = QStyle::SC_All;
  return Slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &Slider).center();
}

class VolumeSlider : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    openMixer = [] { return std::unique_ptr<platform::Mixer>(); };  // the machine has none
  }
};

TEST_F(VolumeSlider, WithoutAMixerTheBoxComesOnceAfterTheDragNotOverIt) {
  auto form = Open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kEventCeilingMs));
  TFMODClass& player = *form->GetStandardDataModule()->Player;
  ASSERT_FALSE(player.HasMixer());
  QSlider* volume = Named<QSlider>(*form, "VolDIBSlider");
  ASSERT_NE(volume, nullptr);
  ASSERT_TRUE(volume->isVisible());
  EXPECT_TRUE(dialogs.shown.isEmpty()) << "no box at start";

  // A drag to the right, step by step: the volume follows and no box comes up meanwhile.
  const QPoint from = HandleCentre(*volume);
  const int before = volume->value();
  QTest::mousePress(volume, Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_TRUE(volume->isSliderDown());
  for (int dx = 4; dx <= 24; dx += 4) {
    QTest::mouseMove(volume, from + QPoint(dx, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "a box in the middle of the drag, at " << dx;
  }
  EXPECT_GT(volume->value(), before) << "the drag moved the slider";
  if (player.Ready) {
    EXPECT_EQ(player.Volume, volume->value()) << "the player follows the slider while it is dragged";
  }
  QTest::mouseRelease(volume, Qt::LeftButton, Qt::NoModifier, from + QPoint(24, 0));
  EXPECT_FALSE(volume->isSliderDown());
  EXPECT_EQ(dialogs.shown, QStringList{kNoMixer}) << "said after the release";

  // Not again in the run: another drag, a click and the keyboard's steps.
  dialogs.shown.clear();
  const QPoint again = HandleCentre(*volume);
  QTest::mousePress(volume, Qt::LeftButton, Qt::NoModifier, again);
  QTest::mouseMove(volume, again - QPoint(12, 0));
  QTest::mouseRelease(volume, Qt::LeftButton, Qt::NoModifier, again - QPoint(12, 0));
  QTest::mouseClick(volume, Qt::LeftButton, Qt::NoModifier, QPoint(volume->width() - 2, volume->height() / 2));
  Named<QAction>(*form, "actVolumeUp")->trigger();
  Named<QAction>(*form, "actVolumeDown")->trigger();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// Without a drag (the keyboard's step), the first change says it at once, and only then.
TEST_F(VolumeSlider, WithoutADragTheFirstChangeSaysItAtOnce) {
  auto form = Open();
  Named<QAction>(*form, "actVolumeUp")->trigger();
  EXPECT_EQ(dialogs.shown, QStringList{kNoMixer});
  Named<QAction>(*form, "actVolumeDown")->trigger();
  EXPECT_EQ(dialogs.shown, QStringList{kNoMixer});
}

}  // namespace
