// Volume synchronisation: the volume's rows against the files on disk.
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/KZRFolderScan.h"
#include "core/RegVantor.h"
#include "core/RemovableRoots.h"
#include "core/TrackRecord.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "tags/DateClass.h"
#include "tags/LibraryHelpers.h"

namespace {

// Brings a volume's track rows into line with the files on disk. The rows are first copied into
// memory and checked one by one against their files, which re-reads changed files and fills the
// set of known paths. Rows of vanished files are then deleted if the caller asked for it, and the
// given folders are scanned for files outside that set, which are inserted last. The check must
// come before the scan, because the scan would otherwise take stored files for new ones. A cancel
// during the check or the scan skips the passes after it.
struct TSyncRow {
  qint64 ID;
  qint64 Stamp;
  QString FullName;
};

void NotifyProgress(const std::function<void(int, const QString&)>& Progress, int Index, const QString& Text) {
  if (Progress) Progress(Index, Text);
}

}  // namespace

// Runs through OnStep, which InsertFileRecords calls before it reads each file, so with
// PostedCount starting at 0 five new files report 1 to 5.
void TVantorDataModule::SyncPostStep() {
  ++PostedCount;
  NotifyProgress(OnProgressIndex, PostedCount, QStringLiteral("Posting new files to the Database"));
}

