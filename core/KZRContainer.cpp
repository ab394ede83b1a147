/*
 * Runs a file list on top of a flat list model and a selection model, and draws it in a tree view
 * only when one is attached. Columns, colours and sort column are loaded before the widths go to
 * the view; header moves and resizes raise a flag that decides whether the layout is written back.
 * Header clicks, restored sorts and sorts by caption set the sort column first and then have the
 * model sort. Changes of files on disk reach the rows as new paths, removals or a busy state that
 * ends when the file is let go. Mouse and drag events are taken from the view's viewport to move
 * rows inside the list.
 */
#include "core/KZRContainer.h"

#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>
#include <QVarLengthArray>

#include "core/KZRTreeStyle.h"
#include "core/PathChanges.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "platform/held_files.h"
#include "platform/registry.h"
#include "tags/DateClass.h"
#include "tags/size_text.h"

namespace {

// Writes Value with at least Width digits, zero-filled, as printf's "%.Nd" does (a minus
// sign goes before the digits), and moves Out past it: at most 21 characters. Every row of
// a scan writes a date and a length so, and asprintf costs many times more.
void putPadded(QChar*& Out, qint64 Value, int Width) {
  // Negating as unsigned keeps the lowest qint64 right, where -Value would overflow. A quint64 has
  // at most 20 digits, which sizes Digits; the sign makes the 21 that callers reserve.
  quint64 Magnitude = Value < 0 ? 0 - quint64(Value) : quint64(Value);
  char16_t Digits[20];
  int Count = 0;
  do {
    // Digits come out lowest first and are written back in reverse. Value 7 with Width 2 gives
    // "07", -5 with Width 4 gives "-0005", and 123 with Width 2 stays "123", since Width only
    // fills and never cuts.
    Digits[Count++] = char16_t(u'0' + Magnitude % 10);
    Magnitude /= 10;
  } while (Magnitude != 0);
  if (Value < 0) *Out++ = QLatin1Char('-');
  for (int i = Count; i < Width; ++i) *Out++ = QLatin1Char('0');
  while (Count > 0) *Out++ = QChar(Digits[--Count]);
}

}  // namespace

QString TKZRContainer::ExplorerViewKey() { return TRegVantor::RootKey() + QStringLiteral("\\MP3E\\View\\Normal"); }

TKZRContainer::TKZRContainer(TViewBaseFrame* Frame, QTreeView* Tree, const QString& ViewKey, bool Underline,
                             bool Italic, QObject* Parent)
    : QObject(Parent),
      frame_(Frame),
      model_(new TKZRListModel(this)),
      selection_(new QItemSelectionModel(model_, this)),
      tree_(Tree),
      viewKey_(ViewKey),
      dateMask_(TDateClass().GetDateOrder()) {
  model_->Underline = Underline;
  model_->Italic = Italic;
  // The cache holds node pointers in list order, so a sort, insertion or removal spoils it as much
  // as a new selection does. The reset is listened to as well because a selection model that is
  // reset emits no selectionChanged.
  const auto forgetSelected = [this] { selectedCacheValid_ = false; };
  connect(selection_, &QItemSelectionModel::selectionChanged, this, forgetSelected);
  connect(model_, &QAbstractItemModel::layoutChanged, this, forgetSelected);
  connect(model_, &QAbstractItemModel::rowsInserted, this, forgetSelected);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, forgetSelected);
  connect(model_, &QAbstractItemModel::modelReset, this, forgetSelected);
  if (tree_) {
    // The kind of list hangs on the widget's object name, which must therefore be set before the
    // container is built. Another name leaves the model's own kind in place.
    if (tree_->objectName() == QLatin1String("PlaylistExplorerContentsListView"))
      model_->ListKind = TKZRListKind::Playlist;
    else if (tree_->objectName() == QLatin1String("DBEListView"))
      model_->ListKind = TKZRListKind::Library;
    wireTree();
  }
  LoadColumns();
}

// Defined here, where platform::HeldFiles is a complete type: the header only declares it, and the
// unique_ptr needs the whole type to delete it.
TKZRContainer::~TKZRContainer() = default;

