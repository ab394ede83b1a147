#pragma once
// Thumbnails of pictures for lists and album views.

#include <QImage>

// Source when Size is at least its width and its height; otherwise Source scaled smoothly
// so that its longer side is Size and the other side keeps the proportion (rounded, and at
// least one pixel). A null Source or a Size below 1 gives a null picture.
QImage ScaleGraphicToBitmap(const QImage& Source, int Size);
