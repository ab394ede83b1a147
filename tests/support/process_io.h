#pragma once
// What this process has read, as the system counts it: for tests that check how much a
// reader takes from its files.

#include <QFile>

// The bytes this process has read so far (rchar of /proc/self/io); -1 when unknown.
inline qint64 bytesReadByThisProcess() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}
