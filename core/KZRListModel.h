#pragma once
// The flat list model behind every file list. Each row is a node that owns its item
// record; a node pointer is a stable handle that survives sorting, moving and filtering,
// and model indexes carry it. The model computes everything a view shows (cell texts,
// row colours, fonts, alignment) and sorts with a stable sort, so rows whose keys compare
// equal keep their order in either direction. It draws nothing itself.

#include <QAbstractItemModel>
#include <QColor>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "core/KZRColumnLayout.h"
#include "core/KZRColumns.h"
#include "core/KZRNodeData.h"
#include "core/KZRTagColors.h"

struct TKZRNode {
  TKZRNodeData Data;
  int Row = 0;         // current row, kept up to date by the model (among its siblings for a child)
  bool Hidden = false; // hidden by the quick filter; still part of every whole-list operation
  int Index = -1;      // position in the owner's own list (the scan's file list), when it has one
  // False for a row appended empty: the model has its owner fill it (NodeInit) the first
  // time anything asks for the row.
  bool Initialized = true;
  // One level of child rows (the entries of a mix), fetched when the row is expanded.
  bool CanExpand = false;
  TKZRNode* Parent = nullptr;
  std::vector<std::unique_ptr<TKZRNode>> Children;
};

class TKZRListModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TKZRListModel(QObject* Parent = nullptr);
  ~TKZRListModel() override;

  // ---- Options that change what rows look like.
  TKZRListKind ListKind = TKZRListKind::Plain;
  bool Underline = false;         // rows whose tags are not read yet are underlined
  bool Italic = false;            // rows of missing files are italic
  bool HighlightCurrent = false;  // the current item is bold on its own colour
  TKZRTagColors Colors;
  static const QColor CurrentItemColor;

  // ---- Columns
  void SetColumns(std::vector<TKZRColumn> Columns);
  const std::vector<TKZRColumn>& Columns() const { return columns_; }
  int ColumnOf(const QString& Caption) const;  // -1 when not shown
  int SortColumn() const { return sortColumn_; }
  void SetSortColumn(int Column);

  // ---- Nodes
  // Fills a row appended empty; set by owners that append rows with AppendEmpty.
  std::function<void(TKZRNode*)> NodeInit;

  int Count() const { return int(nodes_.size()); }
  // Changes whenever rows come or go, or an owner says that rows stand for other files now
  // (KeysChanged): an owner's lookup of its rows made at one value holds while it stays.
  quint64 Generation() const { return generation_; }
  void KeysChanged() { ++generation_; }
  // The row's node, filled first when it was appended empty.
  TKZRNode* Node(int Row) const {
    TKZRNode* n = Row >= 0 && Row < Count() ? nodes_[std::size_t(Row)].get() : nullptr;
    if (n && !n->Initialized) Initialize(n);
    return n;
  }
  // The row's node as it is, filled or not.
  TKZRNode* RawNode(int Row) const { return Row >= 0 && Row < Count() ? nodes_[std::size_t(Row)].get() : nullptr; }
  void Initialize(TKZRNode* Node) const;
  static TKZRNode* NodeOf(const QModelIndex& Index) { return static_cast<TKZRNode*>(Index.internalPointer()); }
  QModelIndex IndexOf(const TKZRNode* Node, int Column = 0) const;
  // Appends nodes as one insertion; returns the first new one.
  TKZRNode* Append(std::vector<std::unique_ptr<TKZRNode>> Nodes);
  TKZRNode* AppendOne();
  // Appends Count rows that are filled when first asked for, as one insertion. The rows of a
  // long list are made by helper threads beside the calling one, which returns when all are.
  void AppendEmpty(int Count);
  // Removes the given nodes (any order) in as few removals as the rows allow; rows
  // scattered over more than ScatteredRemovalRuns runs go as one change of the layout.
  static constexpr std::size_t ScatteredRemovalRuns = 16;
  void Remove(std::vector<TKZRNode*> Nodes);
  void Clear();
  // Frees rows that never made it into the list, as Clear frees the list's own.
  void Discard(std::vector<std::unique_ptr<TKZRNode>> Nodes) { release(std::move(Nodes)); }
  // Puts the rows in a new order: Order[i] is the old row of the node that becomes row i.
  void Reorder(const std::vector<int>& Order);
  // Stable sort by a shown column; a column without a sort key leaves the order as it is.
  void Sort(int Column, bool Ascending);
  // Replaces the child rows of a top-level node.
  void SetChildren(TKZRNode* Parent, std::vector<std::unique_ptr<TKZRNode>> Children);
  // Tells views that a node's cells changed.
  void Refresh(const TKZRNode* Node);
  void RefreshAll();

  TKZRNode* Current() const { return current_; }
  void SetCurrent(TKZRNode* Node);  // repaints the old and the new current rows

  // ---- What a cell shows
  QString CellText(const TKZRNode& Node, int Column) const;
  QColor Background(const TKZRNode& Node, int Column) const;
  // Invalid when the cell keeps the view's text colour.
  QColor Foreground(const TKZRNode& Node, int Column) const;
  struct FontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
  };
  FontStyle Font(const TKZRNode& Node) const;
  // The tool tip of a row whose file another program holds (TKZRNodeData::Held), which is
  // shown in italics until it is read.
  static QString HeldRowText();

  // ---- QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A drag of rows carries their files as file addresses, as the desktop drags files; the
  // explorer's plain file list lets them be moved as well as copied.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // An expandable row without children was expanded: its owner fills them (SetChildren).
  void ChildrenWanted(TKZRNode* Parent);
  // The quick filter changed the hidden state of these rows.
  void HiddenChanged(const QList<int>& Rows);

 public:
  // Sets the hidden state of every node; reports the rows that changed.
  void ApplyHidden(const std::vector<bool>& Hidden);

 private:
  void removeScattered(const std::vector<int>& Rows);
  // Frees rows taken out of the list: a long list a slice at a time from the event loop,
  // so that emptying it never holds the window; a short one at once, and any while no
  // event loop runs.
  void release(std::vector<std::unique_ptr<TKZRNode>> Nodes);
  void releaseSlice();
  bool isID3v1Cell(const TKZRNodeData& d, int Column) const;
  void renumber(std::size_t From = 0);

  std::vector<std::unique_ptr<TKZRNode>> nodes_;
  quint64 generation_ = 0;
  std::vector<TKZRColumn> columns_;
  int sortColumn_ = -1;
  TKZRNode* current_ = nullptr;
  std::vector<std::unique_ptr<TKZRNode>> released_;  // taken out, not freed yet
  QTimer* releaseTimer_;
};
