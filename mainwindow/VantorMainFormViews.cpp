// The main window's views: creating a view on first use and switching the client area to
// it, with its tool bars in the host panels, its menus merged into the menu bar, its View
// menu items and the pane states the window keeps.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBox>

#include "core/CollapsiblePanel.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "explorer/MP3ExplorerViewBaseFrameUnit.h"
#include "mainwindow/ControlBar.h"
#include "mainwindow/DatabaseExplorerViewAdapter.h"
#include "mainwindow/FolderExplorerViewAdapter.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormMenuMerge.h"
#include "mainwindow/OutlookBarUnit.h"
#include "mainwindow/VantorMainFormUnit.h"

#include "core/KZRContainer.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "oquin/OquinViewFrameUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {

// Enables a command a view uses; one whose tool this version lacks stays disabled.
void EnableCommand(QAction* Action) {
  if (Action && Action->toolTip() != TMainFormCommands::NotAvailableText()) Action->setEnabled(true);
}

}  // namespace

void TVantorMainForm::actCreateMP3ExplorerViewExecute() { SwitchToView(ViewIndex::FolderExplorer); }
void TVantorMainForm::actCreateDBExplorerViewExecute() { SwitchToView(ViewIndex::DatabaseExplorer); }
void TVantorMainForm::actCreatePlaylistExplorerViewExecute() { SwitchToView(ViewIndex::PlaylistView); }

void TVantorMainForm::CreateView(int Index) {
  if (Views_[Index]) return;
  if (Index == ViewIndex::DatabaseExplorer) {
    auto view = std::make_unique<TDBEViewBaseFrame>(ClientContainerPanel, ToolbarHostPanel, PlayerHostPanel,
                                                    ToolsHostPanel, StandardDataModule_, VantorDataModule_, this);
    view->SetWatcher(SHChangeNotify);
    ClientContainerPanel->addWidget(view.get());
    view->hide();
    Views_[Index] = std::make_unique<TDatabaseExplorerViewAdapter>(std::move(view));
  } else if (Index == ViewIndex::PlaylistView) {
    CreatePlaylistView();
  } else if (Index == ViewIndex::FolderExplorer) {
    auto view = std::make_unique<TMP3ExplorerViewBaseFrame>(ClientContainerPanel, ToolbarHostPanel, PlayerHostPanel,
                                                            ToolsHostPanel, StandardDataModule_, VantorDataModule_,
                                                            this, SHChangeNotify);
    ClientContainerPanel->addWidget(view.get());
    view->hide();
    Views_[Index] = std::make_unique<TFolderExplorerViewAdapter>(std::move(view));
  }
  // A view made after "Show grid" was set shows its grid lines from the start, as the
  // preferences give them to the views that exist.
  if (TMainFormView* view = View(Index)) view->SetGridLines(ShowsGridLines(Index));
}

bool TVantorMainForm::ShowsGridLines(int Index) const {
  TRegVantor& Settings = *StandardDataModule_->RegVantor;
  switch (Index) {
    case ViewIndex::FolderExplorer: return Settings.GetMP3EGrid();
    case ViewIndex::DatabaseExplorer: return Settings.GetDBEGrid();
    case ViewIndex::PlaylistView: return Settings.GetPlaylistManagerGrid();
    default: return false;
  }
}

void TVantorMainForm::HideCurrentView() {
  TMainFormView* current = View(ActiveView_);
  if (!current) return;
  current->StoreSideWidth();
  current->Frame()->ReleaseToolBars();
  current->Frame()->hide();
  const std::array<QAction*, 3> actions = {actCreateMP3ExplorerView, actCreateDBExplorerView,
                                           actCreatePlaylistExplorerView};
  actions[ActiveView_]->setChecked(false);
  if (ActiveView_ == ViewIndex::DatabaseExplorer) {
    if (QAction* a = FindAction("actEditDBItems")) a->setShortcut({});
  }
  repaint();
  QApplication::processEvents();
}

