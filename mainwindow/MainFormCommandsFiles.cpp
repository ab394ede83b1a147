// The file commands of the main window: copy, move and delete (into the program's recycle
// folder) of the selected files. Each file is handled on its own, so one that fails keeps
// its row and its record, and the failures are listed once at the end. The files that went
// are told to the main window as one batch, which brings every place holding their paths
// along.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QScopeGuard>
#include <memory>
#include <stdexcept>

#include "controls/KZRFolderDialog.h"
#include "core/KZRContainer.h"
#include "core/NotKeptText.h"
#include "core/SelectionReport.h"
#include "core/TextHelpers.h"
#include "core/PathChanges.h"
#include "core/VantorInterfaceUnit.h"
#include "core/ViewBaseFrameUnit.h"
#include "explorer/KZRMP3Container.h"
#include "mainwindow/MainFormCommands.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"

namespace fo = platform::fileops;

namespace {

// While files are moved or deleted, the folder tree does not follow the shell and the
// list takes no other work; both come back however the command ends.
class MoveMarks {
 public:
  MoveMarks(IMainForm* MainForm, TKZRContainer& Container) : MainForm_(MainForm), Container_(Container) {
    MainForm_->DisableShellNotifications();
    Container_.SetBusy(true);
  }
  ~MoveMarks() {
    Container_.SetBusy(false);
    MainForm_->EnableShellNotifications();
  }
  MoveMarks(const MoveMarks&) = delete;
  MoveMarks& operator=(const MoveMarks&) = delete;

 private:
  IMainForm* MainForm_;
  TKZRContainer& Container_;
};

QString folderOf(const QString& Path) { return QDir::cleanPath(QFileInfo(Path).absolutePath()); }

QString failure(const QString& File, const QString& Error) {
  return Error.isEmpty() ? File : File + QStringLiteral(" (") + Error + QLatin1Char(')');
}

}  // namespace

bool TMainFormCommands::ChooseTargetFolder(const QStringList& Files, QString& Folder) {
  if (!Files.isEmpty()) KZRFolderDialog->SetFolder(folderOf(Files.front()));
  try {
    if (!KZRFolderDialog->Execute() || KZRFolderDialog->Folder().isEmpty()) return false;
  } catch (const std::runtime_error& Error) {
    platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
    return false;
  }
  Folder = QDir::cleanPath(KZRFolderDialog->Folder());
  return true;
}

void TMainFormCommands::actCopyFilesExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || !MainForm_->CheckSelection(true, true, true)) return;
  const QStringList Files = GatherSelectedFiles(*Container);
  QString Folder;
  if (Files.isEmpty() || !ChooseTargetFolder(Files, Folder)) return;
  CopyItems(Files, Folder);
}

void TMainFormCommands::actMoveFilesExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || !MainForm_->CheckSelection(true, true, true)) return;
  TPutFiles Put;
  {
    MoveMarks Marks(MainForm_, *Container);
    const QStringList Files = GatherSelectedFiles(*Container);
    QString Folder;
    if (Files.isEmpty() || !ChooseTargetFolder(Files, Folder)) return;
    Put = MoveItems(*Container, Files, Folder);
  }
  ReportPutFiles(false, Put);
}

void TMainFormCommands::ReportPutFiles(bool Copy, const TPutFiles& Put) {
  QStringList Paragraphs;
  if (!Put.Failed.isEmpty())
    Paragraphs << (Copy ? QStringLiteral("These files could not be copied:") : QStringLiteral("These files could not be moved:")) +
                      QStringLiteral("\r\r") + ListedForMessage(Put.Failed);
  // The copy or move went through; what did not come along is named, as a save names it.
  if (!Put.NotKept.isEmpty()) Paragraphs << NotKeptParagraph(Copy ? TPutKind::Copied : TPutKind::Moved, Put.NotKept);
  if (!Paragraphs.isEmpty())
    platform::dialogs().MessageDlg(Paragraphs.join(QStringLiteral("\r\r")), platform::MsgType::Warning, platform::OK);
}

void TMainFormCommands::PutFilesIntoFolder(TKZRContainer& Container, const QStringList& Files, const QString& Folder,
                                           bool Copy) {
  RunCommand([&] {
    const QString Target = QDir::cleanPath(Folder);
    if (!QFileInfo(Target).isDir()) return;
    TPutFiles Put;
    {
      std::unique_ptr<MoveMarks> Marks = Copy ? nullptr : std::make_unique<MoveMarks>(MainForm_, Container);
      // Only rows of the list whose file is there: a path the list does not show is
      // nothing this command may touch.
      QSet<QString> Listed;
      for (TKZRNode* Node = Container.GetFirstItem(); Node; Node = Container.GetNextItem(Node))
        Listed.insert(Node->Data.FullPath());
      QStringList ListedFiles;
      for (const QString& File : Files) {
        const QString Path = QDir::cleanPath(File);
        if (Listed.contains(Path) && QFileInfo(Path).isFile()) ListedFiles << Path;
      }
      if (ListedFiles.isEmpty()) return;
      if (Copy) {
        CopyItems(ListedFiles, Target);
        return;
      }
      Put = MoveItems(Container, ListedFiles, Target);
    }
    ReportPutFiles(false, Put);
  });
}

