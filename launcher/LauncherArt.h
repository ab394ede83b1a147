#pragma once
// The launcher's pictures: the product banner across the top of its window and the
// window's image list (0 package set-up, 1 installer, 2 folder, 3 readme, 4 backup).

#include <QList>
#include <QPixmap>

QPixmap LauncherBanner(int Width, int Height);
QList<QPixmap> LauncherImages();
