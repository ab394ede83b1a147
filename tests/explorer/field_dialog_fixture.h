#pragma once
// Running the editor's small dialogs in tests: shown on the offscreen platform, closed by
// clicking their bottom buttons by object name, with the result the caller would read.

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Shows Dialog, clicks the button named Button and returns the dialog's result.
inline int CloseWith(QDialog& Dialog, const char* Button) {
  Dialog.show();
  auto* button = Dialog.findChild<QPushButton*>(QLatin1String(Button));
  EXPECT_NE(button, nullptr) << Button;
  if (!button) return -1;
  EXPECT_TRUE(button->isEnabled()) << Button;
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(Dialog.isVisible()) << Button << " did not close the dialog";
  return Dialog.result();
}
