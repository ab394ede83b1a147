/*
 * Lets the main window drive the database explorer through TMainFormView by passing each request
 * to the one view held in View_. The frame, base view and player list it hands out are that same
 * object seen through different interfaces, so the pointers stay borrowed from the adapter. Menus,
 * actions and panels are read straight from the view's fields, while the pane and summary requests
 * also adjust view state before forwarding.
 */
#include "core/DatabaseExplorerViewAdapter.h"

#include <QTreeView>

#include "library/DBEViewBaseFrameUnit.h"
#include "library/DBEViewState.h"
#include "library/KZRDBEContainer.h"

TDatabaseExplorerViewAdapter::TDatabaseExplorerViewAdapter(std::unique_ptr<TDBEViewBaseFrame> View)
    : View_(std::move(View)) {}

// Defaulted here, where TDBEViewBaseFrame is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
TDatabaseExplorerViewAdapter::~TDatabaseExplorerViewAdapter() = default;

TViewBaseFrame* TDatabaseExplorerViewAdapter::Frame() { return View_.get(); }
TKZRContainer* TDatabaseExplorerViewAdapter::Container() { return View_->Container(); }
IBaseView* TDatabaseExplorerViewAdapter::BaseView() { return View_.get(); }
IPlayerList* TDatabaseExplorerViewAdapter::PlayerList() { return View_.get(); }
QWidget* TDatabaseExplorerViewAdapter::RendererPanel() { return View_->OquinrmPanel; }

QMenu* TDatabaseExplorerViewAdapter::EmbeddedMenu(Menu Which) {
  switch (Which) {
    case Menu::File: return View_->FileEmbedMenu;
    case Menu::Edit: return View_->EditEmbedMenu;
    case Menu::Tools: return View_->ToolsEmbedMenu;
    case Menu::Play: return View_->PlayEmbedMenu;
  }
  // Reached only when Which is none of the four cases, so a caller has to expect null for such a
  // value.
  return nullptr;
}

QList<QAction*> TDatabaseExplorerViewAdapter::ViewMenuActions() {
  return {View_->actAlbumView, View_->actCustomView, View_->actSearchView, View_->actLibraryVolumeView,
          View_->actQuickTagEditor};
}

void TDatabaseExplorerViewAdapter::StoreSideWidth() { View_->SaveSplitterWidth(); }

void TDatabaseExplorerViewAdapter::ShowSidePane(bool Shown) {
  // A restore width no larger than the collapsed size would leave nothing to reopen to, so the
  // open default replaces it first, whether the pane is being shown or hidden.
  if (View_->SplitterRestoreWidth <= TDBEViewBaseFrame::CollapsedSize)
    View_->SplitterRestoreWidth = TDBEViewBaseFrame::OpenSplitterWidth;
  if (Shown)
    View_->ExpandSplitter();
  else
    View_->CollapseSplitter();
}

void TDatabaseExplorerViewAdapter::ShowSummary(bool Shown) { View_->SetSummaryShown(Shown); }
void TDatabaseExplorerViewAdapter::ShowQuickFilter(bool Shown) { View_->SetQuickFilterShown(Shown); }

void TDatabaseExplorerViewAdapter::SetGridLines(bool Shown) {
  // Qt's tree view draws no row lines of its own: a thin line under every row stands in.
  View_->DBEListView->setStyleSheet(Shown ? QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); }")
                                          : QString());
}

bool TDatabaseExplorerViewAdapter::SidePaneShowsQuickTagEditor() {
  return View_->GetViewMode() == DBEViewState::ModeQuickTagEditor;
}

QWidget* TDatabaseExplorerViewAdapter::QuickTagEditorPanel() { return View_->QuickTagEditorPage; }

void TDatabaseExplorerViewAdapter::FillTaskShortcuts() { View_->SetupOutlookTasks(); }
void TDatabaseExplorerViewAdapter::UpdateHeaderCaption() { View_->UpdateHeaderCaption(); }
void TDatabaseExplorerViewAdapter::Refresh() { View_->RefreshView(); }

void TDatabaseExplorerViewAdapter::RefreshSummary() {
  // The flag is raised before the call so that UpdateSummary runs with it set.
  View_->SummaryRefresh = true;
  View_->UpdateSummary();
}
