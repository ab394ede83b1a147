// The main window's services to the other windows (IMainForm): which view and list a
// request concerns, making sure of a selection and walking it, refreshing after a command,
// forwarding to views, and the player-facing services. A request for a view this version
// has not created answers harmlessly (nothing, -1, empty).
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTreeView>

#include "controls/KZRElidedLabel.h"
#include "core/GeneralDataModule.h"
#include "core/MainFormTexts.h"
#include "core/SelectionReport.h"
#include "core/RegVantor.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/NowPlayingCDTrack.h"
#include "mainwindow/OutlookBarUnit.h"
#include "mainwindow/PathChangeFollowers.h"
#include "mainwindow/PlayerControlsUnit.h"
#include "mainwindow/VantorMainFormUnit.h"

#include "core/VantorDataModule.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "library/KZRDBEContainer.h"
#include "mainwindow/DatabaseExplorerViewAdapter.h"
#include "oquin/OquinRenderCall.h"
#include "oquin/OquinViewFrameUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "playback/CUEPointsHandlerUnit.h"
#include "playback/FMODClassUnit.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "tags/LibraryHelpers.h"

namespace {

using platform::infoBox;

TMainFormFolderView* AsFolderView(TMainFormView* View) { return dynamic_cast<TMainFormFolderView*>(View); }

// The database explorer while it is the current view; nullptr otherwise.
TDBEViewBaseFrame* CurrentDatabaseView(TMainFormView* View, int ActiveView) {
  auto* adapter = ActiveView == ViewIndex::DatabaseExplorer ? dynamic_cast<TDatabaseExplorerViewAdapter*>(View)
                                                             : nullptr;
  return adapter ? adapter->ExplorerView() : nullptr;
}

}  // namespace

// ---- Status and texts

void TVantorMainForm::SetActivityStatus(int Activity) {
  if (const auto text = MainFormTexts::ActivityText(Activity)) StatusPanels[1]->setText(*text);
  MainStatusBar->repaint();
}

QString TVantorMainForm::FormatSize(qint64 Size) { return BytesToSizeText(quint64(Size)); }

void TVantorMainForm::SetStatusText(const QString& Text, int Panel) {
  if (Panel >= 0 && Panel < int(StatusPanels.size())) StatusPanels[Panel]->setText(Text);
}

void TVantorMainForm::SetHeaderText(const QString& Text) { HeaderTopLabel->SetText(Text); }

void TVantorMainForm::SetActiveControl(QWidget* Control) {
  if (Control && isAncestorOf(Control)) Control->setFocus();
}

void TVantorMainForm::ProcessMessages() { QApplication::processEvents(); }

bool TVantorMainForm::GetSharedFlag() { return SharedFlag_; }
void TVantorMainForm::SetSharedFlag(bool Value) { SharedFlag_ = Value; }

// ---- Modules and settings

bool TVantorMainForm::IsPlayerBusy() { return StandardDataModule_ && StandardDataModule_->PlayerBusy; }
TStandardDatabaseDataModule* TVantorMainForm::GetStandardDataModule() { return StandardDataModule_; }
TGeneralDataModule* TVantorMainForm::GetGeneralDataModule() { return GeneralDataModule_; }
TVantorDataModule* TVantorMainForm::GetVantorDataModule() { return VantorDataModule_; }
TCapitalizerObject* TVantorMainForm::GetCapitalizer() { return Capitalizer_.get(); }
TQuickTagEditorFrame* TVantorMainForm::GetQuickTagEditorFrame() { return QuickTagEditorFrame1; }
TOquinViewFrame* TVantorMainForm::GetOquinViewFrame() { return OquinViewFrame1; }
QWidget* TVantorMainForm::GetOutlookBar() { return OutlookBar; }

QString TVantorMainForm::GetTemporaryFolder() { return StandardDataModule_->RegVantor->GetTemporaryPath(); }
QString TVantorMainForm::GetDownloadPicturesPath() { return StandardDataModule_->RegVantor->GetDLPicsPath(); }
bool TVantorMainForm::GetWriteID3v24() { return !StandardDataModule_->RegVantor->GetCompatibleMode(); }

