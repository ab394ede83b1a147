#pragma once
// The file-list container: the list model behind every file list of the program, with its
// selection, the item the player plays from it, its column layout in the settings, the
// quick filter and the exports. It shows itself in a QTreeView when given one; without a
// view it works the same, which is how the tests and benchmarks drive it.
//
// Node pointers (TKZRNode*) are the list's item handles: they stay valid across sorting,
// moving and filtering until the item is removed.

#include <QItemSelectionModel>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "core/KZRListModel.h"
#include "core/SelectableList.h"

class QTreeView;
class TPathChanges;
class TViewBaseFrame;
class TViewToPlaylistItem;
namespace platform {
class HeldFiles;
}

// Statistics of a list's selection. Sums are 64-bit: a few large files must not wrap.
struct TSelectionStruct {
  int Count = 0;
  qint64 TotalSize = 0;
  QString TotalLength;  // "hh:mm:ss", hours may exceed 24
  int AverageBitrate = 0;
  qint64 AverageSize = 0;
  double AverageRating = 0;
};

// A condition on the selected ids with its values to bind: "ID IN (?,?,...)".
struct TKZRIDCondition {
  QString Sql;  // empty when nothing is selected
  QVariantList Values;
};

// The selected items of a list and its focused one, by keys that the same items have again
// after the list was read anew (TKZRContainer::SelectionKey).
struct TKZRSelectionMemo {
  QSet<QString> Selected;
  QString Focused;  // empty when no row had the focus
  bool IsEmpty() const { return Selected.isEmpty() && Focused.isEmpty(); }
};

class TKZRContainer : public QObject, public ISelectableList {
  Q_OBJECT

 public:
  // The explorer's view key; other lists have their own.
  static QString ExplorerViewKey();

  // ViewKey is the settings key of the list's column layout, relative to the current
  // user's root, without a trailing backslash. Tree (not owned) may be nullptr.
  TKZRContainer(TViewBaseFrame* Frame, QTreeView* Tree, const QString& ViewKey, bool Underline, bool Italic,
                QObject* Parent = nullptr);
  ~TKZRContainer() override;

  // ---- Overridable operations
  virtual void AfterSort() {}
  virtual void AddFile(const QString& FileName) = 0;
  virtual void DeleteSelected();
  virtual void RefreshSelected();
  virtual void MoveSelection(int Row);
  // Writes the XML rowset of every item (or the selected ones); false with the reason in
  // LastError when the file could not be written; what the new file could not keep of the
  // one it replaced is told to the user in one warning.
  virtual bool ExportToXML(const QString& FileName, bool SelectedOnly);

  // ---- Model, layout and look
  TKZRListModel* Model() const { return model_; }
  QItemSelectionModel* Selection() const { return selection_; }
  QTreeView* Tree() const { return tree_; }
  void LoadColumns();
  // Raises platform::RegistryError when the settings cannot be written.
  void SaveColumns();
  // When the user changed the columns: saves them, quietly losing them when the settings
  // cannot be written (for views that close with the program).
  void SaveChangedColumns() noexcept;
  bool ColumnsChanged() const { return columnsChanged_; }
  void SetStyleOptions(bool Underline, bool Italic);
  void SetHighlightCurrent(bool Value);
  // Sorts as a click on the header of Column does: a new column starts ascending, the same
  // column flips, unless the sort is being restored.
  void HeaderClick(int Column);
  void SortByColumn(const QString& Caption, const QString& Direction);
  bool SortAscending() const { return ascending_; }
  void AutoFitColumns();
  QString DateMask() const { return dateMask_; }
  QString LastError() const { return lastError_; }

  // ---- Texts
  static QString SecondsToText(qint64 Seconds, bool WithHours);
  static QString SizeToText(qint64 Bytes);
  // Mask letters D, M and Y become day, month and year, followed by " hh:mm:ss"; Text is
  // left unchanged when the date is invalid (the file has none).
  static void FileDateToText(const QString& Mask, const QDateTime& Date, QString& Text);
  // The same for a valid day and clock time, as they stand.
  static void FileDateToText(const QString& Mask, QDate Day, QTime Time, QString& Text);
  void FileNameToDateText(const QString& FileName, QString& Text) const;

