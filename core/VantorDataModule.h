#pragma once
// TVantorDataModule: the one way to the music library database ("dbe.vdf" in the data
// folder): libraries, their volumes, one track record per catalogued file or CD track, the
// entries of mixes and the album pictures.
//
// Every value reaches SQL as a bound parameter; column names come only from the program's
// fixed field lists; a set of ids is one bound value (a JSON array read with json_each).
// Folders are stored without a trailing "/", and every reader joins folder and file name
// with exactly one "/".

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/LogClassUnit.h"
#include "core/TrackRecord.h"
#include "platform/local_zone.h"

namespace platform {
class Command;
class Connection;
}

class TMP3Object;
class TPathChanges;
class TVantorDataModule;
struct TKZRNodeData;

class TRegVantor;

// Raised by the constructor when the program cannot go on without the library database
// (the message has been shown already); start-up ends the program with exit code 1.
class TVantorDataModuleFatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An add that the caller cancelled through OnQueryCancel; nothing of it is kept.
class TVantorAddCancelled : public std::runtime_error {
 public:
  TVantorAddCancelled() : std::runtime_error("cancelled") {}
};

// One item of the album lists.
struct TDBAlbumItem {
  QString Album;
  QString Artist;
  QString Library;
  QString Volume;
  qint64 VolumeID = 0;
};
// Moved as bytes: a long list grows in place instead of being copied item by item.
Q_DECLARE_TYPEINFO(TDBAlbumItem, Q_RELOCATABLE_TYPE);

// What start-up hands the module besides its owner.
struct TVantorDataModuleStartup {
  QStringList Arguments;  // the command line; QCoreApplication::arguments() when empty
  std::function<void(const QString& Text)> SplashStatus;
  // Lets the user choose a library of the given type ("Select Database Library"), the
  // setting "Last Collection Used" preselected: the collection_id, or -1 when cancelled.
  std::function<qint64(TVantorDataModule* Module, int LibraryType, const QString& Preselected)> ChooseLibrary;
};

class TVantorDataModule : public QObject {
  Q_OBJECT

 public:
  // Connects to the file named by "Recent Database" (creating the data folder's "dbe.vdf"
  // from the shipped script when no such file exists) and upgrades its schema. Throws
  // TVantorDataModuleFatalError when the database cannot be used.
  TVantorDataModule(QObject* Owner, const QString& CDDriveLetter, TRegVantor* Settings,
                    TVantorDataModuleStartup Startup = {});
  // Closes the connection and compacts the file (only after a successful connection).
  ~TVantorDataModule() override;

  static QString DatabaseFileName();  // "dbe.vdf"
  static QString SchemaScriptName();  // "vantor2-library.sql", beside the program
  static QString PictureExportFolderName();  // "vt2_12_pics", in the data folder
  static QString CurrentVersion();    // "1.2mr1"

  platform::Connection& Database() { return *Connection; }

  bool Connect(const QString& FileName);
  void UpgradeTo12();
  void UpgradeTo12mr1();
  void AddListIndexes();

  // ---- State
  int PostTotal = 0;
  int PostedCount = 0;
  int InsertedCount = 0;
  QList<TDBAlbumItem> AlbumItems;
  std::function<void(const QString& Text, int Count)> OnProgress;
  std::function<void()> OnStep;
  // Asked after every file of an add; true cancels the add, which then keeps nothing.
  std::function<bool()> OnQueryCancel;
  QString CurrentFileName;
  // "file: reason" of every file the last add or synchronisation could not read (and so
  // left out); the runs name them in one box when they end.
  QStringList UnreadFiles;
  // What the reads of the files the last add or synchronisation did add met (a tag's broken
  // frames), one text per file; the runs tell them under a heading of their own, so no file
  // added is taken for one left out.
  QStringList AddedWithErrors;
  bool CompactOnExit = false;
  // The open library file cannot be written (said once when it is opened; never compacted).
  bool ReadOnly = false;
  TRegVantor* Settings = nullptr;
  QString CDDriveLetter;
  QString FilterFieldName;
  QString CustomViewFilterFieldName;
  QString FieldQueryFormat;

  // ":", "*", "\", "/", "?", the double quote, "<", ">" and "|" become "_".
  static QString SafeFileName(const QString& Text);

