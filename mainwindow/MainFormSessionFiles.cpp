#include "mainwindow/MainFormSessionFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/xdg_folders.h"

QString SessionTemporaryFolder() { return platform::defaultTemporaryFolder(); }

bool IsSessionFileName(const QString& Name) { return Name.size() > 1 && Name.startsWith(u'~'); }

int DeleteSessionFiles(const QString& Folder) {
  if (Folder.isEmpty()) return 0;
  const QDir dir(Folder);
  int deleted = 0;
  const QFileInfoList entries =
      dir.entryInfoList(QStringList{QStringLiteral("~*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (!IsSessionFileName(entry.fileName())) continue;
    // A link is a file of its own here: removing it never reaches what it points to.
    if (!entry.isSymLink() && !entry.isFile()) continue;
    if (QFile::remove(entry.filePath())) ++deleted;
  }
  return deleted;
}
