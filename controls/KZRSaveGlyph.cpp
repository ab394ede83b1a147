/*
 * Draws a 12 by 12 body with a white and a grey block in each 16-pixel cell, leaving a transparent
 * border; image 1 starts at x = 16.
 */
#include "controls/KZRSaveGlyph.h"

#include <QColor>
#include <QPainter>

QPixmap SaveControlGlyph(int Count) {
  QPixmap Glyph(16 * Count, 16);
  Glyph.fill(Qt::transparent);
  QPainter P(&Glyph);
  for (int i = 0; i < Count; ++i) {
    const QColor Body = i == 0 ? QColor(0x40, 0x60, 0xA0) : QColor(0x20, 0x30, 0x60);
    P.fillRect(i * 16 + 2, 2, 12, 12, Body);
    P.fillRect(i * 16 + 5, 3, 6, 4, Qt::white);
    P.fillRect(i * 16 + 5, 10, 6, 4, QColor(0xC0, 0xC0, 0xC0));
  }
  return Glyph;
}