  // ---- Libraries and volumes. Names are cut to 64 characters.
  qint64 AddAudioFileLibrary(const QString& Name);
  qint64 AddAudioCDLibrary(const QString& Name);
  qint64 AddVolume(qint64 LibraryID, const QString& Name, int IconIndex);
  qint64 AddCDVolume(qint64 LibraryID, const QString& Name, int IconIndex, qint64 CDID);
  // Refused with a message when another library has that name; the library itself may
  // take its own name in other letter case. True when renamed.
  bool RenameLibrary(const QString& Name, qint64 LibraryID);
  void RenameVolume(const QString& Name, qint64 VolumeID);
  void SetVolumeIcon(qint64 VolumeID, int IconIndex);
  // Asks first; true when the library or volume was deleted, false when the user declined
  // (or Kind names neither).
  bool DeleteLibraryOrVolume(int Kind, qint64 ID);
  bool DeleteLibrary(qint64 LibraryID);
  bool DeleteVolume(qint64 VolumeID);
  bool DeleteLibraryVolumes(qint64 LibraryID);
  bool LibraryExists(const QString& Name, int LibraryType);
  bool VolumeExists(qint64 LibraryID, const QString& Name);
  qint64 GetLibraryID(const QString& Name);
  qint64 GetVolumeID(qint64 LibraryID, const QString& Name);
  QString GetCollectionName(qint64 LibraryID);
  QString GetVolumeName(qint64 LibraryID, qint64 VolumeID);
  int GetLibraryType(qint64 LibraryID);
  void GetLibraryNamesOfType(int LibraryType, QStringList& Names);
  void GetAllLibraryNames(QStringList& Names);
  void GetAllVolumeNames(QStringList& Names);
  void GetLibraryVolumeNames(qint64 LibraryID, QStringList& Names);
  qint64 SelectLibrary(int LibraryType);

  // ---- Track records
  // Adds the files as one transaction (a savepoint inside a caller's transaction); an
  // error is shown ("DBInsert: ...") and keeps nothing. Files that cannot be read are left
  // out and named in one box at the end. True when a row was added.
  bool AddFilesToVolume(qint64 VolumeID, const QStringList& Files, bool AvoidDuplicates);
  // Adds one row per file (each file read first, its row and mix entries in one savepoint),
  // skipping ExcludedFiles and repeats within Files; a file that cannot be read is noted in
  // UnreadFiles instead. Errors and a cancel reach the caller.
  void InsertFileRecords(const QStringList& Files, qint64 VolumeID, const QStringList* ExcludedFiles = nullptr);
  // The same rows in one transaction, reporting progress as a batch would.
  void AddFilesBatch(const QStringList& Files, qint64 VolumeID,
                     const std::function<void(const QString& Status, int Position)>& Progress = {});
  // Audio CDs: Grid holds the rows of the CDDB result grid (row 0 its header, then one row
  // of 26 texts per track); TrackLengths the tracks' lengths in seconds. The volume and its
  // rows go in together; an error is shown ("DBInsert: ...") and keeps nothing.
  bool AddAudioCD(qint64 LibraryID, const QString& VolumeName, const QList<int>& TrackLengths,
                  const QList<QStringList>& Grid, qint64 CDID);
  // Collects one pending row per track, or one row copied from a list item (its id and
  // mix mark are not copied); PostPendingBatch writes the pending rows in one go.
  void InsertCDTrackRecords(qint64 VolumeID, const QList<QStringList>& Grid, const QList<int>& TrackLengths);
  void CopyNodeToVolume(qint64 VolumeID, const TKZRNodeData& Node);
  void PostPendingBatch();
  // Re-reads FileName into the row ID. A file that cannot be read throws before anything
  // is written. With WithFileInfo also the tag mask, size, picture count, stream values and
  // the file's time stamp, so a changed file is re-read once; only then is the row's mix
  // link replaced from the file's mix tag (a tag-only file leaves it alone).
  void UpdateRecordFromFile(qint64 ID, const QString& FileName, bool WithFileInfo);
  // Sets the rating of the rows IDs; the rows of WrittenIDs (whose files got the rating in
  // their ID3v2 tag) gain the ID3v2 bit in their tag masks. False with Error on failure.
  bool UpdateRating(const QList<qint64>& IDs, int Rating, const QList<qint64>& WrittenIDs, QString* Error = nullptr);
  bool UpdatePath(const QList<qint64>& IDs, const QString& NewPath, QString* Error = nullptr);
  bool UpdateFileName(qint64 ID, const QString& NewFullPath, QString* Error = nullptr);
  void UpdateTrackFileName(const QString& FullPath, qint64 ID);
  void MoveTrackToVolume(qint64 VolumeID, qint64 TrackID);
  bool DeleteTrack(qint64 ID);
  // Files or folders the program moved, renamed or deleted: the rows of such a file (of
  // everything inside such a folder) name the new path, or are deleted with the mix
  // entries no row links any more. All or nothing; errors reach the caller.
  void FollowPathChanges(const TPathChanges& Changes);
  bool DeleteVolumeTracks(qint64 VolumeID);
  void DeleteAlbumTracks(const QString& Album, qint64 VolumeID);
  // FieldName must be a column of the track fields; any other name deletes nothing (false).
  bool DeleteTracksByField(const QString& FieldName, const QString& Value, qint64 VolumeID);
  // Adds a row for FileName from the tags and stream values File holds already (read from
  // that file, or set by a caller that has the tag data); the new row's id.
  qint64 InsertTrackRecord(qint64 VolumeID, const QString& FileName, TMP3Object& File);
  void GetVolumeFileNames(qint64 VolumeID, QStringList& List);
  void GetVolumeFolders(qint64 VolumeID, QStringList& List);

