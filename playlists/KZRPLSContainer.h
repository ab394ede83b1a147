#pragma once
// The list model of the playlist view: the items of one stored playlist as rows of the
// file list. Loading only sets the row count; a row is filled from its playlist item the
// first time anything asks for it, and its tags are read in one of three modes:
//   0  in the background, a few rows per idle tick (the program's idle tasks), from the top;
//   1  when the row is played (or on the command that reads all unread rows);
//   2  when the row is first filled.
// Every operation that changes rows keeps the playlist in step: afterwards the rows, in
// display order, show the playlist's items in list order, and each row's item index
// (TKZRNode::Index) equals its position and its item's Index. Each such change is then
// announced through IPlaylistViewCallbacks::RefreshPlaylistEntry, where the view writes what
// changed of the playlist to the database and refreshes the manager's card; only FollowPathChanges
// is not announced: its caller stores every playlist a batch changed at once.

#include <QRandomGenerator>
#include <memory>

#include "core/KZRContainer.h"

class IMainForm;
class IPlaylistViewCallbacks;
class TMP3Object;
class TPlaylistEx;
class TPlaylistItemEx;

class TKZRPLSContainer : public TKZRContainer {
  Q_OBJECT

 public:
  // The playlist view's column layout key.
  static QString PlaylistViewKey();
  // The status panel the background reader reports in.
  static constexpr int StatusPanel = 1;

  // Main (may be nullptr) shows the background reader's progress; Callbacks (may be
  // nullptr) hears of every change of the playlist.
  TKZRPLSContainer(TViewBaseFrame* Frame, QTreeView* Tree, bool Underline, bool Italic, IMainForm* Main,
                   IPlaylistViewCallbacks* Callbacks, QObject* Parent = nullptr);
  ~TKZRPLSContainer() override;

  // ---- The playlist shown (not owned)
  void SetPlaylist(TPlaylistEx* Playlist) { playlist_ = Playlist; }
  TPlaylistEx* Playlist() const { return playlist_; }
  void ClearList();
  void LoadPlaylist();
  // The playlist's items from the place From on were appended to it (the rows before From
  // show its items before From): they become rows at the end, filled when first shown and
  // read in the background like any row; the rows before keep what was read of them.
  void AppendItems(int From);
  // The files whose tags the list read, since it was made.
  qint64 TagReads() const { return tagReads_; }

  // ---- Reading tags
  int ReadMode() const { return readMode_; }
  void SetReadTagsMode(int Mode);
  bool AllCached() const { return allCached_; }
  int RowsAtLoad() const { return rowsAtLoad_; }
  int IdleCursor() const { return idleCursor_; }
  void ReadCurrentTags();
  void ReadPlayingTags() { ReadCurrentTags(); }
  void ReadAllUnread();
  void RereadRow(TKZRNode* Node);
  void RereadSelectedTags();

  // ---- Changing rows and the playlist with them
  // Appends a row and an item for the file, reading its tags whatever the mode. A name
  // that cannot be stored in a playlist (a line break in it) is refused.
  void AddFile(const QString& FileName) override;
  void DeleteSelected() override;
  // Looks at the file of every entry again, off the window's thread (a row read earlier may
  // have seen a file that another program deleted since), then removes the entries whose
  // file is not there, as the playlist stands then, and tells the files removed
  // (UnavailableRemoved). While it looks, another call does nothing; a playlist shown
  // meanwhile in this one's place drops the look (UnavailableRemoved with Applied false).
  void RemoveUnavailable();
  bool RemovingUnavailable() const { return removingUnavailable_; }
  void MoveSelection(int Row) override;
  void RefreshSelected() override;
  void AfterSort() override;
  // A random order of the rows, stored in the playlist like any other reorder.
  void Randomize();
  void Randomize(QRandomGenerator& Generator);
  void RemapSelectedPaths(const QString& NewFolder);
  void RemapFirstSelected(const QString& NewPath);
  // Every row of the file, and its playlist item, take the new path / leave the playlist.
  void RenameItem(const QString& OldPath, const QString& NewPath) override;
  void DeleteItem(const QString& FullPath) override;
  // The rows of the moved or renamed files, and their items, take the new paths; those of
  // the deleted files leave the list and the playlist. True when the playlist changed.
  bool FollowPathChanges(const TPathChanges& Changes) override;

