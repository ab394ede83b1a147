#include "playlists/KZRPLSContainer.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSet>
#include <QTreeView>
#include <algorithm>
#include <numeric>

#include "core/IdleTasks.h"
#include "core/KZRRecordFill.h"
#include "core/PathChanges.h"
#include "core/PlaylistExportTitles.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "core/OffThreadWork.h"
#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistPath.h"
#include "tags/MP3Object.h"

namespace {

const QString NA = QStringLiteral("N/A");

// What a row shows before (or without) its file being read.
void fillUnknown(TKZRNodeData& d) {
  d.ItemType = 0;
  d.TagsRead = false;
  d.HasMixTag = false;
  d.TagKinds = 0;
  d.ChannelMode = 0;
  d.EncodingType = 0;
  d.Rating = 0;
  d.FileSize = 0;
  d.RecordingYear = d.ReleaseYear = d.OriginalYear = -1;
  d.Bitrate = d.Frequency = d.PictureCount = -1;
  for (QString* text :
       {&d.Artist, &d.Title, &d.Album, &d.Track, &d.Genre, &d.Comment, &d.Subtitle, &d.Remix, &d.Band, &d.Conductor,
        &d.FeaturedArtist, &d.Composer, &d.Lyricist, &d.Copyright, &d.Publisher, &d.EncodedBy, &d.BPM, &d.CD, &d.Media,
        &d.Language, &d.SetSubtitle, &d.OriginalArtist, &d.OriginalTitle, &d.OriginalLyricist, &d.Produced,
        &d.SoftwareSettings, &d.Tempo, &d.Mood, &d.Preference, &d.Situation, &d.ArtistSortOrder, &d.AlbumSortOrder,
        &d.TitleSortOrder, &d.FormatText, &d.Encoder, &d.EncodingDate, &d.FileOwner, &d.OriginalFileName, &d.Studio})
    *text = NA;
}

}  // namespace

QString TKZRPLSContainer::PlaylistViewKey() {
  return TRegVantor::RootKey() + QStringLiteral("\\Playlist Manager\\View\\Normal");
}

TKZRPLSContainer::TKZRPLSContainer(TViewBaseFrame* Frame, QTreeView* Tree, bool Underline, bool Italic,
                                   IMainForm* Main, IPlaylistViewCallbacks* Callbacks, QObject* Parent)
    : TKZRContainer(Frame, Tree, PlaylistViewKey(), Underline, Italic, Parent),
      main_(Main),
      callbacks_(Callbacks),
      reader_(std::make_unique<TMP3Object>()) {
  model_->ListKind = TKZRListKind::Playlist;
  model_->NodeInit = [this](TKZRNode* Node) { initNode(Node); };
  if (tree_) tree_->setUniformRowHeights(true);
}

TKZRPLSContainer::~TKZRPLSContainer() { TIdleTasks::Instance().Remove(this); }

// ---- Loading -------------------------------------------------------------------------------

void TKZRPLSContainer::ClearList() {
  readsAfterPaint_ = false;
  setIdleTask(false);
  Clear();
}

void TKZRPLSContainer::LoadPlaylist() {
  ClearCurrent();
  Clear();
  const int count = playlist_ ? playlist_->GetCount() : 0;
  model_->AppendEmpty(count);
  for (int i = 0; i < count; ++i) model_->RawNode(i)->Index = i;
  clearSortColumn();
  allCached_ = false;
  rowsAtLoad_ = count;
  idleCursor_ = 0;
  startReading();
}

void TKZRPLSContainer::startReading() {
  // A list out of sight (another view shown, no room, the window minimized) gets no paint.
  const bool onScreen =
      tree_ && !tree_->viewport()->visibleRegion().isEmpty() && !tree_->window()->isMinimized();
  readsAfterPaint_ = readMode_ == 0 && onScreen;
  setIdleTask(readMode_ == 0 && !onScreen);
}

bool TKZRPLSContainer::eventFilter(QObject* Watched, QEvent* Event) {
  // The reading's first slice comes after this paint.
  if (readsAfterPaint_ && Event->type() == QEvent::Paint && tree_ && Watched == tree_->viewport()) {
    readsAfterPaint_ = false;
    setIdleTask(readMode_ == 0 && !allCached_);
  }
  return TKZRContainer::eventFilter(Watched, Event);
}

