/*
 * Sends web addresses and local paths to the desktop by separate checks; ShellOpenRefusal makes
 * the same checks as ShellOpen to word the reason, so the two must change together.
 */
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
  // Before the executable test: folders normally carry the execute permission and would be refused
  // by it.
  if (info.isDir()) return true;
  return !info.isExecutable() && info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0;
}

}  // namespace

QString ShellOpenRefusal(const QString& Path) {
  if (isWebAddress(Path)) {
    if (!QUrl(Path, QUrl::StrictMode).isValid()) return QStringLiteral("It is no valid web address.");
    return {};
  }
  const QFileInfo info(Path);
  // Tested apart from isSafeLocalEntry, which is also false for a missing file and would give the
  // wrong reason.
  if (Path.isEmpty() || !info.exists()) return QStringLiteral("The file is not there.");
  if (!isSafeLocalEntry(info)) return QStringLiteral("It would start a program, which is never done from here.");
  return {};
}

bool ShellOpen(const QString& Path) {
  if (isWebAddress(Path)) {
    const QUrl url(Path, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
  }
  const QFileInfo info(Path);
  if (Path.isEmpty() || !isSafeLocalEntry(info)) return false;
  // Made absolute, as a relative path would give a URL without its folder.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
