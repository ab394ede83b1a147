#pragma once
// The backup: into "<destination>/Vantor2 Backup" go the eight settings branches that exist
// (each exported by the settings layer itself, Preferences without its machine-specific
// entries; a branch not made yet is nothing to lose and is no failure),
// a consistent copy of the standard and the active library database, the "*.xml" files
// of the four template folders and the index "index.vrf" naming each copy's origin.
//
// Every copy is made into a temporary sibling (a database with SQLite's online backup),
// checked and flushed before it is renamed into place, so an older copy is only ever
// replaced by a whole one. A copy is the file as it is: private while it is made, then given
// the file's mode, owner where it may be given, ACL and extended attributes, as a copied file
// gets them (platform/copied_attributes.h). A step that fails is logged and listed in Failures
// and the others go on; "All done." is claimed only when the list stays empty.

#include "library/BackupRestoreCommon.h"

class TBackupRun : public TBackupRestoreRun {
 public:
  // True when everything was copied.
  bool Run(const QString& Destination);
  // What the backup's files could not keep, one paragraph each, logged as well: the settings
  // files and the index written over an older backup's (what they could not keep of those),
  // then one paragraph naming what the copies lack of their files. The run's one message
  // names them.
  QStringList NotKept;

 private:
  bool CreateFolder(const QString& Folder);
  void ExportSettings(const QString& RegistryFolder);
  // Writes a file of the backup's own (a settings file, the index) over an older one; false,
  // with the reason in `why`, when it cannot.
  bool WriteOwnFile(const QString& Target, const QByteArray& Bytes, QString* Why);
  QString CopyDatabase(const QString& Source, const QString& Folder, const QStringList& Tables);
  // Copies a template file over an older copy, logging it; false (and the failure remembered)
  // when it cannot be done.
  bool CopyFileLogged(const QString& Source, const QString& Target);
  // Puts a finished copy at `Temporary` in its place; false, with the reason, when it cannot.
  static bool PutInPlace(const QString& Temporary, const QString& Target, QString* Why);
};
