#pragma once
// The size text the program shows for a file.

#include <QString>

// "%f Mb": megabytes with two decimals and the locale's decimal separator.
QString BytesToMegabytesText(quint64 Bytes);
