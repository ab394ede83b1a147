#pragma once
// Painting helpers shared by the flat, owner-drawn controls: the parent's background under
// a control, and lighter, darker and grey shades of a colour.

#include <QColor>

class QPainter;
class QWidget;

// Paints the parent's background where `control` lies, so that a transparent control
// shows what is behind it. Does nothing for a control without a parent.
void DrawParentBackground(QWidget* control, QPainter& painter);

// Each channel c becomes c + round((255 - c) * Percent / 100); Percent is capped at 100.
QColor LightenColor(const QColor& color, int percent);

// Red and blue lose Amount, green Amount - 2; each channel stays within 0..255.
QColor DarkenColor(const QColor& color, int amount);

// A grey at the channels' integer mean plus Percent (capped at 100), never above 240.
QColor GrayColor(const QColor& color, int percent);
