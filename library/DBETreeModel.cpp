/*
 * Serves a tree of owned nodes to Qt's views and reads children when a node is first opened. A
 * model index carries the node's pointer; the way back from node to index is a search among its
 * siblings, in roots_ or in the parent's Children. fetchMore asks LoadChildren for the nodes,
 * links them to their parent and marks the node Loaded, after which hasChildren goes by the real
 * list. Edits are passed to the Rename handler, which shows an accepted text through SetNodeText.
 */
#include "library/DBETreeModel.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "platform/dialogs.h"

int TDBETreeNode::Level() const {
  int level = 0;
  // Counts the steps up to the root: a root gives 0, its child 1.
  for (const TDBETreeNode* p = Parent; p; p = p->Parent) ++level;
  return level;
}

int TDBETreeNode::Row() const {
  // A root has no parent whose children could be searched, so it gives -1; IndexOf finds a root's
  // row in roots_.
  if (!Parent) return -1;
  for (size_t i = 0; i < Parent->Children.size(); ++i)
    if (Parent->Children[i].get() == this) return int(i);
  return -1;
}

TDBETreeModel::TDBETreeModel(QObject* Parent) : QAbstractItemModel(Parent) {
  LoadFailed = [](const QString& Message) {
    platform::dialogs().MessageDlg(Message, platform::MsgType::Error, platform::MsgButton::OK);
  };
}
TDBETreeModel::~TDBETreeModel() = default;

const std::vector<std::unique_ptr<TDBETreeNode>>& TDBETreeModel::ChildList(const TDBETreeNode* Node) const {
  return Node ? Node->Children : roots_;
}

void TDBETreeModel::Clear() {
  beginResetModel();
  roots_.clear();
  endResetModel();
}

QModelIndex TDBETreeModel::AddRoot(std::unique_ptr<TDBETreeNode> Node) {
  const int row = int(roots_.size());
  // The new root goes to the end, so the announced row is the present size; the list must not
  // change before this call.
  beginInsertRows({}, row, row);
  Node->Parent = nullptr;
  roots_.push_back(std::move(Node));
  endInsertRows();
  return index(row, 0);
}

TDBETreeNode* TDBETreeModel::Node(const QModelIndex& Index) const {
  return Index.isValid() ? static_cast<TDBETreeNode*>(Index.internalPointer()) : nullptr;
}

QModelIndex TDBETreeModel::IndexOf(const TDBETreeNode* Node) const {
  if (!Node) return {};
  // Reads Node->Parent, so the node must still exist. A node missing from its sibling list gives
  // an invalid index, on which SetNodeText does nothing.
  const auto& list = ChildList(Node->Parent);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == Node) return createIndex(int(i), 0, const_cast<TDBETreeNode*>(Node));
  return {};
}

void TDBETreeModel::SetNodeText(TDBETreeNode* Node, const QString& Text) {
  const QModelIndex index = IndexOf(Node);
  if (!index.isValid()) return;
  Node->Text = Text;
  emit dataChanged(index, index);
}

void TDBETreeModel::Load(const QModelIndex& Index) {
  if (canFetchMore(Index)) fetchMore(Index);
}

QModelIndex TDBETreeModel::FindChild(const QModelIndex& Parent, const QString& Text) const {
  const auto& list = ChildList(Node(Parent));
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->Text == Text) return createIndex(int(i), 0, list[i].get());
  return {};
}

int TDBETreeModel::VolumeImage(qint64 VolumeType) {
  constexpr int Images[] = {7, 8, 9};
  // Type 1 gives image 8, while 3 or -1 falls outside the table and gives image 7, as type 0 does.
  return Images[VolumeType >= 0 && VolumeType < 3 ? VolumeType : 0];
}

QIcon TDBETreeModel::Image(int Index) {
  QStyle* style = QApplication::style();
  switch (Index) {
    case 4:
      return style->standardIcon(QStyle::SP_DirIcon);
    case 5:
    case 8:
    case 14:
      return style->standardIcon(QStyle::SP_DriveCDIcon);
    case 7:
      return style->standardIcon(QStyle::SP_DriveHDIcon);
    case 9:
      return style->standardIcon(QStyle::SP_DriveFDIcon);
    case 3:
      return style->standardIcon(QStyle::SP_FileDialogContentsView);
    default:
      return style->standardIcon(QStyle::SP_FileIcon);
  }
}

