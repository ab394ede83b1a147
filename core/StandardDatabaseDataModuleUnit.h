#pragma once
// TStandardDatabaseDataModule: owns the standard database ("vantor2.db" in the data
// folder) and what the program keeps beside the music library: the playlists (held in
// memory while the program runs; a change writes the entries it touched when it is made),
// the folder shortcuts, the capitalizer's replacement words and the value lists of the tag
// editors. It also owns the settings store and decides which optical drive is the CD-audio
// drive.
//
// A playlist's entries are rows of the playlist store (PlaylistEntryStore.h), so a change
// of one entry writes one row however long the playlist is. A write of many rows (a long
// playlist sorted, a library volume added) goes to a thread of its own (TPlaylistRowWriter),
// which writes the writes in the order they were made; whatever reads the file through this
// module (Database(), an exit, another write of a playlist's row) comes after them. The
// Contents and Titles texts of tblPlaylists hold the same entries, written with them (a long
// playlist's a moment later, on a thread of their own), for an older build that reads only
// them; texts such a build wrote are taken in at the next start.
//
// Every value reaches SQL as a bound parameter; table names come only from the module's
// own fixed lists.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/LogClassUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"

namespace platform {
class Command;
class Connection;
class Mixer;
class SoundOutput;
}  // namespace platform

class IExportPlaylistDialog;
class IMainForm;
class ISelectableList;
class QAction;
class QThread;
class TCapitalizerObject;
class TFMODClass;
class TIntegerList;
class TPathChanges;
class TPlaylistEntryStore;
class TPlaylistRowWriter;
class TPlaylistTextWriter;
class TRegVantor;

// Raised by the constructor when the program cannot go on without the database (the
// message has been shown already); start-up ends the program with exit code 1.
class TStandardDatabaseFatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What start-up hands the module besides its owner.
struct TStandardDatabaseStartup {
  QStringList Arguments;  // the command line; QCoreApplication::arguments() when empty
  // Shows a text in the splash window's status line; nothing when unset.
  std::function<void(const QString& Text)> SplashStatus;
  // Lists the system's optical drives (device paths); the system probe when unset.
  std::function<QStringList()> ProbeCDDrives;
  // Lets the user pick the CD-audio drive among several ("Select CD-Audio drive"); an
  // empty result keeps the setting empty. Unset: the first drive, as the dialog preselects.
  std::function<std::optional<QString>(const QStringList& Drives)> ChooseCDDrive;
  // Where the player's samples go; SDL's audio output when unset.
  std::function<std::unique_ptr<platform::SoundOutput>()> SoundOutput;
  // The system mixer behind the volume (nullptr from it: none); the default card's when unset.
  std::function<std::unique_ptr<platform::Mixer>()> OpenMixer;
  // Called on the playlists' row writer's thread after each statement of a batch, inside the
  // batch's transaction, with the batch's number and the statements still to run
  // (TPlaylistRowWriter::StepWritten); a test stops the writer there. Nothing when unset.
  std::function<void(quint64 Batch, size_t Left)> PlaylistRowStepWritten;
  // Called on the window's thread when it starts to wait for the rows handed to that writer
  // (TPlaylistRowWriter::Awaited); a test lets the writer it stopped go there.
  std::function<void()> PlaylistRowsAwaited;
};

// The 26 value lists: kind (as in the operation names) and table.
#define VANTOR_VALUE_LISTS(X)                     \
  X(Album, "tblAlbums")                           \
  X(AlbumSortName, "tblAlbumSortNames")           \
  X(Artist, "tblArtists")                         \
  X(ArtistSortName, "tblArtistSortNames")         \
  X(Band, "tblBands")                             \
  X(Comment, "tblComments")                       \
  X(Composer, "tblComposers")                     \
  X(Conductor, "tblConductors")                   \
  X(Copyright, "tblCopyrights")                   \
  X(Description, "tblDescriptions")               \
  X(EncodedBy, "tblEncodedBy")                    \
  X(FeaturedArtist, "tblFeaturedArtists")         \
  X(Lyricist, "tblLyricists")                     \
  X(Mood, "tblMoods")                             \
  X(Preference, "tblPreferences")                 \
  X(Produced, "tblProduced")                      \
  X(Publisher, "tblPublishers")                   \
  X(Remix, "tblRemixes")                          \
  X(SetSubtitle, "tblSetSubtitles")               \
  X(Situation, "tblSituations")                   \
  X(SoftwareSettings, "tblSoftwareSettings")      \
  X(Studio, "tblStudios")                         \
  X(Subtitle, "tblSubtitles")                     \
  X(Tempo, "tblTempos")                           \
  X(Title, "tblTitles")                           \
  X(TitleSortName, "tblTitleSortNames")