  // A row is known by its entry in the playlist, which it has before its tags are read: the
  // same file may be listed twice.
  QString SelectionKey(const TKZRNode& Node) const override;
  // The playlist's own order stands until the user sorts: columns loaded again (after the
  // preferences) show no sort arrow over an order that did not change.
  int DefaultSortColumn() const override { return -1; }

  // The list's first paint after a load starts the background reading of a list on screen.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // ---- Keeping rows and items in step
  // Every row from From on takes its place as its item index; the row at Position becomes
  // the playing row.
  void RenumberRows(int Position, int From = 0);
  void RenumberPlaylist();
  void StoreOrder();
  // The same for the rows from From to before To, the only ones a command moved.
  void StoreOrder(int From, int To);
  // The playing row's item index, -1 when none plays.
  int GetCurrentIndex() const;

 signals:
  // The end of RemoveUnavailable: the files whose entries it removed (each once, in the
  // playlist's order); Applied is false when another playlist was shown meanwhile.
  void UnavailableRemoved(const QStringList& Files, bool Applied);

 protected:
  // Reads the row's file again (after its tags were edited elsewhere).
  void InitItem(TKZRNode* Node) override;
  // A row whose tags are not read yet is read first, so its "N/A" placeholders never become
  // a title. A file that is missing, or whose tags give no title, keeps the title the
  // playlist file gave its entry when it was imported (empty when none).
  QString ExportTitle(TKZRNode* Node, const QStringList& Parts) override;
  void ReadHeldRow(TKZRNode* Node) override;

 public:
  // The rows read for their titles are shown again once, together, when the export is through.
  void ExportSelectionToPlaylist(TPlaylistIOClass& Playlist, const QString& Template, bool SelectedOnly) override;

 private:
  // The row's playlist item; nullptr when it has none.
  TPlaylistItemEx* itemOf(const TKZRNode* Node) const;
  // The lazy fill of a row from its playlist item.
  void initNode(TKZRNode* Node);
  void initItemUnread(TKZRNode* Node, const TPlaylistItemEx& Item);
  // A file another program holds gets a busy row, read again once it is let go (ReadHeldRow:
  // the readers of unread rows pass such a row by).
  void readItemTags(TKZRNode* Node, const QString& FileName, const TPlaylistItemEx* Item);
  // False, with Data as it was, when another program holds the file.
  bool fillFromFile(TKZRNodeData& Data, const QString& FileName);
  // fillFromFile in its two steps: the file's load (whether it loaded), then the row filled
  // from what it read (false, the row untouched, when another program holds the file).
  bool loadFile(const QString& FileName);
  bool fillFromLoad(TKZRNodeData& Data, const QString& FileName, bool Loaded);
  void setPath(TKZRNodeData& Data, const QString& FileName) const;
  // One background step: reads the row at the cursor; false when the last row is passed.
  bool idleRead();
  void setIdleTask(bool On);
  // The background reading of a loaded list: a list on screen is painted first -- a slice of
  // reading that came first would hold back the rows the user waits to see -- then read.
  void startReading();
  void announceChange();
  // Points the row and its playlist item at the path.
  void remapNode(TKZRNode* Node, const QString& NewPath);
  // The rows of the file, compared as the file list compares paths.
  std::vector<TKZRNode*> rowsOf(const QString& FullPath) const;
  // Removes the rows and their items, keeping the playing row's mark; then announces the
  // change when asked to.
  void removeRows(const std::vector<TKZRNode*>& Rows, bool Announce = true);
  // RemoveUnavailable's end: removes the entries whose file is among Missing and still
  // not there.
  void removeMissing(const QSet<QString>& Missing);
  void clearSortColumn();

  IMainForm* main_;
  IPlaylistViewCallbacks* callbacks_;
  TPlaylistEx* playlist_ = nullptr;
  std::unique_ptr<TMP3Object> reader_;
  int readMode_ = 0;
  int idleCursor_ = 0;
  int rowsAtLoad_ = 0;
  bool allCached_ = false;
  bool readsAfterPaint_ = false;  // the reading waits for the list's next paint
  qint64 tagReads_ = 0;
  bool exporting_ = false;  // inside ExportSelectionToPlaylist
  bool removingUnavailable_ = false;
};
