#include "core/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

bool isWebAddress(const QString& path) {
  return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool isSafeLocalEntry(const QFileInfo& info) {
  if (!info.exists()) return false;
  if (info.isDir()) return true;
  return !info.isExecutable() && info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0;
}

}  // namespace

bool ShellOpen(const QString& Path) {
  if (isWebAddress(Path)) {
    const QUrl url(Path, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
  }
  const QFileInfo info(Path);
  if (Path.isEmpty() || !isSafeLocalEntry(info)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
