#include "explorer/KZRMP3Container.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "core/KZRFolderScan.h"
#include "core/KZRRecordFill.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"

namespace {
// The first rows are handed to the view as soon as they are filled, so they show at once;
// the rest follow by the clock. Every hand-over makes the view lay out and paint again,
// which costs as much as reading a few dozen files, so a fast disk hands over few large
// batches and a slow one still shows its rows growing.
constexpr std::size_t FirstBatch = 32;
constexpr int RowsShownEveryMs = 100;
// At most this many errors are listed in the closing message.
constexpr int ListedErrors = 20;
}  // namespace

TKZRMP3Container::TKZRMP3Container(TViewBaseFrame* Frame, QTreeView* Tree, const QString& ViewKey, bool Underline,
                                   bool Italic, QObject* Parent)
    : TKZRContainer(Frame, Tree, ViewKey, Underline, Italic, Parent), object_(std::make_unique<TMP3Object>()) {
  // The list emptied by anyone while it fills in the background: the fill stops with it.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (IsClearing()) stopLoading();
  });
}

TKZRMP3Container::~TKZRMP3Container() = default;

bool TKZRMP3Container::cancelled() {
  if (!OnCancel) return false;
  if (cancelClock_.isValid() && cancelClock_.elapsed() < CancelPollInterval) return false;
  cancelClock_.start();
  return OnCancel();
}

bool TKZRMP3Container::scan(const QString& Folder, bool Recursive) {
  stopLoading();
  SetBusy(true);
  cancelled_ = false;
  Clear();
  files_.clear();
  folders_.clear();
  fillCounter_ = 0;
  loadErrors_.clear();
  cancelClock_.invalidate();
  TKZRFolderScan scanner;
  scanner.Cancelled = [this] { return cancelled(); };
  QElapsedTimer clock;
  clock.start();
  scanner.FolderDone = [&](const QStringList& firstFiles) {
    if (model_->Count() == 0 && clock.elapsed() >= EarlyRowsAfterMs)
      appendRows(firstFiles, 0, int(qMin<qsizetype>(firstFiles.size(), qsizetype(FirstBatch))));
  };
  TKZRScanResult result = scanner.Scan(Folder, Recursive);
  files_ = std::move(result.Files);
  folders_ = std::move(result.Folders);
  cancelled_ = result.Cancelled;
  if (cancelled_) SetBusy(false);
  return cancelled_;
}

bool TKZRMP3Container::LoadFolder(const QString& Folder) {
  if (OnStatus) OnStatus(-1, QStringLiteral("Scanning directories"));
  return scan(Folder, Recursive);
}

bool TKZRMP3Container::LoadFolderRecursive(const QString& Folder) { return scan(Folder, true); }

void TKZRMP3Container::beginFill() {
  stopLoading();
  // Rows shown early by the scan are kept: they are the list's first files.
  if (model_->Count() == 0) {
    fillCounter_ = 0;
    loadErrors_.clear();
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
  ++fillRun_;
  if (!Complete) {
    cancelled_ = true;
    files_.clear();
    Clear();
  } else {
    RestoreSort();
  }
  SetBusy(false);
  reportLoadErrors();
  emit LoadFinished();
}

void TKZRMP3Container::FillList() {
  beginFill();
  finishFill(appendRows(files_, model_->Count(), int(files_.size())) >= 0);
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
  ++fillRun_;
  object_->SetFolderRun(false);
  loadErrors_.clear();
}

int TKZRMP3Container::appendRows(const QStringList& Files, int From, int To, int BudgetMs, int MinRows) {
  std::vector<std::unique_ptr<TKZRNode>> nodes;
  QElapsedTimer handedOver, spent;
  handedOver.start();
  spent.start();
  int i = From;
  for (; i < To; ++i) {
    if (BudgetMs >= 0 && i - From >= std::max(MinRows, 1) && spent.elapsed() >= BudgetMs) break;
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
  files_.clear();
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
  if (object_->HasLoadErrors()) loadErrors_ << object_->ID3v2Tag->LoadErrors;
  if (!read) return false;
  Node->Data = TKZRNodeData();
  FillRecordFromObject(Node->Data, *object_, FullPath, dateMask_);
  return true;
}

void TKZRMP3Container::reportLoadErrors() {
  if (loadErrors_.isEmpty()) return;
  QStringList shown = loadErrors_.mid(0, ListedErrors);
  if (loadErrors_.size() > ListedErrors)
    shown << QStringLiteral("... and %1 more").arg(loadErrors_.size() - ListedErrors);
  platform::dialogs().MessageDlg(shown.join(QLatin1Char('\n')), platform::MsgType::Warning, platform::OK);
  loadErrors_.clear();
}

void TKZRMP3Container::AddFile(const QString& FileName) {
  if (files_.contains(FileName)) return;
  files_ << FileName;
  TKZRNode* node = model_->AppendOne();
  node->Index = int(files_.size()) - 1;
  if (QFileInfo(FileName).size() != 0) {
    fillRecord(node, FileName);
    model_->Refresh(node);
  }
  reportLoadErrors();
}

void TKZRMP3Container::SetSelectedFileName(const QString& FileName) {
  if (TKZRNode* n = GetFirstSelected()) {
    n->Data.FileName = FileName;
    model_->Refresh(n);
  }
}

void TKZRMP3Container::RefreshItem(TKZRNode* Node) {
  if (!Node || Node->Index < 0 || Node->Index >= files_.size()) return;
  fillRecord(Node, Node->Data.FullPath());
  model_->Refresh(Node);
}

void TKZRMP3Container::RefreshSelected() {
  for (TKZRNode* n : SelectedNodes()) RefreshItem(n);
  reportLoadErrors();
  RestoreSort();
}

void TKZRMP3Container::RemoveItemsOutsideScannedFolders() {
  std::vector<TKZRNode*> outside;
  const QString first = folders_.value(0);
  for (TKZRNode* n = GetFirstItem(); n; n = GetNextItem(n)) {
    const bool inside = Recursive ? folders_.contains(n->Data.Path, Qt::CaseInsensitive) : n->Data.Path == first;
    if (!inside) outside.push_back(n);
  }
  model_->Remove(outside);
}
