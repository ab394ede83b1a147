#include "explorer/KZRMP3Container.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "core/KZRFolderScan.h"
#include "core/KZRRecordFill.h"
#include "core/PathChanges.h"
#include "platform/command_report.h"
#include "platform/dialogs.h"
#include "platform/shell_watcher.h"
#include "tags/MP3Object.h"

namespace {
// The first rows are handed to the view as soon as they are filled, so they show at once;
// the rest follow by the clock. Every hand-over makes the view lay out and paint again,
// which costs as much as reading a few dozen files, so a fast disk hands over few large
// batches and a slow one still shows its rows growing.
constexpr std::size_t FirstBatch = 32;
constexpr int RowsShownEveryMs = 100;
}  // namespace

TKZRMP3Container::TKZRMP3Container(TViewBaseFrame* Frame, QTreeView* Tree, const QString& ViewKey, bool Underline,
                                   bool Italic, QObject* Parent)
    : TKZRContainer(Frame, Tree, ViewKey, Underline, Italic, Parent), object_(std::make_unique<TMP3Object>()) {
  // The list emptied by anyone while it fills in the background: the fill stops with it.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (IsClearing()) stopLoading();
  });
}

TKZRMP3Container::~TKZRMP3Container() {
  letGo(std::exchange(watched_, {}));
  letGoNow();
}

bool TKZRMP3Container::cancelled() {
  if (!OnCancel) return false;
  if (cancelClock_.isValid() && cancelClock_.elapsed() < CancelPollInterval) return false;
  cancelClock_.start();
  return OnCancel();
}

bool TKZRMP3Container::scan(const QString& Folder, bool Recursive, bool NamesOnly) {
  stopLoading();
  emit LoadStarted(Folder);
  SetBusy(true);
  cancelled_ = false;
  Clear();
  files_.clear();
  folders_.clear();
  shownFolder_ = QDir::cleanPath(Folder);
  shownRecursive_ = Recursive;
  rejected_.clear();
  unchecked_ = NamesOnly;
  fillCounter_ = 0;
  forgetLoadErrors();
  cancelClock_.invalidate();
  TKZRFolderScan scanner;
  scanner.NamesOnly = NamesOnly;
  scanner.Cancelled = [this] { return cancelled(); };
  QElapsedTimer clock;
  clock.start();
  // A names-only walk is quick: its rows wait for its end, when each file is tested.
  if (!NamesOnly)
    scanner.FolderDone = [&](const QStringList& firstFiles) {
      if (model_->Count() == 0 && clock.elapsed() >= EarlyRowsAfterMs)
        appendRows(firstFiles, 0, int(qMin<qsizetype>(firstFiles.size(), qsizetype(FirstBatch))));
    };
  // Each folder is watched as the walk enters it, so that nothing made there after it was
  // read goes unnoticed; the folders of the list before are let go once the new ones are
  // watched (a folder of both stays watched throughout).
  const QSet<QString> before = std::exchange(watched_, {});
  unwatched_ = 0;
  scanner.Entering = [this](const QString& Entered) { watchFolder(Entered); };
  TKZRScanResult result = scanner.Scan(Folder, Recursive);
  letGo(before);
  files_ = std::move(result.Files);
  filesChanged();
  folders_ = std::move(result.Folders);
  cancelled_ = result.Cancelled;
  if (cancelled_) {
    letGo(std::exchange(watched_, {}));
    SetBusy(false);
  }
  return cancelled_;
}

void TKZRMP3Container::SetWatcher(platform::ShellWatcher* Watcher) {
  letGo(std::exchange(watched_, {}));
  letGoNow();
  watcher_ = Watcher;
  unwatched_ = 0;
}

void TKZRMP3Container::watchFolder(const QString& Folder) {
  if (!watcher_ || watched_.contains(Folder)) return;
  if (watcher_->watch(Folder))
    watched_.insert(Folder);
  else if (QFileInfo(Folder).isDir())
    ++unwatched_;  // a folder gone meanwhile is not listed either
}

