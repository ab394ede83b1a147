/*
 * Presents the audio-file explorer view to the main window by forwarding each request to the view
 * held in View_. The general roles are answered by the view itself, while anything about folders
 * goes to its tree frame, AudioExplorerTreeFrame1. InitializeTree has to be called from outside,
 * because the constructor only takes over the view and does not connect the tree to the window.
 */
#include "core/FolderExplorerViewAdapter.h"

#include <QTreeView>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/MP3ExplorerViewBaseFrameUnit.h"

TFolderExplorerViewAdapter::TFolderExplorerViewAdapter(std::unique_ptr<TMP3ExplorerViewBaseFrame> View)
    : View_(std::move(View)) {}

// Defaulted here because deleting the view through unique_ptr needs its complete type, which this
// file includes.
TFolderExplorerViewAdapter::~TFolderExplorerViewAdapter() = default;

TViewBaseFrame* TFolderExplorerViewAdapter::Frame() { return View_.get(); }
TKZRContainer* TFolderExplorerViewAdapter::Container() { return View_->Container(); }
IBaseView* TFolderExplorerViewAdapter::BaseView() { return View_.get(); }
IPlayerList* TFolderExplorerViewAdapter::PlayerList() { return View_.get(); }
IAudioExplorer* TFolderExplorerViewAdapter::Explorer() { return View_.get(); }
TAudioExplorerTreeFrame* TFolderExplorerViewAdapter::TreeFrame() { return View_->AudioExplorerTreeFrame1; }
QWidget* TFolderExplorerViewAdapter::RendererPanel() { return View_->OquinrmPanel; }

QMenu* TFolderExplorerViewAdapter::EmbeddedMenu(Menu Which) {
  switch (Which) {
    case Menu::File: return View_->FileEmbedMenu;
    case Menu::Edit: return View_->EditEmbedMenu;
    case Menu::Tools: return View_->ToolsEmbedMenu;
    case Menu::Play: return View_->PlayEmbedMenu;
  }
  // Reached only for a value outside the four cases; callers get null then.
  return nullptr;
}

QList<QAction*> TFolderExplorerViewAdapter::ViewMenuActions() {
  return {View_->actFolderView, View_->actQuickTagEditor};
}

void TFolderExplorerViewAdapter::StoreSideWidth() { View_->SaveSplitterWidth(); }

// Passes the request on without checking a restore width first; that is left to the view's
// splitter methods.
void TFolderExplorerViewAdapter::ShowSidePane(bool Shown) {
  if (Shown)
    View_->ExpandSplitter();
  else
    View_->CollapseSplitter();
}

void TFolderExplorerViewAdapter::ShowSummary(bool Shown) { View_->SetSummaryShown(Shown); }
void TFolderExplorerViewAdapter::ShowQuickFilter(bool Shown) { View_->SetQuickFilterShown(Shown); }

void TFolderExplorerViewAdapter::SetGridLines(bool Shown) {
  // Qt's tree view draws no row lines of its own: a thin line under every row stands in.
  View_->MP3ExplorerListView->setStyleSheet(Shown ? QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); }")
                                                  : QString());
}

bool TFolderExplorerViewAdapter::SidePaneShowsQuickTagEditor() {
  // Looks only at which page the left side holds; whether the pane is collapsed at the moment is
  // not tested here.
  return View_->LeftPageKind() == TMP3ExplorerViewBaseFrame::PageQuickTagEditor;
}

void TFolderExplorerViewAdapter::FillTaskShortcuts() { View_->SetupOutlookTasks(); }
void TFolderExplorerViewAdapter::UpdateHeaderCaption() { View_->RefreshHeaderCaption(); }
// Runs the tree's refresh command, so a refresh starts from the folders rather than from the file
// list.
void TFolderExplorerViewAdapter::Refresh() { View_->AudioExplorerTreeFrame1->actRefreshExecute(); }

void TFolderExplorerViewAdapter::RefreshSummary() {
  // Set before the call so that the view's RefreshSummary already finds the request.
  View_->SummaryRefresh = true;
  View_->RefreshSummary();
}

void TFolderExplorerViewAdapter::InitializeTree(IMainForm* MainForm) {
  // The tree receives both the window and the view. The view is passed as a plain pointer and
  // stays owned by this adapter, so the tree must not delete it.
  View_->AudioExplorerTreeFrame1->Initialize(MainForm, View_.get());
}
