#pragma once
// The permission bits of a file (as in 0600), or ~0u when it cannot be read.

#include <QFile>
#include <QString>
#include <sys/stat.h>

inline unsigned modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return ~0u;
  return unsigned(st.st_mode & 07777);
}
