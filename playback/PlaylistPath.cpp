#include "playback/PlaylistPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// No "." or ".." step, no doubled or trailing slash: the path is its clean form already
// (most are, and a long playlist's are looked at one by one when it is read).
bool CleanAlready(QStringView Path) {
  if (Path.startsWith(u'.') || (Path.size() > 1 && Path.endsWith(u'/'))) return false;
  for (qsizetype i = 0; i + 1 < Path.size(); ++i)
    if (Path[i] == u'/' && (Path[i + 1] == u'/' || Path[i + 1] == u'.')) return false;
  return true;
}

}  // namespace

QString CleanPlaylistPath(const QString& Path) {
  if (Path.isEmpty() || CleanAlready(Path)) return Path;
  QString clean = QDir::cleanPath(Path);
  // Above the root is the root, as the file system sees it; cleanPath keeps such steps.
  while (clean.startsWith(QLatin1String("/../"))) clean.remove(0, 3);
  if (clean == QLatin1String("/..")) clean = QStringLiteral("/");
  if (clean == Path || QFileInfo::exists(clean)) return clean;
  // The path as written may reach a file its cleaned form does not: the file system follows
  // a link to a folder before a ".." goes up from it. Then the folder the path names on the
  // disk (realpath of the folder part as written) is kept, with the file's own name.
  if (!QFileInfo::exists(Path)) return clean;
  const qsizetype slash = Path.lastIndexOf(u'/');
  if (slash <= 0) return clean;
  const QString folder = QFileInfo(Path.left(slash)).canonicalFilePath();
  return folder.isEmpty() ? clean : folder + Path.mid(slash);
}
