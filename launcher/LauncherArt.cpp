/*
 * Paints the launcher's banner and its five small icons in code, so no image files are loaded. The
 * banner is laid out from the width and height passed in, while the icons share a fixed 16 by 16
 * canvas prepared by one helper that runs a drawing function for each. Callers find an icon by its
 * position in the returned list, so the order must stay.
 */
#include "launcher/LauncherArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

constexpr int IconSize = 16;

// Draw runs before this returns, so a lambda may capture the caller's locals by reference.
QPixmap Icon(const std::function<void(QPainter&)>& Draw) {
  QPixmap Picture(IconSize, IconSize);
  // A new pixmap's content is undefined; without the fill, stray pixels could show around the
  // drawing.
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  P.setRenderHint(QPainter::Antialiasing);
  Draw(P);
  return Picture;
}

}  // namespace

QPixmap LauncherBanner(int Width, int Height) {
  QPixmap Banner(Width, Height);
  QPainter P(&Banner);
  P.setRenderHint(QPainter::Antialiasing);
  QLinearGradient Sky(0, 0, Width, Height);
  Sky.setColorAt(0, QColor(0x1F, 0x2D, 0x6B));
  Sky.setColorAt(1, QColor(0x6B, 0x7B, 0xB6));
  P.fillRect(Banner.rect(), Sky);
  // Sound waves behind the name.
  P.setPen(QPen(QColor(255, 255, 255, 40), 2));
  // The starts run from 0.2 to 0.8 of the height in steps of 0.12. The second control point moves
  // by only 0.1 a step, so the curves are not exact copies of each other.
  for (int I = 0; I < 6; ++I) {
    QPainterPath Wave;
    Wave.moveTo(Width * 0.35, Height * (0.2 + 0.12 * I));
    Wave.cubicTo(Width * 0.55, Height * (0.0 + 0.12 * I), Width * 0.75, Height * (0.5 + 0.1 * I), Width,
                 Height * (0.15 + 0.12 * I));
    P.drawPath(Wave);
  }
  QFont Name = P.font();
  Name.setBold(true);
  // A height of 60 gives 33 pixels for the name and 12 for the line below it, whose box starts at
  // 40.
  Name.setPixelSize(Height * 11 / 20);
  P.setFont(Name);
  P.setPen(Qt::white);
  P.drawText(QRect(14, 0, Width, Height * 3 / 4), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantor2"));
  QFont Sub = P.font();
  Sub.setBold(false);
  // Integer division: Qt accepts only pixel sizes above 0, so Height must be at least 5.
  Sub.setPixelSize(Height / 5);
  P.setFont(Sub);
  P.setPen(QColor(0xD8, 0xE0, 0xF8));
  P.drawText(QRect(16, Height * 2 / 3, Width, Height / 3), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("music library and tag editor - setup"));
  return Banner;
}

QList<QPixmap> LauncherImages() {
  const QColor Ink(0x2E, 0x44, 0x94);
  return {
      // 0: the package set-up, a gear.
      Icon([&](QPainter& P) {
        P.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Four lines through the centre, at 0, 45, 90 and 135 degrees, make eight teeth; the disc
        // drawn afterwards covers their crossing.
        for (int A = 0; A < 180; A += 45) {
          P.save();
          P.translate(8, 8);
          P.rotate(A);
          P.drawLine(QPointF(-7, 0), QPointF(7, 0));
          P.restore();
        }
        P.setBrush(QColor(0xC8, 0xD2, 0xF0));
        P.setPen(QPen(Ink, 1.5));
        P.drawEllipse(QPointF(8, 8), 4.5, 4.5);
      }),
      // 1: the installer, a box with an arrow into it.
      Icon([&](QPainter& P) {
        P.setPen(QPen(Ink, 1.2));
        P.setBrush(QColor(0xE8, 0xC8, 0x80));
        // Coordinates ending in .5 put a thin outline on the middle of a pixel row or column,
        // which keeps it crisp under antialiasing.
        P.drawRect(QRectF(2.5, 8.5, 11, 6));
        P.setPen(QPen(QColor(0x20, 0x80, 0x30), 2));
        P.drawLine(QPointF(8, 1), QPointF(8, 8));
        P.drawLine(QPointF(5, 5), QPointF(8, 8));
        P.drawLine(QPointF(11, 5), QPointF(8, 8));
      }),
      // 2: a folder.
      Icon([&](QPainter& P) {
        P.setPen(QPen(Ink, 1));
        P.setBrush(QColor(0xF0, 0xD0, 0x60));
        P.drawRect(QRectF(1.5, 4.5, 13, 9));
        P.drawRect(QRectF(1.5, 2.5, 5, 2));
      }),
      // 3: the readme, a page with lines.
      Icon([&](QPainter& P) {
        P.setPen(QPen(Ink, 1));
        P.setBrush(Qt::white);
        P.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (int Y = 4; Y <= 12; Y += 2) P.drawLine(QPointF(5, Y), QPointF(11, Y));
      }),
      // 4: the backup, a disk.
      Icon([&](QPainter& P) {
        P.setPen(QPen(Ink, 1));
        // The body comes first, since the two lighter areas are painted over it.
        P.setBrush(QColor(0x50, 0x68, 0xB8));
        P.drawRect(QRectF(1.5, 1.5, 13, 13));
        P.setBrush(Qt::white);
        P.drawRect(QRectF(4.5, 1.5, 7, 5));
        P.setBrush(QColor(0xD8, 0xE0, 0xF8));
        P.drawRect(QRectF(3.5, 9.5, 9, 5));
      }),
  };
}
