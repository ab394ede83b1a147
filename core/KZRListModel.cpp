/*
 * Owns the rows of a list as nodes and answers what Qt views ask about them. Code that adds, drops
 * or moves top-level rows renumbers them afterwards, because IndexOf trusts a node only when the
 * slot named by its Row holds that very node. The data method fills an empty row on first request
 * and then builds its answer from CellText, Background, Foreground and Font. Sort only works out
 * an order and leaves the move to Reorder, which carries the persistent indexes along. Clear hands
 * its nodes to release, which may queue them for a timer to free in slices.
 */
#include "core/KZRListModel.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFont>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <unordered_set>

const QColor TKZRListModel::CurrentItemColor = QColor(173, 173, 214);

namespace {

// Rows of an emptied list are freed at once up to this many, else a slice at a time.
constexpr std::size_t kReleaseAtOnce = 4096;
// The longest a slice of freeing rows holds the event loop, in milliseconds.
constexpr qint64 kReleaseSliceMs = 5;

// Making a long list's empty rows is mostly the system's work of giving the process fresh
// memory, page by page (a row takes over a kilobyte): from this many rows on, up to three
// helper threads make them beside the calling one, a chunk at a time.
constexpr std::size_t kEmptyRowsShared = 20000;
// The unit a thread claims at a time: 20000 rows make 20 chunks, the last one of 544 rows.
constexpr std::size_t kEmptyRowsChunk = 1024;
constexpr unsigned kEmptyRowsHelpers = 3;

// Makes Nodes[Begin, End): rows appended empty, filled when first asked for. The calling
// thread takes chunks in turn with the helpers, so a helper that starts late finds less to
// do or nothing, and the call waits at most for the chunks the helpers are making.
void MakeEmptyNodes(std::vector<std::unique_ptr<TKZRNode>>& Nodes, std::size_t Begin, std::size_t End) {
  // First row that no thread has claimed yet. It may run past End, since a thread learns that the
  // work is over from a claim beyond it.
  std::atomic<std::size_t> next{Begin};
  std::mutex failureLock;
  std::exception_ptr failure;
  const auto make = [&] {
    try {
      // Each fetch_add hands out a different range, so threads write to separate slots and need no
      // lock as long as the vector keeps its size. With Begin 0 and End 2500 the claims start at
      // 0, 1024 and 2048, the last cut short at 2500; the next claim gets 3072 and ends its loop.
      for (std::size_t at; (at = next.fetch_add(kEmptyRowsChunk)) < End;)
        for (std::size_t i = at; i < std::min(End, at + kEmptyRowsChunk); ++i) {
          auto node = std::make_unique<TKZRNode>();
          // A node starts out as initialized by default; without this the owner's fill would not
          // run for the row.
          node->Initialized = false;
          Nodes[i] = std::move(node);
        }
    } catch (...) {
      // An exception that left a helper's thread function would end the process, so it is kept
      // here for the calling thread. Only the first one is kept.
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      next = End;  // the others stop at their next chunk
    }
  };
  std::vector<std::thread> helpers;
  const unsigned cores = std::thread::hardware_concurrency();
  // The core count may be reported as 0 when unknown; testing for less than 2 covers that and
  // keeps cores - 1 from wrapping round. From 20000 rows on, two cores give one helper, and four
  // or more give three.
  const unsigned wanted = End - Begin < kEmptyRowsShared || cores < 2 ? 0 : std::min(kEmptyRowsHelpers, cores - 1);
  try {
    while (helpers.size() < wanted) helpers.emplace_back(make);
  } catch (const std::system_error&) {
    // No thread to be had: the calling thread makes what the helpers do not.
  }
  make();
  // The helpers work on this function's local variables through references, so they must end
  // before it returns. Destroying a thread that was not joined would also end the process.
  for (std::thread& helper : helpers) helper.join();
  // With the helpers joined nobody else can write the failure any more, so it is read without the
  // lock.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

TKZRListModel::TKZRListModel(QObject* Parent) : QAbstractItemModel(Parent), releaseTimer_(new QTimer(this)) {
  // One start gives one slice; releaseSlice starts the timer again while rows are left. With an
  // interval of 0 it fires when the event loop next gets to it, so other events get their turn
  // between slices.
  releaseTimer_->setSingleShot(true);
  releaseTimer_->setInterval(0);
  connect(releaseTimer_, &QTimer::timeout, this, &TKZRListModel::releaseSlice);
}
TKZRListModel::~TKZRListModel() = default;

void TKZRListModel::SetColumns(std::vector<TKZRColumn> Columns) {
  beginResetModel();
  columns_ = std::move(Columns);
  // The sort column is remembered by position, not by caption: it survives a change of columns as
  // long as the number still exists.
  if (sortColumn_ >= int(columns_.size())) sortColumn_ = -1;
  endResetModel();
}

int TKZRListModel::ColumnOf(const QString& Caption) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].Caption == Caption) return int(i);
  return -1;
}

