#include "explorer/FolderTreeDrag.h"

#include <QDir>
#include <QFileInfo>

bool AFEShellTreeDragOver(const TFolderTreeDrag& Drag, QString& Status) {
  Status.clear();
  // Files of the explorer's list and folders of this tree go only into an existing folder;
  // over anything else the drop cursor would promise what no drop does.
  if (Drag.TargetPath.isEmpty() || !QFileInfo(Drag.TargetPath).isDir()) return false;
  if (Drag.SourceName == QStringLiteral("MP3ExplorerListView")) return true;
  if (!Drag.FromThisTree) return false;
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
