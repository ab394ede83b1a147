/*
 * Restores a backup folder in two phases. Run first reads and checks the settings, the database
 * copies and the templates into lists of prepared items, writing nothing but temporary database
 * copies. After the user's Yes and BeforeChange it has the connections closed, renames the
 * databases into place, merges the settings, writes the templates and last records the path of the
 * restored library. Exits before OnDisconnect return Cancelled or Refused; those after it return
 * Restored, even when the databases could not be replaced, because the connections are gone by
 * then.
 */
#include "library/RestoreRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/NotKeptText.h"
#include "core/RegVantor.h"
#include "library/BackupIndexFile.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/link_chain.h"
#include "platform/whole_file.h"
#include "platform/registry.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"

namespace {

const QString kQuestion = QStringLiteral(
    "Would you really like to restore your settings and files?\r\rA restore operation is non-undoable and might "
    "overwrite\rexisting files and your settings.");
const QString kNoIndex = QStringLiteral(
    "Error. The Index File was not found\r\rVantor2 could not restore any data.\r\rThe Index File is created "
    "everytime when\ryou do a backup, and placed in the backup\rdirectories root folder, and is named index.vrf.");

// The plain file name of a path named in the index; empty unless it is an ordinary name.
QString plainName(const QString& path) {
  // Backslashes become slashes first, so a path written on Windows is cut as well:
  // "C:\Backup\DB\Music.db" gives "Music.db". A path that ends in a slash has no file name, and
  // ".." starts with a dot, so both give an empty name.
  const QString name = QFileInfo(QString(path).replace(u'\\', u'/')).fileName();
  return name.isEmpty() || name.startsWith(u'.') ? QString() : name;
}

// On POSIX systems std::rename replaces an existing target in one step, while QFile::rename
// refuses when the target exists.
bool renameFile(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The aside name lies in the target's own folder, so setting a file aside and putting it back are
// plain renames within one folder.
QString asideName(const QString& target) { return target + QStringLiteral(".before-restore"); }

// The bytes of a backup's index or settings file: only a regular file (or a link to one) of
// at most a settings file's size is read, never a pipe that would keep the restore waiting
// or a device that never ends.
std::optional<QByteArray> readBackupFile(const QString& name, QString* why) {
  // A failed read returns nullopt and always fills why, which must not be null.
  platform::WholeFile file = platform::readWholeFile(name, platform::kMaxSettingsFileSize);
  if (file.ok()) return std::move(file.bytes);
  *why = file.result == platform::WholeFile::Result::TooLarge
             ? QStringLiteral("it is larger than %1 MB").arg(platform::kMaxSettingsFileSize / (1024 * 1024))
             : file.error;
  return std::nullopt;
}

}  // namespace

// Copies one backup database to a hidden file beside its target and adds it to Into only when the
// copy succeeded. DataFolder must end with a separator, since the file name is appended as text. A
// target "/data/Music.db" is prepared as "/data/.Music.db.restoring"; being in the same folder, it
// can later take the target's name by a rename.
bool TRestoreRun::PrepareDatabase(const QString& Copy, const QString& DataFolder, const QStringList& Tables,
                                  std::vector<TPreparedDatabase>& Into) {
  // A database kept elsewhere behind a link is restored where the link leads; the link stays.
  const platform::LinkEnd end = platform::followLinks(DataFolder + QFileInfo(Copy).fileName());
  if (!end.ok()) {
    Fail(QStringLiteral("Error: the copy \"%1\" cannot be restored: %2").arg(Copy, end.error));
    return false;
  }
  const QFileInfo target(end.path);
  TPreparedDatabase db{Copy, target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".restoring"),
                       end.path, {}};
  try {
    // A temporary left by an earlier run is cleared away first; when there is none, the failed
    // removal does not matter.
    QFile::remove(db.Temporary);
    platform::Connection::copyDatabase(Copy, db.Temporary, Tables, &db.Lost);
  } catch (const platform::DatabaseError& e) {
    Fail(QStringLiteral("Error: the copy \"%1\" cannot be restored: %2").arg(Copy, e.message()));
    return false;
  }
  Into.push_back(db);
  return true;
}

