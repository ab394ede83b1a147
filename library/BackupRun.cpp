/*
 * Writes a backup folder in a fixed order: folders, settings, the two databases, template files
 * and last the index that maps origins to copies. Run drives the steps and, once the folders
 * exist, carries on past a failed one, since each step records its own failure through Fail or
 * LogCopied. Databases and templates are first copied under a partial name and then renamed by
 * PutInPlace, while settings files and the index go through WriteOwnFile. What files could not
 * keep is gathered in NotKept and CopiesLack without making the run a failure.
 */
#include "library/BackupRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/NotKeptText.h"
#include "core/RegVantor.h"
#include "library/BackupIndexFile.h"
#include "platform/database.h"
#include "platform/fileops.h"
#include "platform/registry.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"

namespace {

// The temporary sibling a copy is made in: a hidden name no backup file has, removed first by
// the next backup when one was left.
QString PartialName(const QString& Target) {
  // For "D:/b/DB/dbe.vdf" this gives "D:/b/DB/.dbe.vdf.partial". Staying in the same folder keeps
  // both names on one file system, which the later rename needs.
  const QFileInfo Info(Target);
  return Info.path() + QStringLiteral("/.") + Info.fileName() + QStringLiteral(".partial");
}

}  // namespace

bool TBackupRun::CreateFolder(const QString& Folder) {
  // mkpath also succeeds for a folder that already exists, so backing up again into the same place
  // passes here.
  if (!QDir().mkpath(Folder)) {
    Fail(QStringLiteral("  Failed to create dir \"%1\"").arg(Folder));
    return false;
  }
  Log(QStringLiteral("  Created dir \"%1\"").arg(Folder));
  return true;
}

void TBackupRun::ExportSettings(const QString& RegistryFolder) {
  Log(QStringLiteral("Registry"));
  const platform::Registry registry(platform::RegRoot::CurrentUser);
  for (const TBackupBranch& b : BackupBranches()) {
    const QString key = QStringLiteral("Software\\Quorvel Design\\") + b.Branch;
    const QString full = platform::registryRootName(platform::RegRoot::CurrentUser) + u'\\' + key;
    if (!registry.keyExists(key)) {
      // Settings nobody has made yet (the renderer's, before it first ran) are nothing to
      // lose; a file left by an older backup in this folder must not bring back stale ones.
      QFile::remove(RegistryFolder + b.FileName);
      Log(QStringLiteral("  Nothing to export for \"%1\": no settings yet").arg(b.Branch));
      continue;
    }
    // This reason stands when the export returns no bytes; the filter or the writer replaces it
    // when one of them fails.
    QString why = QStringLiteral("the branch cannot be read");
    const QByteArray text = registry.exportBranch(key);
    std::optional<QByteArray> filtered;
    // The filter can succeed with empty bytes, when the whole branch was left out. The optional
    // then still holds a value, so an empty file is written and counted as exported.
    if (!text.isEmpty()) filtered = FilterSettingsText(text, full, false, &why);
    if (filtered && WriteOwnFile(RegistryFolder + b.FileName, *filtered, &why))
      Log(QStringLiteral("  Exported \"%1\"").arg(b.Branch));
    else
      Fail(QStringLiteral("Error: \"%1\" was not exported: %2").arg(b.Branch, why));
  }
  Log(QStringLiteral("  Cleaned up preferences"));
}

bool TBackupRun::WriteOwnFile(const QString& Target, const QByteArray& Bytes, QString* Why) {
  platform::SaveNotes Notes;
  if (!platform::safeWriteFile(Target, Bytes, Why, &Notes)) return false;
  // Notes about lost attributes do not turn the write into a failure; they are logged and kept for
  // the run's message.
  if (const QString Told = platform::savedFileNotesText(Target, Notes); !Told.isEmpty()) {
    NotKept << Told;
    Log(QStringLiteral("  ") + Told);
  }
  return true;
}

bool TBackupRun::PutInPlace(const QString& Temporary, const QString& Target, QString* Why) {
  // On POSIX systems rename replaces an existing target in one step, so a reader finds either the
  // old copy or the new one. When it fails the temporary is removed and the old copy stays. Why is
  // written without a test and must not be null.
  if (std::rename(QFile::encodeName(Temporary).constData(), QFile::encodeName(Target).constData()) != 0) {
    QFile::remove(Temporary);
    *Why = QStringLiteral("the copy cannot take its name");
    return false;
  }
  // A rename changes the folder's entries and not the file's contents, so it is the folder that is
  // synced.
  platform::syncParentFolder(Target);
  return true;
}

// Returns the path of the copy for the index, or an empty string on failure. Each failure, a
// failed rename included, is raised as a DatabaseError so that one place logs it.
QString TBackupRun::CopyDatabase(const QString& Source, const QString& Folder, const QStringList& Tables) {
  const QString target = Folder + QFileInfo(Source).fileName();
  const QString temporary = PartialName(target);
  QString why;
  try {
    // An unset setting arrives as an empty path, which must be caught here because the target
    // would then be the bare folder.
    if (Source.isEmpty() || !QFileInfo(Source).isFile())
      throw platform::DatabaseError(QStringLiteral("there is no such file"));
    // Clears what an interrupted run may have left, so the database copy starts without an old
    // file.
    QFile::remove(temporary);
    QStringList lost;
    platform::Connection::copyDatabase(Source, temporary, Tables, &lost);
    if (!PutInPlace(temporary, target, &why)) throw platform::DatabaseError(why);
    LogCopied(Source, target, true);
    NoteLacks(target, lost);
    return target;
  } catch (const platform::DatabaseError& e) {
    why = e.message();
  }
  LogCopied(Source, target, false, why);
  return QString();
}

