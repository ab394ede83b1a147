#pragma once
// Reads a whole file for comparisons in tests. A file that cannot be opened reads as
// "<missing>", so it never compares equal to an empty file.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray readFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
