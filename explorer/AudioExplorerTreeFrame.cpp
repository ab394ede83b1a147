#include "explorer/AudioExplorerTreeFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "controls/KZRFolderDialog.h"
#include "core/FileHelpers.h"
#include "core/GeneralDataModule.h"
#include "core/KZRContainer.h"
#include "core/KZRNodeData.h"
#include "core/NotKeptText.h"
#include "core/PathChanges.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/ShellOpen.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/FolderLoadProgress.h"
#include "explorer/FolderTreeDrag.h"
#include "explorer/FolderTreeModel.h"
#include "explorer/KZRMP3Container.h"
#include "online/GetInternetCoverBaseFormUnit.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "tags/ColorShades.h"
#include "tags/LibraryHelpers.h"

using platform::dialogs;

namespace {

QAction* action(QObject* Owner, const char* Name, const QString& Caption, const QString& Hint = {}) {
  auto* A = new QAction(Caption, Owner);
  A->setObjectName(QString::fromLatin1(Name));
  if (!Hint.isEmpty()) A->setToolTip(Hint);
  return A;
}

// The explorer's file list, whose files a drag onto the tree may carry.
QString ListViewName() { return QStringLiteral("MP3ExplorerListView"); }

// A folder name typed by the user: one path part, never "." or "..".
bool plainName(const QString& Name) {
  return !Name.isEmpty() && !Name.contains(u'/') && Name != QStringLiteral(".") && Name != QStringLiteral("..");
}

}  // namespace