class TStandardDatabaseDataModule : public QObject {
  Q_OBJECT

 public:
  // Connects to the standard database (creating it from the shipped script on a first
  // start), empties the playlists when started with CLR_PLS, upgrades the schema and
  // loads the playlists. Throws TStandardDatabaseFatalError when the database cannot be
  // used; nothing of the module is usable then.
  explicit TStandardDatabaseDataModule(QObject* Owner, TStandardDatabaseStartup Startup = {});
  ~TStandardDatabaseDataModule() override;

  static QString DatabaseFileName();  // "vantor2.db"
  static QString SchemaScriptName();  // "vantor2-standard.sql", beside the program
  static QString ProgramFolder();     // the executable's folder, with a trailing "/"

  TRegVantor* RegVantor = nullptr;  // the settings store, owned
  // The database file (or its folder) cannot be written: found and reported at start-up;
  // the module goes on reading, and saving the playlists says they are not saved.
  bool ReadOnly = false;
  // The module's connection, once the playlists' rows handed to their writer are written
  // (waited for under the wait cursor), so that what is read there holds them.
  platform::Connection& Database();

  qint32 DefaultPlaylistID = 0;
  QString RecycleBinName;
  QString CDDrives;      // device paths of the optical drives found at start, each followed by ","
  QString CDAudioDrive;  // the CD-audio drive's device path
  // Set when no drive was found and none is set: the main window shows it in its status bar,
  // so that a machine without a CD drive is told without being stopped at every start.
  QString CDDriveNotice;
  quint8 RatingValue = 0;

  // Reads a file's length in seconds for the playlists: the audio-file object's stream
  // information unless a caller sets another reader.
  TPlaylistEx::SongLengthReader SongLengthReader;

  // Asks the options of a playlist export; not owned. Without one nothing is exported.
  IExportPlaylistDialog* ExportPlaylistDialog = nullptr;

  // The player (owned) and its commands, Previous, Play, Pause, Stop and Next. Every command
  // sets PlayerBusy while it runs and reports to the main window through SetPlayerStatus:
  // 0 stopped, 1 playing, 2 a refusal text, 3 paused, 4 nothing to play.
  std::unique_ptr<TFMODClass> Player;
  bool PlayerBusy = false;
  // The main window's (or the mini player's) hook, called after every position tick.
  std::function<void(TStandardDatabaseDataModule* Sender)> PositionTick;
  QAction* actPrevious = nullptr;
  QAction* actPlay = nullptr;
  QAction* actPause = nullptr;
  QAction* actStop = nullptr;
  QAction* actNext = nullptr;
  // The playing file: the player's units per second of it (0 while its duration is
  // unknown), its mix tag, bit rate and tag-kind text.
  qint32 UnitsPerSecond = 0;
  qint32 UnitsPerSecond100 = 0;
  QString PlayingMixTag;
  qint32 PlayingBitRate = 0;
  QString PlayingTagKindText;

  void actPreviousExecute();
  void actPlayExecute();
  void actPauseExecute();
  void actStopExecute();
  void actNextExecute();
  // Starts a file: a Musepack file is refused; false when nothing started.
  bool PlayFile(const QString& FileName, bool FromList, int Flag = 0);
  void PositionTickHandler();
  void ReadPlayingFileInfo(const QString& FileName);
  void SetVolume(int Volume);
  qint32 GetLength() const;
  qint32 GetPosition() const;
  void SetPosition(qint32 Position);
  void SetShuffle(bool Value);
  bool GetContinuous() const;
  void SetContinuous(bool Value);
  void GetPlaylistNamesAndIDs(QStringList& Names, TIntegerList& IDs);
  void EnqueueToWinamp(const QString& FileName);
  // The files of one command, told once when they cannot be handed over.
  void EnqueueToWinamp(const QStringList& FileNames);
  void GetWinampPlaylistFile(QString& Path);

