#pragma once
// The removable media of the setting "Removable Drives" (mount roots separated by commas),
// matched against the system's mount table once per load or synchronisation: a file under
// a listed root that is not mounted now is neither available nor known to be missing, and
// nothing on it is touched.

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The mount points of the system's mount table (/proc/self/mounts).
QStringList ReadMountPoints();

class TRemovableRoots {
 public:
  // MountPoints: the mount table's mount points (ReadMountPoints when not injected).
  TRemovableRoots(const QString& RemovableDrives, const QStringList& MountPoints);
  // True when Path lies under a listed root that is not mounted.
  bool IsUnmounted(const QString& Path) const;

 private:
  QStringList unmounted_;  // cleaned roots, each with a trailing "/"
};