QIcon TDBETreeModel::ShownImage(int Index) const {
  QStyle* style = QApplication::style();
  // The QPointer turns null when its style is deleted, so a new style at the same address is not
  // taken for the old one.
  if (imagesStyle_ != style) {
    images_.clear();
    imagesStyle_ = style;
  }
  auto found = images_.constFind(Index);
  if (found == images_.cend()) found = images_.insert(Index, Image(Index));
  return *found;
}

QModelIndex TDBETreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
  if (Column != 0 || Row < 0) return {};
  const auto& list = ChildList(Node(Parent));
  if (Row >= int(list.size())) return {};
  return createIndex(Row, 0, list[size_t(Row)].get());
}

QModelIndex TDBETreeModel::parent(const QModelIndex& Index) const {
  const TDBETreeNode* node = Node(Index);
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TDBETreeModel::rowCount(const QModelIndex& Parent) const {
  if (Parent.column() > 0) return 0;
  return int(ChildList(Node(Parent)).size());
}

int TDBETreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TDBETreeModel::hasChildren(const QModelIndex& Parent) const {
  const TDBETreeNode* node = Node(Parent);
  if (!node) return !roots_.empty();
  // Until the children are read, HasChildren is only a promise; afterwards the list itself
  // decides.
  return node->Loaded ? !node->Children.empty() : node->HasChildren;
}

bool TDBETreeModel::canFetchMore(const QModelIndex& Parent) const {
  const TDBETreeNode* node = Node(Parent);
  return node && !node->Loaded && node->HasChildren && LoadChildren;
}

void TDBETreeModel::fetchMore(const QModelIndex& Parent) {
  TDBETreeNode* node = Node(Parent);
  if (!node || node->Loaded || !LoadChildren) return;
  std::vector<std::unique_ptr<TDBETreeNode>> children;
  try {
    // Runs before any rows are announced: when it throws, no insertion is left half open and the
    // node stays unread.
    children = LoadChildren(node);
  } catch (const std::exception& e) {
    if (LoadFailed) LoadFailed(QString::fromUtf8(e.what()));
    return;
  }
  // Set before the signals below, so that a view that asks again while handling them does not
  // start a second read.
  node->Loaded = true;
  if (children.empty()) {
    // The expand button goes away.
    emit dataChanged(Parent, Parent);
    return;
  }
  beginInsertRows(Parent, 0, int(children.size()) - 1);
  for (auto& child : children) {
    // The parent link must stand before views ask for the child's parent(), which they may do as
    // soon as the insertion ends.
    child->Parent = node;
    node->Children.push_back(std::move(child));
  }
  endInsertRows();
}

QVariant TDBETreeModel::data(const QModelIndex& Index, int Role) const {
  const TDBETreeNode* node = Node(Index);
  if (!node) return {};
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return node->Text;
    case Qt::DecorationRole:
      return ShownImage(node->ImageIndex);
    case ImageIndexRole:
      return node->ImageIndex;
    case KindRole:
      return node->Kind;
    default:
      return {};
  }
}

bool TDBETreeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  TDBETreeNode* node = Node(Index);
  if (!node || Role != Qt::EditRole) return false;
  const QString text = Value.toString();
  // An empty or unchanged text is refused here, so the Rename handler does not see either.
  if (text.isEmpty() || text == node->Text) return false;
  if (!Rename) return false;
  // The frame shows the new text when the rename is taken (SetNodeText); it may also
  // rebuild the whole tree, so nothing here touches the node afterwards.
  Rename(node, text);
  return true;
}

QVariant TDBETreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Section == 0 && Orientation == Qt::Horizontal && Role == Qt::DisplayRole) return HeaderCaption;
  return {};
}

Qt::ItemFlags TDBETreeModel::flags(const QModelIndex& Index) const {
  TDBETreeNode* node = Node(Index);
  // The invalid index stands for the empty area of the tree, which this lets accept drops.
  if (!node) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (CanEdit && CanEdit(node)) f |= Qt::ItemIsEditable;
  return f;
}