void TMainFormCommands::CopyItems(const QStringList& Files, const QString& Folder) {
  TPutFiles Put;
  {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto Cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    for (const QString& File : Files) {
      QString Error;
      QStringList NotKept;
      // A name that is taken gets the first free "name(n)"; nothing is overwritten.
      const QString Target = fo::freeNameIn(Folder, QFileInfo(File).fileName());
      if (!fo::copy(File, Target, &Error, &NotKept))
        Put.Failed << failure(File, Error);
      else
        Put.NotKept << NotKeptOf(Target, NotKept);
    }
  }
  ReportPutFiles(true, Put);
}

TMainFormCommands::TPutFiles TMainFormCommands::MoveItems(TKZRContainer& Container, const QStringList& Files,
                                                          const QString& Folder) {
  TPutFiles Put;
  TPathChanges Moved;
  {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto Cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    for (const QString& File : Files) {
      // A file already in the target folder stays as it is.
      if (folderOf(File) == Folder) continue;
      const QString Target = fo::freeNameIn(Folder, QFileInfo(File).fileName());
      QString Error;
      QStringList NotKept;
      if (fo::move(File, Target, &Error, &NotKept)) {
        Moved.Add(File, Target);
        Put.NotKept << NotKeptOf(Target, NotKept);
      } else {
        Put.Failed << failure(File, Error);
      }
    }
  }
  ApplyPathChanges(Container, Moved);
  return Put;
}

void TMainFormCommands::ApplyPathChanges(TKZRContainer& Container, const TPathChanges& Changes) {
  // Only the files that really went: one that stayed keeps its row, its record and its
  // playlist entries. Whichever view the command ran from, the library, every playlist and
  // every open list follow them.
  MainForm_->PathsChanged(Changes);
  // The database and playlist views read their selected rows again (the records and the
  // files they name); the explorer's rows were read where they are.
  if (MainForm_->GetActiveViewKind() != ViewKind::FolderExplorer) MainForm_->RefreshActiveView();
  UpdateShownHeader(Container);
}

void TMainFormCommands::actDeleteFilesExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || !MainForm_->CheckSelection(true, true, true)) return;
  QStringList Failed, Lost;
  {
    MoveMarks Marks(MainForm_, *Container);
    const QStringList Files = GatherSelectedFiles(*Container);
    if (Files.isEmpty()) return;
    const QString Bin = RecycleFolder();
    TPathChanges Deleted;
    {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      const auto Cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
      for (const QString& File : Files) {
        QString Error;
        QStringList NotKept;
        // The recycle folder renames a clash itself; nothing there is overwritten. One on another
        // file system takes a copy, which may not keep all the file carried.
        const QString Target = Bin.isEmpty() ? QString() : fo::moveToRecycle(File, Bin, &Error, &NotKept);
        if (Target.isEmpty()) {
          Failed << failure(File, Bin.isEmpty() ? QStringLiteral("no recycle folder") : Error);
        } else {
          Deleted.Add(File);
          Lost << NotKeptOf(Target, NotKept);
        }
      }
    }
    ApplyPathChanges(*Container, Deleted);
  }
  QStringList Paragraphs;
  if (!Failed.isEmpty())
    Paragraphs << QStringLiteral("These files could not be deleted:\r\r") + ListedForMessage(Failed);
  if (!Lost.isEmpty()) Paragraphs << NotKeptParagraph(TPutKind::Recycled, Lost);
  if (!Paragraphs.isEmpty())
    platform::dialogs().MessageDlg(Paragraphs.join(QStringLiteral("\r\r")), platform::MsgType::Warning, platform::OK);
}

void TMainFormCommands::UpdateShownHeader(TKZRContainer& Container) {
  TViewBaseFrame* Shown = MainForm_->GetActiveView();
  if (auto* Folders = dynamic_cast<IAudioExplorer*>(Shown)) {
    auto* Explorer = qobject_cast<TKZRMP3Container*>(&Container);
    Folders->UpdateHeaderCaption(Explorer && Explorer->Recursive);
  } else if (auto* Database = dynamic_cast<IDatabaseExplorer*>(Shown)) {
    Database->UpdateHeaderCaption();
  } else if (auto* Playlists = dynamic_cast<TPlaylistViewBaseFrame*>(Shown)) {
    Playlists->UpdateHeaderCaption();
  }
}
