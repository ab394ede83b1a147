#pragma once
// The glyph of the field panels' save toggles: Count images of 16 pixels side by side, a
// small diskette, the first up and the others held down.

#include <QPixmap>

QPixmap SaveControlGlyph(int Count);
