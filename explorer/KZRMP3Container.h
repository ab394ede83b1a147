#pragma once
// The audio-file explorer's list: finds the audio files of a folder (and of its
// sub-folders when asked), quick-loads each into its row and keeps the list in step with
// later changes. Scanning and filling report progress through the three callbacks and
// stop when the cancel callback says so.

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "core/KZRContainer.h"

class TMP3Object;

namespace platform {
class ShellWatcher;
}

class TKZRMP3Container : public TKZRContainer {
  Q_OBJECT

 public:
  static constexpr int ProgressStep = 32;
  // A recursive scan that is still walking after this long shows the rows it can already
  // fill, so the list is usable before the walk ends.
  static constexpr int EarlyRowsAfterMs = 40;

  using StatusCallback = std::function<void(int Index, const QString& Text)>;
  using StartCallback = std::function<void(int Max, int Step, const QString& CounterFormat)>;
  using CancelCallback = std::function<bool()>;

  TKZRMP3Container(TViewBaseFrame* Frame, QTreeView* Tree, const QString& ViewKey, bool Underline, bool Italic,
                   QObject* Parent = nullptr);
  ~TKZRMP3Container() override;

  // Set by the caller before each load.
  StatusCallback OnStatus;
  StartCallback OnStart;
  CancelCallback OnCancel;
  // The "Recurse SubDirs" setting.
  bool Recursive = false;
  // The load follows another program's change, not the user's choice of a folder: the
  // damaged tags it meets are told in a line (LoadErrorsNoted), not in a message box.
  bool QuietErrors = false;
  // The cancel callback lets the event loop run, which costs more than reading a file;
  // it is asked at most this often (milliseconds), and at the first file or folder.
  int CancelPollInterval = 10;

  // Scan; true when the scan was cancelled. Afterwards call FillList, or CancelLoad after
  // a cancel.
  bool LoadFolder(const QString& Folder);
  bool LoadFolderRecursive(const QString& Folder);
  // Scans as LoadFolder does (Recursive as given) but takes only the names: the fill then
  // tests each file's kind and size as it reads it, and a file that fails gets no row. So
  // a large folder is listed at once and the rest is read while the window is in use.
  bool ListFolder(const QString& Folder, bool Recursive);
  // Builds the rows from the files found. Rows appear as they are filled, so the first
  // ones show at once; the quick-load errors of all files are shown once at the end.
  void FillList();
  // Builds the rows as FillList does, but reads only the first ones now (up to
  // ForegroundRows, or until ForegroundMs have passed: a screenful, which the window paints
  // as soon as this returns) and the rest from the event loop, in slices of SliceMs, so the
  // window stays usable meanwhile: the list is not busy then, only loading. LoadFinished
  // follows the last row (at once when all were read now). A new scan, or the list
  // emptied, stops a background fill.
  void StartFill();
  bool IsLoading() const { return loading_; }
  void CancelLoad();
  static constexpr int ForegroundRows = 32;
  static constexpr int ForegroundMs = 150;
  static constexpr int SliceMs = 25;

  // A file that is listed already, or that the running fill has still to read, is left to
  // them; a file the list lost (deleted and made again) gets its row back. AddFile and
  // RefreshFile follow other programs' changes: a damaged tag found then is noted in a line
  // (LoadErrorsNoted), not in a message box.
  void AddFile(const QString& FileName) override;
  // A file of the list's folder was written: its row is read again, so a file that arrived
  // empty and was filled since shows its data. A file without a row gets one when it is
  // large enough to be listed now.
  void RefreshFile(const QString& FileName);
  // A listed file renamed or moved by another program, within what the list shows: its row
  // shows the new name at once (and the file list names it there, so a fill not done yet
  // reads it from there). A file renamed over another listed file takes that file's place:
  // one row.
  void RenameItem(const QString& OldPath, const QString& NewPath) override;
  // A listed file deleted by another program: its row goes, filled or not yet.
  void DeleteItem(const QString& FullPath) override;
  // Whether the list shows the files of Folder: the folder of its last load, or one below it
  // when that load took the sub-folders too.
  bool ShowsFolder(const QString& Folder) const;
  // Whether the last load took the files of the sub-folders too.
  bool ListsSubFolders() const { return shownRecursive_; }