void TKZRMP3Container::letGo(const QSet<QString>& Folders) {
  if (!watcher_ || Folders.isEmpty()) return;
  // A few let go at once; many wait for their slices (a folder watched again meanwhile by
  // the new list stays watched: each watch is matched by its own unwatch).
  if (leaving_.isEmpty() && Folders.size() <= LetGoSlice) {
    for (const QString& Folder : Folders) watcher_->unwatch(Folder);
    return;
  }
  if (leavingWatcher_ != watcher_) letGoNow();
  leavingWatcher_ = watcher_;
  const bool scheduled = !leaving_.isEmpty();
  for (const QString& Folder : Folders) leaving_ << Folder;
  if (!scheduled) QTimer::singleShot(0, this, &TKZRMP3Container::letGoSlice);
}

void TKZRMP3Container::letGoSlice() {
  for (int n = 0; n < LetGoSlice && !leaving_.isEmpty(); ++n) {
    const QString Folder = leaving_.takeLast();
    if (leavingWatcher_) leavingWatcher_->unwatch(Folder);
  }
  if (!leaving_.isEmpty()) QTimer::singleShot(0, this, &TKZRMP3Container::letGoSlice);
}

void TKZRMP3Container::letGoNow() {
  if (leavingWatcher_)
    for (const QString& Folder : std::as_const(leaving_)) leavingWatcher_->unwatch(Folder);
  leaving_.clear();
}

bool TKZRMP3Container::LoadFolder(const QString& Folder) {
  if (OnStatus) OnStatus(-1, QStringLiteral("Scanning directories"));
  return scan(Folder, Recursive, false);
}

bool TKZRMP3Container::LoadFolderRecursive(const QString& Folder) { return scan(Folder, true, false); }

bool TKZRMP3Container::ListFolder(const QString& Folder, bool Recursive) { return scan(Folder, Recursive, true); }

void TKZRMP3Container::beginFill() {
  stopLoading();
  // Rows shown early by the scan are kept: they are the list's first files.
  if (model_->Count() == 0) {
    fillCounter_ = 0;
    forgetLoadErrors();
  }
  if (OnStart) OnStart(int(files_.size()), ProgressStep, QStringLiteral("File %d of %d"));
  SetBusy(true);
  cancelClock_.invalidate();
  model_->SetCurrent(nullptr);
  // One run over the files of mostly one folder.
  object_->SetFolderRun(true);
}

void TKZRMP3Container::finishFill(bool Complete) {
  object_->SetFolderRun(false);
  loading_ = false;
  fillEnd_ = 0;
  ++fillRun_;
  if (!Complete) {
    cancelled_ = true;
    files_.clear();
    rejected_.clear();
    Clear();
  } else {
    dropRejected();
    RestoreSort();
  }
  SetBusy(false);
  // The list and its header show the folder as it is before a damaged tag is told (the
  // message waits for the user's OK).
  emit LoadFinished();
  reportLoadErrors(QuietErrors);
}

void TKZRMP3Container::FillList() {
  beginFill();
  fillEnd_ = int(files_.size());
  finishFill(appendRows(files_, model_->Count(), fillEnd_) >= 0);
}

void TKZRMP3Container::StartFill() {
  beginFill();
  fillEnd_ = int(files_.size());
  const int from = model_->Count();
  fillNext_ = appendRows(files_, from, std::min(fillEnd_, from + ForegroundRows), ForegroundMs, int(FirstBatch));
  if (fillNext_ < 0 || fillNext_ >= fillEnd_) {
    finishFill(fillNext_ >= 0);
    return;
  }
  // The rest is read from the event loop: the list is usable, not busy, meanwhile.
  loading_ = true;
  SetBusy(false);
  scheduleSlice();
}

void TKZRMP3Container::scheduleSlice() {
  QTimer::singleShot(0, this, [this, run = fillRun_] {
    if (loading_ && run == fillRun_) fillSlice();
  });
}

void TKZRMP3Container::fillSlice() {
  fillNext_ = appendRows(files_, fillNext_, fillEnd_, SliceMs, 1);
  if (fillNext_ < 0 || fillNext_ >= fillEnd_) {
    finishFill(fillNext_ >= 0);
    return;
  }
  scheduleSlice();
}

void TKZRMP3Container::stopLoading() {
  if (!loading_) return;
  loading_ = false;
  fillEnd_ = 0;
  ++fillRun_;
  object_->SetFolderRun(false);
  forgetLoadErrors();
}

