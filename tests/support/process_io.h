#pragma once
// What this process has read, as the system counts it: for tests that check how much a
// reader takes from its files.

#include <QFile>

// One counter of /proc/self/io ("rchar:", "syscr:", ...); -1 when unknown.
inline qint64 processIOCounter(const char* name) {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(qsizetype(qstrlen(name))).trimmed().toLongLong();
  return -1;
}

// The bytes this process has read so far (rchar); -1 when unknown.
inline qint64 bytesReadByThisProcess() { return processIOCounter("rchar:"); }

// The calls of the read family (read, pread, readv, ...) this process has made so far
// (syscr); -1 when unknown.
inline qint64 readCallsByThisProcess() { return processIOCounter("syscr:"); }
