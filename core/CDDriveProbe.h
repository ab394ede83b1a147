#pragma once
// The system's optical drives, as device paths ("/dev/sr0", "/dev/sr1", ...), sorted.

#include <QString>
#include <QStringList>

// `deviceFolder` is the folder holding the device nodes; tests point it elsewhere.
QStringList ProbeOpticalDrives(const QString& deviceFolder = QStringLiteral("/dev"));
