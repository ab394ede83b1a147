#pragma once
// The backup: into "<destination>/Vantor2 Backup" go the eight settings branches that exist
// (each exported by the settings layer itself, Preferences without its machine-specific
// entries; a branch not made yet is nothing to lose and is no failure),
// a consistent copy of the standard and the active library database, the "*.xml" files
// of the four template folders and the index "index.vrf" naming each copy's origin.
//
// Every database copy is taken with SQLite's online backup into a temporary sibling,
// checked and flushed before it is renamed into place, so an older copy is only ever
// replaced by a whole one. A step that fails is logged and listed in Failures and the
// others go on; "All done." is claimed only when the list stays empty.

#include "library/BackupRestoreCommon.h"

class TBackupRun : public TBackupRestoreRun {
 public:
  // True when everything was copied.
  bool Run(const QString& Destination);

 private:
  bool CreateFolder(const QString& Folder);
  void ExportSettings(const QString& RegistryFolder);
  QString CopyDatabase(const QString& Source, const QString& Folder, const QStringList& Tables);
};