void TKZRContainer::wireTree() {
  // The view may go before the container does. The null checks on tree_ throughout the class rely
  // on this.
  connect(tree_, &QObject::destroyed, this, [this] { tree_ = nullptr; });
  tree_->setModel(model_);
  // Must follow setModel, which gives the view a selection model of its own; this puts the
  // container's back in charge, so view and container share one selection.
  tree_->setSelectionModel(selection_);
  // The model sorts itself; the view's own sorting (which would also make the header
  // unclickable when switched off) stays off, and the style comes after it.
  tree_->setSortingEnabled(false);
  ApplyStringTreeStyle(tree_, true, false);
  tree_->setRootIsDecorated(false);
  tree_->setItemsExpandable(false);
  tree_->setIndentation(0);
  tree_->setDragEnabled(true);
  tree_->setAcceptDrops(true);
  tree_->setDropIndicatorShown(true);
  tree_->setDragDropMode(QAbstractItemView::DragDrop);
  tree_->setAutoScrollMargin(16);
  // Mouse and drag events of a scrolling view arrive at its viewport, so a filter on the tree
  // itself would miss them.
  tree_->viewport()->installEventFilter(this);
  QHeaderView* header = tree_->header();
  header->setStretchLastSection(false);
  connect(header, &QHeaderView::sectionClicked, this, &TKZRContainer::HeaderClick);
  connect(header, &QHeaderView::sectionMoved, this, [this] { columnsChanged_ = true; });
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (!applyingColumns_) columnsChanged_ = true;
  });
  // The hidden state lives in the node, while the view hides by row number; this carries the one
  // over to the other.
  connect(model_, &TKZRListModel::HiddenChanged, this, [this](const QList<int>& rows) {
    if (!tree_) return;
    for (int r : rows) tree_->setRowHidden(r, {}, model_->Node(r)->Hidden);
  });
  // A reset (new columns, a cleared list) forgets which rows the view hid.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    // Connected after setModel, so the view's own handling of the reset has run by now and the
    // rows hidden here stay hidden.
    QList<int> rows;
    for (int r = 0; r < model_->Count(); ++r)
      if (model_->Node(r)->Hidden) rows << r;
    if (!rows.isEmpty()) emit model_->HiddenChanged(rows);
  });
}

void TKZRContainer::LoadColumns() {
  // Read before SetColumns replaces the columns, so that a reload keeps the user's sort column.
  const int remembered = model_->SortColumn();
  platform::Registry registry;
  model_->Colors.Load(registry);
  std::vector<TKZRColumn> columns;
  try {
    TRegVantor store;
    columns = TKZRColumnLayout::Load(store, viewKey_);
  } catch (const platform::RegistryError&) {
    // Settings that cannot be read give a list without columns, not a view that fails.
  }
  // New columns reset the model, which forgets the selection; the rows stay the same.
  const TKZRSelectionMemo kept = RememberSelection();
  model_->SetColumns(std::move(columns));
  previousSortColumn_ = -1;
  model_->SetSortColumn(remembered >= 0 ? remembered : DefaultSortColumn());
  applyColumnsToTree();
  RestoreSelection(kept);
}