TAudioExplorerTreeFrame::TAudioExplorerTreeFrame(QWidget* Owner, platform::ShellWatcher* Watcher,
                                                 const QString& RecycleFolder)
    : QWidget(Owner), RecycleFolder_(RecycleFolder) {
  setObjectName(QStringLiteral("AudioExplorerTreeFrame"));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  Layout->addWidget(ToolBar1);
  AFEShellTree = new QTreeView(this);
  AFEShellTree->setObjectName(QStringLiteral("AFEShellTree"));
  AFEShellTree->setHeaderHidden(true);
  AFEShellTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Model_ = new TFolderTreeModel(RecycleFolder, Watcher, this);
  AFEShellTree->setModel(Model_);
  AFEShellTree->setDragEnabled(true);
  AFEShellTree->setAcceptDrops(true);
  AFEShellTree->setDragDropMode(QAbstractItemView::DragDrop);
  AFEShellTree->viewport()->installEventFilter(this);
  Layout->addWidget(AFEShellTree);
  // The selected item: the highlight colour lightened, with a highlight border.
  const QColor Highlight = palette().color(QPalette::Highlight);
  const TRGBColor Light = LightenColor({Highlight.red(), Highlight.green(), Highlight.blue()}, 78);
  AFEShellTree->setStyleSheet(QStringLiteral("QTreeView::item:selected { background: %1; color: palette(window-text); "
                                             "border: 1px solid %2; }")
                                  .arg(QColor(Light.Red, Light.Green, Light.Blue).name(), Highlight.name()));

  actRefresh = action(this, "actRefresh", QStringLiteral("Refresh"));
  actRenameFolder = action(this, "actRenameFolder", QStringLiteral("Rename Folder"));
  actDeleteFolder = action(this, "actDeleteFolder", QStringLiteral("Delete Folder"));
  actRecurse = action(this, "actRecurse", QStringLiteral("Recurse"), QStringLiteral("Recurse-scan the selected folder"));
  actCopyFolder = action(this, "actCopyFolder", QStringLiteral("Copy Folder..."));
  actMoveFolder = action(this, "actMoveFolder", QStringLiteral("Move Folder..."));
  actNewFolder = action(this, "actNewFolder", QStringLiteral("New Folder..."));
  actExplore = action(this, "actExplore", QStringLiteral("Explore"));
  actNewShortCut = action(this, "actNewShortCut", QStringLiteral("New Shortcut"));
  actCreateSinglePlaylist =
      action(this, "actCreateSinglePlaylist", QStringLiteral("Add Selected Directory To A New Playlist.."));
  actCreateRecursePlaylist = action(this, "actCreateRecursePlaylist",
                                    QStringLiteral(" Add Selected Directory Recursively To A New Playlist..."));
  actToggleRecurseScan = action(this, "actToggleRecurseScan", QStringLiteral("Recurse scan"),
                                QStringLiteral("Recurse scan directories"));
  actToggleRecurseScan->setCheckable(true);
  actDownloadCover = action(this, "actDownloadCover", QStringLiteral("Search for cover..."));
  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));
  ToolBar1->addActions({actRefresh, actRecurse, actToggleRecurseScan, actNewFolder});

  TreeViewPopupMenu = new QMenu(this);
  TreeViewPopupMenu->setObjectName(QStringLiteral("TreeViewPopupMenu"));
  TreeViewPopupMenu->addActions({actRefresh, actRecurse, actNewFolder, actRenameFolder, actDeleteFolder});
  TreeViewPopupMenu->addSeparator();
  TreeViewPopupMenu->addActions({actCopyFolder, actMoveFolder, actExplore, actNewShortCut, actCreateSinglePlaylist,
                                 actCreateRecursePlaylist, actDownloadCover});
  AFEShellTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(AFEShellTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    const QModelIndex Index = AFEShellTree->indexAt(At);
    if (!Index.isValid()) return;
    // The item under the mouse is selected without being loaded.
    SkipChange_ = true;
    AFEShellTree->setCurrentIndex(Index);
    SkipChange_ = false;
    MenuFlag_ = true;
    TreeViewPopupMenu->popup(AFEShellTree->viewport()->mapToGlobal(At + QPoint(0, 14)));
  });

  connect(actRefresh, &QAction::triggered, this, &TAudioExplorerTreeFrame::actRefreshExecute);
  connect(actRenameFolder, &QAction::triggered, this, &TAudioExplorerTreeFrame::actRenameFolderExecute);
  connect(actDeleteFolder, &QAction::triggered, this, &TAudioExplorerTreeFrame::actDeleteFolderExecute);
  connect(actRecurse, &QAction::triggered, this, &TAudioExplorerTreeFrame::actRecurseExecute);
  connect(actCopyFolder, &QAction::triggered, this, &TAudioExplorerTreeFrame::actCopyFolderExecute);
  connect(actMoveFolder, &QAction::triggered, this, &TAudioExplorerTreeFrame::actMoveFolderExecute);
  connect(actNewShortCut, &QAction::triggered, this, &TAudioExplorerTreeFrame::actNewShortCutExecute);
  connect(actCreateSinglePlaylist, &QAction::triggered, this, [this] { CreatePlaylistOfFolder(false); });
  connect(actCreateRecursePlaylist, &QAction::triggered, this, [this] { CreatePlaylistOfFolder(true); });
  connect(actDownloadCover, &QAction::triggered, this, &TAudioExplorerTreeFrame::actDownloadCoverExecute);
  connect(actExplore, &QAction::triggered, this, &TAudioExplorerTreeFrame::actExploreExecute);
  connect(actNewFolder, &QAction::triggered, this, &TAudioExplorerTreeFrame::actNewFolderExecute);
  connect(actToggleRecurseScan, &QAction::triggered, this, &TAudioExplorerTreeFrame::actToggleRecurseScanExecute);
  connect(AFEShellTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TAudioExplorerTreeFrame::AFEShellTreeChange);
  connect(Model_, &TFolderTreeModel::FolderRenaming, this, &TAudioExplorerTreeFrame::FolderRenaming);
  connect(Model_, &TFolderTreeModel::FolderRenamed, this, &TAudioExplorerTreeFrame::FolderRenamed);
  connect(Model_, &TFolderTreeModel::FolderRemoving, this, &TAudioExplorerTreeFrame::FolderRemoving);
  connect(Model_, &TFolderTreeModel::FolderRemoved, this, &TAudioExplorerTreeFrame::FolderRemoved);
}

void TAudioExplorerTreeFrame::FolderRenaming(const QString& OldPath, const QString&) {
  const QString Selected = QDir::cleanPath(SelectedPath());
  if (SelectedPath().isEmpty() || !TPathChanges(OldPath, QString()).Find(Selected)) return;
  // Its item is taken away: the selection passing over a sibling loads nothing.
  RenamedSelection_ = Selected;
  SkipBeforeRename_ = std::exchange(SkipChange_, true);
}

