/*
 * Turns each call of the window's view interface into a call on the one playlist view held in
 * View_, or into one of that view's own menus, actions or panels. The adapter keeps no other
 * state, so answers such as the side pane's mode are read from the view each time.
 */
#include "core/PlaylistViewAdapter.h"

#include <QAction>
#include <QTreeView>

#include "playback/KZRPLSContainer.h"
#include "playback/PlaylistViewBaseFrameUnit.h"

// View must not be null: Container and the other forwarding methods dereference it unchecked.
TPlaylistViewAdapter::TPlaylistViewAdapter(std::unique_ptr<TPlaylistViewBaseFrame> View) : View_(std::move(View)) {}

// Defaulted here because the header only forward-declares the view's class, and unique_ptr needs
// the complete type to delete it.
TPlaylistViewAdapter::~TPlaylistViewAdapter() = default;

// Frame, BaseView and PlayerList give the same object through different base types; the adapter
// still owns it, so the pointers end with the adapter.
TViewBaseFrame* TPlaylistViewAdapter::Frame() { return View_.get(); }
TKZRContainer* TPlaylistViewAdapter::Container() { return View_->Container(); }
IBaseView* TPlaylistViewAdapter::BaseView() { return View_.get(); }
IPlayerList* TPlaylistViewAdapter::PlayerList() { return View_.get(); }
QWidget* TPlaylistViewAdapter::RendererPanel() { return View_->OquinrmPanel; }

QMenu* TPlaylistViewAdapter::EmbeddedMenu(Menu Which) {
  switch (Which) {
    case Menu::File: return View_->FileEmbedMenu;
    case Menu::Edit: return View_->EditEmbedMenu;
    case Menu::Tools: return View_->ToolsEmbedMenu;
    case Menu::Play: return View_->PlayEmbedMenu;
  }
  return nullptr;
}

QList<QAction*> TPlaylistViewAdapter::ViewMenuActions() { return {View_->actPlaylists, View_->actQuickTagEditor}; }

void TPlaylistViewAdapter::StoreSideWidth() { View_->SaveSplitterWidth(); }

void TPlaylistViewAdapter::ShowSidePane(bool Shown) {
  if (Shown)
    View_->ExpandSplitter();
  else
    View_->CollapseSplitter();
}

void TPlaylistViewAdapter::ShowSummary(bool Shown) { View_->SetSummaryShown(Shown); }

// setStyleSheet replaces the list's whole sheet either way, so a rule set on it elsewhere does not
// survive this call.
void TPlaylistViewAdapter::SetGridLines(bool Shown) {
  // Qt's tree view draws no row lines of its own: a thin line under every row stands in.
  View_->PlaylistExplorerContentsListView->setStyleSheet(
      Shown ? QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); }") : QString());
}

bool TPlaylistViewAdapter::SidePaneShowsQuickTagEditor() {
  return View_->LeftPaneMode() == TPlaylistViewBaseFrame::PaneQuickTagEditor;
}

void TPlaylistViewAdapter::FillTaskShortcuts() { View_->SetupOutlookTasks(); }
void TPlaylistViewAdapter::UpdateHeaderCaption() { View_->UpdateHeaderCaption(); }
void TPlaylistViewAdapter::Refresh() { View_->LoadSelectedPlaylist(); }

void TPlaylistViewAdapter::RefreshSummary() {
  // Set before the call, so that UpdateSummary already finds the flag raised.
  View_->ForceSummary = true;
  View_->UpdateSummary();
}
