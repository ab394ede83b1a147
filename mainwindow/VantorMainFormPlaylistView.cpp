// The main window's playlist view: created on first use, and the window's services that
// speak of the playlist it shows.
#include <QAction>
#include <QStackedWidget>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "mainwindow/PlaylistViewAdapter.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"

void TVantorMainForm::CreatePlaylistView() {
  auto view = std::make_unique<TPlaylistViewBaseFrame>(ClientContainerPanel, ToolbarHostPanel, PlayerHostPanel,
                                                       ToolsHostPanel, StandardDataModule_, VantorDataModule_, this);
  ClientContainerPanel->addWidget(view.get());
  view->hide();
  // In the read-when-played mode the row the player buttons start is read then.
  TPlaylistViewBaseFrame* shown = view.get();
  for (QAction* button : {StandardDataModule_->actPrevious, StandardDataModule_->actPlay, StandardDataModule_->actNext})
    if (button) connect(button, &QAction::triggered, shown, &TPlaylistViewBaseFrame::ReadPlayingItemTags);
  Views_[ViewIndex::PlaylistView] = std::make_unique<TPlaylistViewAdapter>(std::move(view));
}

TPlaylistViewBaseFrame* TVantorMainForm::PlaylistView() const {
  auto* adapter = dynamic_cast<TPlaylistViewAdapter*>(View(ViewIndex::PlaylistView));
  return adapter ? adapter->PlaylistView() : nullptr;
}

int TVantorMainForm::GetCurrentPlaylistID() {
  TPlaylistViewBaseFrame* view = PlaylistView();
  return view ? view->ShownPlaylistID() : -1;
}

void TVantorMainForm::SelectPlaylist(int PlaylistID) {
  TPlaylistViewBaseFrame* view = PlaylistView();
  if (!view) return;  // created later, it loads what is stored then
  TPlaylistManagerPlaylistFrame* manager = view->Manager();
  // Another playlist: the manager focuses its card, and the view shows it.
  if (manager && manager->GetSelectedPlaylistID() != PlaylistID && manager->SelectPlaylistID(PlaylistID)) return;
  if (manager) manager->RefreshPlaylist(PlaylistID);
  // Items added from elsewhere show at once; a list already in step keeps its playing row.
  const TPlaylistEx* playlist = StandardDataModule_->FindPlaylist(PlaylistID);
  if (view->ShownPlaylistID() == PlaylistID && playlist && playlist->GetCount() != view->Container()->GetCount())
    view->ShowPlaylist(PlaylistID);
}

void TVantorMainForm::RefreshPlaylistList() {
  if (TPlaylistViewBaseFrame* view = PlaylistView())
    if (view->Manager()) view->Manager()->RefreshList();
}