void TAudioExplorerTreeFrame::FolderRenamed(const QString& OldPath, const QString& NewPath) {
  if (RenamedSelection_.isEmpty()) return;
  const TPathChanges Change(OldPath, NewPath);
  QString Now;
  Change.Find(std::exchange(RenamedSelection_, QString()), &Now);
  const bool Followed = BrowseTo(Now);
  SkipChange_ = SkipBeforeRename_;
  QString Listed;
  if (!CurrentFolder_.isEmpty() && Change.Find(QDir::cleanPath(CurrentFolder_), &Listed))
    CurrentFolder_ = FolderWithSlash(Listed);
  // Moved where the tree does not reach: the folder selected instead is listed.
  if (!Followed && !SkipChange_) ListFollowedFolder();
  else RefreshHeader();
}

void TAudioExplorerTreeFrame::FolderRemoving(const QString& Path) {
  const QString Selected = QDir::cleanPath(SelectedPath());
  if (SelectedPath().isEmpty() || !TPathChanges(Path, QString()).Find(Selected)) return;
  // Its item is taken away: the selection passing over a neighbour loads nothing.
  RemovedSelection_ = Selected;
  SkipBeforeRemoval_ = std::exchange(SkipChange_, true);
}

void TAudioExplorerTreeFrame::FolderRemoved(const QString& Path) {
  if (std::exchange(RemovedSelection_, QString()).isEmpty()) return;
  // Up from the folder that held the deleted one to the first that is still there (a
  // deletion of a whole tree reports its folders one by one, the deepest first).
  bool Followed = false;
  for (QString Up = QFileInfo(Path).path(); !Followed; Up = QFileInfo(Up).path()) {
    Followed = QFileInfo(Up).isDir() && BrowseTo(Up);
    if (Up == QFileInfo(Up).path()) break;  // the top of the file system
  }
  SkipChange_ = SkipBeforeRemoval_;
  if (!SkipChange_) ListFollowedFolder();
}

void TAudioExplorerTreeFrame::ListFollowedFolder() {
  QuietNextLoad_ = true;
  FillInBackground_ = true;
  AFEShellTreeChange();
  FillInBackground_ = false;
}

TAudioExplorerTreeFrame::~TAudioExplorerTreeFrame() {
  TStandardDatabaseDataModule* Module = MainForm_ ? MainForm_->GetStandardDataModule() : nullptr;
  if (!Module || !Module->RegVantor || SelectedPath().isEmpty()) return;
  try {
    Module->RegVantor->SetMP3ELastPath(SelectedPath());
  } catch (const std::exception&) {
    // Losing the last folder is no reason to take the program down while it closes.
  }
}

QString TAudioExplorerTreeFrame::LastPath() const {
  TStandardDatabaseDataModule* Module = MainForm_ ? MainForm_->GetStandardDataModule() : nullptr;
  if (!Module || !Module->RegVantor) return {};
  try {
    return Module->RegVantor->GetMP3ELastPath();
  } catch (const std::exception&) {
    return {};  // settings not installed or damaged: the tree starts at its first root
  }
}

void TAudioExplorerTreeFrame::Initialize(IMainForm* MainForm, IAudioExplorer* Explorer, bool DeferLoad) {
  MainForm_ = MainForm;
  Explorer_ = Explorer;
  const QString Last = LastPath();
  SkipChange_ = true;
  if (Last.isEmpty() || !BrowseTo(Last)) AFEShellTree->setCurrentIndex(Model_->index(0, 0));
  SkipChange_ = false;
  StartFolderPending_ = true;
  if (!DeferLoad) LoadStartFolder();
}

void TAudioExplorerTreeFrame::LoadStartFolder() {
  if (!std::exchange(StartFolderPending_, false)) return;
  FillInBackground_ = true;
  AFEShellTreeChange();
  FillInBackground_ = false;
}

QString TAudioExplorerTreeFrame::SelectedPath() const { return Model_->PathOf(AFEShellTree->currentIndex()); }

