/*
 * Drives the modal CD drive chooser from inside its own event loop. ChooseDrive blocks until the
 * dialog closes, so each test that opens one first queues a step with WhenShown and then makes the
 * call. The step finds the dialog through Instance, acts on it and must close it, or the call
 * would not return. The result is the chosen drive, or no value when nothing was chosen.
 */
#include "mainwindow/SelectCDToolBaseFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `step` on the dialog once its modal loop is running.
void WhenShown(std::function<void(TSelectCDToolBaseForm&)> step) {
  QTimer::singleShot(0, [step] {
    TSelectCDToolBaseForm* form = TSelectCDToolBaseForm::Instance();
    ASSERT_NE(form, nullptr);
    step(*form);
  });
}

}  // namespace

TEST(SelectCDToolBaseForm, OffersTheDrivesWithTheFirstSelected) {
  WhenShown([](TSelectCDToolBaseForm& form) {
    EXPECT_EQ(form.windowTitle(), "Select CD-Audio drive");
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Available Drives:");
    QComboBox* combo = form.findChild<QComboBox*>("CDComboBox");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "/dev/sr0");
    QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  EXPECT_EQ(TSelectCDToolBaseForm::ChooseDrive(nullptr, {"/dev/sr0", "/dev/sr1"}), QString("/dev/sr0"));
  EXPECT_EQ(TSelectCDToolBaseForm::Instance(), nullptr);
}

TEST(SelectCDToolBaseForm, TheChosenDriveIsReturnedWholeAndClosingChoosesNothing) {
  WhenShown([](TSelectCDToolBaseForm& form) {
    form.CDComboBox->setCurrentIndex(1);
    form.btnOK->click();
  });
  // One name is a longer device path than the usual single digit, so a result cut after "/dev/sr1"
  // would fail here.
  EXPECT_EQ(TSelectCDToolBaseForm::ChooseDrive(nullptr, {"/dev/sr0", "/dev/sr10"}), QString("/dev/sr10"));

  WhenShown([](TSelectCDToolBaseForm& form) { form.reject(); });
  EXPECT_EQ(TSelectCDToolBaseForm::ChooseDrive(nullptr, {"/dev/sr0", "/dev/sr1"}), std::nullopt);
}

TEST(SelectCDToolBaseForm, AtMostOneExists) {
  TSelectCDToolBaseForm open;
  EXPECT_EQ(TSelectCDToolBaseForm::Instance(), &open);
  // No step is queued: with an instance already alive the call has to return at once with no
  // value, since nothing here would close a second dialog.
  EXPECT_EQ(TSelectCDToolBaseForm::ChooseDrive(nullptr, {"/dev/sr0", "/dev/sr1"}), std::nullopt);
}