int TKZRMP3Container::appendRows(const QStringList& Files, int From, int To, int BudgetMs, int MinRows) {
  std::vector<std::unique_ptr<TKZRNode>> nodes;
  QElapsedTimer handedOver, spent;
  handedOver.start();
  spent.start();
  int i = fillNext_ = From;
  for (; i < To; fillNext_ = ++i) {
    if (BudgetMs >= 0 && i - From >= std::max(MinRows, 1) && spent.elapsed() >= BudgetMs) break;
    if (unchecked_ && !TKZRFolderScan::IsListedFile(Files[i])) {
      rejected_.push_back(i);
      continue;
    }
    auto node = std::make_unique<TKZRNode>();
    node->Index = i;
    fillItem(node.get(), Files[i]);
    nodes.push_back(std::move(node));
    if (cancelled()) return -1;
    const bool first = model_->Count() == 0 && nodes.size() == FirstBatch;
    if (first || handedOver.elapsed() >= RowsShownEveryMs) {
      model_->Append(std::move(nodes));
      nodes.clear();
      handedOver.start();
    }
  }
  if (!nodes.empty()) model_->Append(std::move(nodes));
  return i;
}

void TKZRMP3Container::CancelLoad() {
  stopLoading();
  letGo(std::exchange(watched_, {}));
  files_.clear();
  rejected_.clear();
  Clear();
  SetBusy(false);
}

void TKZRMP3Container::InitItem(TKZRNode* Node) {
  if (Node && Node->Index >= 0 && Node->Index < files_.size()) fillItem(Node, files_[Node->Index]);
}

void TKZRMP3Container::fillItem(TKZRNode* Node, const QString& File) {
  if (!fillRecord(Node, File)) return;  // gone since the scan: an empty, unavailable row
  ++fillCounter_;
  if (OnStatus && (fillCounter_ == 1 || fillCounter_ % ProgressStep == ProgressStep - 1))
    OnStatus(fillCounter_, File);
}

bool TKZRMP3Container::fillRecord(TKZRNode* Node, const QString& FullPath) {
  // The load starts by emptying the object: nothing of the previous file is shown for this one.
  const bool read = object_->QuickLoadFromFile(FullPath, true, true, false, true);
  // A damaged tag is told once per file in a run; its row shows what could be read.
  if (object_->HasLoadErrors() && !warned_.contains(FullPath) && !loadErrorSet_.contains(FullPath)) {
    loadErrors_ << object_->ID3v2Tag->LoadErrors;
    loadErrorFiles_ << FullPath;
    loadErrorSet_.insert(FullPath);
  }
  if (!read && object_->FileHeld) {
    ShowHeld(Node, FullPath, true);
    return true;
  }
  if (!read) return false;
  Node->Data = TKZRNodeData();
  FillRecordFromObject(Node->Data, *object_, FullPath, dateMask_);
  return true;
}

void TKZRMP3Container::ReadHeldRow(TKZRNode* Node) {
  RefreshItem(Node);
  reportLoadErrors(true);
}

std::vector<TKZRNode*> TKZRMP3Container::HeldRowsOf(const QString& FullPath) const {
  if (TKZRNode* n = rowOf(FullPath)) return {n};
  return {};
}

void TKZRMP3Container::forgetLoadErrors() {
  loadErrors_.clear();
  loadErrorFiles_.clear();
  loadErrorSet_.clear();
}

void TKZRMP3Container::reportLoadErrors(bool Quietly) {
  if (loadErrors_.isEmpty()) return;
  if (Quietly) {
    // One line of the status bar: the first file, and how many more, whatever the count.
    const QString Files = loadErrorFiles_.size() > 1
                              ? QStringLiteral("%1 and %2 more files").arg(loadErrorFiles_.first()).arg(loadErrorFiles_.size() - 1)
                              : loadErrorFiles_.first();
    const QString Text = QStringLiteral("The tags of %1 could not be read whole: %2").arg(Files, loadErrors_.first());
    for (const QString& file : std::as_const(loadErrorFiles_)) warned_.insert(file);
    forgetLoadErrors();
    emit LoadErrorsNoted(Text);
    return;
  }
  const QStringList Errors = loadErrors_;
  for (const QString& file : std::as_const(loadErrorFiles_)) warned_.insert(file);
  forgetLoadErrors();
  // One box for the list, however many files and faults: the same fault of one tag once, the
  // first ten and how many more.
  platform::CommandReport Report;
  for (const QString& Error : Errors) platform::dialogs().MessageDlg(Error, platform::MsgType::Warning, platform::OK);
}

