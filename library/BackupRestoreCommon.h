#pragma once
// What backup and restore share: the settings branches they carry, the template folders,
// the tables that make a database file the program's own, and the filter that keeps
// machine-specific settings and clear-text passwords out of the settings files.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct TBackupBranch {
  QString FileName;  // in the backup's Registry folder
  QString Branch;    // under "Software\Quorvel Design"
};
// The eight branches in the order they are written and merged.
const QList<TBackupBranch>& BackupBranches();

struct TBackupTemplateFolder {
  QString Section;         // of the index, and the sub-folder of Templates
  QString Key;             // settings key under "Software\Quorvel Design\Vantor2"
  QString Value;           // the value naming the folder
  QString BackupHeading;   // logged before the backup copies the folder
  QString RestoreHeading;  // logged before the restore copies it back
};
const QList<TBackupTemplateFolder>& BackupTemplateFolders();

QString BackupRootName();            // "Vantor2 Backup"
QString BackupIndexName();           // "index.vrf"
QString StandardDatabaseBackupName();  // "vantor2.db"
QString LibraryDatabaseBackupName();   // "dbe.vdf"
QStringList StandardDatabaseTables();  // tables every standard database has
QStringList LibraryDatabaseTables();   // tables every library database has

// A text value under "Software\Quorvel Design\Vantor2\<Key>"; a missing key or value, or
// one that is no text, reads as empty.
QString ReadBackupSetting(const QString& Key, const QString& Value);
// The data folder with a trailing "/", empty when it is not set.
QString BackupDataFolder();

// The export text of a settings branch made fit to travel: the keys Preferences\Cache and
// Preferences\Paths (with all below them), the values "Filename Changer Last Path",
// "CDAudioDrive" and "Window Options" of Preferences and "Template Path" of Wizards\FN2T
// are left out, and so is a "Proxy PWD" that is not sealed. The result is printed from the
// key `printFrom` (a full path with the root's name).
//
// With `restoring`, the text comes from a backup folder, which anybody may have edited:
// it may only create keys and set values under the Vantor2 and Oquin branches; a
// deletion or any other key makes the whole text refused (nullopt, *error says why).
std::optional<QByteArray> FilterSettingsText(const QByteArray& text, const QString& printFrom, bool restoring,
                                             QString* error);

// A run's progress lines and its failures; a failure is logged and remembered.
class TBackupRestoreRun {
 public:
  std::function<void(const QString& Line)> OnLog;
  std::function<void()> OnClearLog;
  QStringList Failures;

 protected:
  void Log(const QString& Line);
  void ClearLog();
  void Fail(const QString& Line);
  void LogCopied(const QString& source, const QString& target, bool ok, const QString& why = QString());
  // What the copy `Target` lacks of its file (each "name (reason)"), logged and kept in
  // CopiesLack, which the run's one message names in one paragraph.
  void NoteLacks(const QString& Target, const QStringList& Lost);

  QStringList CopiesLack;
};