  // The program's change notifications (not owned; may be nullptr). The list keeps every
  // folder it lists watched, for as long as it lists it: each folder its load walked (of a
  // list with sub-folders, also those without audio files), a sub-folder made since, and a
  // folder under its new name once it was renamed. Its watches end when another load
  // replaces it, or when the folder leaves the list.
  void SetWatcher(platform::ShellWatcher* Watcher);
  QStringList WatchedFolders() const { return QStringList(watched_.begin(), watched_.end()); }
  // The folders of the list that could not be watched (the user's allowance of watches is
  // spent): what changes there is not followed. The list follows the others.
  int UnwatchedFolders() const { return unwatched_; }
  // A list of many folders lets go of their watches in slices of LetGoSlice from the event
  // loop, so that the window answers while it leaves the list; true until the last slice.
  bool LettingGo() const { return !leaving_.isEmpty(); }
  static constexpr int LetGoSlice = 1000;
  // Another program's folder changes, for a list of a folder and its sub-folders. A folder
  // made (or moved in) below the shown one is watched and its audio files listed; a folder
  // renamed within the list takes its rows to its new name, one moved out of the list or
  // deleted takes them away. The shown folder renamed or moved, or one that holds it, takes
  // every row along (whatever the list shows). True when the rows changed.
  bool FollowNewFolder(const QString& Folder);
  bool FollowFolderRename(const QString& OldPath, const QString& NewPath);
  bool FollowFolderGone(const QString& Folder);
  // Whether the list has a row for the file, filled or not yet.
  bool ListsFile(const QString& FileName) const { return rowOf(FileName) != nullptr; }
  // Rows and file list entries looked at to make the list's lookup of its rows (a change of
  // one file looks its row up there, whatever the list holds): for tests that count work.
  qint64 RowsLookedAt() const { return rowsLookedAt_; }
  void SetSelectedFileName(const QString& FileName);
  void RefreshItem(TKZRNode* Node);
  void RefreshSelected() override;
  void RemoveItemsOutsideScannedFolders();
  // As the base, for the scanned folders: a moved or renamed scanned folder is scanned under
  // its new path, and a file that left the scanned folders leaves the list.
  bool FollowPathChanges(const TPathChanges& Changes) override;
  int GetScannedFolderCount() const { return int(folders_.size()); }
  // The last load was cancelled (in its scan or its fill) and left the list empty.
  bool LoadCancelled() const { return cancelled_; }
  const QStringList& FileList() const { return files_; }
  const QStringList& FolderList() const { return folders_; }

 signals:
  // A load begins: the folder is about to be scanned.
  void LoadStarted(const QString& Folder);
  // Tags that could not be read whole in files the list read on its own, following another
  // program's change: told in a line, never in a message box (the user did not open them).
  void LoadErrorsNoted(const QString& Text);
  // The list holds a row for every file found (or the fill was cancelled and emptied it).
  void LoadFinished();

 protected:
  void InitItem(TKZRNode* Node) override;
  // A busy row whose file was let go is read again; a damaged tag found then is noted in a line.
  void ReadHeldRow(TKZRNode* Node) override;
  std::vector<TKZRNode*> HeldRowsOf(const QString& FullPath) const override;