  // Database and selection.
  void UpgradeStandardDatabase();
  bool CheckSelection(ISelectableList& Container, bool ShowNoFilesMessage, bool IncludeOgg, bool IncludeMusepack);
  void DetectCDDrives(QString& Drives);
  // Takes the CD-audio drive from the settings again, as the preferences leave it: the player
  // plays CD tracks from it at once and every tool opened afterwards reads it. A drive set
  // ends the no-drive notice; none set while none was found brings it (back). True when the
  // drive changed.
  bool ReadCDAudioDrive();
  // Hands the replacement words, in row order, with the capitalizer settings to Capitalizer.
  void LoadReplaceWords(TCapitalizerObject& Capitalizer);

  // Playlists.
  // The most characters the database keeps of a playlist's name, comment and picture path.
  static constexpr int PlaylistNameSize = 64;
  static constexpr int PlaylistCommentSize = 64;
  static constexpr int PictureFileSize = 255;
  // Whether the database keeps Path as a playlist's picture: it counts characters, not the
  // halves of those outside the basic plane.
  static bool PictureFileFits(const QString& Path);
  // Why a picture path that does not fit is not kept.
  static QString PictureFileTooLongText(const QString& Path);
  // Wanted as a name the database keeps for a new playlist: cut to the column's size, and
  // numbered ("Name(1)", within the size) while a playlist of that name, in any case, is
  // among Taken.
  static QString FreePlaylistName(const QString& Wanted, const QStringList& Taken);
  void GetPlaylistNames(QStringList& Strings);
  qint32 InsertPlaylist(const QString& DisplayName, const QString& Comment, const QString& PictureFile);
  qint32 AddPlaylistObject(qint32 ID, const QString& DisplayName, const QString& Comment, qint32 CreateDate,
                           const QString& PictureFile);
  // False when no playlist has that ID any more; nothing is changed then.
  bool UpdatePlaylist(const QString& DisplayName, const QString& Comment, const QString& PictureFile, qint32 ID);
  void DeletePlaylist(qint32 ID);
  int GetPlaylistCount() const { return int(Playlists.size()); }
  TPlaylistEx* GetPlaylist(int Index) const;
  TPlaylistEx* FindPlaylist(qint32 ID) const;
  TPlaylistEx* GetLastPlaylist() const;
  TPlaylistEx* GetDefaultPlaylist() const { return FindPlaylist(DefaultPlaylistID); }
  void SetDefaultPlaylistID(qint32 ID);
  void SelectDefaultPlaylist(qint32 ID);
  // A name with a line break cannot be stored in a playlist and is refused (false).
  bool AddFileToPlaylist(const QString& FileName, TPlaylistEx& Playlist);
  struct TPlaylistFileItem {
    QString FileName;
    qint32 Length = 0;
  };
  // -1, adding nothing, when there is no default playlist. The playlist is stored at once.
  qint32 AddItemsToDefaultPlaylist(const std::vector<TPlaylistFileItem>& Items);
  // Appends the current view's selection (after the main window's selection check) to the
  // playlist with that ID, if it exists, and stores it at once; the main window then shows
  // that playlist. The selected files that are gone are left out and reported. A selection
  // longer than FilesLookedForAtOnce is looked for on a worker thread: the entries are
  // appended when it reports back, in slices (EntriesAppendedAtOnce), and
  // SelectionAddedToPlaylist emitted after the last.
  void AddSelectionToPlaylist(qint32 ID);
  bool SetPlaylistItemFileName(const QString& FileName, int ItemIndex, qint32 ID);
  void UpdatePlaylistLength(qint32 ID);
  // Reads a playlist file (M3U or M3U8, PLS or BPL by its extension) into Entries: every entry of
  // an audio kind the program plays, with the title and length the file gives. Entries
  // whose files are missing stay (a playlist shows them as unavailable); they, and the
  // entries of other kinds that are left out, are reported in one message. An M3U picture
  // goes to the playlist with that ID. A file that cannot be read, or of another kind, is
  // reported too.
  void LoadPlaylistFile(const QString& FileName, std::vector<TPlaylistIOEntry>& Entries, qint32 ID);
  // At exit: every playlist's row and what changed in its entries, and the texts that wait,
  // in one transaction; the texts that write made wait (a long playlist's rows stored by it)
  // in a second one, so that none is left waiting for the next start.
  void SavePlaylists();
  // The texts of long playlists that wait behind their entries (see TPlaylistEntryStore::
  // Write), written now on this thread in a transaction of their own (a write of them under
  // way on the text writer's thread is broken off first); a failure is left to the next try.
  void WriteWaitingTextsNow();
  // kTextsDelayMs after a change that left texts waiting, the module hands them to a thread
  // of their own (TPlaylistTextWriter), which writes them from the committed rows through a
  // connection of its own: the window's thread neither makes nor writes them.
  static constexpr int kTextsDelayMs = 1000;
  bool PlaylistTextsWait() const;
  // The work the playlist store did, to be counted: the entries and rows its writes looked
  // at, the long texts written on the window's thread, those the text writer wrote, and the
  // batches of rows the row writer wrote.
  struct TPlaylistStoreWork {
    qint64 EntriesLookedAt = 0;
    qint64 LongTextsWrittenHere = 0;
    qint64 TextsWrittenAside = 0;
    qint64 RowBatchesWrittenAside = 0;
  };
  TPlaylistStoreWork PlaylistStoreWork() const;
  // A write of playlists that changes more entry rows than this is written by the row writer
  // on its own thread (as is every write while the writer has work: they are written in
  // order); a smaller one is written at once on the window's thread, its failure said at once.
  static inline qint64 RowsWrittenInPlace = 2000;
  // Rows handed to the row writer are not all committed yet.
  bool PlaylistRowsWait() const;
  // Until the row writer has written what it was handed, under the wait cursor: for what
  // reads the file by a connection of its own (a backup's copy).
  void WaitForPlaylistRows();
  // Writes one playlist (its name, comment, picture, and the entries that changed since it
  // was last written, with their titles) at once, so that a change never waits for
  // shut-down. A failed write is reported; the playlist is kept in memory and written with
  // the next change. False when it was not written (or no playlist has that ID). A write
  // handed to the row writer counts as written: if it fails, that is reported once when the
  // writer says so, and the playlist's rows are written afresh by its next write.
  bool SavePlaylist(qint32 ID);
  // The same for several playlists, in one transaction: all of them or none. IDs that no
  // playlist has are passed over.
  bool StorePlaylists(const std::vector<qint32>& IDs);
  // Files or folders the program moved, renamed or deleted: every entry of such a file
  // (of anything inside such a folder) names its new path, or leaves its playlist. The
  // playlists change in memory; the IDs of those that changed, for StorePlaylists.
  std::vector<qint32> FollowPathChanges(const TPathChanges& Changes);
  // Exports Container's selection to a playlist file chosen in the export dialog, FileName
  // being the name offered. True when the file was written; false when cancelled or when
  // writing failed (which is reported).
  bool ExportPlaylist(ISelectableList& Container, const QString& FileName);
  static bool IsStorablePlaylistFileName(const QString& FileName);

