#pragma once
// Turns a name taken from outside text (a web address, a page) into one safe file-name
// component: path separators and control characters become "_", the names "", "." and
// ".." become "_", and the name is cut to 255 bytes of UTF-8, keeping its extension.

#include <QString>

// What a file system allows for one name, in bytes of UTF-8.
inline constexpr qsizetype MaxNameBytes = 255;

QString SafeFileComponent(const QString& Name);
