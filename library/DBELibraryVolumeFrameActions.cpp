// The commands of the libraries and volumes tree: renaming and deleting in place, clearing,
// new volumes, adding files and folders, and taking tracks dropped from the result list.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QSet>
#include <QTreeView>

#include "controls/KZRFolderDialog.h"
#include "core/GeneralDataModule.h"
#include "core/KZRContainer.h"
#include "core/OpenDialog.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "library/AliasPropertiesToolBaseFormUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBETrackDrag.h"
#include "library/DBETreeModel.h"
#include "library/LibraryWrite.h"
#include "library/NewVolumeFormUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "tags/LibraryHelpers.h"

void TDBELibraryVolumeFrame::RenameNode(TDBETreeNode* Node, const QString& Text) {
  if (!Module_ || Node->Kind == 2 || Text.isEmpty()) return;
  bool taken = false;
  RunLibraryWrite(QStringLiteral("The new name"), [&] {
    taken = Node->Kind == 0 ? Module_->RenameLibrary(Text, Node->ID)
                            : TAliasPropertiesToolBaseForm::RenameVolume(Module_, Node->ID, Text);
  });
  if (taken) Model->SetNodeText(Node, Text.left(64));
  // The view rebuilds the tree from the database, so a refused name gives way to the stored one.
  if (Explorer_) Explorer_->ReloadLibraryLists();
}

bool TDBELibraryVolumeFrame::DeleteFocusedNode() {
  const TDBETreeNode* focused = FocusedNode();
  if (!focused || !Module_) return false;
  if (focused->Kind == 2) return ClearContents();
  const TDBETreeNode* node = FirstSelectedNode();
  if (!node) return false;
  // The module asks first; a No, or a removal the database refused, leaves everything shown.
  bool deleted = false;
  if (!RunLibraryWrite(QStringLiteral("The removal"),
                       [&] { deleted = Module_->DeleteLibraryOrVolume(node->Kind, node->ID); }) ||
      !deleted)
    return false;
  if (Explorer_) Explorer_->ReloadLibraryLists();
  RefreshTree();
  return true;
}

void TDBELibraryVolumeFrame::actClearContentsExecute() { ClearContents(); }

bool TDBELibraryVolumeFrame::ClearContents() {
  const TDBETreeNode* node = FirstSelectedNode();
  if (!node || !Module_) return false;
  if (platform::dialogs().MessageDlg(
          QStringLiteral("Would you like to delete all contents?\r\rAll contents inside will be removed permanently."),
          platform::MsgType::Confirmation,
          platform::MsgButton::Yes | platform::MsgButton::No) != platform::MsgButton::Yes)
    return false;
  RunLibraryWrite(QStringLiteral("The removal of the contents"), [&] {
    switch (node->Kind) {
      case 0:
        Module_->DeleteLibraryVolumes(node->ID);
        break;
      case 1:
        Module_->DeleteVolumeTracks(node->ID);
        break;
      default:
        // Track columns are never NULL in this database, so "[None]" is the empty text.
        Module_->DeleteTracksByField(node->Column, node->Value.isNull() ? QString() : node->Value.toString(),
                                     node->ID);
    }
  });
  if (Explorer_) Explorer_->ResetViews();
  RefreshTree();
  return true;
}

void TDBELibraryVolumeFrame::actNewVolumeExecute() {
  if (!FirstSelectedNode()) {
    platform::dialogs().MessageDlg(QStringLiteral("To create a new Volume, \ryou must first select which\rLibrary it "
                                                  "should be created in.\r\rSelect a Library, and try again."),
                                   platform::MsgType::Information, platform::MsgButton::OK);
    return;
  }
  TNewVolumeForm dialog(this, Module_, GetFocusedLibraryID());
  if (dialog.exec() == QDialog::Accepted) RefreshTree();
}

