#include "explorer/FolderTreeDrag.h"

#include <QDir>
#include <QFileInfo>

bool AFEShellTreeDragOver(const TFolderTreeDrag& Drag, QString& Status) {
  Status.clear();
  if (Drag.SourceName == QStringLiteral("MP3ExplorerListView")) return true;
  if (!Drag.FromThisTree || Drag.TargetPath.isEmpty() || !QFileInfo(Drag.TargetPath).isDir()) return false;
  if (QDir::cleanPath(Drag.TargetPath) == QDir::cleanPath(Drag.SelectedPath)) return false;
  Status = QStringLiteral("%1 \"%2\" to \"%3\"")
               .arg(Drag.Ctrl ? QStringLiteral("Copy") : QStringLiteral("Move"), Drag.TargetName, Drag.SelectedPath);
  return true;
}

QString FolderDropOperation(bool Ctrl) { return Ctrl ? QStringLiteral("COPY") : QStringLiteral("MOVE"); }

bool AFEShellTreeDragAllowed(bool& MenuFlag) {
  const bool Allowed = !MenuFlag;
  MenuFlag = false;
  return Allowed;
}