// A column out of range means none, stored as -1. All rows are refreshed because Background shades
// the sorted column differently, so both the old and the new column change.
void TKZRListModel::SetSortColumn(int Column) {
  sortColumn_ = Column >= 0 && Column < int(columns_.size()) ? Column : -1;
  RefreshAll();
}

// Finds the index without a search: the slot named by Node->Row must hold this same pointer,
// otherwise the result is an invalid index. The node is read to do so, so the pointer must be null
// or point to a node that still exists. Column is not checked here.
QModelIndex TKZRListModel::IndexOf(const TKZRNode* Node, int Column) const {
  if (Node && Node->Parent) {
    const auto& siblings = Node->Parent->Children;
    if (Node->Row < 0 || std::size_t(Node->Row) >= siblings.size() || siblings[std::size_t(Node->Row)].get() != Node)
      return {};
    return createIndex(Node->Row, Column, const_cast<TKZRNode*>(Node));
  }
  if (!Node || Node->Row < 0 || Node->Row >= Count() || nodes_[std::size_t(Node->Row)].get() != Node) return {};
  return createIndex(Node->Row, Column, const_cast<TKZRNode*>(Node));
}

TKZRNode* TKZRListModel::Append(std::vector<std::unique_ptr<TKZRNode>> Nodes) {
  if (Nodes.empty()) return nullptr;
  const int first = Count();
  ++generation_;
  // The range includes its last row: 3 nodes appended to 5 rows are announced as rows 5 to 7.
  beginInsertRows({}, first, first + int(Nodes.size()) - 1);
  for (auto& n : Nodes) nodes_.push_back(std::move(n));
  renumber(std::size_t(first));
  endInsertRows();
  return nodes_[std::size_t(first)].get();
}

// The new node counts as initialized, so NodeInit is not called for it; the caller fills it
// through the returned pointer.
TKZRNode* TKZRListModel::AppendOne() {
  std::vector<std::unique_ptr<TKZRNode>> one;
  one.push_back(std::make_unique<TKZRNode>());
  return Append(std::move(one));
}

void TKZRListModel::AppendEmpty(int Count) {
  if (Count <= 0) return;
  const int first = this->Count();
  ++generation_;
  beginInsertRows({}, first, first + Count - 1);
  const std::size_t from = nodes_.size();
  // The new slots are null until MakeEmptyNodes has filled them. Sizing the vector first lets
  // several threads write to it without it moving.
  nodes_.resize(from + std::size_t(Count));
  try {
    MakeEmptyNodes(nodes_, from, nodes_.size());
  } catch (...) {
    nodes_.resize(from);  // no row without its node
    throw;
  }
  // The new nodes all come with Row 0 and are not found by IndexOf until they are numbered.
  renumber(std::size_t(first));
  endInsertRows();
}

// Can be const, and so be called from data, because it changes the node and not the list. Without
// a NodeInit the row merely counts as filled and keeps its default record.
void TKZRListModel::Initialize(TKZRNode* Node) const {
  // Marked first: a fill that asks for its own row again must not recurse.
  Node->Initialized = true;
  if (NodeInit) NodeInit(Node);
}

