#pragma once
// TKZRDBEContainer: the list behind the library's track lists. It is filled from the rows
// of a library query (the standard result row, read by position), marks the files that
// are not available, shows the entries of a mix as child rows fetched when the row is
// expanded, and refreshes single items after edits.

#include <QSet>
#include <QVariantList>
#include <functional>

#include "core/KZRContainer.h"
#include "library/RowTextCache.h"
#include "platform/folder_listing.h"

namespace platform {
class Connection;
class RowSet;
}  // namespace platform

class TRemovableRoots;

class TKZRDBEContainer : public TKZRContainer {
  Q_OBJECT

 public:
  static constexpr int ProgressStep = 32;
  // While the rows of a load are read, before the progress starts, a cancel is looked for
  // once per this many rows.
  static constexpr size_t CancelEveryRows = 1024;

  TKZRDBEContainer(TViewBaseFrame* Frame, QTreeView* Tree, const QString& ViewKey, bool Underline, bool Italic,
                   QObject* Parent = nullptr);
  ~TKZRDBEContainer() override;

  // The 53 columns of the standard result row over every track, for "SELECT ... WHERE".
  static QString StandardRowQuery();

  // The 26 columns of the mix entry search row over every mix entry: the entry's own
  // columns, then library, volume, folder, file name, album and id of its track (the row's
  // ID is its track's, so database commands act on that track).
  static QString SubTrackSearchQuery();

  // Set by the owner view before loading.
  std::function<void(int Max, int Step, const QString& CounterFormat)> OnStartProgress;
  std::function<void(int Index, const QString& Text)> OnProgress;
  std::function<bool()> OnQueryCancel;
  // The system's mount points (the mount table when unset), read once per load.
  std::function<QStringList()> MountPoints;
  // The library database the mix entries of an expanded row are read from; not owned.
  platform::Connection* Database = nullptr;

  // Database lists are filled only from query rows.
  void AddFile(const QString&) override {}

  // Fills the list from standard result rows of Query (bound to Values). RemovableDrives is
  // the setting "Removable Drives": mount roots separated by commas. False when cancelled
  // (the list is then empty).
  bool LoadRows(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                const QString& RemovableDrives);
  bool LoadRowsQuietly(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                       const QString& RemovableDrives);
  // Appends mix entry search rows of Query as plain rows, with progress and cancel; the
  // caller empties the list first. False when cancelled (the list is then empty).
  bool LoadSubTrackSearchRows(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                              const QString& RemovableDrives);
  // Replaces the child rows of a mix track by its entries.
  void LoadSubTracks(platform::Connection& Db, TKZRNode* ParentNode, qint64 DetailID);
  // Re-runs the query and fills every selected item again from its row; items whose row
  // is gone are deleted. True when one was deleted.
  bool RefreshSelectedItems(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                            const QString& RemovableDrives);
  // Writes the tag mask of each selected existing file into its record. A file another
  // program holds is shown busy (ShowHeldFile), and its mask is written once it is let go.
  void UpdateSelectedTagMasks(platform::Connection& Db);
  // A look at the row's file was refused because another program holds it (a lease it is
  // slow to give back): the row shows it busy until that program lets go, then HeldFileLetGo.
  void ShowHeldFile(TKZRNode* Node) { ShowHeld(Node, Node->Data.FullPath(), false); }
  void RemapSelectedPaths(const QString& NewFolder);
  void SetFocusedFileName(const QString& FullPath);

  // The steps of a read of rows on a thread of its own: its start (before any statement),
  // before each row (and before the step that finds there are no more), its end.
  enum class ReadStep { Start, Row, End };
  // Test seam: called on the reading thread at each step, with whether the read was
  // cancelled by then; a test holds the reader there to give a cancel at exactly that step.
  static void SetReadStepHookForTests(
      std::function<void(ReadStep Step, const std::function<bool()>& Cancelled)> Hook);

 signals:
  // The file of a busy row was let go (or is gone): what was shown of it may be looked at again.
  void HeldFileLetGo(const QString& FullPath);

 protected:
  void ReadHeldRow(TKZRNode* Node) override;

 private:
  // Writes the tag mask of the node's file into its record; false when another program holds
  // the file (nothing is written then).
  bool updateTagMask(platform::Connection& Db, TKZRNode* Node);
  // The records of busy rows whose tag mask is to be written once their file is let go.
  QSet<int> maskWanted_;

  // What the rows of one reading share: their repeated texts, the length texts made, and
  // the days on which the clock does not change.
  struct TRowReading {
    QString DateMask;  // the list's, as the reading began
    TRowTextCache Texts{53};
    QHash<int, QString> Lengths;
    QHash<qint64, bool> SteadyDays;  // DOS day -> no change of the clock in it
    const QString& LengthText(int Seconds);
    // A DOS file time's text, as FileDateToText writes it read as local time. On a day
    // without a change of the clock (nearly every day) that is the time as it stands,
    // written without a time-zone look-up for each row.
    void FileDateText(const QString& Mask, qint64 Dos, QString& Text);
  };

  bool Load(platform::Connection& Db, const QString& Query, const QVariantList& Values, const QString& RemovableDrives,
            bool WithProgress, bool SearchRows);
  // Reads every row of Query into Nodes. Where another connection can read what Db sees,
  // the rows are read on a thread of their own, and the calling thread meanwhile asks
  // QueryCancel every few milliseconds (so the window can answer all along); else they are
  // read on the calling thread, which asks it once per CancelEveryRows rows. False when
  // cancelled.
  bool ReadRows(platform::Connection& Db, const QString& Query, const QVariantList& Values, bool SearchRows,
                const std::function<bool()>& QueryCancel, std::vector<std::unique_ptr<TKZRNode>>& Nodes);
  // The columns of a record made afresh; its availability is the caller's to set. These
  // touch nothing of the list, so a reading thread of its own may call them.
  static void FillNodeFromRow(TKZRNodeData& Data, const platform::RowSet& Row, TRowReading& Reading);
  static void FillSubTrackSearchNode(TKZRNodeData& Data, const platform::RowSet& Row);
  // Forgets what a load or refresh learned of the drives, media and folders of its rows.
  void ForgetMedia();
  bool IsAvailable(const TKZRNodeData& Data, const TRemovableRoots& Removable);
  void SetFolderAndTest(TKZRNodeData& Data, const QString& Folder, const QString& FileName);

  // What one load or refresh knows of a folder of its rows' files.
  struct TFolderFiles {
    int Rows = 0;  // rows of the load whose file is in it and has not been looked for yet
    enum State { New, Gone, Listed, LookAtEach } State = New;
    bool Complete = false;                        // when Listed: Entries holds every entry
    QHash<QString, platform::EntryKind> Entries;  // while Listed and rows are left
  };
  void LookAtFolder(const QString& Folder, TFolderFiles& Files, const TRemovableRoots& Removable);
  // Notes the folders of a load's rows and how many rows each has, before any is looked for.
  void CountFolders(const std::vector<std::unique_ptr<TKZRNode>>& Nodes);

  // Per load or refresh: device -> a disc can be read; folder -> what is known of its files.
  QHash<QString, bool> cdReady_;
  QHash<QString, TFolderFiles> folders_;
  QString lastFolder_;                 // the folder last asked about,
  TFolderFiles* lastFiles_ = nullptr;  // and what is known of it
};