QString TKZRMP3Container::rowFile(const TKZRNode* Node) const {
  if (Node->Data.FileName.isEmpty() && Node->Index >= 0 && Node->Index < files_.size()) return files_[Node->Index];
  return Node->Data.FullPath();
}

const TKZRMP3Container::RowLookup& TKZRMP3Container::lookup() const {
  if (lookupCurrent()) return lookup_;
  RowLookup Made;
  // From the last row up, so that the first row of a file is the one found, as a walk would.
  for (int Row = model_->Count() - 1; Row >= 0; --Row) {
    TKZRNode* n = model_->RawNode(Row);
    if (const QString File = rowFile(n); !File.isEmpty()) Made.RowByFile.insert(File, n);
    if (n->Index >= 0) Made.RowByIndex.insert(n->Index, n);
  }
  for (qsizetype i = files_.size() - 1; i >= 0; --i)
    if (!files_[i].isEmpty()) Made.IndexByFile.insert(files_[i], i);
  rowsLookedAt_ += model_->Count() + files_.size();
  Made.Generation = model_->Generation();
  lookup_ = std::move(Made);
  return lookup_;
}

TKZRNode* TKZRMP3Container::rowOf(const QString& FileName) const {
  TKZRNode* n = lookup().RowByFile.value(FileName);
  if (!n || rowFile(n) == FileName) return n;
  // The row stands for another file now, and nobody told the lookup: it is made again.
  lookup_.Generation = ~quint64(0);
  return lookup().RowByFile.value(FileName);
}

TKZRNode* TKZRMP3Container::rowOfIndex(qsizetype Index) const {
  TKZRNode* n = lookup().RowByIndex.value(Index);
  if (!n || n->Index == Index) return n;
  lookup_.Generation = ~quint64(0);
  return lookup().RowByIndex.value(Index);
}

void TKZRMP3Container::dropRejected() {
  if (!rejected_.empty()) {
    std::sort(rejected_.begin(), rejected_.end());
    for (TKZRNode* n = GetFirstItem(); n; n = GetNextItem(n))
      n->Index -= int(std::lower_bound(rejected_.begin(), rejected_.end(), n->Index) - rejected_.begin());
    for (auto at = rejected_.rbegin(); at != rejected_.rend(); ++at) files_.removeAt(*at);
    rejected_.clear();
    filesChanged();
  }
  unchecked_ = false;
}

void TKZRMP3Container::AddFile(const QString& FileName) {
  qsizetype at = lookup().IndexByFile.value(FileName, -1);
  if (at >= 0 && files_[at] != FileName) {
    lookup_.Generation = ~quint64(0);
    at = lookup().IndexByFile.value(FileName, -1);
  }
  if (at >= 0 && (rowOfIndex(at) || (at >= fillNext_ && at < fillEnd_))) return;
  // The lookup is current here: it takes the new row in rather than being made again.
  TKZRNode* node = model_->AppendOne();
  if (at >= 0) {
    // A file the list had lost, or one a names-only scan found too small when it was read.
    rejected_.erase(std::remove(rejected_.begin(), rejected_.end(), int(at)), rejected_.end());
  } else {
    files_ << FileName;
    at = files_.size() - 1;
  }
  // A file of a sub-folder the load did not find files in: the list now shows that folder
  // (a file put in from outside the list stays outside its scanned folders).
  if (shownRecursive_ && listsFolder(QFileInfo(FileName).path())) {
    const QString Folder = QFileInfo(FileName).path() + QLatin1Char('/');
    if (!folders_.contains(Folder)) folders_ << Folder;
  }
  node->Index = int(at);
  if (QFileInfo(FileName).size() != 0) {
    fillRecord(node, FileName);
    model_->Refresh(node);
  }
  if (const QString File = rowFile(node); !File.isEmpty() && !lookup_.RowByFile.contains(File))
    lookup_.RowByFile.insert(File, node);
  if (!lookup_.RowByIndex.contains(at)) lookup_.RowByIndex.insert(at, node);
  if (!lookup_.IndexByFile.contains(FileName)) lookup_.IndexByFile.insert(FileName, at);
  lookup_.Generation = model_->Generation();
  reportLoadErrors(true);
}

