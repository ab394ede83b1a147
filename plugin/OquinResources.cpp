/*
 * Paints the globe at run time on a transparent 48 by 48 pixmap: the shaded ball first, then the
 * grid lines over it, all placed from one rectangle.
 */
#include "plugin/OquinResources.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

QPixmap GlobePicture() {
  constexpr int Size = 48;
  QPixmap Picture(Size, Size);
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  P.setRenderHint(QPainter::Antialiasing);
  const QRectF Ball(3, 3, Size - 6, Size - 6);
  QRadialGradient Sea(Ball.center() - QPointF(8, 8), Size * 0.6);
  Sea.setColorAt(0, QColor(0x9D, 0xB7, 0xF0));
  Sea.setColorAt(1, QColor(0x2E, 0x44, 0x94));
  P.setBrush(Sea);
  P.setPen(QPen(QColor(0x1C, 0x2A, 0x60), 1.5));
  P.drawEllipse(Ball);
  // Meridians and parallels.
  P.setBrush(Qt::NoBrush);
  P.setPen(QPen(QColor(255, 255, 255, 170), 1));
  // Width 0 flattens the ellipse into the straight middle meridian.
  for (const qreal Width : {0.0, 0.45, 0.8}) {
    const qreal W = Ball.width() * Width;
    P.drawEllipse(QRectF(Ball.center().x() - W / 2, Ball.top(), W, Ball.height()));
  }
  for (const qreal Y : {0.25, 0.5, 0.75}) {
    const qreal Top = Ball.top() + Ball.height() * Y;
    // Half the circle's chord at this height, so the parallel ends on the rim: for Y 0.25 it is
    // 0.433 of the 42 pixel width, about 18.
    const qreal Half = std::sqrt(0.25 - (Y - 0.5) * (Y - 0.5)) * Ball.width();
    P.drawLine(QPointF(Ball.center().x() - Half, Top), QPointF(Ball.center().x() + Half, Top));
  }
  return Picture;
}
