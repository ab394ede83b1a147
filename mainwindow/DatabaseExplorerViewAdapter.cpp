/*
 * Passes the main window's requests on to the owned explorer view, keeping no state of its own, so
 * each answer reflects the view at that moment.
 */
#include "mainwindow/DatabaseExplorerViewAdapter.h"

#include "library/DBEViewState.h"

TDatabaseExplorerViewAdapter::TDatabaseExplorerViewAdapter(std::unique_ptr<TDBEViewBaseFrame> View)
    : TViewAdapterBase(std::move(View)) {}

TDatabaseExplorerViewAdapter::~TDatabaseExplorerViewAdapter() = default;

QList<QAction*> TDatabaseExplorerViewAdapter::ViewMenuActions() {
  return {View_->actAlbumView, View_->actCustomView, View_->actSearchView, View_->actLibraryVolumeView,
          View_->actQuickTagEditor};
}

bool TDatabaseExplorerViewAdapter::SidePaneShowsQuickTagEditor() {
  return View_->GetViewMode() == DBEViewState::ModeQuickTagEditor;
}

// Handed out whichever mode the view is in; SidePaneShowsQuickTagEditor tells whether it is the
// current one.
QWidget* TDatabaseExplorerViewAdapter::QuickTagEditorPanel() { return View_->QuickTagEditorPage; }

void TDatabaseExplorerViewAdapter::UpdateHeaderCaption() { View_->UpdateHeaderCaption(); }
void TDatabaseExplorerViewAdapter::Refresh() { View_->RefreshView(); }

void TDatabaseExplorerViewAdapter::RefreshSummary() {
  // Set before the call, so that UpdateSummary already finds it.
  View_->SummaryRefresh = true;
  View_->UpdateSummary();
}