QString TVantorMainForm::GetCoverDatabasePath() {
  const QString path = StandardDataModule_->RegVantor->GetCoverDBPath();
  if (path.isEmpty())
    platform::dialogs().MessageDlg(QStringLiteral("The cover database could not be found.\rOperation terminated."),
                                   platform::MsgType::Error, platform::MsgButton::OK);
  return path;
}

int TVantorMainForm::GetVolume() { return PlayerDIBImageContainer ? PlayerDIBImageContainer->VolDIBSlider->value() : 0; }

void TVantorMainForm::ShowProgressWindow() {
  if (GeneralDataModule_) GeneralDataModule_->ShowProgressWindow();
}

void TVantorMainForm::ExecuteWordPrefs() {
  if (QAction* a = FindAction("actWordPrefs")) a->trigger();
}

// ---- Views and lists

int TVantorMainForm::GetActiveViewIndex() { return ActiveView_; }

int TVantorMainForm::GetActiveViewKind() {
  return ActiveView_ >= 0 && ActiveView_ <= 2 ? ActiveView_ + 1 : ViewKind::None;
}

TViewBaseFrame* TVantorMainForm::GetActiveView() {
  TMainFormView* view = View(ActiveView_);
  return view ? view->Frame() : nullptr;
}

TKZRContainer* TVantorMainForm::GetActiveContainer() {
  TMainFormView* view = View(ActiveView_);
  return view ? view->Container() : nullptr;
}

TKZRContainer* TVantorMainForm::GetContainer(int Index) {
  TMainFormView* view = View(Index >= 0 && Index <= 2 ? Index : ViewIndex::FolderExplorer);
  return view ? view->Container() : nullptr;
}

ISelectableList* TVantorMainForm::GetActiveList() { return GetActiveContainer(); }

IPlayerList* TVantorMainForm::GetPlayerList(int Index) {
  TMainFormView* view = View(Index);
  return view ? view->PlayerList() : nullptr;
}

bool TVantorMainForm::CheckSelection(bool ShowNoFilesMessage, bool IncludeOgg, bool IncludeMusepack) {
  TKZRContainer* container = GetActiveContainer();
  if (!container) {
    // No view open: no files loaded either.
    if (ShowNoFilesMessage) infoBox(QStringLiteral("No files loaded"));
    return false;
  }
  return StandardDataModule_->CheckSelection(*container, ShowNoFilesMessage, IncludeOgg, IncludeMusepack);
}

bool TVantorMainForm::ForEachFile(bool IncludeUnavailable, const TForEachFileCallback& Callback) {
  TKZRContainer* container = GetActiveContainer();
  if (!container || !Callback) {
    infoBox(MainFormTexts::NoMPEGFilesText());
    return false;
  }
  return ForEachFileIn(*container, IncludeUnavailable, Callback);
}

bool TVantorMainForm::ForEachFileIn(TKZRContainer& Container, bool IncludeUnavailable,
                                    const TForEachFileCallback& Callback) {
  int accepted = 0;
  QStringList unavailable;
  // The tool may change the list while it works: the walk keeps to the items selected now.
  const std::vector<TKZRNode*> selected = Container.SelectedNodes();
  for (TKZRNode* node : selected) {
    // A file another program moved or deleted since the list was read is unavailable too.
    if (!IncludeUnavailable && !Container.CheckItemAvailable(node)) {
      unavailable << node->Data.FullPath();
      continue;
    }
    // Items carry a database id only in the database view.
    const int id = ActiveView_ == ViewIndex::DatabaseExplorer ? Container.GetItemID(node) : -1;
    if (Callback(node->Data.FullPath(), id)) ++accepted;
  }
  if (!unavailable.isEmpty()) {
    ReportUnavailableFiles(unavailable, int(selected.size()), accepted > 0);
    return accepted > 0;
  }
  if (accepted == 0) {
    infoBox(MainFormTexts::NoMPEGFilesText());
    return false;
  }
  return true;
}