bool TAudioExplorerTreeFrame::BrowseTo(const QString& Folder) {
  QStandardItem* Item = Model_->Reveal(Folder);
  if (!Item) return false;
  AFEShellTree->setCurrentIndex(Item->index());
  AFEShellTree->scrollTo(Item->index());
  return true;
}

void TAudioExplorerTreeFrame::RefreshHeader() {
  if (Explorer_) Explorer_->UpdateHeaderCaption(false);
}

QString TAudioExplorerTreeFrame::FolderToLoad() const {
  const QModelIndex Index = AFEShellTree->currentIndex();
  if (!Index.isValid()) return {};
  if (Model_->IsRecycle(Index)) return FolderWithSlash(RecycleFolder_);
  const QString Path = Model_->PathOf(Index);
  return QFileInfo(Path).isDir() ? FolderWithSlash(Path) : QString();
}

void TAudioExplorerTreeFrame::Load(const QString& Folder, bool Recursive) {
  if (Folder.isEmpty()) {
    CurrentFolder_.clear();
    RefreshHeader();
    actNewShortCut->setEnabled(false);
    if (Explorer_ && Explorer_->GetContainer()) Explorer_->GetContainer()->Clear();
    return;
  }
  if (MainForm_) MainForm_->SetStatusText(Recursive ? QStringLiteral("Reading Directory...") : QStringLiteral("Reading directory..."), 1);
  CurrentFolder_ = Folder;
  LoadedRecursive_ = Recursive;
  auto* List = Explorer_ ? dynamic_cast<TKZRMP3Container*>(Explorer_->GetContainer()) : nullptr;
  bool Loading = false, Cancelled = false;
  if (List) {
    List->QuietErrors = std::exchange(QuietNextLoad_, false);
    // The end of the fill (FillList's, or the background's) calls FolderListed.
    connect(List, &TKZRMP3Container::LoadFinished, this, &TAudioExplorerTreeFrame::FolderListed,
            Qt::UniqueConnection);
    if (std::exchange(FillInBackground_, false)) {
      // The folder shown at start-up: its names are listed and its first rows read now,
      // the rest of a large folder while the window is already in use; choosing another
      // folder stops it.
      const WaitCursor Busy;
      Cancelled = List->ListFolder(Folder, Recursive || List->Recursive);
      if (Cancelled) List->CancelLoad();
      else List->StartFill();
      Loading = List->IsLoading();
    } else {
      const TFolderLoadProgress Progress(MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr, *List);
      const WaitCursor Busy;
      Cancelled = Recursive ? List->LoadFolderRecursive(Folder) : List->LoadFolder(Folder);
      if (Cancelled) List->CancelLoad();
      else List->FillList();
    }
  }
  if (!List || Cancelled) FolderListed();
  if (Explorer_) {
    if (Loading) Explorer_->UpdateHeaderCaption(Recursive);  // the rows so far
    Explorer_->RefreshSummary();
  }
  actNewShortCut->setEnabled(true);
}

void TAudioExplorerTreeFrame::FolderListed() {
  if (MainForm_) MainForm_->SetStatusText(QString(), 1);
  if (Explorer_) Explorer_->UpdateHeaderCaption(LoadedRecursive_);
}

void TAudioExplorerTreeFrame::EnableFolderActions() {
  // Only a real folder can be renamed, deleted, kept as a shortcut or made a playlist of;
  // the recycle root and items without an existing folder behind them cannot. Roots keep
  // their names and places.
  const QModelIndex Index = AFEShellTree->currentIndex();
  const bool IsFolder = Index.isValid() && !Model_->IsRecycle(Index) && !Model_->PathOf(Index).isEmpty() &&
                        QFileInfo(Model_->PathOf(Index)).isDir();
  for (QAction* A : {actRenameFolder, actDeleteFolder}) A->setEnabled(IsFolder && Index.parent().isValid());
  for (QAction* A : {actNewShortCut, actCreateSinglePlaylist, actCreateRecursePlaylist}) A->setEnabled(IsFolder);
}

