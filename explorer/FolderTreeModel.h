#pragma once
// The folders of the explorer's tree: the roots (the home folder, "/", the mounted volumes
// and the program's recycle folder), each folder's subfolders read when it is first opened,
// and the changes the shell watcher reports applied to the folders already read.
//
// The tree keeps its own model rather than a file-system model: the file-system model runs
// its own watcher and takes no notifications from outside, and the program's one watcher
// (the main window uses it too) is what must keep the tree current.

#include <QStandardItemModel>

namespace platform {
class ShellWatcher;
struct ShellEvent;
}  // namespace platform

class TFolderTreeModel : public QStandardItemModel {
  Q_OBJECT

 public:
  // WatchedRole: the tree watches the folder (it was read, and the watch was granted).
  enum Role { PathRole = Qt::UserRole + 1, RecycleRole, PopulatedRole, WatchedRole };

  // Watcher: reports changes of the folders read (not owned; may be nullptr).
  TFolderTreeModel(const QString& RecycleFolder, platform::ShellWatcher* Watcher, QObject* Parent = nullptr);

  // Adds a root (caption, folder); the standard roots are added by the constructor.
  QStandardItem* AddRoot(const QString& Caption, const QString& Folder, bool Recycle = false);
  QString PathOf(const QModelIndex& Index) const;
  bool IsRecycle(const QModelIndex& Index) const;
  // The items showing Folder among the folders read so far.
  QList<QStandardItem*> ItemsOf(const QString& Folder) const;
  // Reads the subfolders of every folder on the way to Folder below the first root that
  // holds it, and returns its item (nullptr when no root holds it).
  QStandardItem* Reveal(const QString& Folder);
  // Reads a folder's subfolders again.
  void Reload(QStandardItem* Item);

  bool hasChildren(const QModelIndex& Parent = {}) const override;
  bool canFetchMore(const QModelIndex& Parent) const override;
  void fetchMore(const QModelIndex& Parent) override;

  void ShellChanged(const platform::ShellEvent& Event);

 signals:
  // Another program renamed or moved a folder: its item is about to be taken away and put
  // in again under its new name (where the tree shows that), then it is there.
  void FolderRenaming(const QString& OldPath, const QString& NewPath);
  void FolderRenamed(const QString& OldPath, const QString& NewPath);
  // Another program deleted a folder (or moved it where nothing is watched): its items are
  // about to be taken away, then they are gone.
  void FolderRemoving(const QString& Path);
  void FolderRemoved(const QString& Path);

 private:
  QStandardItem* NewFolderItem(const QString& Caption, const QString& Folder);
  void Populate(QStandardItem* Item);
  void InsertSorted(QStandardItem* Parent, QStandardItem* Child);
  void FolderCreated(const QString& Path);
  void FolderDeleted(const QString& Path);
  // The watches of Item's folder and of every folder read below it end.
  void LetGoBelow(QStandardItem* Item);

  platform::ShellWatcher* Watcher_;
};