bool TVantorMainForm::GetSelectedFiles(QStringList& List) {
  List.clear();
  TKZRContainer* container = GetActiveContainer();
  bool missing = false;
  if (container) List = GatherSelectedFiles(*container, &missing);
  return missing;
}

bool TVantorMainForm::RefreshActiveView() {
  // A tool or editor has saved files: the quick tag editor shows what its file holds now,
  // so that its next apply starts from that.
  if (QuickTagEditorFrame1) QuickTagEditorFrame1->ReloadFile();
  TMainFormView* view = View(ActiveView_);
  if (!view || !view->Container()) return false;
  TKZRContainer* container = view->Container();
  // The database explorer's rows show library records: they are read again from the
  // library, which the editor updated, not from the files.
  if (TDBEViewBaseFrame* dbe = CurrentDatabaseView(view, ActiveView_))
    dbe->RefreshSelectedRows();
  else
    container->RefreshSelected();
  if (container->GetSelectedCount() == 1) view->RefreshSummary();
  container->Repaint();
  return true;
}

void TVantorMainForm::ApplyQuickTagEditorChanges() {
  TKZRContainer* container = GetActiveContainer();
  const QModelIndex index = QuickTagEditorFrame1->Node();
  if (!container || !index.isValid()) return;
  TKZRNode* node = container->Model()->Node(index.row());
  if (!node) return;
  container->ReinitItem(node);
  // The summary of the row shows the file as saved: its size, its pictures.
  if (TMainFormView* view = View(ActiveView_); view && container->GetSelectedCount() == 1 &&
                                               container->GetFirstSelected() == node)
    view->RefreshSummary();
}

QString TVantorMainForm::GetCurrentFolder() {
  auto* folder = AsFolderView(View(ViewIndex::FolderExplorer));
  if (!folder) return {};
  QString path = folder->TreeFrame()->SelectedPath();
  if (path.isEmpty()) path = folder->TreeFrame()->CurrentFolder();
  return TRegVantor::AddTrailingBackslash(path);
}

void TVantorMainForm::GetSelectedNodeText(QString& Text) {
  if (TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_)) {
    if (const QString node = dbe->GetSelectedNodeText(); !node.isEmpty()) Text = node;
    return;
  }
  if (ActiveView_ != ViewIndex::FolderExplorer) return;
  auto* folder = AsFolderView(View(ViewIndex::FolderExplorer));
  if (!folder) return;
  const QModelIndex index = folder->TreeFrame()->AFEShellTree->currentIndex();
  if (index.isValid()) Text = index.data().toString();
}

void TVantorMainForm::SetRecurseSubDirs(bool Value) {
  StandardDataModule_->RegVantor->SetMP3ERecurseSubDirs(Value);
  if (auto* list = dynamic_cast<TKZRMP3Container*>(GetContainer(ViewIndex::FolderExplorer))) list->Recursive = Value;
}

void TVantorMainForm::RemoveItemsOutsideScannedFolders() {
  if (auto* list = dynamic_cast<TKZRMP3Container*>(GetContainer(ViewIndex::FolderExplorer)))
    list->RemoveItemsOutsideScannedFolders();
}

void TVantorMainForm::PutFilesIntoFolder(TKZRContainer* Container, const QStringList& Files, const QString& Folder,
                                         bool Copy) {
  if (Commands && Container) Commands->PutFilesIntoFolder(*Container, Files, Folder, Copy);
}

bool TVantorMainForm::IsQuickTagEditorShown() {
  TMainFormView* view = View(ActiveView_);
  return view && view->SidePaneShowsQuickTagEditor();
}

void TVantorMainForm::PathsChanged(const TPathChanges& Changes) {
  TPathChangeTargets Targets;
  // Shown or not: the editor keeps its file until the next load, and its pending changes
  // must reach the file where it is now.
  Targets.Editor = QuickTagEditorFrame1;
  // Every view made so far, shown or not: each list shows its files where they are.
  for (const auto& Made : Views_)
    if (Made) Targets.Lists.push_back(Made->Container());
  Targets.Standard = StandardDataModule_;
  Targets.Library = VantorDataModule_;
  Targets.PlaylistsStored = [this](const std::vector<int>& IDs) {
    TPlaylistViewBaseFrame* Playlists = PlaylistView();
    if (!Playlists) return;
    if (TPlaylistManagerPlaylistFrame* Manager = Playlists->Manager())
      for (const int ID : IDs) Manager->RefreshPlaylist(ID);
    Playlists->UpdateHeaderCaption();
  };
  FollowPathChanges(Targets, Changes);
}