void TRestoreRun::DiscardTemporaries(const std::vector<TPreparedDatabase>& Databases) {
  for (const TPreparedDatabase& db : Databases) QFile::remove(db.Temporary);
}

// Puts all prepared databases in place or none: each old file is renamed aside, the new one takes
// its name, and the first failure undoes the databases already done. The connections must be
// closed before this runs.
bool TRestoreRun::ReplaceDatabases(std::vector<TPreparedDatabase>& Databases) {
  // Each target is first set aside, so that a later failure can put every file back.
  std::vector<std::pair<QString, bool>> done;  // target, whether an old file was set aside
  // Goes back from the newest replacement to the oldest. The new file is removed and the old one
  // gets its name back; a target that did not exist before is left absent.
  const auto undo = [&] {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      QFile::remove(it->first);
      if (it->second) renameFile(asideName(it->first), it->first);
    }
  };
  for (const TPreparedDatabase& db : Databases) {
    const bool existed = QFileInfo::exists(db.Target);
    // An aside file from an earlier run must go first, or a failure now could be mistaken for one
    // with an old file to put back.
    QFile::remove(asideName(db.Target));
    if (existed && !renameFile(db.Target, asideName(db.Target))) {
      LogCopied(db.Copy, db.Target, false, QStringLiteral("the old file cannot be replaced"));
      undo();
      return false;
    }
    // A journal left by the old file would be played into the new one when it is opened.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(db.Target + QLatin1String(suffix));
    if (!renameFile(db.Temporary, db.Target)) {
      // This database is not in done yet, so undo would miss it; its old file is put back here.
      if (existed) renameFile(asideName(db.Target), db.Target);
      LogCopied(db.Copy, db.Target, false, QStringLiteral("the new file cannot take its name"));
      undo();
      return false;
    }
    // Listed only after both renames succeeded, because undo removes the target of every entry.
    done.emplace_back(db.Target, existed);
  }
  // The old files are deleted only now, when no later rename can fail and need them.
  for (const auto& [target, existed] : done) {
    if (existed) QFile::remove(asideName(target));
    platform::syncParentFolder(target);
  }
  // Success is logged after the whole set is in place, since an earlier line could be made untrue
  // by undo.
  for (const TPreparedDatabase& db : Databases) {
    LogCopied(db.Copy, db.Target, true);
    NoteLacks(db.Target, db.Lost);
  }
  if (!CopiesLack.isEmpty()) NotKept << NotKeptParagraph(TPutKind::Copied, CopiesLack);
  return true;
}

