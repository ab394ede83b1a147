#pragma once
// A picture of a window in the build folder's screenshots, for looking at it.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

inline void SaveShot(QWidget* Window, const QString& Name) {
  const QString shot = QStringLiteral(VANTOR_BINARY_DIR "/screenshots/") + Name + QStringLiteral(".png");
  QDir().mkpath(QFileInfo(shot).path());
  QApplication::processEvents();
  const QImage image = Window->grab().toImage();
  EXPECT_TRUE(image.save(shot)) << Name.toStdString();
  EXPECT_GT(image.width(), 100) << Name.toStdString();
}
