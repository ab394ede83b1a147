#pragma once
// The restore from a "Vantor2 Backup" folder, or from the folder the backup was made in
// (which holds it). Everything is checked before anything changes, and the user is asked
// only once the checks have passed: the index must read, every settings file may only set the program's own
// (Vantor2 and Oquin) settings, both database copies are copied beside their targets and
// must pass SQLite's integrity check with their tables present, and every template copy
// must be readable. Only then are the connections closed (OnDisconnect), the databases
// renamed into place (a stale journal beside them removed; a failed second rename puts
// the first file back), the settings merged and the templates written.
//
// Copies are always taken from the backup folder itself (its DB and Templates folders,
// under the file names the index gives), so a backup folder that was moved restores,
// and an edited index cannot make the restore read files elsewhere.

#include <QSet>
#include <functional>
#include <vector>

#include "library/BackupRestoreCommon.h"

class TRestoreRun : public TBackupRestoreRun {
 public:
  enum class TResult {
    Cancelled,  // the index was not found, or the user said No: nothing was touched
    Refused,    // a check failed: nothing was changed and the connections are open
    Restored,   // the connections are closed and files were changed; Failures lists what went wrong
  };

  // Closes both database connections; the program must end after a Restored run.
  std::function<void()> OnDisconnect;
  // Called after all checks, right before the first change; an exception it raises
  // refuses the restore (lets tests inject a failure at the last moment).
  std::function<void()> BeforeChange;

  TResult Run(const QString& RestoreFolder);
  // The restored library database; empty when none was restored.
  QString RestoredLibrary;
  // What files restored over existing ones could not keep of them (their attributes), one
  // paragraph a file, then one naming what the restored databases could not be given of their
  // copies in the backup; logged as well: the run's one report names them.
  QStringList NotKept;

 private:
  struct TPreparedDatabase {
    QString Copy, Temporary, Target;
    QStringList Lost;  // what the copy could not be given of the backup's file
  };
  struct TPreparedFile {
    QString Copy, Target;
    QByteArray Bytes;
  };
  struct TPreparedSettings {
    QString FileName;
    std::optional<QByteArray> Text;  // nullopt: the file is missing
  };

  bool PrepareDatabase(const QString& Copy, const QString& DataFolder, const QStringList& Tables,
                       std::vector<TPreparedDatabase>& Into);
  bool ReplaceDatabases(std::vector<TPreparedDatabase>& Databases);
  void DiscardTemporaries(const std::vector<TPreparedDatabase>& Databases);
};
