/*
 * Draws a parent's background beneath a control, and offers the shade functions of
 * tags/ColorShades.h for QColor by converting to TRGBColor and back.
 */
#include "controls/KZRFlatUnit.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "tags/ColorShades.h"

namespace {

TRGBColor toRgb(const QColor& c) {
  return {c.red(), c.green(), c.blue()};
}

// Alpha is not carried through TRGBColor, so the resulting colour is opaque.
QColor toColor(TRGBColor c) {
  return QColor(c.Red, c.Green, c.Blue);
}

}  // namespace

void DrawParentBackground(QWidget* control, QPainter& painter) {
  QWidget* parent = control ? control->parentWidget() : nullptr;
  if (!parent) return;
  // Both rectangles are in the parent's coordinates; a part of the control outside the parent is
  // cut off.
  const QRegion area = QRegion(control->geometry()) & QRegion(parent->rect());
  if (area.isEmpty()) return;
  painter.save();
  // Only the parent's own background: its children (this control among them) are left out.
  parent->render(&painter, area.boundingRect().topLeft() - control->pos(), area,
                 QWidget::DrawWindowBackground);
  painter.restore();
}

QColor LightenColor(const QColor& color, int percent) {
  // The TRGBColor argument selects the other overload, so this is no recursion.
  return toColor(LightenColor(toRgb(color), percent));
}

QColor DarkenColor(const QColor& color, int amount) {
  return toColor(DarkenColor(toRgb(color), amount));
}

QColor GrayColor(const QColor& color, int percent) {
  return toColor(GrayColor(toRgb(color), percent));
}
