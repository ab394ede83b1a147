#pragma once
// The plug-in's pictures.

#include <QPixmap>

// "ID_GLOBE": the badge of the plug-in's preferences window.
QPixmap GlobePicture();