// Deletes and inserts commit in separate transactions, so a failed insert does not bring deleted
// rows back. With no Folders, only the existing rows are checked.
void TVantorDataModule::SynchronizeVolume(qint64 VolumeID, bool DeleteMissing, const QStringList& Folders) {
  OnStep = nullptr;
  // Both the re-reads and the inserts pass Zone on when they build a row's columns, so it is set
  // before either.
  Zone = platform::LocalZone();
  const auto cancelled = [this] { return OnQueryCancel && OnQueryCancel(); };
  const TRemovableRoots removable(Settings->GetRemovableDrives(), MountPoints ? MountPoints() : ReadMountPoints());

  std::vector<TSyncRow> rows;
  {
    // cleanPath gives stored names the form the scan's names get below: path "/" and file "a.mp3"
    // join to "//a.mp3" and become "/a.mp3". Without it, known would miss such a file.
    platform::RowSet r = Connection->query(
        QStringLiteral("SELECT id, file_timestamp, path, filename FROM tblDetail WHERE alias_id = ?"), {VolumeID});
    while (r.next()) rows.push_back({r.integer(0), r.integer(1), QDir::cleanPath(r.text(2) + u'/' + r.text(3))});
  }
  if (OnStartProgress) OnStartProgress(int(rows.size()));

  QSet<QString> known;
  QList<qint64> missing;
  QStringList unread;  // "file: reason" of every record that could not be re-read
  UnreadFiles.clear();
  AddedWithErrors.clear();
  bool stopped = false;
  for (int i = 0; i < int(rows.size()); ++i) {
    NotifyProgress(OnProgressIndex, i, QString());
    const TSyncRow& row = rows[size_t(i)];
    // An unmounted medium says nothing about its files: they stay known and untouched.
    if (removable.IsUnmounted(row.FullName)) {
      known.insert(row.FullName);
      continue;
    }
    const QFileInfo info(row.FullName);
    const bool exists = info.isFile();
    // A vanished file whose row is kept still counts as known; one due for deletion does not.
    if (!DeleteMissing || exists) known.insert(row.FullName);
    // Any difference counts, so a file replaced by an older copy is re-read too.
    if (exists && DosDateTime(info.lastModified()) != row.Stamp) {
      try {
        // A failed re-read rolls back to its own savepoint and leaves the old row; the loop goes
        // on with the next file.
        UpdateRecordFromFile(row.ID, row.FullName, true);
      } catch (const platform::DatabaseError& e) {
        Log.Log(QStringLiteral("Sync"), QStringLiteral("Re-read failed - ") + e.message());
        unread << row.FullName + QStringLiteral(": ") + e.message();
      }
    }
    if (!exists && DeleteMissing) missing << row.ID;
    if (cancelled()) {
      stopped = true;
      break;
    }
  }

  // Every file of the volume gone at once is more likely a medium not mounted than a
  // volume deleted: the user decides.
  const bool wholeVolume = !missing.isEmpty() && missing.size() == qsizetype(rows.size());
  // With 3 rows, 3 missing files bring up the question, while 2 are removed without asking.
  if (!stopped && !missing.isEmpty() &&
      (!wholeVolume ||
       platform::dialogs().MessageDlg(
           QStringLiteral("None of the %1 of this volume can be found.\r\rRemove all their records?")
               .arg(CountText(missing.size(), QStringLiteral("file"))),
           platform::MsgType::Confirmation, platform::MsgButton::Yes | platform::MsgButton::No) ==
           platform::MsgButton::Yes)) {
    platform::Transaction t(*Connection);
    for (const qint64 id : missing) DeleteTrack(id);
    // One sweep after the loop serves all the deleted tracks, within the same transaction.
    DeleteOrphanMixes();
    t.commit();
  }

  QStringList newFiles;
  // Overlapping folders, such as "/m" and "/m/a", yield the same file twice; this keeps the first.
  QSet<QString> collected;
  for (int f = 0; !stopped && f < Folders.size(); ++f) {
    TKZRFolderScan scan;
    scan.Cancelled = cancelled;
    const TKZRScanResult found = scan.Scan(Folders[f], true);
    if (found.Cancelled) {
      stopped = true;
      break;
    }
    if (OnStartProgress) OnStartProgress(int(found.Files.size()));
    const QString text = QStringLiteral("Processing directory %1 of %2").arg(f + 1).arg(Folders.size());
    for (int j = 0; j < found.Files.size(); ++j) {
      NotifyProgress(OnProgressIndex, j, text);
      // A large folder keeps the program answering (and cancellable) while it is compared.
      if (j % 128 == 0 && cancelled()) {
        stopped = true;
        break;
      }
      const QString name = QDir::cleanPath(found.Files[j]);
      if (known.contains(name) || collected.contains(name)) continue;
      collected.insert(name);
      newFiles << name;
    }
  }

  if (!stopped && !newFiles.isEmpty()) {
    PostTotal = int(newFiles.size());
    PostedCount = 0;
    OnStep = [this] { SyncPostStep(); };
    if (OnStartProgress) OnStartProgress(PostTotal);
    try {
      platform::Transaction t(*Connection);
      InsertFileRecords(newFiles, VolumeID);
      t.commit();
    } catch (const TVantorAddCancelled&) {
      // UnreadFiles is kept, since those files were not added either way.
      AddedWithErrors.clear();  // rolled back: none of them was added
    } catch (const std::exception& e) {
      AddedWithErrors.clear();
      const auto* db = dynamic_cast<const platform::DatabaseError*>(&e);
      platform::dialogs().MessageDlg(
          QStringLiteral("An error occurred while adding the new files\rThe transaction will be rolled back\r\r"
                         "Active file: ") +
              CurrentFileName + QStringLiteral("\r\rError: ") + (db ? db->message() : QString::fromUtf8(e.what())),
          platform::MsgType::Error, platform::MsgButton::OK);
    }
  }
  // Later adds also call OnStep and would otherwise report their files as sync progress.
  OnStep = nullptr;
  // One box for every file the run could not read, changed and new alike; the rest of the
  // run went on without them.
  QStringList sections;
  if (!unread.isEmpty())
    sections << FileListText(
        QStringLiteral("The records of %1 could not be updated from the files:")
            .arg(CountText(unread.size(), QStringLiteral("changed file"))),
        unread);
  if (!UnreadFiles.isEmpty())
    sections << FileListText(QStringLiteral("These new files could not be read and were not added:"), UnreadFiles);
  if (!AddedWithErrors.isEmpty()) sections << ReadErrorsText();
  if (!sections.isEmpty())
    platform::dialogs().MessageDlg(sections.join(QStringLiteral("\r\r")),
                                   unread.isEmpty() && UnreadFiles.isEmpty() ? platform::MsgType::Information
                                                                             : platform::MsgType::Error,
                                   platform::MsgButton::OK);
  Connection->execute(QStringLiteral("UPDATE tblAliases SET sync_timestamp = ? WHERE alias_id = ?"),
                      {TDateClass::GetTodayInt(), VolumeID});
}
