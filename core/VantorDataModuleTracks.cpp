// Track records (tblDetail): adding files, re-reading them, updates and deletes.
#include <QFileInfo>
#include <QSet>

#include "core/ListsUnit.h"
#include "core/PathChanges.h"
#include "core/TextHelpers.h"
#include "core/TrackRecord.h"
#include "core/VantorDataModule.h"
#include "platform/command_report.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"

namespace {

// A set of ids as one bound value, read in SQL with json_each.
QString IDArray(const QList<qint64>& IDs) {
  QStringList parts;
  parts.reserve(IDs.size());
  for (const qint64 id : IDs) parts << QString::number(id);
  return u'[' + parts.join(u',') + u']';
}

// The folder a file is stored under: never with a trailing "/", except the root itself.
QString FolderOf(const QFileInfo& Info) { return Info.absolutePath(); }

QString JoinPath(const QString& Folder, const QString& Name) {
  return Folder.endsWith(u'/') ? Folder + Name : Folder + u'/' + Name;
}

}  // namespace

QString TVantorDataModule::FileListText(const QString& Heading, const QStringList& Entries) {
  // A medium full of bad files gives one box of readable length, not a page per file.
  return Heading + QStringLiteral("\r\r") + ListedForMessage(Entries);
}

QString TVantorDataModule::ReadErrorsText() const {
  if (AddedWithErrors.isEmpty()) return {};
  return QStringLiteral("These files were added, but parts of their tags could not be read:\r\r") +
         platform::listedForMessage(AddedWithErrors, platform::CommandReport::Listed, QStringLiteral("\r\r"));
}

void TVantorDataModule::StepAndCheckCancel() {
  if (OnQueryCancel && OnQueryCancel()) throw TVantorAddCancelled();
}

qint64 TVantorDataModule::InsertTrackRow(qint64 VolumeID, const QString& FileName, TMP3Object& File, bool ImportMix) {
  TTrackValues row;
  row.Reserve();
  row.Add("alias_id", VolumeID);
  AppendFileColumns(row, FileName, File, ImportMix ? TTrackRoute::Add : TTrackRoute::Batch, Zone);
  // Each route writes the same columns in the same order every time.
  const int route = ImportMix ? 0 : 1;
  if (!InsertCommands[route])
    InsertCommands[route] = std::make_unique<platform::Command>(Connection->prepare(InsertStatement(row)));
  platform::Command& insert = *InsertCommands[route];
  for (qsizetype i = 0; i < row.Values.size(); ++i) insert.bind(int(i + 1), row.Values[i]);
  insert.execute();
  const qint64 id = Connection->lastInsertId();
  // mixmaster marks only a track whose entries were really stored.
  if (ImportMix && File.HasMixTag() && ImportMixTag(id, File.GetMixTag()) > 0)
    Connection->execute(QStringLiteral("UPDATE tblDetail SET mixmaster = 1 WHERE id = ?"), {id});
  return id;
}

qint64 TVantorDataModule::InsertTrackRecord(qint64 VolumeID, const QString& FileName, TMP3Object& File) {
  // Without a mix tag the row is one INSERT, whole or not at all by itself: no savepoint
  // (two more statements per row) is needed around it.
  if (!File.HasMixTag()) return InsertTrackRow(VolumeID, FileName, File, true);
  platform::Savepoint one(*Connection);
  const qint64 id = InsertTrackRow(VolumeID, FileName, File, true);
  one.release();
  return id;
}

void TVantorDataModule::InsertFileRecords(const QStringList& Files, qint64 VolumeID, const QStringList* ExcludedFiles) {
  TMP3Object file(true, true, false);
  // Linux names: a name in other letter case is another file.
  QSet<QString> skip;
  if (ExcludedFiles) skip = QSet<QString>(ExcludedFiles->begin(), ExcludedFiles->end());
  for (const QString& name : Files) {
    if (OnStep) OnStep();
    if (skip.contains(name)) continue;
    skip.insert(name);
    CurrentFileName = name;
    // The file is read before anything is written; its row and mix entries go in together.
    // A file that cannot be read makes no blank record: the run names it instead, and what
    // else its read met is no matter of the library's.
    QString reason, met;
    {
      platform::CommandReport read;
      reason = LoadForRecord(file, name);
      met = read.text();
      read.drop();
    }
    if (!reason.isEmpty()) {
      UnreadFiles << name + QStringLiteral(": ") + reason;
    } else {
      InsertTrackRecord(VolumeID, name, file);
      ++InsertedCount;
      if (!met.isEmpty()) AddedWithErrors << met;
    }
    StepAndCheckCancel();
  }
}

