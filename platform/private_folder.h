#pragma once
// Folders of the program's own that only the user may enter (temporary files, notes of running
// saves, held disc images, the settings folder).

#include <QString>

namespace platform {

// Makes `path` (and its missing parents) when it does not exist yet; the folder itself is made
// with mode 0700 by its own creation. A folder that already exists keeps its mode, and a link
// there is left alone: the program changes the mode only of folders it made, so a link to a
// shared folder never turns that folder private. True when `path` is a folder afterwards.
bool makePrivateFolder(const QString& path);

}  // namespace platform