// Turns the nodes into sorted, distinct row numbers, so neither their order nor a repeated node
// matters. Rows 7, 3, 4, 3 become 3, 4, 7, which are two runs: row 7 goes first, then rows 3 to 4
// together. Working upwards keeps the row numbers still waiting valid.
void TKZRListModel::Remove(std::vector<TKZRNode*> Nodes) {
  std::vector<int> rows;
  for (const TKZRNode* n : Nodes)
    if (IndexOf(n).isValid()) rows.push_back(n->Row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (!rows.empty()) ++generation_;
  // A run begins at each row that does not directly follow the one before it.
  std::size_t runs = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] != rows[i - 1] + 1) ++runs;
  if (runs > ScatteredRemovalRuns) return removeScattered(rows);
  // From the bottom up, one removal per run of neighbouring rows.
  for (auto last = rows.rbegin(); last != rows.rend();) {
    // Both iterators run backwards: last stands on the highest row of the run, and first walks on
    // to its lowest.
    auto first = last;
    while (std::next(first) != rows.rend() && *std::next(first) == *first - 1) ++first;
    const int from = *first, to = *last;
    beginRemoveRows({}, from, to);
    for (int r = from; r <= to; ++r)
      if (nodes_[std::size_t(r)].get() == current_) current_ = nullptr;
    // Erasing frees the nodes, so current_, which owns nothing, has to be cleared before.
    nodes_.erase(nodes_.begin() + from, nodes_.begin() + to + 1);
    // Must come before endRemoveRows, since views may ask for indexes as soon as they hear of the
    // removal.
    renumber(std::size_t(from));
    endRemoveRows();
    last = std::next(first);
  }
}

void TKZRListModel::removeScattered(const std::vector<int>& Rows) {
  // Each removal makes a shown view lay out all rows below it again, so many scattered
  // rows go as one change of the layout: the views ask for everything once.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
  std::vector<char> gone(nodes_.size(), 0);
  for (int r : Rows) gone[std::size_t(r)] = 1;
  // Taken after the signal above, as views may create persistent indexes in answer to it, and
  // those must be moved too.
  const QModelIndexList from = persistentIndexList();
  std::vector<std::unique_ptr<TKZRNode>> kept;
  kept.reserve(nodes_.size() - Rows.size());
  std::vector<std::unique_ptr<TKZRNode>> removed;  // alive until the persistent indexes moved
  std::unordered_set<const TKZRNode*> removedSet;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (!gone[i]) {
      kept.push_back(std::move(nodes_[i]));
      continue;
    }
    if (nodes_[i].get() == current_) current_ = nullptr;
    removedSet.insert(nodes_[i].get());
    removed.push_back(std::move(nodes_[i]));
  }
  nodes_ = std::move(kept);
  renumber();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from) {
    // Reads the node through the pointer in the old index, which works only because the removed
    // nodes are still held in this function.
    const TKZRNode* n = NodeOf(i);
    // A child of a removed row is not in the set itself, but its index must become invalid as
    // well. IndexOf would still accept it, since its parent is alive until the end of this
    // function.
    const bool left = removedSet.count(n) || (n && removedSet.count(n->Parent));
    to << (left ? QModelIndex() : IndexOf(n, i.column()));
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
}

void TKZRListModel::Clear() {
  ++generation_;
  beginResetModel();
  // The rows are moved aside and freed only after the reset has ended, so views have let go of
  // their indexes by then and the reset does not wait for the freeing.
  std::vector<std::unique_ptr<TKZRNode>> taken;
  taken.swap(nodes_);
  current_ = nullptr;
  endResetModel();
  release(std::move(taken));
}

void TKZRListModel::release(std::vector<std::unique_ptr<TKZRNode>> Nodes) {
  // Freed on leaving: a short list, or any while no event loop runs that would free it later.
  if (Nodes.size() < kReleaseAtOnce || QThread::currentThread()->loopLevel() == 0) return;
  // Rows from an earlier call may still be waiting; the new ones join them.
  if (released_.empty())
    released_ = std::move(Nodes);
  else
    std::move(Nodes.begin(), Nodes.end(), std::back_inserter(released_));
  releaseTimer_->start();
}

// The clock is read once per 256 rows to keep its cost small, so a slice can overrun its time by
// the rest of a batch. Taking rows from the end avoids shifting those that stay.
void TKZRListModel::releaseSlice() {
  QElapsedTimer clock;
  clock.start();
  while (!released_.empty() && !clock.hasExpired(kReleaseSliceMs))
    for (int i = 0; i < 256 && !released_.empty(); ++i) released_.pop_back();
  // Removing elements leaves a vector's memory allocated; swapping with an empty one gives it
  // back.
  if (released_.empty())
    std::vector<std::unique_ptr<TKZRNode>>().swap(released_);
  else
    releaseTimer_->start();
}

