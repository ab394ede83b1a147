/*
 * Answers the main window's view calls by passing them to the owned playlist view; RefreshSummary
 * sets ForceSummary first and then asks the view for the update.
 */
#include "mainwindow/PlaylistViewAdapter.h"

#include <QAction>


QList<QAction*> TPlaylistViewAdapter::ViewMenuActions() { return {View_->actPlaylists, View_->actQuickTagEditor}; }

bool TPlaylistViewAdapter::SidePaneShowsQuickTagEditor() {
  return View_->LeftPaneMode() == TPlaylistViewBaseFrame::PaneQuickTagEditor;
}

void TPlaylistViewAdapter::UpdateHeaderCaption() { View_->UpdateHeaderCaption(); }
void TPlaylistViewAdapter::Refresh() { View_->LoadSelectedPlaylist(); }

void TPlaylistViewAdapter::RefreshSummary() {
  View_->ForceSummary = true;
  View_->UpdateSummary();
}