void TKZRMP3Container::RefreshFile(const QString& FileName) {
  if (TKZRNode* n = rowOf(FileName)) {
    RefreshItem(n);
    reportLoadErrors(true);
  } else if (TKZRFolderScan::IsListedFile(FileName)) {
    AddFile(FileName);
  }
}

void TKZRMP3Container::RenameItem(const QString& OldPath, const QString& NewPath) {
  TKZRNode* n = rowOf(OldPath);
  if (!n) return;
  // The lookup (current after the look-ups) follows the rename rather than being made again.
  RowLookup& Kept = lookup_;
  // The file the rename replaced is gone: its row, and its entry, so that the name stands
  // once in the file list.
  if (TKZRNode* replaced = rowOf(NewPath); replaced && replaced != n) {
    Kept.RowByFile.remove(NewPath);
    Kept.RowByIndex.remove(replaced->Index);
    if (replaced->Index >= 0 && replaced->Index < files_.size()) {
      Kept.IndexByFile.remove(files_[replaced->Index]);
      files_[replaced->Index].clear();
    }
    model_->Remove({replaced});
  }
  Kept.RowByFile.remove(OldPath);
  if (n->Index >= 0 && n->Index < files_.size()) {
    if (Kept.IndexByFile.value(files_[n->Index], -1) == n->Index) Kept.IndexByFile.remove(files_[n->Index]);
    files_[n->Index] = NewPath;
    Kept.IndexByFile.insert(NewPath, n->Index);
  }
  if (!n->Data.FileName.isEmpty()) PointRowAt(n, NewPath);
  Kept.RowByFile.insert(rowFile(n), n);
  Kept.Generation = model_->Generation();
}

void TKZRMP3Container::DeleteItem(const QString& FullPath) {
  TKZRNode* n = rowOf(FullPath);
  if (!n) return;
  const qsizetype Index = n->Index;
  model_->Remove({n});
  // The lookup (current after the look-up) lets go of the row rather than being made again.
  lookup_.RowByFile.remove(FullPath);
  if (lookup_.RowByIndex.value(Index) == n) lookup_.RowByIndex.remove(Index);
  lookup_.Generation = model_->Generation();
}

bool TKZRMP3Container::ShowsFolder(const QString& Folder) const {
  if (shownFolder_.isEmpty()) return false;
  const QString folder = QDir::cleanPath(Folder);
  if (folder == shownFolder_) return true;
  if (!shownRecursive_) return false;
  const QString root = shownFolder_.endsWith(QLatin1Char('/')) ? shownFolder_ : shownFolder_ + QLatin1Char('/');
  return folder.startsWith(root);
}

void TKZRMP3Container::SetSelectedFileName(const QString& FileName) {
  if (TKZRNode* n = GetFirstSelected()) {
    n->Data.FileName = FileName;
    filesChanged();
    model_->Refresh(n);
  }
}

void TKZRMP3Container::RefreshItem(TKZRNode* Node) {
  if (!Node || Node->Index < 0 || Node->Index >= files_.size()) return;
  fillRecord(Node, rowFile(Node));
  model_->Refresh(Node);
}

void TKZRMP3Container::RefreshSelected() {
  for (TKZRNode* n : SelectedNodes()) RefreshItem(n);
  reportLoadErrors();
  RestoreSort();
}