// Order must name each old row exactly once. With rows A, B, C the order 2, 0, 1 gives C, A, B. A
// repeated row would already have been moved from, leaving a null node that renumber would then
// read. An order of the wrong length is ignored. The generation stays, as no row comes or goes.
void TKZRListModel::Reorder(const std::vector<int>& Order) {
  if (Order.size() != nodes_.size()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<std::unique_ptr<TKZRNode>> reordered(nodes_.size());
  for (std::size_t i = 0; i < Order.size(); ++i) reordered[i] = std::move(nodes_[std::size_t(Order[i])]);
  nodes_ = std::move(reordered);
  renumber();
  // The old indexes can still be used after the move: they carry node pointers, and IndexOf reads
  // the new row from the node.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from) to << IndexOf(NodeOf(i), i.column());
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Leaves sortColumn_ alone; the shading of the sorted column is set through SetSortColumn.
void TKZRListModel::Sort(int Column, bool Ascending) {
  if (Column < 0 || Column >= int(columns_.size())) return;
  const TKZRColumnDef* def = columns_[std::size_t(Column)].Def;
  if (!def || def->SortKey == TKZRSortKey::None) return;
  // Every row takes part in a sort: the ones not shown yet are filled first.
  for (const auto& n : nodes_)
    if (!n->Initialized) Initialize(n.get());
  // Starts as 0, 1, 2 and so on. Once sorted, order[i] is the old row that belongs at i, which is
  // the form Reorder takes.
  std::vector<int> order(nodes_.size());
  std::iota(order.begin(), order.end(), 0);
  // Keys are computed once per row, not once per comparison.
  if (def->SortKey == TKZRSortKey::Number) {
    std::vector<qint64> keys;
    keys.reserve(nodes_.size());
    for (const auto& n : nodes_) keys.push_back(def->NumberKey(n->Data));
    // Descending swaps the operands instead of reversing the result, so equal keys keep their
    // order both ways. Keys 5, 3, 5 give the rows 1, 0, 2 ascending and 0, 2, 1 descending.
    if (Ascending)
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    else
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[std::size_t(b)] < keys[std::size_t(a)]; });
  } else {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A collator's sort keys compare quickly with each other, which pays off because a sort
    // compares each row many times.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(nodes_.size());
    for (const auto& n : nodes_) keys.push_back(collator.sortKey(def->TextKey(n->Data).toCaseFolded()));
    auto less = [&](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; };
    if (Ascending)
      std::stable_sort(order.begin(), order.end(), less);
    else
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
  }
  Reorder(order);
}

// Works for child rows too, since IndexOf handles both levels. A null node or one not in the list
// is passed over, which SetCurrent relies on.
void TKZRListModel::Refresh(const TKZRNode* Node) {
  const QModelIndex first = IndexOf(Node);
  if (first.isValid()) emit dataChanged(first, IndexOf(Node, qMax(0, columnCount() - 1)));
}

void TKZRListModel::RefreshAll() {
  if (Count() && columnCount()) emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1));
}

// The new node is stored before either row is refreshed, so that a view repainting at once sees
// the old row as no longer current.
void TKZRListModel::SetCurrent(TKZRNode* Node) {
  TKZRNode* old = current_;
  current_ = Node;
  Refresh(old);
  Refresh(Node);
}

// Rows beyond the end of Hidden keep their state. The signal goes out once, after all flags are
// set, and not at all when nothing changed.
void TKZRListModel::ApplyHidden(const std::vector<bool>& Hidden) {
  QList<int> changed;
  for (std::size_t i = 0; i < nodes_.size() && i < Hidden.size(); ++i)
    if (nodes_[i]->Hidden != Hidden[i]) {
      nodes_[i]->Hidden = Hidden[i];
      changed << int(i);
    }
  if (!changed.isEmpty()) emit HiddenChanged(changed);
}

QString TKZRListModel::CellText(const TKZRNode& Node, int Column) const {
  if (Column < 0 || Column >= int(columns_.size())) return {};
  const TKZRColumnDef* def = columns_[std::size_t(Column)].Def;
  return def ? def->CellText(Node.Data, KZRRowContext(Node.Data, ListKind)) : QString();
}

// The current item's colour wins over everything, but only with HighlightCurrent on. Next a mix
// row takes the mix colour whatever its tags, and other rows go by their tag kinds. The sorted
// column gets a different shade of the same kind.
QColor TKZRListModel::Background(const TKZRNode& Node, int Column) const {
  if (&Node == current_ && HighlightCurrent) return CurrentItemColor;
  const int kind = KZRRowContext(Node.Data, ListKind).MixRow ? TKZRTagColors::Mix : Node.Data.TagKinds;
  return Column == sortColumn_ ? Colors.SortShade(kind) : Colors.Tag(kind);
}