  // ---- Items
  int GetCount() const { return model_->Count(); }
  TKZRNode* GetFirstItem() const { return model_->Node(0); }
  TKZRNode* GetNextItem(const TKZRNode* Node) const { return Node ? model_->Node(Node->Row + 1) : nullptr; }
  TKZRNodeData* GetItem(TKZRNode* Node) const { return Node ? &Node->Data : nullptr; }
  void Clear();
  void ReinitItem(TKZRNode* Node);
  void Repaint() { model_->RefreshAll(); }
  void InvalidateItem(TKZRNode* Node) { model_->Refresh(Node); }
  bool IsBusy() const { return busy_; }
  // A command that moves or deletes the list's files marks it busy while it runs.
  void SetBusy(bool Value) { busy_ = Value; }
  bool IsClearing() const { return clearing_; }

  // ---- Bulk selection (hidden items included)
  void SelectAll();
  void SelectNone();
  void InvertSelection();
  void SelectNoTags();
  void SelectAllID31();
  void SelectAllID32();
  void SelectAllLyrics3();
  // The rows marked unavailable at once, then those whose files are found gone by a look off
  // the window's thread (unavailableLookDone).
  void SelectAllUnavailable();
  void SelectAllOfKinds(bool IncludeOgg, bool IncludeMusepack) override;
  // Replaces the selection by the items the test accepts, as one selection change.
  void SelectWhere(const std::function<bool(const TKZRNodeData&)>& Test);

  // ---- Keeping the selection when the same list is read anew
  // What names a row's item across a new reading of the list: its id and full path. Rows
  // not filled yet have none.
  virtual QString SelectionKey(const TKZRNode& Node) const;
  TKZRSelectionMemo RememberSelection() const;
  // Selects the rows of the items the memo names (those still listed) and gives the focus
  // back to its row; nothing else is selected afterwards.
  void RestoreSelection(const TKZRSelectionMemo& Memo);

  // ---- Reading the selection (in list order from the top)
  int ItemCount() const override { return GetCount(); }
  int SelectedCount() const override { return GetSelectedCount(); }
  int GetSelectedCount() const;
  std::vector<TKZRNode*> SelectedNodes() const;
  TKZRNode* GetFirstSelected() const;
  TKZRNode* GetNextSelected(const TKZRNode* Node) const;
  int GetLastSelectedIndex() const;
  TKZRNodeData* GetSelectedItem() const;
  QString GetSelectedFileName() const;
  QString GetItemFileName(const TKZRNode* Node, const QString& Unchanged = {}) const;
  int GetItemID(const TKZRNode* Node) const { return Node ? Node->Data.ID : -1; }
  int GetSelectedID() const;
  int GetFirstSelectedID() const { return GetSelectedID(); }
  bool IsSelectedAvailable() const;
  bool SelectedHasPictures() const;
  bool IsSelectedFileItem() const;
  bool IsSelectedItemType3() const;
  bool IsSelectedItemType10() const;
  bool IsSelectedCountedType() const;
  bool IsItemAvailable(const TKZRNode* Node) const { return Node && Node->Data.Available; }
  // Whether the row's file can be worked on now: the row is marked available and, when it
  // stands for an audio file, that file is still there. Another program may have moved or
  // deleted it since the list was read: the row is then marked unavailable and repainted.
  bool CheckItemAvailable(TKZRNode* Node);
  bool SelectionHasNonMPEG() const;
  bool SelectionHasNonLocalItems() const;
  bool HasUnavailableItems() const;
  void GetSelectionStats(TSelectionStruct& Stats) const;
  // True when a selected file was found missing (only looked for with OnlyExisting); the
  // missing files' paths go to Missing when given.
  bool GetSelectedFiles(QStringList& List, bool OnlyExisting, bool SkipMusepack,
                        QStringList* Missing = nullptr) const;
  TKZRIDCondition GetSelectedIDCondition() const;
  void GetSelectedPlaylistItems(std::vector<TPlaylistItemEx>& List, QStringList* Missing) override;
  void GetSelectedViewItems(std::vector<TViewToPlaylistItem>& List) const;

  // ---- The item the player plays from this list
  TKZRNode* Current() const { return model_->Current(); }
  void SetCurrentToFocused();
  void MoveCurrentNext();
  void MoveCurrentPrevious();
  void ClearCurrent();
  QString GetCurrentFileName() const;
  int GetCurrentLength() const;

  // ---- Following the shell
  TKZRNode* FindItem(const QString& FullPath) const;
  // A file renamed, moved or deleted elsewhere: its row follows (a list that mirrors a
  // stored list, the playlist view's, keeps that list in step too).
  virtual void RenameItem(const QString& OldPath, const QString& NewPath);
  virtual void DeleteItem(const QString& FullPath);
  // Files or folders the program moved, renamed or deleted, as one batch: every row of such
  // a file (of anything inside such a folder) shows the new path, or leaves the list. Rows
  // not filled yet are left to their fill. True when a row changed. Nothing else is told:
  // whoever changed the files brings the records and stored lists behind the rows along.
  virtual bool FollowPathChanges(const TPathChanges& Changes);
  void ScrollToSelected();

