#pragma once
// Pictures made in tests: real files of a given format, written by Qt's image writers.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

// A small picture in the given format ("JPG", "PNG", "GIF", "BMP").
inline QByteArray PictureBytes(const char* Format, QSize Size = QSize(8, 6), QColor Color = Qt::red) {
  QImage image(Size, QImage::Format_RGB32);
  image.fill(Color);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, Format));
  return buffer.data();
}