void TVantorMainForm::RebuildPlaylistMenus() {
  for (int index : {ViewIndex::FolderExplorer, ViewIndex::DatabaseExplorer})
    if (TMainFormView* view = View(index))
      if (IBaseView* base = view->BaseView()) base->RebuildPlaylistMenus();
}

void TVantorMainForm::NotifyAudioCDForms() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* notify = dynamic_cast<IAudioCDNotify*>(window)) notify->ProgressCancelled();
}

// ---- The database view answers while it is current; the playlist view's requests answer
// as for a view not created until that view is part of the program.

int TVantorMainForm::GetDatabaseViewMode() {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  return dbe ? dbe->GetViewMode() : 0;
}
int TVantorMainForm::GetDatabaseFocusedNodeID() {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  return dbe ? dbe->GetSelectedLibraryID() : -1;
}
int TVantorMainForm::GetDatabaseFocusedNodeKind() {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  return dbe ? dbe->GetSelectedNodeType() : -1;
}
int TVantorMainForm::GetSelectedLibraryID() {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  return dbe ? dbe->GetTreeLibraryID() : -1;
}
int TVantorMainForm::GetSelectedVolumeID() {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  return dbe ? dbe->GetTreeVolumeID() : -1;
}
int TVantorMainForm::GetCurrentCDID() {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  if (!dbe || !VantorDataModule_) return -1;
  // The item the player is starting (the list's current one after Play, Next or Previous);
  // without one, the first selected item.
  const TKZRDBEContainer* list = dbe->Container();
  const TKZRNode* item = list->Current() ? list->Current() : list->GetFirstSelected();
  if (!item) return -1;
  try {
    platform::RowSet rows = VantorDataModule_->Database().query(
        QStringLiteral("SELECT tblAliases.CDID AS CDID FROM tblAliases INNER JOIN tblDetail ON tblAliases.alias_id = "
                       "tblDetail.alias_id WHERE (tblDetail.id=?)"),
        {item->Data.ID});
    // Stored as the disc id's signed 32-bit value.
    return rows.next() ? int(quint32(rows.integer(0))) : -1;
  } catch (const platform::DatabaseError&) {
    return -1;
  }
}
void TVantorMainForm::UpdateDatabaseTagMasks() {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  if (dbe && VantorDataModule_) dbe->Container()->UpdateSelectedTagMasks(VantorDataModule_->Database());
}
void TVantorMainForm::RefreshDatabaseView() {
  if (TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_)) dbe->Refresh();
}
bool TVantorMainForm::RefreshDatabaseItem(int ID) {
  TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_);
  if (!dbe) return false;
  dbe->RefreshItem(ID);
  return true;
}
void TVantorMainForm::RefreshDatabaseSubView() {
  if (TDBEViewBaseFrame* dbe = CurrentDatabaseView(View(ActiveView_), ActiveView_)) dbe->RefreshView();
}

// ---- The player

void TVantorMainForm::SetPlayerStatus(quint8 Kind, const QString& Text) {
  switch (Kind) {
    case 0:
    case 1:
    case 3: {
      if (Text.isEmpty()) return;
      // Without a sound device the player plays into silence: the bar says so.
      const bool unheard = Kind == 1 && StandardDataModule_->Player && StandardDataModule_->Player->GetSound().silent();
      const QString word = MainFormTexts::PlayerStatusWord(Kind);
      StatusPanels[2]->setText(unheard ? MainFormTexts::NoAudioOutputText(Text)
                                       : MainFormTexts::PlayerStatusPanelText(word, Text));
      PlayerStatusLabel->setText(unheard ? MainFormTexts::SilentPlayingWord() : word);
      MainFormTexts::TPlayingFileInfo info;
      info.FileName = Text;
      info.LengthText = StandardDataModule_->Player ? StandardDataModule_->Player->GetTotalTimeText() : QString();
      info.BitRate = StandardDataModule_->PlayingBitRate;
      info.TagKindText = StandardDataModule_->PlayingTagKindText;
      PlayerStatusLabel->setToolTip(MainFormTexts::PlayerStatusHint(word, info));
      return;
    }
    case 2:
      StatusPanels[2]->setText(Text);
      return;
    case 4:
      StatusPanels[2]->clear();
      PlayerStatusLabel->setText(QStringLiteral("Stopped"));
      return;
    default:
      return;
  }
}

