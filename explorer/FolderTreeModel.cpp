/*
 * Fills the folder tree one level at a time and keeps the levels already read in step with the
 * disk. An item starts unread; when a view asks for more, fetchMore has Populate list its
 * subfolders, mark it as read and start a watch on it. Watcher events arrive in ShellChanged and
 * are applied to the items ItemsOf finds by path, which can be several, since one folder may show
 * below more than one root. PopulatedRole steers all this: it tells whether an item's rows stand
 * for its folder's contents or are still to be read.
 */
#include "explorer/FolderTreeModel.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <functional>

#include "platform/shell_watcher.h"

namespace {

QString clean(const QString& Path) { return QDir::cleanPath(Path); }

// Both paths must be cleaned. The added slash keeps "/music2" from counting as under "/music"; "/"
// already ends with one. A folder counts as under itself.
bool isUnder(const QString& Path, const QString& Folder) {
  return Path == Folder || Path.startsWith(Folder == u'/' ? Folder : Folder + u'/');
}

QDir::Filters folderFilter() { return QDir::Dirs | QDir::NoDotAndDotDot; }

bool hasSubfolders(const QString& Folder) { return !QDir(Folder).entryList(folderFilter()).isEmpty(); }

}  // namespace

TFolderTreeModel::TFolderTreeModel(const QString& RecycleFolder, platform::ShellWatcher* Watcher, QObject* Parent)
    : QStandardItemModel(Parent), Watcher_(Watcher) {
  AddRoot(QStringLiteral("Home"), QDir::homePath());
  AddRoot(QStringLiteral("/"), QStringLiteral("/"));
  // "/" has its root already, and the device test leaves out mounts without a device file, such as
  // proc.
  for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes())
    if (Volume.isValid() && Volume.isReady() && Volume.rootPath() != u'/' && Volume.device().startsWith("/dev/"))
      AddRoot(Volume.displayName(), Volume.rootPath());
  if (!RecycleFolder.isEmpty()) AddRoot(QStringLiteral("Vantor2 Recycle Bin"), RecycleFolder, true);
  if (Watcher_) connect(Watcher_, &platform::ShellWatcher::changed, this, &TFolderTreeModel::ShellChanged);
}

QStandardItem* TFolderTreeModel::NewFolderItem(const QString& Caption, const QString& Folder) {
  auto* Item = new QStandardItem(Caption);
  Item->setEditable(false);
  Item->setData(clean(Folder), PathRole);
  Item->setData(false, PopulatedRole);
  return Item;
}

QStandardItem* TFolderTreeModel::AddRoot(const QString& Caption, const QString& Folder, bool Recycle) {
  QStandardItem* Item = NewFolderItem(Caption, Folder);
  Item->setData(Recycle, RecycleRole);
  appendRow(Item);
  return Item;
}

QString TFolderTreeModel::PathOf(const QModelIndex& Index) const { return Index.data(PathRole).toString(); }
// Only roots are given RecycleRole; a folder below the recycle root has no such value and answers
// false.
bool TFolderTreeModel::IsRecycle(const QModelIndex& Index) const { return Index.data(RecycleRole).toBool(); }

bool TFolderTreeModel::hasChildren(const QModelIndex& Parent) const {
  if (!Parent.isValid()) return rowCount() > 0;
  if (Parent.data(PopulatedRole).toBool()) return rowCount(Parent) > 0;
  // An unread folder has no rows yet, so the disk is asked; otherwise the view would offer no way
  // to open it.
  return hasSubfolders(PathOf(Parent));
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& Parent) const {
  return Parent.isValid() && !Parent.data(PopulatedRole).toBool();
}

void TFolderTreeModel::fetchMore(const QModelIndex& Parent) {
  if (QStandardItem* Item = itemFromIndex(Parent)) Populate(Item);
}

void TFolderTreeModel::Populate(QStandardItem* Item) {
  if (Item->data(PopulatedRole).toBool()) return;
  // Marked before the rows go in, so a request arriving meanwhile does not read the folder twice.
  // A folder without subfolders counts as read too.
  Item->setData(true, PopulatedRole);
  const QString Folder = Item->data(PathRole).toString();
  const QStringList Names = QDir(Folder).entryList(folderFilter(), QDir::Name | QDir::IgnoreCase);
  QList<QStandardItem*> Children;
  for (const QString& Name : Names) Children << NewFolderItem(Name, QDir(Folder).filePath(Name));
  if (!Children.isEmpty()) Item->appendRows(Children);
  // The answer is kept so that LetGoBelow ends only watches that were granted.
  if (Watcher_) Item->setData(Watcher_->watch(Folder), WatchedRole);
}

// It can stop at an unread item, since nothing below that has been read. It must run before rows
// are removed, because the items hold the paths to unwatch.
void TFolderTreeModel::LetGoBelow(QStandardItem* Item) {
  if (!Watcher_ || !Item->data(PopulatedRole).toBool()) return;
  for (int Row = 0; Row < Item->rowCount(); ++Row) LetGoBelow(Item->child(Row));
  if (Item->data(WatchedRole).toBool()) Watcher_->unwatch(Item->data(PathRole).toString());
  Item->setData(false, WatchedRole);
}

