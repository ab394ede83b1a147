// The database explorer's summary panel and the command states that follow the selection.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QTreeView>

#include "controls/KZRSpeedButton.h"
#include "core/MainFormTexts.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/SummaryFrameUnit.h"
#include "core/VantorDataModule.h"
#include "core/ViewFrameSupport.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/DBESummary.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "library/DBEViewState.h"
#include "library/KZRDBEContainer.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "platform/shell_watcher.h"
#include "tags/MP3Object.h"


void TDBEViewBaseFrame::ClearSummary() {
  SummaryFrame->ShownItem.clear();
  SummaryFrame->ShowNoSelection();
  SummaryFrame->ClearPictures();
  WatchShownFolder();
}

void TDBEViewBaseFrame::ShowSummaryLines(const TDBESummaryLines& Lines) {
  for (int I = 0; I < 9; ++I) {
    QLabel* Label = SummaryFrame->lbl(I + 1);
    Label->setVisible(Lines[std::size_t(I)].has_value());
    if (Lines[std::size_t(I)]) Label->setText(*Lines[std::size_t(I)]);
  }
}

void TDBEViewBaseFrame::SetCommandsEnabled(const std::vector<std::pair<QString, bool>>& States) {
  // A command is the view's own action or else the window's, and every widget and menu of
  // the view of its name. They are found in one walk of the view (the window's in one walk
  // of the window): the states follow every change of the selection.
  QSet<QString> Names;
  for (const auto& State : States) Names.insert(State.first);
  QHash<QString, QAction*> Own;
  for (QAction* A : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
    if (Names.contains(A->objectName()) && !Own.contains(A->objectName())) Own.insert(A->objectName(), A);
  QMultiHash<QString, QWidget*> Widgets;
  for (QWidget* Widget : findChildren<QWidget*>())
    if (Names.contains(Widget->objectName())) Widgets.insert(Widget->objectName(), Widget);
  std::vector<std::pair<QString, bool>> Window;
  for (const auto& [Name, Enabled] : States) {
    if (QAction* A = Own.value(Name))
      // A tool this version lacks stays disabled whatever the selection.
      A->setEnabled(Enabled && A->toolTip() != MainFormTexts::NotAvailableText());
    else
      Window.emplace_back(Name, Enabled);
    for (QWidget* W : Widgets.values(Name)) {
      W->setEnabled(Enabled);
      if (auto* Menu = qobject_cast<QMenu*>(W)) Menu->menuAction()->setEnabled(Enabled);
    }
  }
  EnableMainActions(Window);
}

void TDBEViewBaseFrame::ApplyCommandStates() {
  const TDBESelectionFacts Facts = TDBESelectionFacts::Of(*Container_);
  // While the libraries tree is what the user works in, "Remove From Database" is its node's.
  const bool TreeOwnsDelete = ViewMode_ == DBEViewState::ModeAdvanced && !ListActive_;
  std::vector<std::pair<QString, bool>> States = TDBESummary::CommandStates(Facts);
  if (TreeOwnsDelete)
    std::erase_if(States, [](const std::pair<QString, bool>& S) { return S.first == QLatin1String("actDelete"); });
  SetCommandsEnabled(States);
  DBEListView->setContextMenuPolicy(Facts.TopLevel ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

void TDBEViewBaseFrame::UpdateSummary() {
  // The summary follows the list only while the list is what the user works in; the tree's
  // statistics stay while a node of it is being looked at.
  if (!ListActive_) return;
  const std::vector<TKZRNode*> Selected = Container_->SelectedNodes();
  const int Count = int(Selected.size());
  const bool Top = Selected.empty() || !Selected.front()->Parent;
  if (Count == 0) {
    ClearSummary();
    EnableMainAction(QStringLiteral("actProperties"), false);
  } else if (Count == 1 && Top) {
    ShowSingleItem(Selected.front());
  } else if (Top) {
    EnableMainAction(QStringLiteral("actProperties"), false);
    ShowSelection(Count);
  }
  WatchShownFolder();
  ApplyCommandStates();
}

void TDBEViewBaseFrame::ShowSingleItem(TKZRNode* Node) {
  const TKZRNodeData& D = Node->Data;
  const QString FullPath = Container_->GetItemFileName(Node);
  WaitCursor Wait;
  if (TDBESummary::IsAudioFile(D.ItemType)) {
    if (FullPath != SummaryFrame->ShownItem || SummaryRefresh) {
      const bool Exists = ShowAudioFile(Node, FullPath);
      EnableMainAction(QStringLiteral("actProperties"), Exists);
    }
  } else {
    SummaryFrame->ShownItem.clear();
    SummaryFrame->ShowItem(QString(), QString(), false);
    SummaryFrame->HideRename();
    SummaryFrame->FilenameEdit->hide();
    SummaryFrame->ClearPictures();
    ShowSummaryLines(D.ItemType == 3 ? TDBESummary::CDTrackLines(D) : TDBESummary::LengthOnlyLines(D));
    if (D.ItemType == 3) LoadAlbumPicture(D.LibraryRef, D.Album);
  }
  SummaryRefresh = false;
}

bool TDBEViewBaseFrame::ShowAudioFile(TKZRNode* Node, const QString& FullPath) {
  const TKZRNodeData& Row = Node->Data;
  SummaryFrame->ShownItem = FullPath;
  SummaryFrame->ShowItem(Row.Path, Row.FileName, true);
  const QFileInfo File(FullPath);
  const bool Exists = Row.Available && File.isFile();
  // The record says what the file was when it was catalogued; the summary shows the file
  // as it is now (another program may have retagged it since): its size, its tags (as
  // far as they can be told from the file's ends, for an MPEG file) and its pictures. A
  // file another program holds cannot be looked into now: the summary shows the record's
  // tags, the row shows the file busy, and the summary looks again once it is let go.
  TKZRNodeData Now = Row;
  bool Held = false;
  if (Exists) {
    Now.FileSize = File.size();
    if (Row.ItemType == 0) {
      const quint8 Tags = TMP3Object::DetectTags(FullPath, &Held);
      if (!Held)
        Now.TagKinds = Tags;
      else if (!Node->Parent)
        Container_->ShowHeldFile(Node);
    }
  }
  ShowSummaryLines(TDBESummary::AudioFileLines(Now));
  // The file name box keeps its caption (and with it its access key) and the tag line.
  SummaryFrame->lbl(1)->show();
  SummaryFrame->lbl(3)->show();
  SummaryFrame->SetTagState(Now.TagKinds);
  SummaryFrame->RenameSpeedButton->setEnabled(Exists);
  QAction* Panel = MainAction(QStringLiteral("actSummaryPanel"));
  if (Exists && !Held && (!Panel || Panel->isChecked()) && SummaryShown()) {
    LoadSummaryPictures(*SummaryFrame, FullPath, MainForm_);
  } else {
    SummaryFrame->ClearPictures();
  }
  return Exists;
}

void TDBEViewBaseFrame::FollowFileChange(const QString& FileName) {
  // Only the summary: the commands stay as the selection set them, whichever view is shown.
  const std::vector<TKZRNode*> Selected = Container_->SelectedNodes();
  if (Selected.size() != 1 || !SummaryFrame->ShowsFile(FileName)) return;
  TKZRNode* Node = Selected.front();
  if (Node->Parent || !TDBESummary::IsAudioFile(Node->Data.ItemType)) return;
  WaitCursor Wait;
  ShowAudioFile(Node, Container_->GetItemFileName(Node));
}

void TDBEViewBaseFrame::SetWatcher(platform::ShellWatcher* Watcher) {
  Watcher_ = Watcher;
  WatchShownFolder();
}

void TDBEViewBaseFrame::WatchShownFolder() {
  const QString Folder = SummaryFrame->ShownItem.isEmpty() ? QString() : QFileInfo(SummaryFrame->ShownItem).path();
  if (Folder == WatchedFolder_) return;
  if (Watcher_ && !WatchedFolder_.isEmpty()) Watcher_->unwatch(WatchedFolder_);
  WatchedFolder_.clear();
  if (Watcher_ && !Folder.isEmpty() && Watcher_->watch(Folder)) WatchedFolder_ = Folder;
}

void TDBEViewBaseFrame::LoadAlbumPicture(qint64 VolumeID, const QString& Album) {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  try {
    // The volume's first picture of the album, drawn straight from its stored bytes.
    const QByteArray Bytes = Library->Database()
                                 .scalar(QStringLiteral("SELECT Picture FROM tblPictures WHERE Alias_ID = ? AND "
                                                        "Album = ? ORDER BY Pic_ID LIMIT 1"),
                                         {VolumeID, Album})
                                 .toByteArray();
    QPixmap Picture;
    if (!Bytes.isEmpty() && Picture.loadFromData(Bytes)) SummaryFrame->FrontCoverImage->setPixmap(Picture);
  } catch (const platform::DatabaseError&) {
    // No picture is drawn; the summary's texts stand.
  }
}

void TDBEViewBaseFrame::ShowSelection(int Count) {
  SummaryFrame->ShownItem.clear();
  SummaryFrame->ShowMultipleItems();
  SummaryFrame->SetSelectedCount(Count);
  SummaryFrame->ClearPictures();
  if (!SummaryShown()) return;
  TSelectionStruct Stats;
  Container_->GetSelectionStats(Stats);
  const TDBESummaryLines Lines = TDBESummary::SelectionLines(Stats);
  for (int I = 1; I < 5; ++I) SummaryFrame->lbl(I + 1)->setText(*Lines[std::size_t(I)]);
}

void TDBEViewBaseFrame::ShowStatistics(const TItemQuery& Query) {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  ListActive_ = false;
  SummaryFrame->ShownItem.clear();
  SummaryFrame->ShowDetailsLayout();
  SummaryFrame->FilenameEdit->clear();
  SummaryFrame->FilenameEdit->hide();
  SummaryFrame->HideRename();
  std::optional<TDBESummaryLines> Lines;
  try {
    Lines = TDBESummary::StatisticsLines(Library->Database(), Query.Condition, Query.Values);
  } catch (const platform::DatabaseError& e) {
    ReportFailure(QStringLiteral("The totals could not be read."), e.message());
  }
  WatchShownFolder();
  if (!Lines) {
    ClearSummary();
    return;
  }
  ShowSummaryLines(*Lines);
}

void TDBEViewBaseFrame::SummaryFrameRenameSpeedButtonClick() {
  TVantorDataModule* Library = LibraryModule();
  TKZRNode* Node = Container_->GetFirstSelected();
  if (!Library || !Node || Node->Parent) return;
  const QString Old = Container_->GetItemFileName(Node);
  const QFileInfo OldInfo(Old);
  const QString Typed = SummaryFrame->FilenameEdit->text();
  const QString OldName = OldInfo.fileName();
  const QString NewName = Typed + OldName.right(4);
  if (NewName == OldName) return;
  const QString New = OldInfo.path() + QLatin1Char('/') + NewName;
  // One part of a path only, never an existing file.
  const bool Plain = PlainFileName(Typed);
  ShellNotificationsOff Quiet(MainForm_);
  QString Why;
  if (!Plain || QFileInfo::exists(New) || !platform::fileops::rename(Old, New, &Why)) {
    platform::dialogs().MessageDlg(RenameFailedText(Old), platform::MsgType::Information, platform::MsgButton::OK);
    return;
  }
  try {
    Library->Database().execute(QStringLiteral("UPDATE tblDetail SET filename = ? WHERE id = ?"),
                                {NewName, Node->Data.ID});
  } catch (const platform::DatabaseError& e) {
    // The record keeps the old name: the file takes it back, so the two still agree.
    QString Back;
    const bool Restored = platform::fileops::rename(New, Old, &Back);
    ReportFailure(QStringLiteral("The new file name could not be stored in the database; the file %1.")
                      .arg(Restored ? QStringLiteral("keeps its old name") : QStringLiteral("is now ") + New),
                  e.message());
    return;
  }
  Node->Data.FileName = NewName;
  Container_->InvalidateItem(Node);
  SummaryFrame->ShowItem(Node->Data.Path, NewName, true);
  SummaryFrame->ShownItem = New;
  if (ViewMode_ == DBEViewState::ModeQuickTagEditor && Editor_) Editor_->SetFileName(New);
  // Other records of the file, the playlists and the other lists take its new name too.
  if (MainForm_) MainForm_->FileRenamed(Old, New);
}
