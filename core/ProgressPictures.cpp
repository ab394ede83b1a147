/*
 * Draws a 32 by 32 picture for a given name: a coloured rounded tile with a white line drawing on
 * it. A table maps the name to colour and glyph, ProgressPicture paints the tile, and drawGlyph
 * adds the lines with the same painter. Nothing is cached, so each call paints anew, and a QPixmap
 * needs the GUI application to exist first.
 */
#include "core/ProgressPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

enum class Glyph { Folder, Globe, Disc, Cross, Table, List, Star, Arrows, Sheet };

struct PictureInfo {
  const char* name;
  QRgb colour;
  Glyph glyph;
};

// The names must match those in the progress window's table exactly, or that kind shows no
// picture. Some names share a glyph and differ by colour alone, such as the two discs. Colours are
// written as alpha, red, green, blue, with ff as opaque.
constexpr PictureInfo kPictures[] = {
    {"IDI_PRG_READFILES", 0xffd9a400, Glyph::Folder},  {"IDI_PRG_INTERNET", 0xff2f7fd0, Glyph::Globe},
    {"IDI_PRG_DISCACTIVITY", 0xff5a6b7c, Glyph::Disc}, {"IDI_PRG_DELETE", 0xffc0392b, Glyph::Cross},
    {"IDI_PRG_DB_OPERATION", 0xff3a8f5c, Glyph::Table}, {"IDI_PRG_PLM_OPERATION", 0xff8e44ad, Glyph::List},
    {"IDI_PRG_CD_GRAB", 0xff7f8c8d, Glyph::Disc},      {"IDI_PRG_CACHE", 0xff16a085, Glyph::Sheet},
    {"IDI_PRG_REPORT", 0xff34495e, Glyph::Sheet},      {"IDI_PRG_RATING", 0xffe67e22, Glyph::Star},
    {"IDI_PRG_SWITCH", 0xff2980b9, Glyph::Arrows},     {"IDI_PRG_SYNC_TAGS", 0xff27ae60, Glyph::Arrows},
};

// Coordinates are pixels of the 32 by 32 tile. The pen is set here because the caller has switched
// it off for the tile.
void drawGlyph(QPainter& p, Glyph glyph) {
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case Glyph::Folder:
      p.drawRect(QRectF(7, 11, 18, 12));
      p.drawLine(QPointF(7, 11), QPointF(12, 8));
      break;
    case Glyph::Globe:
      p.drawEllipse(QRectF(7, 7, 18, 18));
      p.drawEllipse(QRectF(12, 7, 8, 18));
      p.drawLine(QPointF(7, 16), QPointF(25, 16));
      break;
    case Glyph::Disc:
      p.drawEllipse(QRectF(6, 6, 20, 20));
      p.drawEllipse(QRectF(13, 13, 6, 6));
      break;
    case Glyph::Cross:
      p.drawLine(QPointF(9, 9), QPointF(23, 23));
      p.drawLine(QPointF(23, 9), QPointF(9, 23));
      break;
    case Glyph::Table:
      p.drawEllipse(QRectF(8, 6, 16, 6));
      p.drawLine(QPointF(8, 9), QPointF(8, 23));
      p.drawLine(QPointF(24, 9), QPointF(24, 23));
      // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: from 180
      // degrees on through another 180 is the lower half, which joins the side lines at y 23.
      p.drawArc(QRectF(8, 20, 16, 6), 180 * 16, 180 * 16);
      break;
    case Glyph::List:
      // Gives three lines, at y 10, 16 and 22.
      for (int y = 10; y <= 22; y += 6) p.drawLine(QPointF(9, y), QPointF(23, y));
      break;
    case Glyph::Star: {
      QPainterPath star;
      star.moveTo(16, 6);
      star.lineTo(19, 13);
      star.lineTo(26, 13);
      star.lineTo(20, 18);
      star.lineTo(22, 26);
      star.lineTo(16, 21);
      star.lineTo(10, 26);
      star.lineTo(12, 18);
      star.lineTo(6, 13);
      star.lineTo(13, 13);
      star.closeSubpath();
      p.drawPath(star);
      break;
    }
    case Glyph::Arrows:
      p.drawLine(QPointF(8, 12), QPointF(24, 12));
      p.drawLine(QPointF(24, 12), QPointF(20, 8));
      p.drawLine(QPointF(24, 20), QPointF(8, 20));
      p.drawLine(QPointF(8, 20), QPointF(12, 24));
      break;
    case Glyph::Sheet:
      p.drawRect(QRectF(9, 6, 14, 20));
      p.drawLine(QPointF(12, 12), QPointF(20, 12));
      p.drawLine(QPointF(12, 17), QPointF(20, 17));
      break;
  }
}

}  // namespace

QPixmap ProgressPicture(const QString& name) {
  for (const auto& info : kPictures) {
    if (name != QLatin1String(info.name)) continue;
    QPixmap pixmap(32, 32);
    // A new pixmap's contents are undefined; without this the corners outside the rounded tile
    // could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(info.colour));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    drawGlyph(p, info.glyph);
    return pixmap;
  }
  return {};
}