void TVantorMainForm::StartEndTimer() {
  if (Closing_ || IsPlayerBusy() || !StandardDataModule_->Player) return;
  if (StandardDataModule_->Player->Continuous) StandardDataModule_->Player->StartEndTimer();
}

void TVantorMainForm::NotifyStreamEnded() {
  if (Closing_ || !StandardDataModule_->Player) return;
  // Continuous play goes on to the next file (and says "Stopped" at the end of the list);
  // otherwise the player has stopped, and the bar says so.
  if (StandardDataModule_->Player->Continuous)
    StartEndTimer();
  else
    SetPlayerStatus(0, StandardDataModule_->Player->GetFileName());
}

void TVantorMainForm::TrackEnded() {
  if (Closing_) return;
  StandardDataModule_->actNextExecute();
  if (TPlaylistViewBaseFrame* view = PlaylistView()) view->ReadPlayingItemTags();
}

void TVantorMainForm::SetActivePlayerList(int Index) {
  for (int i = 0; i < 3; ++i)
    if (TMainFormView* view = View(i))
      if (TKZRContainer* list = view->Container()) list->SetHighlightCurrent(false);
  if (TMainFormView* view = View(Index))
    if (TKZRContainer* list = view->Container()) {
      list->SetHighlightCurrent(true);
      list->Repaint();
    }
}

void TVantorMainForm::BuildCUEPointsMenu() {
  CUEPointsHandler_->LoadMixXML(StandardDataModule_->PlayingMixTag);
  PlayerDIBImageContainer->BuildCUEPointsMenu(*CUEPointsHandler_);
}

void TVantorMainForm::UpdateOquinView() {
  if (Closing_ || !OquinViewFrame1 || !StandardDataModule_ || !StandardDataModule_->Player) return;
  const TFMODClass& Player = *StandardDataModule_->Player;
  const QString FileName = Player.GetFileName();
  if (FileName.isEmpty()) return;
  QString Page;
  if (TFMODClass::IsAudioCDTrack(FileName)) {
    // A CD track has no tags to render: its page names it and shows what the library knows
    // of it, so the page of the file played before does not stay.
    const TNowPlayingCDTrack Track = NowPlayingCDTrack(Player.CDTrack, Player.CDDevice, PlayingRecord(FileName));
    Page = RenderNowPlayingFields(Track.Caption, Track.Fields, GetTemporaryFolder());
  } else {
    Page = RenderNowPlaying(FileName, GetTemporaryFolder());
  }
  if (!Page.isEmpty()) OquinViewFrame1->Navigate(Page);
}

const TKZRNodeData* TVantorMainForm::PlayingRecord(const QString& FileName) const {
  TMainFormView* Source = View(StandardDataModule_->Player->SourceView);
  TKZRContainer* List = Source ? Source->Container() : nullptr;
  const TKZRNode* Node = List ? List->Current() : nullptr;
  return Node && Node->Data.FullPath() == FileName ? &Node->Data : nullptr;
}

void TVantorMainForm::SetPlayerTimeText(const QString& Elapsed, const QString& Total, const QString& Remaining) {
  PlayerDIBImageContainer->SetPlayerTimeText(Elapsed, Total, Remaining);
}

int TVantorMainForm::PlayerTimeMode() const { return PlayerDIBImageContainer->GetPlayerTimeMode(); }

void TVantorMainForm::SetPlayerTimeMode(int Mode) { PlayerDIBImageContainer->SetPlayerTimeMode(Mode); }