void TDBELibraryVolumeFrame::AddFilesToFocusedVolume(const QStringList& Files) {
  if (!Module_ || Files.isEmpty()) return;
  const TDBETreeNode* node = ChosenAudioFileVolume();
  if (!node) return;
  TGeneralDataModule* general = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  if (general) general->OpenProgress(6, false);
  Module_->OnProgress = [this, general](const QString& Text, int Count) {
    progressText_ = Text;
    progressTotal_ = Count;
    progressCount_ = 0;
    if (!general) return;
    if (Count < 0)
      general->SetProgressTexts(QString(), Text);
    else
      general->StartProgress(Count, 1, QString());
  };
  Module_->OnStep = [this, general] {
    if (progressTotal_ < 0) return;
    ++progressCount_;
    if (general)
      general->UpdateProgress(progressCount_,
                              QStringLiteral("%1 %2 of %3").arg(progressText_).arg(progressCount_).arg(progressTotal_));
    // Keeps the window painted without handling input at every file.
    if (progressCount_ == 1 || progressCount_ % 16 == 15) QCoreApplication::processEvents();
  };
  struct Done {
    TVantorDataModule* module;
    TGeneralDataModule* general;
    ~Done() {
      module->OnProgress = nullptr;
      module->OnStep = nullptr;
      if (general) general->CloseProgress();
    }
  } done{Module_, general};
  Module_->AddFilesToVolume(node->ID, Files, false);
}

namespace {

// Where the add dialogs open: the folder of the last import while it is there, else the
// user's home folder. The unset setting reads as "/", which nobody chose.
QString ImportStartFolder(TRegVantor* Settings) {
  QString folder = Settings ? Settings->GetDBELastImportPath() : QString();
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  if (folder.isEmpty() || folder == QStringLiteral("/") || !QFileInfo(folder).isDir()) return QDir::homePath();
  return folder;
}

}  // namespace

void TDBELibraryVolumeFrame::ShowAddedFiles() {
  if (!Explorer_) return;
  // The rebuilt tree keeps its place and lists the volume again, with its new files, its
  // totals and the header that counts them.
  Explorer_->SetSkipQueryRefresh(true);
  Explorer_->Refresh();
}

void TDBELibraryVolumeFrame::actAddFilesExecute() {
  TGeneralDataModule* general = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  if (!general || !general->AddFilesOpenDialog) return;
  // Told before any file is chosen, not after.
  if (!ChosenAudioFileVolume()) return;
  TOpenDialog* dialog = general->AddFilesOpenDialog;
  general->SetAudioFileFilters();
  dialog->InitialDir = ImportStartFolder(Settings_);
  if (!dialog->Execute(this)) return;
  AddFilesToFocusedVolume(dialog->Files);
  ShowAddedFiles();
  if (Settings_ && !dialog->Files.isEmpty()) Settings_->SetDBELastImportPath(QFileInfo(dialog->Files.first()).path());
}

void TDBELibraryVolumeFrame::actAddDirectoriesExecute() {
  TGeneralDataModule* general = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  if (!general || !general->FolderDialog) return;
  if (!ChosenAudioFileVolume()) return;
  TKZRFolderDialog* dialog = general->FolderDialog;
  // The dialog is shared: another window may have left its own filters in it.
  general->SetAudioFileFilters();
  general->SetFolderDialogForFiles();
  dialog->SetFolder(ImportStartFolder(Settings_));
  if (!dialog->Execute() || dialog->Folder().isEmpty()) return;
  const QString folder = TGeneralDataModule::IncludeBackslash(dialog->Folder());
  general->ClearFiles();
  general->FileMask = dialog->Filter();
  {
    WaitCursor wait;
    if (MainForm_) MainForm_->SetStatusText(QStringLiteral("Adding items..."), 1);
    // Several masks are searched one after the other; a filter of one mask is the mask.
    const bool severalMasks = general->FileMask.contains(u';');
    if (dialog->Recurse()) {
      if (severalMasks)
        general->AddFilesOfTreeByMasks(folder);
      else
        general->AddFilesOfTree(folder);
    } else {
      if (severalMasks)
        general->AddFilesOfFolderByMasks(folder);
      else
        general->AddFilesOfFolder(folder);
    }
    AddFilesToFocusedVolume(general->FileList);
    if (MainForm_) MainForm_->SetStatusText(QString(), 1);
  }
  if (general->FileList.isEmpty())
    platform::dialogs().MessageDlg(QStringLiteral("No audio files were found in %1%2.")
                                       .arg(dialog->Folder(), dialog->Recurse() ? QStringLiteral(" or its sub-folders")
                                                                               : QString()),
                                   platform::MsgType::Information, platform::MsgButton::OK);
  general->ClearFiles();
  ShowAddedFiles();
  if (Settings_) Settings_->SetDBELastImportPath(dialog->Folder());
}