bool TBackupRun::CopyFileLogged(const QString& Source, const QString& Target) {
  const QString Temporary = PartialName(Target);
  QFile::remove(Temporary);
  QString Why;
  QStringList Lost;
  // The file a template's name leads to, copied as it is; a link's own copy would lead
  // nowhere from the backup.
  const QString File = QFileInfo(Source).canonicalFilePath();
  // canonicalFilePath is empty for a missing file and for a link whose target is gone.
  bool Ok = !File.isEmpty();
  if (!Ok) Why = QStringLiteral("the file does not exist");
  // Each step runs only if the one before it succeeded, so Why holds the reason of the step that
  // failed.
  Ok = Ok && platform::fileops::copy(File, Temporary, &Why, &Lost) && PutInPlace(Temporary, Target, &Why);
  LogCopied(Source, Target, Ok, Why);
  if (Ok) NoteLacks(Target, Lost);
  return Ok;
}

bool TBackupRun::Run(const QString& Destination) {
  // The lists are emptied first so that one object can run again without reporting the previous
  // run's failures.
  Failures.clear();
  NotKept.clear();
  CopiesLack.clear();
  ClearLog();
  Log(QStringLiteral("Locating installed software"));
  Log(QStringLiteral("  Located installed program: ") + QCoreApplication::applicationDirPath());

  Log(QStringLiteral("Initiated - Creating directories"));
  const QString root = TRegVantor::AddTrailingBackslash(Destination) + BackupRootName() + u'/';
  // The blank test comes first because the root would otherwise become a relative path and the
  // backup would land in the current directory. CreateFolder logs its own failure, so just the
  // blank destination is reported here.
  if (Destination.trimmed().isEmpty() || !CreateFolder(root)) {
    if (Destination.trimmed().isEmpty()) Fail(QStringLiteral("Error: no destination directory is given"));
    return false;
  }
  // The old index goes before anything is replaced, so a run that stops early leaves no index
  // describing a mixture of old and new copies.
  QFile::remove(root + BackupIndexName());
  const QString registryFolder = root + QStringLiteral("Registry/");
  const QString dbFolder = root + QStringLiteral("DB/");
  bool folders = CreateFolder(registryFolder) && CreateFolder(dbFolder);
  // CreateFolder stands to the left of the && so that each template folder is tried, and its
  // failure logged, even after an earlier one failed.
  for (const TBackupTemplateFolder& t : BackupTemplateFolders())
    folders = CreateFolder(root + QStringLiteral("Templates/") + t.Section + u'/') && folders;
  if (!folders) return false;

  TBackupIndexFile index;
  ExportSettings(registryFolder);

  Log(QStringLiteral("Copying Databases"));
  const QString library = ReadBackupSetting(QStringLiteral("Preferences\\Paths"), QStringLiteral("Recent Database"));
  const QString libraryCopy = CopyDatabase(library, dbFolder, LibraryDatabaseTables());
  // A database that could not be copied gets no index entry, and the run goes on to the next step.
  if (!libraryCopy.isEmpty()) index.Write(QStringLiteral("DB"), QStringLiteral("ActiveDB"), libraryCopy);
  const QString standardCopy =
      CopyDatabase(BackupDataFolder() + StandardDatabaseBackupName(), dbFolder, StandardDatabaseTables());
  if (!standardCopy.isEmpty()) index.Write(QStringLiteral("DB"), QStringLiteral("VT2DB"), standardCopy);

  for (const TBackupTemplateFolder& t : BackupTemplateFolders()) {
    Log(t.BackupHeading);
    const QString source = ReadBackupSetting(t.Key, t.Value);
    if (source.isEmpty()) {
      Log(QStringLiteral("  No folder is set"));
      continue;
    }
    const QString copyFolder = root + QStringLiteral("Templates/") + t.Section + u'/';
    // Only files directly in the folder are taken, sorted by name; sub-folders are not searched.
    const QFileInfoList files = QDir(source).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
      const QString copy = copyFolder + file.fileName();
      // The original path is the entry's key and the copy its value, written only once the copy is
      // in place.
      if (CopyFileLogged(file.absoluteFilePath(), copy)) index.Write(t.Section, file.absoluteFilePath(), copy);
    }
  }

  QString why;
  // Written after the copies so that it lists just those that succeeded, and also when some steps
  // failed, so that the rest can still be found.
  if (!WriteOwnFile(root + BackupIndexName(), index.ToText(), &why))
    Fail(QStringLiteral("Error: the index file was not written: ") + why);
  if (!CopiesLack.isEmpty()) NotKept << NotKeptParagraph(TPutKind::Copied, CopiesLack);
  Log(QString());
  Log(QString());
  if (Failures.isEmpty()) {
    Log(QStringLiteral("All done."));
    return true;
  }
  Log(QStringLiteral("The backup is incomplete. %1 step(s) failed:").arg(Failures.size()));
  for (const QString& f : Failures) Log(QStringLiteral("  ") + f);
  return false;
}