TRestoreRun::TResult TRestoreRun::Run(const QString& RestoreFolder) {
  // Results of an earlier run are cleared, so the same object can run again.
  Failures.clear();
  RestoredLibrary.clear();
  NotKept.clear();
  CopiesLack.clear();
  ClearLog();
  Log(QStringLiteral("Restore Started"));
  QString root = TRegVantor::AddTrailingBackslash(RestoreFolder);
  // The folder the user chose for the backup holds the backup's own folder; either will do.
  if (!RestoreFolder.isEmpty() && !QFileInfo::exists(root + BackupIndexName()) &&
      QFileInfo::exists(root + BackupRootName() + u'/' + BackupIndexName()))
    root += BackupRootName() + u'/';
  const QString indexName = root + BackupIndexName();
  // An empty folder is turned away whatever the file test says, as the index would then be looked
  // for without any chosen folder.
  if (RestoreFolder.isEmpty() || !QFileInfo::exists(indexName)) {
    platform::dialogs().MessageDlg(kNoIndex, platform::MsgType::Error, platform::MsgButton::OK);
    return TResult::Cancelled;
  }
  std::optional<TBackupIndexFile> index;
  QString why;
  // When the file was read but Parse gave nothing, why is still empty and the message below ends
  // without a reason.
  if (const auto text = readBackupFile(indexName, &why)) index = TBackupIndexFile::Parse(*text);
  if (!index) {
    Fail(QStringLiteral("Error: the index file \"%1\" cannot be read%2").arg(indexName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    return TResult::Refused;
  }
  const QString dataFolder = BackupDataFolder();
  if (dataFolder.isEmpty()) {
    Fail(QStringLiteral("Error: the data folder is not set"));
    return TResult::Refused;
  }

  Log(QStringLiteral("Checking the backup"));
  // From here a failed check clears this flag and the checks go on, so one run can report several
  // failures. The flag is acted on only after the last check.
  bool checked = true;
  std::vector<TPreparedSettings> settings;
  const QString registryFolder = root + QStringLiteral("Registry/");
  const QString quorvel = platform::registryRootName(platform::RegRoot::CurrentUser) +
                          QStringLiteral("\\Software\\Quorvel Design");
  for (const TBackupBranch& b : BackupBranches()) {
    const QString fileName = registryFolder + b.FileName;
    // A missing settings file is no failure: it is kept as nullopt and only logged when the
    // settings are merged.
    if (!QFileInfo::exists(fileName)) {
      settings.push_back({fileName, std::nullopt});
      continue;
    }
    QString why;
    std::optional<QByteArray> text = readBackupFile(fileName, &why);
    // The filtered text replaces what was read, and it is this text that is merged later. A
    // refusal gives no text and leaves its reason in why.
    if (text) text = FilterSettingsText(*text, quorvel, true, &why);
    if (!text) {
      Fail(QStringLiteral("Error: the settings file \"%1\" is refused: %2").arg(fileName, why));
      checked = false;
    }
    settings.push_back({fileName, text});
  }

  std::vector<TPreparedDatabase> databases;
  const QString dbFolder = root + QStringLiteral("DB/");
  const QString standardName =
      plainName(index->Read(QStringLiteral("DB"), QStringLiteral("VT2DB"), StandardDatabaseBackupName()));
  const QString libraryName =
      plainName(index->Read(QStringLiteral("DB"), QStringLiteral("ActiveDB"), LibraryDatabaseBackupName()));
  // A database that the backup does not hold is skipped without a failure.
  if (!standardName.isEmpty() && QFileInfo::exists(dbFolder + standardName)) {
    if (standardName != StandardDatabaseBackupName()) {
      Fail(QStringLiteral("Error: the standard database copy must be named %1").arg(StandardDatabaseBackupName()));
      checked = false;
    } else {
      // PrepareDatabase stands before checked in the expression, so it runs and reports its own
      // failures even when an earlier check has failed.
      checked = PrepareDatabase(dbFolder + standardName, dataFolder, StandardDatabaseTables(), databases) && checked;
    }
  }
  if (!libraryName.isEmpty() && QFileInfo::exists(dbFolder + libraryName)) {
    // With equal names both copies would get the same temporary file and the same target, and the
    // second would replace the first.
    if (libraryName == StandardDatabaseBackupName()) {
      Fail(QStringLiteral("Error: the library database copy has the standard database's name"));
      checked = false;
    } else if (PrepareDatabase(dbFolder + libraryName, dataFolder, LibraryDatabaseTables(), databases)) {
      RestoredLibrary = dataFolder + libraryName;  // by the name the settings know, a link or not
    } else {
      checked = false;
    }
  }

  // Each entry points into the list that BackupTemplateFolders gives, so that list must stay in
  // place until the templates are written.
  std::vector<std::pair<const TBackupTemplateFolder*, std::vector<TPreparedFile>>> templates;
  for (const TBackupTemplateFolder& t : BackupTemplateFolders()) {
    std::vector<TPreparedFile> files;
    const TBackupIndexFile::TEntries entries = index->Entries(t.Section);
    const QString folder = TRegVantor::AddTrailingBackslash(ReadBackupSetting(t.Key, t.Value));
    // Without a folder the target would be a bare file name, taken relative to the working folder.
    // A section without entries needs no folder.
    if (!entries.isEmpty() && folder.isEmpty()) {
      Fail(QStringLiteral("Error: no folder is set for the %1 templates").arg(t.Section));
      checked = false;
    }
    for (const auto& entry : entries) {
      const QString name = plainName(entry.second);
      QFile copy(root + QStringLiteral("Templates/") + t.Section + u'/' + name);
      if (name.isEmpty() || !copy.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("Error: the template copy \"%1\" cannot be read").arg(copy.fileName()));
        checked = false;
        continue;
      }
      // The contents are held in memory from here on, so writing the templates no longer depends
      // on reading the backup.
      files.push_back({copy.fileName(), folder + name, copy.readAll()});
    }
    templates.emplace_back(&t, std::move(files));
  }

  // The question comes once the backup is known to be whole, so a Yes is never wasted.
  if (checked && platform::dialogs().MessageDlg(kQuestion, platform::MsgType::Confirmation,
                                                platform::MsgButton::Yes | platform::MsgButton::No) !=
                     platform::MsgButton::Yes) {
    // RestoredLibrary was already set while the copies were prepared, so a No must clear it along
    // with the temporaries.
    DiscardTemporaries(databases);
    RestoredLibrary.clear();
    Log(QStringLiteral("Nothing was restored."));
    return TResult::Cancelled;
  }
  // Runs only after a Yes. A std::exception from it clears checked, and the block below then ends
  // the run as Refused.
  if (checked && BeforeChange) {
    try {
      BeforeChange();
    } catch (const std::exception& e) {
      Fail(QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what()));
      checked = false;
    }
  }
  if (!checked) {
    DiscardTemporaries(databases);
    RestoredLibrary.clear();
    Log(QStringLiteral("Nothing was restored."));
    return TResult::Refused;
  }

  Log(QStringLiteral("Disconnecting Databases"));
  // The connections must close before the renames: on POSIX systems an open file follows its old
  // contents to the aside name, and the program would go on using those.
  if (OnDisconnect) OnDisconnect();
  Log(QStringLiteral(" -General DB"));
  Log(QStringLiteral(" -DBE DB"));

  Log(QStringLiteral("Restoring Databases"));
  // The old databases are back in place, but the connections are closed, so the result is Restored
  // and the caller knows the program must end. Settings and templates are left alone.
  if (!ReplaceDatabases(databases)) {
    DiscardTemporaries(databases);
    RestoredLibrary.clear();
    Log(QStringLiteral("Nothing was restored."));
    return TResult::Restored;
  }

  Log(QStringLiteral("Restoring Registry Settings"));
  platform::Registry registry(platform::RegRoot::CurrentUser);
  // A failed merge is noted and the loop goes on, as the databases are already replaced and there
  // is no way back. An empty text has nothing to merge and counts as merged.
  for (const TPreparedSettings& s : settings) {
    if (!s.Text)
      Log(QStringLiteral("  Didnt found file: %1").arg(s.FileName));
    else if (s.Text->isEmpty() || registry.merge(*s.Text, platform::RegMerge::Overwrite))
      Log(QStringLiteral("  Merged file: %1").arg(s.FileName));
    else
      Fail(QStringLiteral("  Failed to merge file: %1 (%2)").arg(s.FileName, registry.errorString()));
  }

  Log(QStringLiteral("Restoring Templates"));
  for (const auto& [t, files] : templates) {
    Log(t->RestoreHeading);
    for (const TPreparedFile& f : files) {
      QString why;
      platform::SaveNotes notes;
      LogCopied(f.Copy, f.Target, platform::safeWriteFile(f.Target, f.Bytes, &why, &notes), why);
      if (const QString told = platform::savedFileNotesText(f.Target, notes); !told.isEmpty()) {
        NotKept << told;
        Log(QStringLiteral("  ") + told);
      }
    }
  }

  // This comes after the merge, which overwrites and might bring a value of the same name from the
  // backup. When no library was restored the setting is left as it is.
  if (!RestoredLibrary.isEmpty()) {
    if (registry.setValue(TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Paths"),
                          QStringLiteral("Recent Database"), platform::RegValue::string(RestoredLibrary)))
      Log(QStringLiteral("Activating DB:   ") + RestoredLibrary);
    else
      Fail(QStringLiteral("Error: the restored library could not be made the active one: ") + registry.errorString());
  }
  return TResult::Restored;
}