void TAudioExplorerTreeFrame::AFEShellTreeChange() {
  if (SkipChange_) return;
  if (Loading_) {
    // The window stays responsive during a load: a folder chosen meanwhile is loaded
    // once the running load has ended, so the list never shows another folder than the
    // one selected.
    ChangedWhileLoading_ = true;
    return;
  }
  if (Explorer_ && Explorer_->IsScanning()) {
    QuietNextLoad_ = false;  // no load: the next one is the user's
    if (MainForm_) MainForm_->ProcessMessages();
    return;
  }
  Loading_ = true;
  StartFolderPending_ = false;
  EnableFolderActions();
  Load(FolderToLoad(), false);
  if (Explorer_) Explorer_->DisableMoveActions();
  EndLoad();
}

void TAudioExplorerTreeFrame::actRecurseExecute() {
  if (Loading_ || !AFEShellTree->currentIndex().isValid()) return;
  if (Explorer_ && Explorer_->IsScanning()) return;
  Loading_ = true;
  StartFolderPending_ = false;
  if (MainForm_) MainForm_->SetSharedFlag(true);
  Load(FolderToLoad(), true);
  if (MainForm_) MainForm_->SetSharedFlag(false);
  EndLoad();
}

void TAudioExplorerTreeFrame::EndLoad() {
  Loading_ = false;
  if (!std::exchange(ChangedWhileLoading_, false) || FolderToLoad() == CurrentFolder_) return;
  QTimer::singleShot(0, this, &TAudioExplorerTreeFrame::AFEShellTreeChange);
}

void TAudioExplorerTreeFrame::actRefreshExecute() {
  if (Loading_ || (Explorer_ && Explorer_->IsScanning())) return;
  const QString Selected = SelectedPath();
  // The folder shown, read again, keeps the files the user had chosen in it.
  TKZRContainer* List = Explorer_ ? Explorer_->GetContainer() : nullptr;
  const QString Shown = CurrentFolder_;
  const bool ShownRecursive = LoadedRecursive_;
  const TKZRSelectionMemo Kept = List ? List->RememberSelection() : TKZRSelectionMemo();
  // The folders are read again with nothing listed on the way; then the folder selected is
  // listed once, as it was: a list with its sub-folders' files keeps them.
  SkipChange_ = true;
  for (int Row = 0; Row < Model_->rowCount(); ++Row) Model_->Reload(Model_->item(Row));
  if (!Selected.isEmpty()) BrowseTo(Selected);
  SkipChange_ = false;
  const QString Folder = FolderToLoad();
  const bool Recursive = ShownRecursive && Folder == Shown;
  Loading_ = true;
  StartFolderPending_ = false;
  EnableFolderActions();
  if (Recursive && MainForm_) MainForm_->SetSharedFlag(true);
  Load(Folder, Recursive);
  if (Recursive && MainForm_) MainForm_->SetSharedFlag(false);
  if (Explorer_) Explorer_->DisableMoveActions();
  EndLoad();
  if (List && CurrentFolder_ == Shown && LoadedRecursive_ == ShownRecursive) List->RestoreSelection(Kept);
}

void TAudioExplorerTreeFrame::actNewFolderExecute() {
  const QString Parent = SelectedPath();
  if (Parent.isEmpty()) return;
  QString Name = QStringLiteral("New Folder");
  if (!dialogs().InputQuery(QStringLiteral("New Folder"), QStringLiteral("Folder name:"), Name)) return;
  if (!plainName(Name) || QFileInfo::exists(QDir(Parent).filePath(Name)) || !QDir(Parent).mkdir(Name))
    dialogs().ShowMessage(QStringLiteral("The folder %1 could not be created.").arg(QDir(Parent).filePath(Name)));
}

void TAudioExplorerTreeFrame::actExploreExecute() {
  // Only an existing folder goes to the desktop's file manager; shell items without a path
  // (the drives list) have nothing to show.
  const QString Path = SelectedPath();
  if (!Path.isEmpty() && QFileInfo(Path).isDir()) ShellOpen(Path);
}

void TAudioExplorerTreeFrame::actCopyFolderExecute() { CopyOrMoveFolder(QStringLiteral("COPY")); }