void TFolderTreeModel::Reload(QStandardItem* Item) {
  if (!Item) return;
  // Each folder read is watched once for the tree; read again, it is watched afresh.
  LetGoBelow(Item);
  Item->removeRows(0, Item->rowCount());
  // Populate returns at once for an item still marked as read.
  Item->setData(false, PopulatedRole);
  Populate(Item);
}

QList<QStandardItem*> TFolderTreeModel::ItemsOf(const QString& Folder) const {
  const QString Wanted = clean(Folder);
  QList<QStandardItem*> Found;
  std::function<void(QStandardItem*)> Walk = [&](QStandardItem* Item) {
    const QString Path = Item->data(PathRole).toString();
    if (Path == Wanted) Found << Item;
    // Only branches leading to the folder are walked: for "/home/user/music" the walk enters
    // "/home" but not "/usr".
    if (!isUnder(Wanted, Path)) return;
    for (int Row = 0; Row < Item->rowCount(); ++Row) Walk(Item->child(Row));
  };
  for (int Row = 0; Row < rowCount(); ++Row) Walk(item(Row));
  return Found;
}

QStandardItem* TFolderTreeModel::Reveal(const QString& Folder) {
  const QString Wanted = clean(Folder);
  // The root nearest to the folder: the home folder shows below "Home", not below "/".
  QStandardItem* Item = nullptr;
  // The longest matching root path wins: for "/home/user/music", "/home/user" beats "/".
  for (int Row = 0; Row < rowCount(); ++Row) {
    const QString Root = item(Row)->data(PathRole).toString();
    if (isUnder(Wanted, Root) && (!Item || Root.size() > Item->data(PathRole).toString().size())) Item = item(Row);
  }
  while (Item && Item->data(PathRole).toString() != Wanted) {
    Populate(Item);
    QStandardItem* Next = nullptr;
    for (int Child = 0; Child < Item->rowCount() && !Next; ++Child)
      if (isUnder(Wanted, Item->child(Child)->data(PathRole).toString())) Next = Item->child(Child);
    // Without a matching child the search ends with nullptr, for instance when the folder is gone
    // or is a hidden one the listing leaves out.
    Item = Next;
  }
  return Item;
}

// Ignores case, as the sorting in Populate does, so a new folder lands where a fresh read would
// show it.
void TFolderTreeModel::InsertSorted(QStandardItem* Parent, QStandardItem* Child) {
  int Row = 0;
  while (Row < Parent->rowCount() && Parent->child(Row)->text().compare(Child->text(), Qt::CaseInsensitive) < 0) ++Row;
  Parent->insertRow(Row, Child);
}

void TFolderTreeModel::FolderCreated(const QString& Path) {
  const QFileInfo Info(Path);
  for (QStandardItem* Parent : ItemsOf(Info.path())) {
    // A row added to an unread folder would show twice once Populate appended the full listing.
    if (!Parent->data(PopulatedRole).toBool()) {
      emit dataChanged(Parent->index(), Parent->index());  // it may have children now
      continue;
    }
    // The folder may have been listed after it was created but before its event arrived.
    bool Known = false;
    for (int Row = 0; Row < Parent->rowCount() && !Known; ++Row)
      Known = Parent->child(Row)->data(PathRole).toString() == clean(Path);
    if (!Known) InsertSorted(Parent, NewFolderItem(Info.fileName(), Path));
  }
}

void TFolderTreeModel::FolderDeleted(const QString& Path) {
  // A child's path is longer than its parent's, so no item found here lies below another, and
  // removing one leaves the other pointers valid.
  for (QStandardItem* Item : ItemsOf(Path)) {
    if (!Item->parent()) continue;  // a root stays
    LetGoBelow(Item);
    Item->parent()->removeRow(Item->row());
  }
}

void TFolderTreeModel::ShellChanged(const platform::ShellEvent& Event) {
  using Kind = platform::ShellEvent::Kind;
  switch (Event.kind) {
    case Kind::Created:
      if (Event.isFolder) FolderCreated(Event.path);
      break;
    case Kind::Deleted:
      // Sent for deleted files as well, as isFolder is not asked here.
      emit FolderRemoving(clean(Event.path));
      FolderDeleted(Event.path);
      emit FolderRemoved(clean(Event.path));
      break;
    case Kind::Renamed:
      if (!Event.isFolder) break;
      // The renamed folder comes back as a new, unread item, so indexes and expansion of the old
      // one are lost; a listener has to save what it needs on this signal and restore it on
      // FolderRenamed.
      emit FolderRenaming(clean(Event.path), clean(Event.newPath));
      FolderDeleted(Event.path);
      FolderCreated(Event.newPath);
      emit FolderRenamed(clean(Event.path), clean(Event.newPath));
      break;
    case Kind::Changed:
      break;
  }
}