bool TKZRMP3Container::FollowPathChanges(const TPathChanges& Changes) {
  QString now;
  if (Changes.Find(shownFolder_, &now) && !now.isEmpty()) shownFolder_ = now;
  // The folders listed: a deleted one leaves the list.
  QStringList kept;
  for (const QString& Folder : std::as_const(folders_)) {
    if (!Changes.Find(QDir::cleanPath(Folder), &now)) kept << Folder;
    else if (!now.isEmpty()) kept << now + QLatin1Char('/');
  }
  folders_ = kept;
  // Asked once per row below: looked up, not searched.
  const QSet<QString> listed(folders_.begin(), folders_.end());
  // The watches follow their folders: the new names are watched before the old ones are let
  // go, so a folder watched for another reason too never drops out in between.
  QSet<QString> moved, left;
  for (const QString& Folder : std::as_const(watched_))
    if (Changes.Find(Folder, &now)) {
      left.insert(Folder);
      if (!now.isEmpty()) moved.insert(now);
    }
  for (const QString& Folder : std::as_const(left)) watched_.remove(Folder);
  for (const QString& Folder : std::as_const(moved)) watchFolder(Folder);
  letGo(left);

  std::vector<TKZRNode*> gone;
  bool changed = false;
  for (int row = 0; row < model_->Count(); ++row) {
    TKZRNode* n = model_->RawNode(row);
    const QString file = rowFile(n);
    if (file.isEmpty() || !Changes.Find(file, &now)) continue;
    // The file list names it where it is: a row not filled yet is filled from there, and
    // the file is known when the change watcher reports it.
    if (n->Index >= 0 && n->Index < files_.size() && files_[n->Index] == file) {
      files_[n->Index] = now;
      filesChanged();
    }
    if (now.isEmpty() || !listed.contains(QFileInfo(now).path() + QLatin1Char('/'))) {
      gone.push_back(n);
      continue;
    }
    if (!n->Data.FileName.isEmpty()) PointRowAt(n, now);
    changed = true;
  }
  if (gone.empty()) return changed;
  model_->Remove(gone);
  return true;
}

bool TKZRMP3Container::listsFolder(const QString& Folder) const {
  const QString folder = QDir::cleanPath(Folder);
  if (!ShowsFolder(folder)) return false;
  if (folder == shownFolder_) return true;
  const QStringList below = folder.mid(shownFolder_.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return std::none_of(below.begin(), below.end(), [](const QString& Part) { return Part.startsWith(u'.'); });
}

bool TKZRMP3Container::FollowNewFolder(const QString& Folder) {
  const QString folder = QDir::cleanPath(Folder);
  if (!shownRecursive_ || folder == shownFolder_ || !listsFolder(folder) || watched_.contains(folder) ||
      !QFileInfo(folder).isDir())
    return false;
  // Watched as it is walked, so that a file that arrives after the walk read its folder is
  // reported, and one that arrived before is found here; a file both ways is listed once.
  TKZRFolderScan scanner;
  scanner.Entering = [this](const QString& Entered) { watchFolder(Entered); };
  const TKZRScanResult found = scanner.Scan(folder, true);
  bool added = false;
  for (const QString& File : found.Files)
    if (!ListsFile(File)) {
      AddFile(File);
      added = true;
    }
  return added;
}

bool TKZRMP3Container::FollowFolderRename(const QString& OldPath, const QString& NewPath) {
  const QString from = QDir::cleanPath(OldPath), to = QDir::cleanPath(NewPath);
  // The shown folder, or a folder holding it: every row goes along.
  if (!shownFolder_.isEmpty() && TPathChanges(from, QString()).Find(shownFolder_))
    return FollowPathChanges(TPathChanges(from, to));
  // Moved in from a folder the list does not show: new to the list.
  if (!listsFolder(from)) return FollowNewFolder(to);
  // A folder that stays within the list: its rows go with it.
  if (listsFolder(to)) return FollowPathChanges(TPathChanges(from, to));
  return FollowFolderGone(from);
}

bool TKZRMP3Container::FollowFolderGone(const QString& Folder) {
  const QString folder = QDir::cleanPath(Folder);
  if (!listsFolder(folder)) return false;
  return FollowPathChanges(TPathChanges(folder, QString()));
}

void TKZRMP3Container::RemoveItemsOutsideScannedFolders() {
  std::vector<TKZRNode*> outside;
  const QString first = folders_.value(0);
  QSet<QString> scanned;
  for (const QString& Folder : std::as_const(folders_)) scanned.insert(Folder.toCaseFolded());
  for (TKZRNode* n = GetFirstItem(); n; n = GetNextItem(n)) {
    const bool inside = Recursive ? scanned.contains(n->Data.Path.toCaseFolded()) : n->Data.Path == first;
    if (!inside) outside.push_back(n);
  }
  model_->Remove(outside);
}