void TAudioExplorerTreeFrame::actMoveFolderExecute() { CopyOrMoveFolder(QStringLiteral("MOVE")); }

void TAudioExplorerTreeFrame::CopyOrMoveFolder(const QString& Operation) {
  const QModelIndex Index = AFEShellTree->currentIndex();
  if (!Index.isValid() || !Index.parent().isValid()) return;  // roots stay where they are
  const QString Source = QDir::cleanPath(Model_->PathOf(Index));
  if (Source.isEmpty()) return;
  KZRFolderDialog->SetFolder(QFileInfo(Source).path());
  if (!KZRFolderDialog->Execute() || KZRFolderDialog->Folder().isEmpty()) return;
  PutFolder(Operation, Source, QDir::cleanPath(KZRFolderDialog->Folder()));
}

void TAudioExplorerTreeFrame::PutFolder(const QString& Operation, const QString& Source, const QString& Target) {
  // A folder put into itself would copy without end or vanish into its own subtree.
  if (Target == Source || Target.startsWith(Source + u'/')) {
    dialogs().ShowMessage(QStringLiteral("The folder %1 cannot be put into itself.").arg(Source));
    return;
  }
  const bool Move = Operation.compare(QLatin1String("MOVE"), Qt::CaseInsensitive) == 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString Made;
  QStringList NotKept;
  const bool Done = ShellFolderOperation(Operation, true, false, false, false, Source, Target, &Made, &NotKept);
  QApplication::restoreOverrideCursor();
  if (!Done) {
    dialogs().ShowMessage(QStringLiteral("The folder %1 could not be put into %2.").arg(Source, Target));
    return;
  }
  // The files of a moved folder are elsewhere now: whatever names them follows them.
  if (MainForm_ && Move) MainForm_->FileRenamed(Source, Made);
  // What the new files of the tree could not keep, in the command's one message.
  if (!NotKept.isEmpty())
    dialogs().MessageDlg(NotKeptParagraph(Move ? TPutKind::Moved : TPutKind::Copied, NotKept),
                         platform::MsgType::Warning, platform::OK);
}

void TAudioExplorerTreeFrame::actNewShortCutExecute() {
  const QModelIndex Index = AFEShellTree->currentIndex();
  const QString Path = Model_->PathOf(Index);
  TStandardDatabaseDataModule* Module = MainForm_ ? MainForm_->GetStandardDataModule() : nullptr;
  if (!Module || Path.isEmpty() || !QFileInfo(Path).isDir()) return;
  const QString Caption = Index.data().toString();
  // The module reports its own failures (a name taken already, a database error).
  if (Module->AddShortcut(Caption, Path)) MainForm_->AddNavigateShortcut(Caption, Path);
}

void TAudioExplorerTreeFrame::actRenameFolderExecute() {
  const QModelIndex Index = AFEShellTree->currentIndex();
  if (!Index.isValid() || !Index.parent().isValid()) return;  // roots keep their names
  const QString Old = Model_->PathOf(Index);
  QString Name = QFileInfo(Old).fileName();
  if (!dialogs().InputQuery(QStringLiteral("Rename Folder"), QStringLiteral("New name:"), Name) ||
      Name == QFileInfo(Old).fileName())
    return;
  QString Error;
  const QString New = QFileInfo(Old).dir().filePath(Name);
  if (!plainName(Name) || !platform::fileops::rename(Old, New, &Error))
    dialogs().ShowMessage(QStringLiteral("The folder %1 could not be renamed.\r%2").arg(Old, Error));
  else if (MainForm_)
    MainForm_->FileRenamed(Old, New);
}