bool TVantorDataModule::AddFilesToVolume(qint64 VolumeID, const QStringList& Files, bool AvoidDuplicates) {
  if (Files.isEmpty()) return false;
  // What the reads meet (a tag's broken frames, file by file) is told in the add's one
  // message once it is done, after the files not added: no box stops the add midway.
  platform::CommandReport Told;
  InsertedCount = 0;
  UnreadFiles.clear();
  AddedWithErrors.clear();
  Zone = platform::LocalZone();
  try {
    QStringList known;
    if (AvoidDuplicates) GetVolumeFileNames(VolumeID, known);
    // The whole add is one transaction (a savepoint inside a caller's): a failure or a
    // cancel keeps none of its rows.
    platform::Savepoint whole(*Connection);
    if (OnProgress) OnProgress(QStringLiteral("Reading Items"), int(Files.size()));
    InsertFileRecords(Files, VolumeID, &known);
    if (OnProgress) OnProgress(QStringLiteral("Posting Items (This might take a while)"), int(Files.size()));
    whole.release();
  } catch (const TVantorAddCancelled&) {
    InsertedCount = 0;
    return false;
  } catch (const std::exception& e) {
    InsertedCount = 0;
    const auto* db = dynamic_cast<const platform::DatabaseError*>(&e);
    platform::dialogs().MessageDlg(QStringLiteral("DBInsert: ") + (db ? db->message() : QString::fromUtf8(e.what())),
                                   platform::MsgType::Error, platform::MsgButton::OK);
    return false;
  }
  if (OnProgress) OnProgress(QStringLiteral("Commiting database changes. Please wait."), -1);
  QStringList sections;
  if (!UnreadFiles.isEmpty())
    sections << FileListText(QStringLiteral("These files could not be read and were not added:"), UnreadFiles);
  if (!AddedWithErrors.isEmpty()) sections << ReadErrorsText();
  if (!sections.isEmpty())
    Told.setOutcome(sections.join(QStringLiteral("\r\r")),
                    UnreadFiles.isEmpty() ? platform::MsgType::Information : platform::MsgType::Warning);
  return InsertedCount > 0;
}

void TVantorDataModule::AddFilesBatch(const QStringList& Files, qint64 VolumeID,
                                      const std::function<void(const QString& Status, int Position)>& Progress) {
  TMP3Object file(true, true, false);
  Zone = platform::LocalZone();
  UnreadFiles.clear();
  platform::Transaction whole(*Connection);
  for (qsizetype i = 0; i < Files.size(); ++i) {
    if (const QString reason = LoadForRecord(file, Files[i]); !reason.isEmpty())
      UnreadFiles << Files[i] + QStringLiteral(": ") + reason;
    else
      InsertTrackRow(VolumeID, Files[i], file, false);
    if (OnStep) OnStep();
    if (Progress && i % 20 == 0)
      Progress(QStringLiteral("Processing file %1/%2").arg(i + 1).arg(Files.size()), int(i));
  }
  if (Progress) Progress(QStringLiteral("Posting batch. This might take a while."), int(Files.size()));
  whole.commit();
}