  // Selections up to this many files are looked for on disk by the command itself; a longer
  // one (a whole volume of the library) is looked for on a worker thread, and the command
  // ends when that reports back.
  static inline int FilesLookedForAtOnce = 1000;
  // Test seam: called on a look's thread before it looks for its files (a test holds it
  // there, as a folder on a network that does not answer would hold it).
  static inline std::function<void()> LookingForFilesGate;
  // How many files the window's thread looked for on disk for the add-to-playlist
  // commands, since the program started (the worker's are not counted).
  static inline qint64 FilesLookedForOnWindowThread = 0;
  // The entries of a selection looked for on a worker thread are appended and stored this
  // many at a time, each slice in a turn of the event loop of its own (and a transaction of
  // its own), so that the window answers in between; the busy cursor stays and the status
  // bar counts the entries stored until the last slice is. A slice's rows are written by
  // the row writer: the window's thread spends about a millisecond on a thousand entries,
  // the view's new rows included, and some milliseconds more on each slice (the window
  // drawn, the view's reading in between).
  static inline int EntriesAppendedAtOnce = 50000;
  // The adds under way are appended whole now, unstored, so that the exit's write
  // (SavePlaylists) stores them with the rest: a look for files still running is waited
  // for (under the wait cursor), and what is left of the adds that go in slices follows.
  // The files an add did not find are reported, as at its end.
  void FinishAppending();