bool TKZRListModel::isID3v1Cell(const TKZRNodeData& d, int Column) const {
  static const QStringList captions{"Artist", "Album", "Title", "Comment", "Genre", "Rec. Year", "Track"};
  if (Column < 0 || Column >= int(columns_.size())) return false;
  // Must stay in the order of the captions above, as the position found there picks the flag:
  // "Genre" is at 4 and so reads GenreFromV1.
  const bool flags[] = {d.ArtistFromV1, d.AlbumFromV1, d.TitleFromV1, d.CommentFromV1,
                        d.GenreFromV1,  d.YearFromV1,  d.TrackFromV1};
  const qsizetype i = captions.indexOf(columns_[std::size_t(Column)].Caption);
  return i >= 0 && flags[i];
}

// Rows that are available or of item type 2 have a colour of their own only in cells taken from an
// ID3v1 tag. Other rows get the half colour, of ID3v1 for such cells and of the row's tag kinds
// for the rest.
QColor TKZRListModel::Foreground(const TKZRNode& Node, int Column) const {
  const TKZRNodeData& d = Node.Data;
  const bool v1 = isID3v1Cell(d, Column);
  if (d.Available || d.ItemType == 2) return v1 ? Colors.Tag(TKZRTagColors::FromID3v1) : QColor();
  return v1 ? Colors.HalfTag(TKZRTagColors::FromID3v1) : Colors.HalfTag(d.TagKinds);
}

// Held makes a row italic even with the Italic option off. A held row that is current is bold and
// italic with HighlightCurrent on, but neither with it off.
TKZRListModel::FontStyle TKZRListModel::Font(const TKZRNode& Node) const {
  FontStyle s;
  const bool current = &Node == current_;
  s.Bold = current && HighlightCurrent;
  // The current item without the highlight keeps the list's own font.
  s.Italic = !(current && !HighlightCurrent) &&
             ((Italic && !(Node.Data.Available || Node.Data.ItemType == 2)) || Node.Data.Held);
  s.Underline = Underline && !Node.Data.TagsRead;
  return s;
}

// The tree has two levels: a parent that is itself a child has no rows. The node pointer stored in
// the index is what NodeOf later reads back.
QModelIndex TKZRListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid()) {
    const TKZRNode* owner = NodeOf(parent);
    if (!owner || owner->Parent || row < 0 || std::size_t(row) >= owner->Children.size() || column < 0 ||
        column >= columnCount())
      return {};
    return createIndex(row, column, owner->Children[std::size_t(row)].get());
  }
  if (row < 0 || row >= Count() || column < 0 || column >= columnCount()) return {};
  return createIndex(row, column, nodes_[std::size_t(row)].get());
}

// The parent's index is always in column 0, the column for which rowCount and hasChildren report
// child rows.
QModelIndex TKZRListModel::parent(const QModelIndex& child) const {
  const TKZRNode* node = child.isValid() ? NodeOf(child) : nullptr;
  return node && node->Parent ? IndexOf(node->Parent) : QModelIndex();
}

int TKZRListModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return Count();
  const TKZRNode* node = NodeOf(parent);
  return node && !node->Parent && parent.column() == 0 ? int(node->Children.size()) : 0;
}

int TKZRListModel::columnCount(const QModelIndex&) const { return int(columns_.size()); }

// An expandable row reports children before it has them, so that a view offers to expand it;
// rowCount stays 0 until SetChildren delivers them.
bool TKZRListModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return Count() > 0;
  const TKZRNode* node = NodeOf(parent);
  return node && !node->Parent && parent.column() == 0 && (node->CanExpand || !node->Children.empty());
}

// Turns false once children are set. If SetChildren brings an empty list, the row can ask again.
bool TKZRListModel::canFetchMore(const QModelIndex& parent) const {
  const TKZRNode* node = parent.isValid() ? NodeOf(parent) : nullptr;
  return node && !node->Parent && node->CanExpand && node->Children.empty();
}

void TKZRListModel::fetchMore(const QModelIndex& parent) {
  if (canFetchMore(parent)) emit ChildrenWanted(NodeOf(parent));
}

