#pragma once
// The main window's hold on the playlist view: owns the view and answers the window's view
// interface from it.

#include <memory>

#include "mainwindow/ViewAdapterBase.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"

class TPlaylistViewAdapter : public TViewAdapterBase<TPlaylistViewBaseFrame> {
 public:
  using TViewAdapterBase::TViewAdapterBase;

  TPlaylistViewBaseFrame* PlaylistView() const { return View_.get(); }

  QList<QAction*> ViewMenuActions() override;
  bool SidePaneShowsQuickTagEditor() override;
  // The view takes the quick tag editor into its side pane itself.
  QWidget* QuickTagEditorPanel() override { return nullptr; }
  void UpdateHeaderCaption() override;
  void Refresh() override;
  void RefreshSummary() override;
};