 signals:
  // A playlist's entries, name, comment or picture changed: emitted by every write of a
  // playlist (also one that failed: the playlist holds the change in memory), so that what
  // shows a playlist's count or length follows every command that changes it.
  void PlaylistChanged(qint32 ID);
  // Entries were appended to the playlist from the place From on; none before it changed.
  // Emitted before the playlist is written.
  void PlaylistEntriesAppended(qint32 ID, int From);
  // An add-to-playlist command whose files are looked for on a worker thread finished: every
  // entry is appended and stored.
  void SelectionAddedToPlaylist(qint32 ID);

 public:

  // Folder shortcuts; names compare without regard to case.
  bool AddShortcut(const QString& DisplayName, const QString& Path);
  bool UpdateShortcut(const QString& OldName, const QString& NewName, const QString& NewPath);
  bool DeleteShortcut(const QString& DisplayName);
  QString GetShortcutPath(const QString& DisplayName);
  void GetShortcuts(QStringList& DisplayNames, QStringList& Paths);

  // The capitalizer's replacement words, parallel lists in row order.
  void GetReplaceWords(QStringList& Originals, QStringList& Replacements);
  // Replaces the whole word list at once; false (with nothing changed) when it fails.
  bool SaveReplaceWords(const QStringList& Originals, const QStringList& Replacements);

  // Value lists: Add<kind>Value remembers a text (an empty one, a duplicate or a refused
  // insert changes nothing and reports nothing); Get<kind>Values replaces the list with
  // every remembered text, sorted without regard to case.
#define VANTOR_DECLARE_VALUE_LIST(kind, table) \
  void Add##kind##Value(const QString& Text);  \
  void Get##kind##Values(QStringList& Strings);
  VANTOR_VALUE_LISTS(VANTOR_DECLARE_VALUE_LIST)
#undef VANTOR_DECLARE_VALUE_LIST

 private:
  void Connect();
  // What UpgradeStandardDatabase creates or adds, each step only where it is missing; inside
  // the caller's transaction.
  void UpgradeSteps();
  void ClearPlaylistsOnRequest();
  void LoadPlaylists();
  void Splash(const QString& Text);
  QString ReadOnlyText() const;
  [[noreturn]] void Fatal(const QString& Message, const QString& Trace);
  bool ShortcutExists(const QString& DisplayName);
  bool ReportShortcutError(const QString& Text);
  IMainForm* MainForm() const;
  void CreatePlayer();
  void MovePlayerTo(bool Forward);
  // Reads each playlist's entries from the playlist store; where its texts are not what
  // the store holds (another program wrote them, or a run that did not reach its exit left
  // them behind), both are made to hold the same again, in one transaction.
  void LoadPlaylistEntries();
  // Appends the entries the playlist's Contents and Titles texts hold.
  void ReadPlaylistTexts(qint32 ID, TPlaylistEx& Into);
  // The playlists' names, comments, dates and pictures, and what changed in their entries
  // (with their texts), gathered in the store's batch (TPlaylistEntryStore::TakeBatch), which
  // the caller runs in one transaction. Thorough: every entry compared
  // (TPlaylistEntryStore::Write).
  void WritePlaylistRows(const std::vector<TPlaylistEx*>& Stored, bool Thorough = false);
  // The texts that wait, gathered in the store's batch likewise.
  void WriteWaitingTexts();
  // The texts that wait, handed to the text writer (written here where there is none).
  void WriteWaitingTextsAside();
  // What the text writer wrote, taken into the store.
  void TakeTextsWrittenAside();
  // The text writer is through with a request: what it wrote is taken, and texts that still
  // wait (it could not write them) are asked for again a moment later.
  void TextWriterDone();
  // WritePlaylistRows in a transaction of its own, or handed to the row writer (none before
  // the start's end); false with the reason.
  // Locked, when given, tells whether it failed for another program's lock that the user
  // stopped waiting for.
  bool WritePlaylistsTogether(const std::vector<TPlaylistEx*>& Stored, QString& Reason, bool* Locked = nullptr);
  // What becomes of changes that a write did not store.
  enum class TUnsaved {
    NotYet,  // the user stopped waiting for another program: kept, stored later
    Kept,    // the file refused them: kept, tried again with the next write
    Lost,    // the exit's write: they go with the program
  };
  // Says that these playlists were not saved, why, and what becomes of their changes; the
  // reason said last is not said again until a write goes through (PlaylistsWritten).
  void ReportUnsaved(const std::vector<qint32>& IDs, const QString& Reason, TUnsaved How);
  // A write of the playlists went through: the next failure is said, whatever its reason.
  void PlaylistsWritten() { UnsavedReasonSaid.clear(); }
  // A batch the row writer could not write: its playlists' rows (and those of the batches
  // dropped after it) are written afresh by their next write; an add under way stores no
  // more. Said unless Silently.
  void TakeRowWriterFailure(bool Silently = false);
  // The row writer is through with a batch: a failure is taken, adds whose rows are all
  // written end, and the texts that wait are asked for once it is idle.
  void RowWriterDone();

