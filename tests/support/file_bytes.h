#pragma once
// Reads and writes whole files in tests. A file that cannot be opened reads as
// "<missing>", so it never compares equal to an empty file.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

inline QByteArray readFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes `data` as the whole file, creating its folders.
inline void writeFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(data);
}

// Size bytes of noise, the same for the same seed, with no 0xFF among them: no audio
// frame can start in them, whatever name the file carries.
inline QByteArray noiseBytes(int size, quint32 seed = 52) {
  QByteArray bytes(size, '\0');
  quint32 state = seed;
  for (char& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = char((state >> 24) % 255);
  }
  return bytes;
}