void TVantorDataModule::UpdateRecordFromFile(qint64 ID, const QString& FileName, bool WithFileInfo) {
  static const TMediaObject media;
  TMP3Object file(true, true, false);
  file.Clear();
  if (!QFileInfo(FileName).isFile() || !file.LoadFromFile(FileName, true, true, false, true))
    throw platform::DatabaseError(QStringLiteral("Cannot read the file %1").arg(FileName));
  // The audio file itself must be one: its record is not blanked from random bytes. (A file of
  // tags alone, an editor's, may hold no tag at all when every field was cleared.)
  if (WithFileInfo)
    if (const QString reason = UnreadableReason(file, true); !reason.isEmpty())
      throw platform::DatabaseError(QStringLiteral("Cannot read the file %1: %2").arg(FileName, reason));
  TTrackValues row = TagColumnValues(file, media, TTrackRoute::Reread);
  if (WithFileInfo) {
    row.Append(FileInfoColumnValues(file));
    row.Append(StreamColumnValues(file, Zone));
  }
  QStringList sets;
  for (const QLatin1StringView column : row.Columns) sets << column + QStringLiteral(" = ?");
  platform::Savepoint one(*Connection);
  platform::Command update =
      Connection->prepare(QStringLiteral("UPDATE tblDetail SET %1 WHERE id = ?").arg(sets.join(u',')));
  for (qsizetype i = 0; i < row.Values.size(); ++i) update.bind(int(i + 1), row.Values[i]);
  update.bind(int(row.Values.size() + 1), ID);
  if (update.execute() == 0) throw platform::DatabaseError(QStringLiteral("No track record has the id %1").arg(ID));
  // A tag-only file (a record edited without its audio file) need not carry the mix tag the
  // row was linked from: only the audio file itself replaces the row's mix link.
  if (WithFileInfo) {
    if (Connection->scalar(QStringLiteral("SELECT mixmaster FROM tblDetail WHERE id = ?"), {ID}).toInt() == 1) {
      DeleteTrackMixes(ID);
      Connection->execute(QStringLiteral("UPDATE tblDetail SET mixmaster = 0 WHERE id = ?"), {ID});
    }
    if (file.HasMixTag() && ImportMixTag(ID, file.GetMixTag()) > 0)
      Connection->execute(QStringLiteral("UPDATE tblDetail SET mixmaster = 1 WHERE id = ?"), {ID});
  }
  one.release();
}

namespace {

bool FailWith(const platform::DatabaseError& e, QString* Error) {
  if (Error) *Error = e.message();
  return false;
}

}  // namespace

bool TVantorDataModule::UpdateRating(const QList<qint64>& IDs, int Rating, const QList<qint64>& WrittenIDs,
                                     QString* Error) {
  try {
    platform::Savepoint all(*Connection);
    Connection->execute(QStringLiteral("UPDATE tblDetail SET rating = ? WHERE id IN (SELECT value FROM json_each(?))"),
                        {Rating, IDArray(IDs)});
    // The rating lives in the file's ID3v2 tag: a file that got it now has one.
    Connection->execute(QStringLiteral("UPDATE tblDetail SET tags = tags | 2 WHERE tags IN (0, 1, 4, 5) AND "
                                       "id IN (SELECT value FROM json_each(?))"),
                        {IDArray(WrittenIDs)});
    all.release();
    return true;
  } catch (const platform::DatabaseError& e) {
    return FailWith(e, Error);
  }
}

bool TVantorDataModule::UpdatePath(const QList<qint64>& IDs, const QString& NewPath, QString* Error) {
  QString folder = NewPath;
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  try {
    Connection->execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE id IN (SELECT value FROM json_each(?))"),
                        {folder, IDArray(IDs)});
    return true;
  } catch (const platform::DatabaseError& e) {
    return FailWith(e, Error);
  }
}

bool TVantorDataModule::UpdateFileName(qint64 ID, const QString& NewFullPath, QString* Error) {
  try {
    UpdateTrackFileName(NewFullPath, ID);
    return true;
  } catch (const platform::DatabaseError& e) {
    return FailWith(e, Error);
  }
}

void TVantorDataModule::UpdateTrackFileName(const QString& FullPath, qint64 ID) {
  const QFileInfo info(FullPath);
  Connection->execute(QStringLiteral("UPDATE tblDetail SET filename = ?, path = ? WHERE id = ?"),
                      {info.fileName(), FolderOf(info), ID});
}

