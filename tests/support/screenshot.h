#pragma once
// Pictures of windows, saved for looking at them: in VANTOR_SCREENSHOT_DIR when it is set,
// else in the build folder's screenshots.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The file of the picture Name: Name.png in that folder, which is made when missing.
inline QString ScreenshotFile(const QString& Name) {
  const QString folder = qEnvironmentVariableIsSet("VANTOR_SCREENSHOT_DIR")
                             ? qEnvironmentVariable("VANTOR_SCREENSHOT_DIR")
                             : QStringLiteral(VANTOR_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  return folder + u'/' + Name + QStringLiteral(".png");
}

// Window as it is painted now, saved as picture Name; whether it was written.
inline bool SaveScreenshot(QWidget* Window, const QString& Name) {
  return Window->grab().save(ScreenshotFile(Name));
}

// Window once the events waiting have run, saved as picture Name; the test fails
// when the picture is not written or is no wider than 100 pixels.
inline void SaveShot(QWidget* Window, const QString& Name) {
  QApplication::processEvents();
  const QImage image = Window->grab().toImage();
  EXPECT_TRUE(image.save(ScreenshotFile(Name))) << Name.toStdString();
  EXPECT_GT(image.width(), 100) << Name.toStdString();
}
