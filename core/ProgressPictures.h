#pragma once
// The small pictures of the progress window, one per activity, drawn by the program
// itself so that no picture file has to be shipped.

#include <QPixmap>
#include <QString>

// The picture for a resource name such as "IDI_PRG_READFILES"; a null pixmap for an
// unknown or empty name.
QPixmap ProgressPicture(const QString& name);