void TVantorMainForm::SwitchToView(int Index) {
  QString menuError;
  {
    platform::RegistryBatch settingsWrites;
    ShowView(Index, menuError);
    ReportSettingsWrites(settingsWrites);
  }
  // Told once the settings are written: a message waits for the user.
  if (!menuError.isEmpty()) platform::dialogs().MessageDlg(menuError, platform::MsgType::Error, platform::MsgButton::OK);
}

void TVantorMainForm::ShowView(int Index, QString& MenuError) {
  // 1
  if (Index == ActiveView_) return;
  if (Index < 0 || Index > 2) return;
  // 2
  WaitCursor wait;
  // 3
  HideCurrentView();
  // 4
  CreateView(Index);
  TMainFormView* view = View(Index);
  if (!view) {
    // A view this version does not have: nothing is current rather than a blank page.
    if (TMainFormView* previous = View(ActiveView_)) {
      previous->Frame()->show();
      previous->Frame()->EmbedToolBars();
      MainControlBar->HideBandsHiddenByUser();
    }
    return;
  }
  ActiveView_ = Index;
  // The window's commands take the states the view's own selection calls for, also where its
  // list changed while another view was shown; another view's states are not left behind.
  view->Frame()->TakeMainActions();
  ClientContainerPanel->setCurrentWidget(view->Frame());
  // Only the view shown asks for room: a hidden view's minimum would keep the window
  // larger than a small screen lets it be.
  for (int Page = 0; Page < ClientContainerPanel->count(); ++Page) {
    const bool Shown = ClientContainerPanel->widget(Page) == view->Frame();
    const QSizePolicy::Policy Policy = Shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    ClientContainerPanel->widget(Page)->setSizePolicy(Policy, Policy);
  }
  // 5: the quick tag editor joins the side pane when the pane shows it.
  if (view->SidePaneShowsQuickTagEditor() && view->QuickTagEditorPanel()) {
    QuickTagEditorFrame1->setParent(view->QuickTagEditorPanel());
    if (QLayout* layout = view->QuickTagEditorPanel()->layout()) layout->addWidget(QuickTagEditorFrame1);
    QuickTagEditorFrame1->show();
  }
  if (QWidget* panel = view->RendererPanel()) {
    OquinViewFrame1->setParent(panel);
    if (QLayout* layout = panel->layout()) layout->addWidget(OquinViewFrame1);
    OquinViewFrame1->show();
  }
  UpdateOquinView();
  // 6
  view->FillTaskShortcuts();
  if (Index != ViewIndex::PlaylistView) RebuildPlaylistMenus();
  view->Frame()->EmbedToolBars();
  MainControlBar->HideBandsHiddenByUser();
  // 7
  try {
    MergeViewMenus(*view);
  } catch (const TMenuMergeError& e) {
    MenuError = e.Message();
  }
  // 8
  SetViewMenuItems(Index, *view);
  SetViewActionsChecked(Index);
  // 9
  for (QAction* a : {FindAction("actConfigureColumns"), actHideShowFolders, actSummaryPanel}) EnableCommand(a);
  if (Index != ViewIndex::DatabaseExplorer)
    for (const char* name : {"actATE", "actDTEWizard", "actLyrics3TagEditor", "actCopyFiles", "actMoveFiles",
                             "actDeleteFiles"})
      EnableCommand(FindAction(name));
  actHideShowDBEFilter->setVisible(Index != ViewIndex::PlaylistView);
  // 10
  ApplyPaneStates(Index, *view);
  // 11
  static const char* const headers[] = {":/header/ID_HDR_MP3E", ":/header/ID_HDR_DBE", ":/header/ID_HDR_PLM"};
  HeaderPanelImage->setPixmap(QPixmap(QString::fromLatin1(headers[Index])));
  view->Frame()->ResizeToolBars();
  actGenericRefresh->setEnabled(true);
  ApplyViewShortcuts(Index);
  // 12
  if (StandardDataModule_->RegVantor->GetAutoShowTasks()) OutlookBar->setCurrentIndex(TOutlookBar::TasksGroup);
  view->Frame()->repaint();
  QApplication::processEvents();
  view->UpdateHeaderCaption();
  view->Frame()->show();
  UpdateOquinView();
}