  // The selection's entries whose files were found appended to the playlist (if it still
  // exists) and stored; the files not found are reported.
  // Appends Items[From, To) that a playlist can store.
  static void AppendStorable(TPlaylistEx& Playlist, const std::vector<TPlaylistItemEx>& Items, size_t From, size_t To);
  void AppendFoundItems(qint32 ID, const std::vector<TPlaylistItemEx>& Items, const QStringList& Missing,
                        int Selected);
  // A selection's files looked for on a worker thread, for the playlist with that ID.
  struct TLookingForFiles {
    qint32 ID = 0;
    std::vector<TPlaylistItemEx> Items;
    std::vector<char> Found;
    QThread* Worker = nullptr;
    bool Taken = false;  // its result went on to be appended (by the exit, or when it reported back)
  };
  // The looks still running, in the order of their commands: the exit waits for them.
  std::vector<std::shared_ptr<TLookingForFiles>> LookingForFiles;
  // The exit's wait for a look, through the file waiter; false when the user stopped it.
  static constexpr int kLookWaitMs = 20;
  bool WaitForLook(const TLookingForFiles& Look);
  // A look the user stopped waiting for: it runs to its end on its own, its files left out
  // (said).
  void LeaveLook(const std::shared_ptr<TLookingForFiles>& Look);
  // A selection's entries found, appended in slices (EntriesAppendedAtOnce), one add after
  // the other; then the files not found are reported, the playlist shown, and
  // SelectionAddedToPlaylist emitted.
  struct TAppending {
    qint32 ID = 0;
    std::vector<TPlaylistItemEx> Items;
    size_t Next = 0;  // the first entry not appended yet
    QStringList Missing;
    int Selected = 0;
    bool Unstored = false;  // a slice's store failed (and was reported): the rest waits in memory
    quint64 LastBatch = 0;  // the row writer's batch that holds its last slice
  };
  std::deque<TAppending> Appending;  // a reference to the first stays good while others are queued
  // Adds appended whole whose last rows the row writer is writing: they end when it is through.
  std::deque<TAppending> Storing;
  // The look's result, taken once (its worker having ended; the caller frees the worker):
  // the entries of the files found, to be appended.
  TAppending TakeFoundFiles(TLookingForFiles& Look);
  void AppendInSlices(TAppending Add);
  void AppendNextSlice();
  // The add that was appended whole: its end as the user sees it.
  void AppendingDone(const TAppending& Add);

  void AddListValue(const char* Table, const QString& Text);
  void GetListValues(const char* Table, QStringList& Strings);

  QObject* OwnerForm;
  TStandardDatabaseStartup Startup;
  TLogClass Log;
  std::unique_ptr<platform::Connection> Connection;
  std::vector<std::unique_ptr<TPlaylistEx>> Playlists;
  // The playlists table keeps the entries' titles (a database the program could not
  // upgrade, being read-only, has no column for them).
  bool HasTitlesColumn = false;
  // The playlists' entries, a row each; none in a read-only database made before the
  // store was (its playlists are read from their texts).
  std::unique_ptr<TPlaylistEntryStore> EntryStore;
  QTimer TextsTimer;  // the write of the texts that wait
  // Writes the texts of long playlists on a thread of its own; none for a read-only file.
  std::unique_ptr<TPlaylistTextWriter> TextWriter;
  // Writes long writes' rows on a thread of its own; none for a read-only file, nor before the
  // start's own writes are done.
  std::unique_ptr<TPlaylistRowWriter> RowWriter;
  quint64 LastRowBatch = 0;  // the number of the last batch handed to it
  qint64 RowBatchesSeen = 0;  // the row writer's batches committed when it last reported back
  // Why the playlists could not be saved, as last said, until a write of theirs goes through
  // again: a disk that stays full refuses every change the same way, and a box for each of
  // a user's thousand changes would say nothing new.
  QString UnsavedReasonSaid;
};