void TKZRPLSContainer::AppendItems(int From) {
  const int count = playlist_ ? playlist_->GetCount() : 0;
  if (From != model_->Count() || count <= From) return;
  model_->AppendEmpty(count - From);
  for (int i = From; i < count; ++i) model_->RawNode(i)->Index = i;
  // The rows at the end break any order the list was sorted by.
  clearSortColumn();
  rowsAtLoad_ = count;
  if (allCached_) {
    allCached_ = false;
    idleCursor_ = From;
  }
  setIdleTask(readMode_ == 0);
}

QString TKZRPLSContainer::SelectionKey(const TKZRNode& Node) const { return QString::number(Node.Index); }

void TKZRPLSContainer::clearSortColumn() {
  model_->SetSortColumn(-1);
  if (tree_) tree_->header()->setSortIndicator(-1, SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TKZRPLSContainer::SetReadTagsMode(int Mode) {
  readMode_ = Mode;
  readsAfterPaint_ = false;
  setIdleTask(Mode == 0 && !allCached_);
}

void TKZRPLSContainer::setIdleTask(bool On) {
  if (On)
    TIdleTasks::Instance().Add(this, [this] { return idleRead(); });
  else
    TIdleTasks::Instance().Remove(this);
}

// ---- Filling rows ----------------------------------------------------------------------------

TPlaylistItemEx* TKZRPLSContainer::itemOf(const TKZRNode* Node) const {
  // Rows and items are in step except inside a command that is changing both; there the
  // row's item index still names its item.
  TPlaylistItemEx* item = playlist_->GetItem(Node->Row);
  return item && item->Index == Node->Index ? item : playlist_->FindByIndex(Node->Index);
}

void TKZRPLSContainer::initNode(TKZRNode* Node) {
  if (clearing_ || !playlist_) return;
  const TPlaylistItemEx* item = itemOf(Node);
  if (!item || Node->Data.TagsRead) return;
  if (readMode_ == 2)
    readItemTags(Node, item->FileName, item);
  else
    initItemUnread(Node, *item);
}

void TKZRPLSContainer::setPath(TKZRNodeData& Data, const QString& FileName) const {
  const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
  Data.Path = FileName.left(slash + 1);
  Data.FileName = FileName.mid(slash + 1);
}

void TKZRPLSContainer::initItemUnread(TKZRNode* Node, const TPlaylistItemEx& Item) {
  TKZRNodeData& d = Node->Data;
  d = TKZRNodeData();
  fillUnknown(d);
  Node->Index = Item.Index;
  setPath(d, Item.FileName);
  const QFileInfo info(Item.FileName);
  d.Available = info.isFile();
  d.FileDateText.clear();
  if (d.Available) FileDateToText(dateMask_, info.lastModified(), d.FileDateText);
  d.LengthSeconds = Item.Length;
  d.LengthText = SecondsToText(Item.Length, false);
}

bool TKZRPLSContainer::fillFromFile(TKZRNodeData& Data, const QString& FileName) {
  ++tagReads_;
  return fillFromLoad(Data, FileName, loadFile(FileName));
}

bool TKZRPLSContainer::loadFile(const QString& FileName) {
  // The load empties the reader first: nothing of the previous file shows for this one.
  return reader_->QuickLoadFromFile(FileName, true, true, false, true);
}

bool TKZRPLSContainer::fillFromLoad(TKZRNodeData& Data, const QString& FileName, bool Loaded) {
  if (!Loaded && reader_->FileHeld) return false;
  Data = TKZRNodeData();
  FillRecordFromObject(Data, *reader_, FileName, dateMask_);
  Data.ItemType = 0;
  return true;
}

void TKZRPLSContainer::readItemTags(TKZRNode* Node, const QString& FileName, const TPlaylistItemEx* Item) {
  TKZRNodeData& d = Node->Data;
  if (Item) Node->Index = Item->Index;
  // The load's own opening finds the file: only a load that failed looks whether there is
  // one (a long list's export reads tens of thousands of rows this way).
  const bool loaded = loadFile(FileName);
  if (loaded || reader_->FileHeld || QFileInfo(FileName).isFile()) {
    ++tagReads_;
    if (fillFromLoad(d, FileName, loaded)) return;
    // Held by another program: what the row shows before its file is read, busy.
    const int length = Item ? Item->Length : d.LengthSeconds;
    d = TKZRNodeData();
    fillUnknown(d);
    setPath(d, FileName);
    d.LengthSeconds = length;
    d.LengthText = SecondsToText(length, false);
    ShowHeld(Node, FileName, false);
    return;
  }
  // A missing file keeps the length its item knows.
  const int length = Item ? Item->Length : d.LengthSeconds;
  d = TKZRNodeData();
  fillUnknown(d);
  d.Available = false;
  d.FileDateText = NA;
  setPath(d, FileName);
  d.TagsRead = true;
  d.LengthSeconds = length;
  d.LengthText = SecondsToText(length, false);
}

void TKZRPLSContainer::ReadHeldRow(TKZRNode* Node) {
  ReinitItem(Node);
  // A file added while it was held has its length now: its entry takes it, as it would have.
  TPlaylistItemEx* item = playlist_ && !Node->Data.Held ? itemOf(Node) : nullptr;
  if (!item || item->Length != 0 || Node->Data.LengthSeconds == 0) return;
  playlist_->ChangingItem(item);
  item->Length = Node->Data.LengthSeconds;
  announceChange();
}

void TKZRPLSContainer::InitItem(TKZRNode* Node) {
  if (clearing_ || !playlist_ || !Node) return;
  const TPlaylistItemEx* item = itemOf(Node);
  if (item) readItemTags(Node, item->FileName, item);
}

void TKZRPLSContainer::ExportSelectionToPlaylist(TPlaylistIOClass& Playlist, const QString& Template,
                                                 bool SelectedOnly) {
  const qint64 reads = tagReads_;
  exporting_ = true;
  const auto through = qScopeGuard([this] { exporting_ = false; });
  TKZRContainer::ExportSelectionToPlaylist(Playlist, Template, SelectedOnly);
  // One repaint for the rows read rather than a change told for each of a long list's rows.
  if (tagReads_ != reads) model_->RefreshAll();
}

QString TKZRPLSContainer::ExportTitle(TKZRNode* Node, const QStringList& Parts) {
  const TPlaylistItemEx* item = playlist_ ? itemOf(Node) : nullptr;
  if (!item) return TKZRContainer::ExportTitle(Node, Parts);
  if (!Node->Data.TagsRead && !Node->Data.Held) {
    readItemTags(Node, item->FileName, item);
    if (!exporting_) model_->Refresh(Node);
  }
  std::optional<TKZRNodeData> whole;
  // A file another program holds has no tags to give yet: its entry keeps the title it has.
  const bool read = Node->Data.Available && !Node->Data.Held;
  return PlaylistEntryTitle(read ? &TitleFields(Node->Data, whole) : nullptr, Parts, item->Title);
}

void TKZRPLSContainer::RereadRow(TKZRNode* Node) {
  const TPlaylistItemEx* item = clearing_ || !playlist_ || !Node ? nullptr : itemOf(Node);
  if (!item) return;
  const QString file = item->FileName;
  if (!QFileInfo(file).isFile()) return;
  // The tag columns, the file date and the file's size (a tag saved through a copy changes
  // it) are read again; the stream columns stay.
  const TKZRNodeData old = Node->Data;
  if (!fillFromFile(Node->Data, file)) {
    ShowHeld(Node, file, false);
    model_->Refresh(Node);
    return;
  }
  TKZRNodeData& d = Node->Data;
  d.FormatText = old.FormatText;
  d.LengthSeconds = old.LengthSeconds;
  d.LengthText = old.LengthText;
  d.Bitrate = old.Bitrate;
  d.Frequency = old.Frequency;
  d.EncodingType = old.EncodingType;
  model_->Refresh(Node);
}

void TKZRPLSContainer::RereadSelectedTags() {
  if (!playlist_) return;
  for (TKZRNode* n : SelectedNodes()) {
    const QString file = n->Data.FullPath();
    if (!QFileInfo(file).isFile()) continue;
    if (!fillFromFile(n->Data, file)) {
      ShowHeld(n, file, false);
      model_->Refresh(n);
      continue;
    }
    if (TPlaylistItemEx* item = playlist_->FindByIndex(n->Index)) {
      playlist_->ChangingItem(item);
      item->FileName = file;
      item->Length = n->Data.LengthSeconds;
    }
    model_->Refresh(n);
  }
  announceChange();
}

void TKZRPLSContainer::ReadCurrentTags() {
  TKZRNode* current = Current();
  if (!current || current->Data.TagsRead || current->Data.Held) return;
  readItemTags(current, current->Data.FullPath(), nullptr);
  model_->Refresh(current);
}

void TKZRPLSContainer::ReadAllUnread() {
  for (int row = 0; row < model_->Count(); ++row) {
    TKZRNode* n = model_->Node(row);
    if (!n->Data.TagsRead && !n->Data.Held) readItemTags(n, n->Data.FullPath(), nullptr);
  }
  model_->RefreshAll();
}

bool TKZRPLSContainer::idleRead() {
  if (TKZRNode* n = model_->Node(idleCursor_)) {
    if (!n->Data.TagsRead && !n->Data.Held) {
      readItemTags(n, n->Data.FullPath(), nullptr);
      model_->Refresh(n);
    }
    ++idleCursor_;
  }
  if (idleCursor_ >= model_->Count()) {
    if (main_) main_->SetStatusText(QString(), StatusPanel);
    allCached_ = true;
    return false;
  }
  if (main_ && (idleCursor_ == 1 || idleCursor_ % 16 == 15))
    main_->SetStatusText(QStringLiteral("Caching item %1 of %2").arg(idleCursor_).arg(rowsAtLoad_), StatusPanel);
  return true;
}

// ---- Changing rows ---------------------------------------------------------------------------

void TKZRPLSContainer::announceChange() {
  if (callbacks_) callbacks_->RefreshPlaylistEntry();
}

void TKZRPLSContainer::AddFile(const QString& FileName) {
  if (!playlist_ || !TStandardDatabaseDataModule::IsStorablePlaylistFileName(FileName)) return;
  // The row and the item name the file as the playlist keeps every name: without "..".
  const QString clean = CleanPlaylistPath(FileName);
  TKZRNode* node = model_->AppendOne();
  node->Index = node->Row;
  TPlaylistItemEx* item = playlist_->AddNew();
  readItemTags(node, clean, item);
  item->FileName = clean;
  item->Length = node->Data.LengthSeconds;
  model_->Refresh(node);
}

void TKZRPLSContainer::DeleteSelected() {
  if (!playlist_) return;
  removeRows(SelectedNodes());
}

void TKZRPLSContainer::removeRows(const std::vector<TKZRNode*>& Rows, bool Announce) {
  if (Rows.empty()) return;
  // The rows' items by their places, which rows and items share; the work is that of the
  // items from the first one removed on.
  std::vector<int> places;
  places.reserve(Rows.size());
  for (const TKZRNode* n : Rows) {
    const TPlaylistItemEx* item = playlist_->GetItem(n->Index);
    places.push_back(item && item->Index == n->Index ? n->Index : -1);
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  if (!places.empty() && places.front() < 0) {
    // Out of step (inside a command that changes both): the items are found by number.
    QSet<qint32> indexes;
    indexes.reserve(qsizetype(Rows.size()));
    for (const TKZRNode* n : Rows) indexes.insert(n->Index);
    playlist_->RemoveIf([&indexes](const TPlaylistItemEx& item) { return indexes.contains(item.Index); });
    places = {0};
  } else {
    playlist_->RemoveAt(places);
  }
  const int playing = playlist_->Renumber(GetCurrentIndex());
  clearing_ = true;
  model_->Remove(Rows);
  clearing_ = false;
  if (Announce) announceChange();
  RenumberRows(playing, places.front());
}

bool TKZRPLSContainer::FollowPathChanges(const TPathChanges& Changes) {
  if (!playlist_) return TKZRContainer::FollowPathChanges(Changes);
  std::vector<TKZRNode*> gone;
  bool moved = false;
  for (int row = 0; row < model_->Count(); ++row) {
    TKZRNode* n = model_->RawNode(row);
    // The item names the row's file also while the row is not filled yet.
    TPlaylistItemEx* item = itemOf(n);
    QString now;
    if (!item || !Changes.Find(item->FileName, &now)) continue;
    if (now.isEmpty()) {
      gone.push_back(n);
      continue;
    }
    playlist_->ChangingItem(item);
    item->FileName = now;
    if (!n->Data.FileName.isEmpty()) PointRowAt(n, now);
    moved = true;
  }
  removeRows(gone, false);
  return moved || !gone.empty();
}

std::vector<TKZRNode*> TKZRPLSContainer::rowsOf(const QString& FullPath) const {
  std::vector<TKZRNode*> rows;
  const TKZRNode* first = FindItem(FullPath);
  if (!first) return rows;
  // FindItem decides what counts as the same path; every row with the first match's path.
  const QString path = first->Data.FullPath();
  for (int row = 0; row < model_->Count(); ++row)
    if (TKZRNode* n = model_->Node(row); n->Data.FullPath() == path) rows.push_back(n);
  return rows;
}

void TKZRPLSContainer::DeleteItem(const QString& FullPath) {
  if (!playlist_) return TKZRContainer::DeleteItem(FullPath);
  removeRows(rowsOf(FullPath));
}

void TKZRPLSContainer::RenameItem(const QString& OldPath, const QString& NewPath) {
  if (!playlist_) return TKZRContainer::RenameItem(OldPath, NewPath);
  const std::vector<TKZRNode*> rows = rowsOf(OldPath);
  if (rows.empty()) return;
  for (TKZRNode* n : rows) remapNode(n, NewPath);
  announceChange();
}

void TKZRPLSContainer::RemoveUnavailable() {
  if (!playlist_ || removingUnavailable_) return;
  removingUnavailable_ = true;
  // The files as the entries name them now, each once; looked at on another thread (a
  // long playlist's files, or files on a slow or hung mount, cost the window nothing).
  QStringList files;
  QSet<QString> named;
  for (int i = 0; i < playlist_->GetCount(); ++i)
    if (const TPlaylistItemEx* item = playlist_->GetItem(i); item && !named.contains(item->FileName)) {
      named.insert(item->FileName);
      files << item->FileName;
    }
  RunOffThread<QSet<QString>>(
      this,
      [files] {
        QSet<QString> missing;
        for (const QString& file : files)
          if (!QFileInfo(file).isFile()) missing.insert(file);
        return missing;
      },
      [this, shown = playlist_->ID](const QSet<QString>& Missing) {
        removingUnavailable_ = false;
        // The same playlist read again meanwhile is still the one looked at.
        if (!playlist_ || playlist_->ID != shown) {
          emit UnavailableRemoved({}, false);
          return;
        }
        removeMissing(Missing);
      });
}

void TKZRPLSContainer::removeMissing(const QSet<QString>& Missing) {
  // The entries as they stand now (the user may have changed them meanwhile) whose file
  // was missing, and is still: a file put back since stays.
  std::vector<TKZRNode*> gone;
  QStringList files;
  QSet<QString> stillMissing, back;
  for (int row = 0; row < model_->Count(); ++row) {
    TKZRNode* n = model_->RawNode(row);
    const TPlaylistItemEx* item = itemOf(n);
    if (!item || !Missing.contains(item->FileName) || back.contains(item->FileName)) continue;
    if (!stillMissing.contains(item->FileName)) {
      if (QFileInfo(item->FileName).isFile()) {
        back.insert(item->FileName);
        continue;
      }
      stillMissing.insert(item->FileName);
      files << item->FileName;
    }
    gone.push_back(n);
  }
  removeRows(gone);
  emit UnavailableRemoved(files, true);
}

void TKZRPLSContainer::RenumberRows(int Position, int From) {
  for (int row = std::max(From, 0); row < model_->Count(); ++row) model_->RawNode(row)->Index = row;
  model_->SetCurrent(model_->RawNode(Position));
}

void TKZRPLSContainer::RenumberPlaylist() {
  if (playlist_) playlist_->Renumber(GetCurrentIndex());
}

void TKZRPLSContainer::StoreOrder() { StoreOrder(0, model_->Count()); }

void TKZRPLSContainer::StoreOrder(int From, int To) {
  if (!playlist_) return;
  // The playlist's items move to the rows' new places, each with its stored row: nothing is
  // copied, and a new order of a whole long list is noted at once rather than item by item.
  const int from = std::max(From, 0), to = std::min(To, model_->Count());
  std::vector<int> sources;
  sources.reserve(size_t(std::max(to - from, 0)));
  for (int row = from; row < to; ++row) sources.push_back(model_->RawNode(row)->Index);
  if (playlist_->Reorder(from, sources)) {
    for (int row = from; row < to; ++row) model_->RawNode(row)->Index = row;
  } else {
    // Rows that do not match the playlist's items: the rows that left their place take a copy
    // of the item they show.
    std::vector<std::pair<int, TPlaylistItemEx>> moved;
    for (int row = from; row < to; ++row) {
      TKZRNode* n = model_->RawNode(row);
      if (n->Index == row) continue;
      const TPlaylistItemEx* item = playlist_->GetItem(n->Index);
      moved.emplace_back(row, item ? *item : TPlaylistItemEx());
      n->Index = row;
    }
    for (const auto& [row, item] : moved) playlist_->SetItem(row, item);
  }
  playlist_->Renumber(-1);
  announceChange();
}

void TKZRPLSContainer::AfterSort() {
  TKZRContainer::AfterSort();
  StoreOrder();
}

void TKZRPLSContainer::MoveSelection(int Row) {
  // The rows between the first selected one (or where it goes) and the last one (or where
  // it goes) are the only ones that can change places.
  const std::vector<TKZRNode*> selected = SelectedNodes();
  if (selected.empty()) return TKZRContainer::MoveSelection(Row);
  const int distance = Row - selected.front()->Row;
  const int from = std::min(selected.front()->Row, selected.front()->Row + distance);
  const int to = std::max(selected.back()->Row, selected.back()->Row + distance) + 1;
  TKZRContainer::MoveSelection(Row);
  StoreOrder(from, to);
}

void TKZRPLSContainer::RefreshSelected() {
  for (TKZRNode* n : SelectedNodes()) RereadRow(n);
  // A sorted list is sorted again the same way, which stores the order.
  RestoreSort();
}

void TKZRPLSContainer::Randomize() { Randomize(*QRandomGenerator::global()); }

void TKZRPLSContainer::Randomize(QRandomGenerator& Generator) {
  if (!playlist_ || model_->Count() < 2) return;
  std::vector<int> order(std::size_t(model_->Count()));
  std::iota(order.begin(), order.end(), 0);
  // Fisher-Yates with the given generator, so a seeded run repeats.
  for (std::size_t i = order.size() - 1; i > 0; --i)
    std::swap(order[i], order[std::size_t(Generator.bounded(quint32(i + 1)))]);
  model_->Reorder(order);
  // The list is no longer sorted by any column.
  clearSortColumn();
  StoreOrder();
}

void TKZRPLSContainer::RemapSelectedPaths(const QString& NewFolder) {
  if (!playlist_) return;
  QString folder = NewFolder;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  const QString path = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  for (TKZRNode* n : SelectedNodes()) {
    TPlaylistItemEx* item = playlist_->FindByIndex(n->Index);
    const QString file = path + n->Data.FileName;
    if (item) {
      playlist_->ChangingItem(item);
      item->FileName = file;
    }
    n->Data.Path = path;
    n->Data.Available = QFileInfo(file).isFile();
    n->Data.FileDateText.clear();
    FileNameToDateText(file, n->Data.FileDateText);
    model_->Refresh(n);
  }
  announceChange();
}

void TKZRPLSContainer::RemapFirstSelected(const QString& NewPath) {
  TKZRNode* n = GetFirstSelected();
  if (!playlist_ || !n) return;
  remapNode(n, NewPath);
  announceChange();
}

void TKZRPLSContainer::remapNode(TKZRNode* Node, const QString& NewPath) {
  if (TPlaylistItemEx* item = playlist_->FindByIndex(Node->Index)) {
    playlist_->ChangingItem(item);
    item->FileName = NewPath;
  }
  setPath(Node->Data, NewPath);
  Node->Data.Available = QFileInfo(NewPath).isFile();
  Node->Data.FileDateText.clear();
  FileNameToDateText(NewPath, Node->Data.FileDateText);
  model_->Refresh(Node);
}

int TKZRPLSContainer::GetCurrentIndex() const { return Current() ? Current()->Index : -1; }