void TVantorMainForm::MergeViewMenus(TMainFormView& View) {
  MergeMenu(*FileEmbedItem, View.EmbeddedMenu(TMainFormView::Menu::File), QStringLiteral("File"));
  MergeMenu(*EditEmbedItem, View.EmbeddedMenu(TMainFormView::Menu::Edit), QStringLiteral("Edit"));
  MergeMenu(*ToolsEmbedItem, View.EmbeddedMenu(TMainFormView::Menu::Tools), QStringLiteral("Tools"));
  MergeMenu(*PlayEmbedItem, View.EmbeddedMenu(TMainFormView::Menu::Play), QStringLiteral("Play"));
}

void TVantorMainForm::SetViewMenuItems(int, TMainFormView& View) {
  const QList<QAction*> sources = View.ViewMenuActions();
  for (int i = 0; i < int(miView.size()); ++i) {
    QAction* item = miView[i];
    disconnect(item, &QAction::triggered, nullptr, nullptr);
    QAction* source = i < sources.size() ? sources[i] : nullptr;
    item->setVisible(source != nullptr);
    if (!source) continue;
    // The item stands for the view's action: same caption and check mark, same command.
    item->setText(source->text());
    item->setCheckable(source->isCheckable());
    item->setChecked(source->isChecked());
    item->setEnabled(source->isEnabled());
    connect(item, &QAction::triggered, source, [source] { source->trigger(); });
    connect(source, &QAction::changed, item, [item, source] {
      item->setChecked(source->isChecked());
      item->setEnabled(source->isEnabled());
    });
  }
}

void TVantorMainForm::SetViewActionsChecked(int Index) {
  const std::array<QAction*, 3> actions = {actCreateMP3ExplorerView, actCreateDBExplorerView,
                                           actCreatePlaylistExplorerView};
  const std::array<QAction*, 3> items = {MP3Explorer1, miDBEView, PlaylistExplorer1};
  for (int i = 0; i < 3; ++i) {
    actions[i]->setChecked(i == Index);
    items[i]->setChecked(i == Index);
  }
}

void TVantorMainForm::ApplyPaneStates(int Index, TMainFormView& View) {
  if (Index != ViewIndex::PlaylistView) View.ShowQuickFilter(actHideShowDBEFilter->isChecked());
  View.ShowSummary(actSummaryPanel->isChecked());
  View.ShowSidePane(actHideShowFolders->isChecked());
  View.SetShortcutsButton(actHideShowOutlookPane->isChecked());
}

void TVantorMainForm::ApplyViewShortcuts(int Index) {
  switch (Index) {
    case ViewIndex::FolderExplorer:
      MarkOutlookItem(0);
      for (const char* name : {"actATE", "actMPEGAnalyzer", "actFRWizard", "actCDDBWizard", "actDTEWizard",
                               "actSyncTags", "actExtractTags", "actImportTags", "actRemapPath", "actFilenameChanger",
                               "actExportPlaylist"})
        EnableCommand(FindAction(name));
      break;
    case ViewIndex::DatabaseExplorer:
      if (QAction* a = FindAction("actEditDBItems")) a->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+E")));
      MarkOutlookItem(1);
      break;
    case ViewIndex::PlaylistView:
      if (QAction* a = FindAction("actAddToDefaultPlaylist")) a->setShortcut({});
      MarkOutlookItem(1);
      break;
    default:
      break;
  }
}

void TVantorMainForm::MarkOutlookItem(int Index) {
  MarkedOutlookItem_ = Index;
  OutlookBar->MarkViewItem(Index);
}