void TAudioExplorerTreeFrame::actDeleteFolderExecute() {
  const QModelIndex Index = AFEShellTree->currentIndex();
  if (!Index.isValid() || !Index.parent().isValid()) return;
  const QString Path = Model_->PathOf(Index);
  if (dialogs().MessageDlg(QStringLiteral("Are you sure you want to move the folder \"%1\" to the recycle bin?")
                               .arg(Path),
                           platform::MsgType::Confirmation, platform::Yes | platform::No) != platform::Yes)
    return;
  QString Error;
  QStringList NotKept;
  if (platform::fileops::moveToRecycle(Path, RecycleFolder_, &Error, &NotKept).isEmpty()) {
    dialogs().ShowMessage(QStringLiteral("The folder %1 could not be deleted.\r%2").arg(Path, Error));
    return;
  }
  // Its files are gone as the files of Delete Files are: their records, playlist entries
  // and rows go, and an editor lets go of one of them.
  if (MainForm_) MainForm_->PathsChanged(TPathChanges(Path, QString()));
  // A recycle folder on another file system took copies: what they could not keep is named.
  if (!NotKept.isEmpty())
    dialogs().MessageDlg(NotKeptParagraph(TPutKind::Recycled, NotKept), platform::MsgType::Warning, platform::OK);
}

void TAudioExplorerTreeFrame::actToggleRecurseScanExecute() {
  if (MainForm_) MainForm_->SetRecurseSubDirs(actToggleRecurseScan->isChecked());
}

void TAudioExplorerTreeFrame::CreatePlaylistOfFolder(bool Recursive) {
  const QString Path = SelectedPath();
  TStandardDatabaseDataModule* Module = MainForm_ ? MainForm_->GetStandardDataModule() : nullptr;
  if (!Module || Path.isEmpty() || !QFileInfo(Path).isDir()) return;
  TGeneralDataModule Local;
  TGeneralDataModule* Gatherer = MainForm_->GetGeneralDataModule() ? MainForm_->GetGeneralDataModule() : &Local;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Gatherer->ClearFiles();
  Gatherer->FileMask = QStringLiteral("*.MP3;*.MP2;*.MPC;*.MP+;*.OGG");
  if (Recursive)
    Gatherer->AddFilesOfTreeByMasks(FolderWithSlash(Path));
  else
    Gatherer->AddFilesOfFolderByMasks(FolderWithSlash(Path));
  const QStringList Files = Gatherer->FileList;
  Gatherer->ClearFiles();
  if (!Files.isEmpty()) {
    Gatherer->OpenProgress(ProgressKind::AddingPlaylistItems, false);
    Gatherer->StartProgress(Files.size(), 1, QString());
    QStringList Taken;
    Module->GetPlaylistNames(Taken);
    // The folder's name, within the size of a playlist's name.
    const QString Name = Module->FreePlaylistName(QDir(QDir::cleanPath(Path)).dirName(), Taken);
    if (TPlaylistEx* Playlist =
            Module->FindPlaylist(Module->InsertPlaylist(Name, QStringLiteral("Auto created Playlist"), QString()))) {
      for (int I = 0; I < Files.size(); ++I) {
        Gatherer->UpdateProgress(I + 1, Files[I]);
        Module->AddFileToPlaylist(Files[I], *Playlist);
        if (I % 20 == 19) MainForm_->ProcessMessages();
      }
      // Stored at once, all entries in one write.
      Module->SavePlaylist(Playlist->ID);
    }
    Gatherer->CloseProgress();
    MainForm_->RefreshPlaylistList();
  }
  QApplication::restoreOverrideCursor();
  MainForm_->RebuildPlaylistMenus();
}

void TAudioExplorerTreeFrame::actDownloadCoverExecute() {
  // The folder's name stands for the artist; the picture lands in the folder itself.
  const QModelIndex Index = AFEShellTree->currentIndex();
  const QString Path = Model_->PathOf(Index);
  TGetInternetCoverBaseForm Form(this, MainForm_);
  Form.ArtistEdit->setText(Index.isValid() ? Index.data().toString() : QString());
  Form.AlbumEdit->clear();
  if (!Path.isEmpty() && QFileInfo(Path).isDir()) Form.SetTargetFolder(FolderWithSlash(Path));
  Form.exec();
}

void TAudioExplorerTreeFrame::AFEShellTreeEndDrag() {
  if (MainForm_) MainForm_->SetStatusText(QString(), 2);
}

