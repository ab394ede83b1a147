#pragma once
// What the folder tree decides while something is dragged over it, apart from the Qt
// events that carry the drag (a real drag cannot be driven headless).

#include <QString>

// Where a drag over the tree comes from and where the mouse is.
struct TFolderTreeDrag {
  QString SourceName;       // object name of the widget the drag started in
  bool FromThisTree;        // the drag carries a folder of this tree
  QString SelectedPath;     // the tree's selected folder
  QString TargetName;       // caption of the folder under the mouse
  QString TargetPath;       // its file-system path; empty for shell items without one
  bool Ctrl;                // Ctrl held: copy instead of move
};

// Whether the tree accepts the drag: files of the explorer's list onto any existing folder,
// a folder of the tree onto an existing folder other than the selected one. Status receives
// the status-panel text (empty when none).
bool AFEShellTreeDragOver(const TFolderTreeDrag& Drag, QString& Status);
// "COPY" with Ctrl held, "MOVE" otherwise: the shell folder operation of a folder drop.
QString FolderDropOperation(bool Ctrl);
// A drag may not start while the right-click menu flag is set; asking clears the flag.
bool AFEShellTreeDragAllowed(bool& MenuFlag);