 private:
  bool scan(const QString& Folder, bool Recursive, bool NamesOnly);
  // Whether the list's load takes the files of Folder: ShowsFolder, but no folder below a
  // hidden one (the scan does not enter those).
  bool listsFolder(const QString& Folder) const;
  void watchFolder(const QString& Folder);
  void letGo(const QSet<QString>& Folders);
  void letGoSlice();
  // Lets go of every folder still waiting for its slice.
  void letGoNow();
  bool cancelled();
  // Quick-loads FullPath into Node's record; false when the file could not be read. A file
  // another program holds gets a busy row (TKZRNodeData::Held), read again once it is let go.
  bool fillRecord(TKZRNode* Node, const QString& FullPath);
  // Fills one row of the load and counts it for the progress report.
  void fillItem(TKZRNode* Node, const QString& File);
  // Appends and fills rows for Files[From .. To - 1], stopping early once BudgetMs have
  // passed (never before MinRows rows; no limit when BudgetMs < 0). The index reached, or
  // -1 when cancelled meanwhile.
  int appendRows(const QStringList& Files, int From, int To, int BudgetMs = -1, int MinRows = 0);
  // The first steps of every fill: counters, progress start, busy, no current item.
  void beginFill();
  // The last steps: the sort, the end of busy and loading, the errors; Complete is false
  // after a cancel, which empties the list.
  void finishFill(bool Complete);
  void scheduleSlice();
  void fillSlice();
  void stopLoading();
  // Shows the tag errors gathered since the last report, once per file per run; Quietly,
  // for files read on the list's own account, in a line (LoadErrorsNoted).
  void reportLoadErrors(bool Quietly = false);
  void forgetLoadErrors();
  // The file a row stands for: its record's, or for a row never filled its entry.
  QString rowFile(const TKZRNode* Node) const;
  TKZRNode* rowOf(const QString& FileName) const;
  TKZRNode* rowOfIndex(qsizetype Index) const;
  // The list's rows by their file and by their place in the file list, and the places of
  // the file list's names. Made when first asked after rows came or went or stood for other
  // files (the model's generation moved on); a file added, removed or renamed by the
  // commands that follow one file keeps it up to date, so that a burst of such changes
  // costs each one the file's own work, not a walk over every row.
  struct RowLookup {
    QHash<QString, TKZRNode*> RowByFile;
    QHash<qsizetype, TKZRNode*> RowByIndex;
    QHash<QString, qsizetype> IndexByFile;
    quint64 Generation = ~quint64(0);
  };
  const RowLookup& lookup() const;
  // Whether the lookup holds for the model as it stands.
  bool lookupCurrent() const { return lookup_.Generation == model_->Generation(); }
  // The file list changed (or its rows' places in it): the lookup is made again when asked.
  void filesChanged() { model_->KeysChanged(); }
  // After a names-only scan: the files that failed the test leave the file list, and the
  // rows' indexes follow.
  void dropRejected();

  QStringList files_;
  QStringList folders_;
  mutable RowLookup lookup_;
  mutable qint64 rowsLookedAt_ = 0;
  // The folder of the last load (clean, without a trailing "/") and whether it took the
  // sub-folders too.
  QString shownFolder_;
  bool shownRecursive_ = false;
  QPointer<platform::ShellWatcher> watcher_;  // may end before the list
  QSet<QString> watched_;  // clean paths
  int unwatched_ = 0;
  // Let go of by the list, not yet by the watcher (the watcher they were watched by).
  QStringList leaving_;
  QPointer<platform::ShellWatcher> leavingWatcher_;
  bool cancelled_ = false;
  int fillCounter_ = 0;
  std::unique_ptr<TMP3Object> object_;
  QStringList loadErrors_;
  QStringList loadErrorFiles_;  // the files of loadErrors_, in the order met
  QSet<QString> loadErrorSet_;  // the same, to look them up
  QSet<QString> warned_;        // files whose tag errors were shown in this run
  // The file list holds names not tested yet (ListFolder); the indexes of those that
  // failed, ascending.
  bool unchecked_ = false;
  std::vector<int> rejected_;
  QElapsedTimer cancelClock_;
  // The fill: the next file to read and the end of the files it reads (nothing is pending
  // outside a fill), and the background fill's number (a slice queued for an earlier fill
  // does nothing).
  bool loading_ = false;
  int fillNext_ = 0;
  int fillEnd_ = 0;
  quint64 fillRun_ = 0;
};