QStringList TAudioExplorerTreeFrame::ListFilesOf(const QMimeData* Data) const {
  TKZRContainer* List = Explorer_ ? Explorer_->GetContainer() : nullptr;
  if (!List || !Data || !Data->hasUrls()) return {};
  QSet<QString> Rows;
  for (TKZRNode* Node = List->GetFirstItem(); Node; Node = List->GetNextItem(Node)) Rows.insert(Node->Data.FullPath());
  QStringList Files;
  for (const QUrl& Url : Data->urls()) {
    // Every file the drag carries must be a row of the list; anything else is not ours.
    if (!Url.isLocalFile() || !Rows.contains(QDir::cleanPath(Url.toLocalFile()))) return {};
    Files << QDir::cleanPath(Url.toLocalFile());
  }
  return Files;
}

bool TAudioExplorerTreeFrame::HandleDrag(QDropEvent* Event, bool Drop) {
  const QModelIndex Target = AFEShellTree->indexAt(Event->position().toPoint());
  auto* Source = qobject_cast<QWidget*>(Event->source());
  const bool Ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
  // Roots stay where they are: only a folder below one is carried by a drag of the tree.
  const bool FromThisTree = Source == AFEShellTree && AFEShellTree->currentIndex().parent().isValid();
  // Files of the explorer's list are known by what the drag carries; the list is asked
  // once per drag, not at every move of the mouse.
  if (Event->type() != QEvent::DragMove)
    DraggedListFiles_ = FromThisTree ? QStringList() : ListFilesOf(Event->mimeData());
  const bool FromList = !DraggedListFiles_.isEmpty() && (!Source || Source->objectName() == ListViewName()) &&
                        !(Explorer_ && Explorer_->IsScanning());
  // A list drag that cannot be taken now (the list is loading) is nobody's drag.
  const QString SourceName = FromList ? ListViewName()
                             : Source && Source->objectName() != ListViewName() ? Source->objectName()
                                                                                 : QString();
  const TFolderTreeDrag Drag{SourceName, FromThisTree, SelectedPath(),
                             Target.isValid() ? Target.data().toString() : QString(),
                             Target.isValid() && !Model_->IsRecycle(Target) ? Model_->PathOf(Target) : QString(), Ctrl};
  QString Status;
  const bool Accepted = AFEShellTreeDragOver(Drag, Status);
  if (!Accepted) {
    Event->ignore();
    AFEShellTreeEndDrag();
    return true;
  }
  Event->setDropAction(Ctrl ? Qt::CopyAction : Qt::MoveAction);
  Event->accept();
  if (!Drop) {
    if (MainForm_ && !Status.isEmpty()) MainForm_->SetStatusText(Status, 2);
    return true;
  }
  AFEShellTreeEndDrag();
  if (FromList) {
    // The files go through the main window's Copy and Move, after the drag has ended (a
    // failure is reported in a message box). The list follows the move itself, so the
    // source is told of a copy and removes no rows on its own.
    Event->setDropAction(Qt::CopyAction);
    const QStringList Files = DraggedListFiles_;
    const QString Folder = QDir::cleanPath(Drag.TargetPath);
    DraggedListFiles_.clear();
    QTimer::singleShot(0, this, [this, Files, Folder, Ctrl] {
      if (MainForm_ && Explorer_) MainForm_->PutFilesIntoFolder(Explorer_->GetContainer(), Files, Folder, Ctrl);
    });
    return true;
  }
  PutFolder(FolderDropOperation(Ctrl), QDir::cleanPath(Drag.SelectedPath), QDir::cleanPath(Drag.TargetPath));
  return true;
}

bool TAudioExplorerTreeFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != AFEShellTree->viewport()) return QWidget::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
      DragRefused_ = false;
      break;
    case QEvent::MouseMove:
      // While the right-click menu flag is set the press cannot turn into a drag.
      if (static_cast<QMouseEvent*>(Event)->buttons() != Qt::NoButton && (DragRefused_ || MenuFlag_)) {
        if (!AFEShellTreeDragAllowed(MenuFlag_)) DragRefused_ = true;
        if (DragRefused_) return true;
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      return HandleDrag(static_cast<QDropEvent*>(Event), false);
    case QEvent::Drop:
      return HandleDrag(static_cast<QDropEvent*>(Event), true);
    case QEvent::DragLeave:
      AFEShellTreeEndDrag();
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(Watched, Event);
}