bool TDBELibraryVolumeFrame::IsTrackDrag(const QMimeData* Data, const QModelIndex& Target) const {
  const TDBETreeNode* node = Model->Node(Target);
  return node && node->Kind == 1 && !DBETrackDrag::Decode(Data).isEmpty();
}

bool TDBELibraryVolumeFrame::DropTracks(const QMimeData* Data, const QModelIndex& Target, bool Copy) {
  if (!IsTrackDrag(Data, Target) || !Module_ || !Explorer_) return false;
  TKZRContainer* container = Explorer_->GetContainer();
  if (!container) return false;
  const int volume = Model->Node(Target)->ID;
  const QList<int> dragged = DBETrackDrag::Decode(Data);
  const QSet<int> ids(dragged.begin(), dragged.end());
  // The rows of the result list that were dragged, in list order; rows of the target
  // volume stay as they are.
  std::vector<const TKZRNodeData*> rows;
  for (TKZRNode* n = container->GetFirstItem(); n; n = container->GetNextItem(n)) {
    const TKZRNodeData* d = container->GetItem(n);
    if (ids.contains(d->ID) && d->LibraryRef != volume) rows.push_back(d);
  }
  if (rows.empty()) return false;  // the tracks are where they were dropped already
  {
    ProgressScope progress(MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr, 13, int(rows.size()));
    try {
      platform::Savepoint all(Module_->Database());
      int step = 0;
      for (const TKZRNodeData* d : rows) {
        if (Copy)
          Module_->CopyNodeToVolume(volume, *d);
        else
          Module_->MoveTrackToVolume(volume, d->ID);
        progress.Update(++step, QString());
      }
      if (Copy) Module_->PostPendingBatch();
      all.release();
    } catch (const platform::DatabaseError& e) {
      platform::dialogs().MessageDlg(e.message(), platform::MsgType::Error, platform::MsgButton::OK);
    }
  }
  RefreshTree();
  return true;
}

bool TDBELibraryVolumeFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == LibraryVolumeTree && Event->type() == QEvent::KeyRelease &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
    DeleteFocusedNode();
    return true;
  }
  if (Watched != LibraryVolumeTree->viewport()) return QWidget::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(Event);
      const bool copy = e->modifiers() & Qt::ControlModifier;
      if (IsTrackDrag(e->mimeData(), LibraryVolumeTree->indexAt(e->position().toPoint()))) {
        e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
        TKZRContainer* container = Explorer_ ? Explorer_->GetContainer() : nullptr;
        if (MainForm_)
          MainForm_->SetStatusText(
              QStringLiteral("%1 %2.").arg(copy ? QStringLiteral("Copy") : QStringLiteral("Move"),
                                           CountText(container ? container->GetSelectedCount() : 0,
                                                     QStringLiteral("item"))),
              2);
      } else {
        // A drag that is not the result list's stays refused here, wherever it moves.
        e->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(Event);
      const bool copy = e->modifiers() & Qt::ControlModifier;
      if (DropTracks(e->mimeData(), LibraryVolumeTree->indexAt(e->position().toPoint()), copy)) {
        e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    default:
      return QWidget::eventFilter(Watched, Event);
  }
}