  // ---- Synchronisation
  // Brings the volume in line with the disk: changed files are re-read, missing ones
  // deleted with DeleteMissing (never under an unmounted removable root; emptying the whole
  // volume is asked first), and audio files under Folders that the volume does not list
  // are added in one transaction. A cancel keeps the re-reads done and adds nothing.
  void SynchronizeVolume(qint64 VolumeID, bool DeleteMissing, const QStringList& Folders);
  void SyncPostStep();
  // Progress of a synchronisation: a new maximum, then positions with a text.
  std::function<void(int Max)> OnStartProgress;
  std::function<void(int Index, const QString& Text)> OnProgressIndex;
  // The mount points of the system (the mount table when unset); read once per run.
  std::function<QStringList()> MountPoints;

  // ---- Mixes, album lists and pictures
  // Stores the entries of a mix-tag document and links them to the track; the number of
  // entries stored (0 for a document that does not load).
  int ImportMixTag(qint64 DetailID, const QString& MixTagXML);
  void DeleteTrackMixes(qint64 DetailID);
  void DeleteOrphanMixes();
  // Condition: SQL built by the program from the field lists, with "?" for Values.
  void LoadAlbumList(const QString& Condition = {}, const QVariantList& Values = {});
  void LoadArtistAlbumList(const QString& Condition = {}, const QVariantList& Values = {});
  // Stores the picture FileName, at most 64 pixels on its longer side, as a JPEG; updates
  // the row PicID, or adds a row when none has that id. The row's Pic_ID.
  qint64 SetAlbumPicture(const QString& FileName, const QString& Album, const QString& Artist, qint64 VolumeID,
                         qint64 PicID);
  void DeleteAlbumPicture(const QString& Album, qint64 VolumeID);
  QString GetAlbumPictureLocation(const QString& Album, qint64 VolumeID);
  // The stored picture of PicID as it is stored (a JPEG); empty for -1 or none.
  QByteArray GetAlbumPicture(qint64 PicID);
  QString ExtractAlbumPicture(qint64 PicID, const QString& Folder);

 private:
  void Splash(const QString& Text);
  void RunUpgrade(const QString& Step, const std::function<void()>& Upgrade);
  void ExportOldPictures(const QString& Folder);
  qint64 AddLibrary(const QString& Name, int Type);
  void DeleteWithOrphanMixes(const QString& Sql, qint64 ID);
  void InsertRow(const TTrackValues& Row);
  std::vector<TTrackValues> PendingRows;
  qint64 InsertTrackRow(qint64 VolumeID, const QString& FileName, TMP3Object& File, bool ImportMix);
  // The prepared insert of each add route (its columns never change), kept for the connection.
  std::unique_ptr<platform::Command> InsertCommands[2];
  // The local zone the rows' file times are converted through: read afresh when a run of
  // adds or re-reads starts, never once per row.
  platform::LocalZone Zone;
  void StepAndCheckCancel();
  // Heading, then the first entries of a list of files, one a line.
  static QString FileListText(const QString& Heading, const QStringList& Entries);
  // AddedWithErrors under its heading; empty when there are none.
  QString ReadErrorsText() const;

  QObject* OwnerForm;
  QString PictureExportFolder;  // told to the user once the upgrade that filled it is kept
  TVantorDataModuleStartup Startup;
  TLogClass Log;
  std::unique_ptr<platform::Connection> Connection;
};