// Does nothing for a node that is not in the list or is itself a child; the children passed in are
// then freed. Old children go and new ones come as two separate changes, each skipped when empty
// because its last row would be -1.
void TKZRListModel::SetChildren(TKZRNode* Parent, std::vector<std::unique_ptr<TKZRNode>> Children) {
  const QModelIndex at = IndexOf(Parent);
  if (!at.isValid() || Parent->Parent) return;
  ++generation_;
  if (!Parent->Children.empty()) {
    beginRemoveRows(at, 0, int(Parent->Children.size()) - 1);
    Parent->Children.clear();
    endRemoveRows();
  }
  if (Children.empty()) return;
  beginInsertRows(at, 0, int(Children.size()) - 1);
  // Parent and Row must be set before endInsertRows, or IndexOf and parent would not place the new
  // rows when a view asks.
  for (std::size_t i = 0; i < Children.size(); ++i) {
    Children[i]->Parent = Parent;
    Children[i]->Row = int(i);
  }
  Parent->Children = std::move(Children);
  endInsertRows();
}

QString TKZRListModel::HeldRowText() {
  return QStringLiteral("Busy: another program holds this file. It is read as soon as that program lets go of it.");
}

// Any role fills an empty row, not just the text, since colours and fonts depend on the record as
// well.
QVariant TKZRListModel::data(const QModelIndex& index, int role) const {
  TKZRNode* node = NodeOf(index);
  if (!index.isValid() || !node) return {};
  if (!node->Initialized) Initialize(node);
  switch (role) {
    case Qt::DisplayRole:
      return CellText(*node, index.column());
    case Qt::BackgroundRole:
      return Background(*node, index.column());
    case Qt::ForegroundRole: {
      const QColor c = Foreground(*node, index.column());
      return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole: {
      const FontStyle s = Font(*node);
      // Returning nothing leaves the view's own font in place.
      if (!s.Bold && !s.Italic && !s.Underline) return {};
      QFont f;
      f.setBold(s.Bold);
      f.setItalic(s.Italic);
      f.setUnderline(s.Underline);
      return f;
    }
    case Qt::ToolTipRole:
      if (node->Data.Held) return HeldRowText();
      return {};
    case Qt::TextAlignmentRole: {
      // Indexed by the column's Align, which must therefore be 0, 1 or 2; 1 centres the text.
      static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
      return int(h[columns_[std::size_t(index.column())].Align] | Qt::AlignVCenter);
    }
    default:
      return {};
  }
}

QVariant TKZRListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return columns_[std::size_t(section)].Caption;
  return {};
}

Qt::ItemFlags TKZRListModel::flags(const QModelIndex& index) const {
  // Only the invalid index, the list as a whole, accepts drops. Rows lack that flag, so a drop
  // cannot land on one.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  const TKZRNode* node = NodeOf(index);
  const bool leaf = !node || node->Parent || (!node->CanExpand && node->Children.empty());
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | (leaf ? Qt::ItemNeverHasChildren : Qt::NoItemFlags);
}

QStringList TKZRListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* TKZRListModel::mimeData(const QModelIndexList& indexes) const {
  // Every cell of a row is among the indexes: each row's file once, in row order.
  std::vector<const TKZRNode*> rows;
  // Two selected rows of ten columns arrive as 20 indexes but only two nodes; insert reports
  // whether a node is new.
  std::unordered_set<const TKZRNode*> seen;
  for (const QModelIndex& index : indexes)
    if (const TKZRNode* node = NodeOf(index); node && seen.insert(node).second) rows.push_back(node);
  std::sort(rows.begin(), rows.end(), [](const TKZRNode* a, const TKZRNode* b) { return a->Row < b->Row; });
  QList<QUrl> urls;
  for (const TKZRNode* node : rows)
    if (!node->Data.FileName.isEmpty()) urls << QUrl::fromLocalFile(node->Data.FullPath());
  // A drag of rows without files still moves rows within the list.
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

Qt::DropActions TKZRListModel::supportedDragActions() const {
  return ListKind == TKZRListKind::Plain ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction;
}

// Rows before From must already be right. After rows 3 and 4 of 10 are erased, From 3 gives the
// former rows 5 to 9 the numbers 3 to 7.
void TKZRListModel::renumber(std::size_t From) {
  for (std::size_t i = From; i < nodes_.size(); ++i) nodes_[i]->Row = int(i);
}
