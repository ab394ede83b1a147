#pragma once
// The lazy tree model shared by the database explorer's own trees (libraries and volumes,
// and the custom field tree): one record per node, children read on the first expansion
// through a loader that the owning frame sets. A node that was never expanded reads
// nothing, so a large library costs one query per level opened.

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct TDBETreeNode {
  int ID = -1;         // library: collection_id; volume and field value: the volume's alias_id
  int ImageIndex = 2;  // index into the tree images (see TDBETreeModel::Image)
  int SelectedIndex = 3;
  bool Loaded = false;       // children have been read
  int Kind = 2;              // 0 library, 1 volume, 2 field value
  QString Text;              // shown; "[None]" for an empty value
  QVariant Value;            // the stored value of a field value; null for "[None]" (NULL or '')
  QString Column;            // the column a field value was read from
  bool HasChildren = false;  // shows an expand button before the children are read

  TDBETreeNode* Parent = nullptr;
  std::vector<std::unique_ptr<TDBETreeNode>> Children;
  int Level() const;
  int Row() const;
};


class TDBETreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  static constexpr int ImageIndexRole = Qt::UserRole + 1;
  static constexpr int KindRole = Qt::UserRole + 2;

  explicit TDBETreeModel(QObject* Parent = nullptr);
  ~TDBETreeModel() override;

  // Fills a node's children; throwing leaves the node unread, so the next expansion tries
  // again, and the error goes to LoadFailed, an error message by default (expansions come
  // from the event loop, where an exception must not escape). No children is fine.
  std::function<std::vector<std::unique_ptr<TDBETreeNode>>(TDBETreeNode* Node)> LoadChildren;
  std::function<void(const QString& Message)> LoadFailed;
  // Whether a node's text may be edited in place, and what a non-empty new text does (the
  // handler shows it with SetNodeText when it is taken; it may rebuild the tree).
  std::function<bool(TDBETreeNode* Node)> CanEdit;
  std::function<void(TDBETreeNode* Node, const QString& Text)> Rename;

  void Clear();
  QModelIndex AddRoot(std::unique_ptr<TDBETreeNode> Node);
  int RootCount() const { return int(roots_.size()); }
  TDBETreeNode* Node(const QModelIndex& Index) const;
  QModelIndex IndexOf(const TDBETreeNode* Node) const;
  // Shows a new text for a node that is still in the tree.
  void SetNodeText(TDBETreeNode* Node, const QString& Text);
  // Reads a node's children now when they have not been read yet.
  void Load(const QModelIndex& Index);
  // The first child of Parent (the top level for an invalid index) with that text, exactly.
  QModelIndex FindChild(const QModelIndex& Parent, const QString& Text) const;

  // A picture for the tree image numbers the frames use.
  static QIcon Image(int Index);
  // The tree image number of an audio-file volume of the given type (0-2; any other reads as 0).
  static int VolumeImage(qint64 VolumeType);

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Index) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  bool hasChildren(const QModelIndex& Parent = {}) const override;
  bool canFetchMore(const QModelIndex& Parent) const override;
  void fetchMore(const QModelIndex& Parent) override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

  QString HeaderCaption = QStringLiteral("Item");

 private:
  const std::vector<std::unique_ptr<TDBETreeNode>>& ChildList(const TDBETreeNode* Node) const;
  // Image(Index), made once for the style in use: a standard icon is drawn afresh whenever
  // it is asked for, and the tree asks for one at every paint of every row.
  QIcon ShownImage(int Index) const;

  std::vector<std::unique_ptr<TDBETreeNode>> roots_;
  mutable QHash<int, QIcon> images_;
  mutable QPointer<QStyle> imagesStyle_;  // the style images_ were made for
};