  // ---- Filter and exports
  void QuickFilter(const QString& FieldCaption, const QString& Letter);
  void ExportSelectionToPlaylist(TPlaylistIOClass& Playlist, const QString& Template, bool SelectedOnly) override;
  // The title a playlist entry gets from Template's parts (see ExportSelectionToPlaylist).
  static QString PlaylistTitle(const TKZRNodeData& Data, const QStringList& Parts);

  // ---- Moving rows by dragging. The drag starts at StartRow with the current selection.
  void BeginDrag(int StartRow);
  // Whether the dragged block may be dropped over Row (it must fit inside the list).
  bool CanDropAt(int Row) const;
  void DropAt(int Row);
  // Moves the selected rows one row up (Delta -1) or down (1) when the selection is not at
  // that end already, and keeps them in sight; false when nothing moved.
  bool MoveSelectionBy(int Delta);
  bool CanMoveUp() const;
  bool CanMoveDown() const;

 protected:
  // The sort column a list takes when its columns are loaded and it has none: the first
  // column, or -1 for a list whose rows stand in an order of their own until the user sorts.
  virtual int DefaultSortColumn() const { return 0; }
  // Fills a node's record again; the base has nothing to read from.
  virtual void InitItem(TKZRNode*) {}
  // The title of a row's entry in an exported playlist: Parts filled from the row's fields
  // (PlaylistTitle). A list whose rows may stand without their file's tags gives its own.
  virtual QString ExportTitle(TKZRNode* Node, const QStringList& Parts);
  void SetRestoringSort(bool Value) { restoringSort_ = Value; }
  // Re-applies the current sort without flipping its direction.
  void RestoreSort();
  // The row shows the file at Path now: its folder, name and whether it is there.
  void PointRowAt(TKZRNode* Node, const QString& Path);
  // Another program holds FullPath with a lease and is slow to let go of it (a file server
  // keeping a client's lease): the window does not wait for it. The row shows the file as
  // busy (TKZRNodeData::Held: in italics, its tool tip saying so), with what it showed kept
  // unless Fresh (then its name and folder alone, its tags unread), and is read again
  // (ReadHeldRow) once that program lets go, which is waited for off the window's thread.
  void ShowHeld(TKZRNode* Node, const QString& FullPath, bool Fresh);
  // Reads again a busy row whose file was let go (or is gone); the row is repainted.
  virtual void ReadHeldRow(TKZRNode* Node) { ReinitItem(Node); }
  // The busy rows of the file FullPath; the base looks at every row.
  virtual std::vector<TKZRNode*> HeldRowsOf(const QString& FullPath) const;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 signals:
  // The busy rows of FullPath were read again once the program holding it let go: a view
  // showing the file's summary shows it anew.
  void heldFileRead(const QString& FullPath);
  // Select All Unavailable has looked at every row's file and chosen the rows found gone.
  void unavailableLookDone();

 protected:
  TViewBaseFrame* frame_;
  TKZRListModel* model_;
  QItemSelectionModel* selection_;
  QTreeView* tree_;  // not owned; emptied when the view goes
  QString viewKey_;
  QString dateMask_;
  QString lastError_;
  bool clearing_ = false;

 private:
  void wireTree();
  bool handleViewportEvent(QEvent* Event);
  void applyColumnsToTree();
  void select(const QItemSelection& Selection);
  // Rows are filled before the test unless Filled is false (the test then sees them as
  // they are).
  QItemSelection rowsWhere(const std::function<bool(const TKZRNode&)>& Test, bool Filled = true) const;
  std::vector<TKZRNode*> nodesToExport(bool SelectedOnly) const;
  // Waits for the files of busy rows; made with the first one.
  std::unique_ptr<platform::HeldFiles> held_;

  // The selected nodes in list order, computed once per change of selection or rows.
  mutable std::vector<TKZRNode*> selectedCache_;
  mutable bool selectedCacheValid_ = false;

  bool columnsChanged_ = false;
  bool applyingColumns_ = false;
  int previousSortColumn_ = -1;
  bool restoringSort_ = false;
  bool ascending_ = true;
  bool busy_ = false;
  // Drag bookkeeping
  int dragStartRow_ = -1;
  int dragFirstRow_ = -1;
  int dragLastRow_ = -1;
  int dragTopOffset_ = 0;
  int dragBottomOffset_ = 0;
};
