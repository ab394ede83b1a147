#include "platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace platform {

bool makePrivateFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QString clean = QDir::cleanPath(path);
  const QByteArray name = QFile::encodeName(clean);
  struct stat status {};
  if (::stat(name.constData(), &status) == 0) return S_ISDIR(status.st_mode);
  // The parents are ordinary folders; only the last one is the private one.
  const QString parent = QFileInfo(clean).path();
  if (!QDir().mkpath(parent)) return false;
  if (::mkdir(name.constData(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace platform