void TVantorDataModule::MoveTrackToVolume(qint64 VolumeID, qint64 TrackID) {
  Connection->execute(QStringLiteral("UPDATE tblDetail SET alias_id = ? WHERE id = ?"), {VolumeID, TrackID});
}

bool TVantorDataModule::DeleteTrack(qint64 ID) {
  try {
    Connection->execute(QStringLiteral("DELETE FROM tblDetail WHERE id = ?"), {ID});
    return true;
  } catch (const platform::DatabaseError&) {
    return false;
  }
}

void TVantorDataModule::FollowPathChanges(const TPathChanges& Changes) {
  if (Changes.IsEmpty()) return;
  platform::Savepoint all(*Connection);
  // A file's own row, and the rows of everything inside a folder of that name at any
  // depth: "/a" holds the folders from "/a/" up to, not including, "/a0" ("0" follows "/").
  platform::Command moveFile = Connection->prepare(
      QStringLiteral("UPDATE tblDetail SET path = ?, filename = ? WHERE path = ? AND filename = ?"));
  platform::Command moveFolder = Connection->prepare(
      QStringLiteral("UPDATE tblDetail SET path = ? || substr(path, length(?) + 1) "
                     "WHERE path = ? OR (path >= ? AND path < ?)"));
  platform::Command deleteFile =
      Connection->prepare(QStringLiteral("DELETE FROM tblDetail WHERE path = ? AND filename = ?"));
  platform::Command deleteFolder =
      Connection->prepare(QStringLiteral("DELETE FROM tblDetail WHERE path = ? OR (path >= ? AND path < ?)"));
  bool Deleted = false;
  for (const TPathChanges::TChange& Change : Changes.Changes()) {
    const QFileInfo Old(Change.OldPath);
    const QString Inside = Change.OldPath + u'/', Beyond = Change.OldPath + u'0';
    if (Change.NewPath.isEmpty()) {
      deleteFile.bindAll({FolderOf(Old), Old.fileName()}).execute();
      deleteFolder.bindAll({Change.OldPath, Inside, Beyond}).execute();
      Deleted = true;
      continue;
    }
    const QFileInfo New(Change.NewPath);
    moveFile.bindAll({FolderOf(New), New.fileName(), FolderOf(Old), Old.fileName()}).execute();
    moveFolder.bindAll({Change.NewPath, Change.OldPath, Change.OldPath, Inside, Beyond}).execute();
  }
  if (Deleted) DeleteOrphanMixes();
  all.release();
}

bool TVantorDataModule::DeleteVolumeTracks(qint64 VolumeID) {
  DeleteWithOrphanMixes(QStringLiteral("DELETE FROM tblDetail WHERE alias_id = ?"), VolumeID);
  return true;
}

void TVantorDataModule::DeleteAlbumTracks(const QString& Album, qint64 VolumeID) {
  Connection->execute(QStringLiteral("DELETE FROM tblDetail WHERE album = ? AND alias_id = ?"), {Album, VolumeID});
}

bool TVantorDataModule::DeleteTracksByField(const QString& FieldName, const QString& Value, qint64 VolumeID) {
  static const TViewFields fields;
  const std::optional<QString> column = fields.GetKnownColumnName(FieldName);
  if (!column || column->isEmpty()) return false;
  Connection->execute(QStringLiteral("DELETE FROM tblDetail WHERE %1 = ? AND alias_id = ?").arg(*column),
                      {Value, VolumeID});
  return true;
}

void TVantorDataModule::GetVolumeFileNames(qint64 VolumeID, QStringList& List) {
  platform::RowSet rows =
      Connection->query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE alias_id = ?"), {VolumeID});
  while (rows.next()) List << JoinPath(rows.text(0), rows.text(1));
}

void TVantorDataModule::GetVolumeFolders(qint64 VolumeID, QStringList& List) {
  QSet<QString> known(List.begin(), List.end());
  platform::RowSet rows =
      Connection->query(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE alias_id = ? ORDER BY path"), {VolumeID});
  while (rows.next()) {
    const QString folder = rows.text(0);
    if (!known.contains(folder)) {
      known.insert(folder);
      List << folder;
    }
  }
}