void TKZRContainer::applyColumnsToTree() {
  if (!tree_) return;
  // Setting a width fires sectionResized just as the user's dragging does. The flag keeps a mere
  // load from counting as a change to be saved.
  applyingColumns_ = true;
  for (int i = 0; i < int(model_->Columns().size()); ++i) tree_->setColumnWidth(i, model_->Columns()[std::size_t(i)].Width);
  if (model_->SortColumn() >= 0)
    tree_->header()->setSortIndicator(model_->SortColumn(), ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  applyingColumns_ = false;
}

void TKZRContainer::SaveColumns() {
  QStringList visible;
  std::vector<std::pair<QString, int>> widths;
  const auto& columns = model_->Columns();
  for (int i = 0; i < int(columns.size()); ++i) {
    // Two orders are at work: i is a screen position here but a model column for the widths below.
    // With columns A, B, C and C dragged to the front, visible becomes C, A, B while the widths
    // stay listed as A, B, C, each beside its own caption.
    const int logical = tree_ ? tree_->header()->logicalIndex(i) : i;
    visible << columns[std::size_t(logical)].Caption;
    widths.emplace_back(columns[std::size_t(i)].Caption, tree_ ? tree_->columnWidth(i) : columns[std::size_t(i)].Width);
  }
  TRegVantor store;
  TKZRColumnLayout::Save(store, viewKey_, visible, widths);
  // Reached only when Save did not throw, so a failed save leaves the change pending for another
  // try.
  columnsChanged_ = false;
}

void TKZRContainer::SaveChangedColumns() noexcept {
  if (!columnsChanged_) return;
  try {
    SaveColumns();
  } catch (const std::exception&) {
    // A layout that cannot be stored is no reason to take the program down while it closes.
  }
}

void TKZRContainer::SetStyleOptions(bool Underline, bool Italic) {
  model_->Underline = Underline;
  model_->Italic = Italic;
  model_->RefreshAll();
}

void TKZRContainer::SetHighlightCurrent(bool Value) {
  model_->HighlightCurrent = Value;
  model_->Refresh(model_->Current());
}

void TKZRContainer::HeaderClick(int Column) {
  if (Column < 0 || Column >= int(model_->Columns().size())) return;
  // A long list's sort fills its rows not shown yet, and a playlist's stores its order: the
  // user sees that the click is at work.
  const WaitCursor busy;
  // Taken before SetSortColumn overwrites it, as the choice between a new column and a flip
  // depends on it. Sorted by column 0, a click on 2 sorts ascending, a second click on 2
  // descending; RestoreSort then takes neither branch and stays descending.
  const int previous = model_->SortColumn();
  if (previous != Column) {
    previousSortColumn_ = previous;
    ascending_ = true;
  } else if (!restoringSort_) {
    ascending_ = !ascending_;
  }
  model_->SetSortColumn(Column);
  model_->Sort(Column, ascending_);
  if (tree_) tree_->header()->setSortIndicator(Column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  AfterSort();
}

// Goes through HeaderClick so that the indicator and AfterSort follow as for a real click; the
// flag only holds back the flip.
void TKZRContainer::RestoreSort() {
  if (model_->SortColumn() < 0) return;
  restoringSort_ = true;
  HeaderClick(model_->SortColumn());
  restoringSort_ = false;
}

void TKZRContainer::SortByColumn(const QString& Caption, const QString& Direction) {
  const int column = model_->ColumnOf(Caption);
  if (column < 0) return;
  // The match is exact: any text other than "ASC" sorts descending. Unlike HeaderClick, this does
  // not call AfterSort.
  ascending_ = Direction == QLatin1String("ASC");
  model_->SetSortColumn(column);
  model_->Sort(column, ascending_);
  if (tree_) tree_->header()->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TKZRContainer::AutoFitColumns() {
  if (!tree_) return;
  // Fitted widths count as a change of layout, since applyingColumns_ is not set here.
  for (int i = 0; i < model_->columnCount(); ++i)
    if (!tree_->isColumnHidden(i)) tree_->resizeColumnToContents(i);
}

QString TKZRContainer::SecondsToText(qint64 Seconds, bool WithHours) {
  // Room for three numbers of at most 21 characters and two colons.
  QChar Text[3 * 21 + 2];
  QChar* Out = Text;
  if (WithHours) {
    putPadded(Out, Seconds / 3600, 2);
    *Out++ = QLatin1Char(':');
  }
  // The largest unit shown is not wrapped: 3725 seconds give "01:02:05" with hours and "62:05"
  // without, and 90000 seconds give "25:00:00".
  putPadded(Out, WithHours ? Seconds / 60 % 60 : Seconds / 60, 2);
  *Out++ = QLatin1Char(':');
  putPadded(Out, Seconds % 60, 2);
  return QString(Text, Out - Text);
}

QString TKZRContainer::SizeToText(qint64 Bytes) { return BytesToMegabytesText(quint64(Bytes)); }

void TKZRContainer::FileDateToText(const QString& Mask, const QDateTime& Date, QString& Text) {
  if (Date.isValid()) FileDateToText(Mask, Date.date(), Date.time(), Text);
}

void TKZRContainer::FileDateToText(const QString& Mask, QDate Day, QTime t, QString& Text) {
  int year = 0, month = 0, day = 0;
  Day.getDate(&year, &month, &day);
  // Only the three letters grow, to at most 21 characters each; the time adds 3 x 21 + 3.
  QVarLengthArray<QChar, 256> Buffer(Mask.size() * 21 + 3 * 21 + 3);
  QChar* Out = Buffer.data();
  for (const QChar C : Mask) {
    if (C == QLatin1Char('Y'))
      putPadded(Out, year, 4);
    else if (C == QLatin1Char('M'))
      putPadded(Out, month, 2);
    else if (C == QLatin1Char('D'))
      putPadded(Out, day, 2);
    else
      *Out++ = C;
  }
  *Out++ = QLatin1Char(' ');
  putPadded(Out, t.hour(), 2);
  *Out++ = QLatin1Char(':');
  putPadded(Out, t.minute(), 2);
  *Out++ = QLatin1Char(':');
  putPadded(Out, t.second(), 2);
  Text = QString(Buffer.data(), Out - Buffer.data());
}

void TKZRContainer::FileNameToDateText(const QString& FileName, QString& Text) const {
  const QFileInfo info(FileName);
  if (info.exists()) FileDateToText(dateMask_, info.lastModified(), Text);
}

void TKZRContainer::Clear() {
  // Lets code that runs on the model's signals meanwhile ask IsClearing and tell a clearing from
  // the user's own change of selection.
  clearing_ = true;
  model_->Clear();
  clearing_ = false;
}

void TKZRContainer::ReinitItem(TKZRNode* Node) {
  if (!Node) return;
  InitItem(Node);
  model_->Refresh(Node);
}

void TKZRContainer::DeleteSelected() {
  clearing_ = true;
  // SelectedNodes returns a copy, so the removal may invalidate the selection cache while its list
  // is still in use.
  model_->Remove(SelectedNodes());
  clearing_ = false;
}

void TKZRContainer::RefreshSelected() {
  for (TKZRNode* n : SelectedNodes()) ReinitItem(n);
}

// ---- The playing item

void TKZRContainer::SetCurrentToFocused() { model_->SetCurrent(TKZRListModel::NodeOf(selection_->currentIndex())); }

void TKZRContainer::MoveCurrentNext() {
  // At the last row Node gives nullptr and the current item stays where it is, with no wrap to the
  // top.
  if (TKZRNode* c = Current())
    if (TKZRNode* next = model_->Node(c->Row + 1)) model_->SetCurrent(next);
}

void TKZRContainer::MoveCurrentPrevious() {
  if (TKZRNode* c = Current())
    if (TKZRNode* previous = model_->Node(c->Row - 1)) model_->SetCurrent(previous);
}

void TKZRContainer::ClearCurrent() { model_->SetCurrent(nullptr); }

QString TKZRContainer::GetCurrentFileName() const { return Current() ? Current()->Data.FullPath() : QString(); }
int TKZRContainer::GetCurrentLength() const { return Current() ? Current()->Data.LengthSeconds : 0; }

// ---- Following the shell

TKZRNode* TKZRContainer::FindItem(const QString& FullPath) const {
  // Compares exactly, case included, and gives the topmost row when several show the same file.
  for (TKZRNode* n = GetFirstItem(); n; n = GetNextItem(n))
    if (n->Data.FullPath() == FullPath) return n;
  return nullptr;
}

void TKZRContainer::RenameItem(const QString& OldPath, const QString& NewPath) {
  if (TKZRNode* n = FindItem(OldPath)) PointRowAt(n, NewPath);
}

void TKZRContainer::DeleteItem(const QString& FullPath) {
  if (TKZRNode* n = FindItem(FullPath)) model_->Remove({n});
}

bool TKZRContainer::FollowPathChanges(const TPathChanges& Changes) {
  std::vector<TKZRNode*> gone;
  bool changed = false;
  for (int row = 0; row < model_->Count(); ++row) {
    TKZRNode* n = model_->RawNode(row);
    QString now;
    // Find leaves the new path empty for a file that is gone; a row without a file name is passed
    // over.
    if (n->Data.FileName.isEmpty() || !Changes.Find(n->Data.FullPath(), &now)) continue;
    if (now.isEmpty()) {
      gone.push_back(n);
    } else {
      PointRowAt(n, now);
      changed = true;
    }
  }
  if (gone.empty()) return changed;
  // Removed together after the loop, as taking rows out during it would shift the row numbers
  // still to be visited.
  model_->Remove(gone);
  return true;
}

void TKZRContainer::PointRowAt(TKZRNode* Node, const QString& Path) {
  // Folder and name can be what a column sorts by, so the model is told that its keys no longer
  // hold.
  model_->KeysChanged();
  const QFileInfo info(Path);
  Node->Data.Path = info.path();
  // The folder is kept with its closing slash, as in ShowHeld. QFileInfo gives "/music" for
  // "/music/a.mp3", which needs one, but "/" for "/a.mp3", which has it already.
  if (!Node->Data.Path.endsWith(QLatin1Char('/'))) Node->Data.Path += QLatin1Char('/');
  Node->Data.FileName = info.fileName();
  // False for a folder as well as for a missing file.
  Node->Data.Available = info.isFile();
  model_->Refresh(Node);
}

void TKZRContainer::ShowHeld(TKZRNode* Node, const QString& FullPath, bool Fresh) {
  if (Fresh) {
    Node->Data = TKZRNodeData();
    // Splits the text alone, without asking the disk about a file that is held. In "/music/a.mp3"
    // the last slash is at 6, giving "a.mp3" and "/music/"; without a slash the whole text becomes
    // the name and the folder stays empty.
    const qsizetype slash = FullPath.lastIndexOf(QLatin1Char('/'));
    Node->Data.FileName = FullPath.mid(slash + 1);
    Node->Data.Path = FullPath.left(slash + 1);
  }
  Node->Data.Available = true;
  Node->Data.Held = true;
  if (!held_) {
    held_ = std::make_unique<platform::HeldFiles>();
    connect(held_.get(), &platform::HeldFiles::letGo, this, [this](const QString& File) {
      for (TKZRNode* n : HeldRowsOf(File))
        if (n->Data.Held) ReadHeldRow(n);
      emit heldFileRead(File);
    });
  }
  // Comes after the connection above, so that no letGo can be missed.
  held_->watch(FullPath);
}

std::vector<TKZRNode*> TKZRContainer::HeldRowsOf(const QString& FullPath) const {
  // Only busy rows have their path made and compared: a look at every row's flag costs little.
  std::vector<TKZRNode*> rows;
  for (int row = 0; row < model_->Count(); ++row)
    if (TKZRNode* n = model_->RawNode(row); n->Data.Held && n->Data.FullPath() == FullPath) rows.push_back(n);
  return rows;
}

void TKZRContainer::ScrollToSelected() {
  if (tree_)
    if (TKZRNode* n = GetFirstSelected()) tree_->scrollTo(model_->IndexOf(n));
}

bool TKZRContainer::eventFilter(QObject* Watched, QEvent* Event) {
  if (!tree_ || Watched != tree_->viewport()) return QObject::eventFilter(Watched, Event);
  return handleViewportEvent(Event);
}

// Rows move by dragging them inside the list; the drop is a copy, so the view never
// removes the dragged rows itself.
bool TKZRContainer::handleViewportEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
      // Only notes the row under the mouse for a later drag; returning false lets the view select
      // as usual.
      dragStartRow_ = tree_->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint()).row();
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Fits both events, since QDragEnterEvent derives from QDragMoveEvent.
      auto* e = static_cast<QDragMoveEvent*>(Event);
      if (e->source() != tree_) return false;
      // Done on entry only, so the moves that follow are checked against one and the same block. A
      // drag that leaves and comes back starts again from the row first pressed.
      if (Event->type() == QEvent::DragEnter) BeginDrag(dragStartRow_);
      const int row = tree_->indexAt(e->position().toPoint()).row();
      if (CanDropAt(row)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(Event);
      // A drop from elsewhere is swallowed, so the view does not handle it either.
      if (e->source() != tree_) return true;
      const int row = tree_->indexAt(e->position().toPoint()).row();
      DropAt(row);
      e->setDropAction(Qt::CopyAction);
      e->accept();
      return true;
    }
    default:
      return false;
  }
}
