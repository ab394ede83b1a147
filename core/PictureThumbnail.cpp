/*
 * Shrinks pictures to a given longer side and does not enlarge them.
 */
#include "core/PictureThumbnail.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds size * side / longerSide in floating point: 400 by 300 at size 100 gives 75, while 1000
// by 3 gives 0.3, raised to 1.
int proportional(int size, int side, int longerSide) {
  return std::max(1, int(std::lround(double(size) * double(side) / double(longerSide))));
}

}  // namespace

QImage ScaleGraphicToBitmap(const QImage& Source, int Size) {
  if (Source.isNull() || Size < 1) return QImage();
  const int width = Source.width();
  const int height = Source.height();
  if (Size >= width && Size >= height) return Source;
  const QSize target = width > height ? QSize(Size, proportional(Size, height, width))
                                      : QSize(proportional(Size, width, height), Size);
  return Source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
