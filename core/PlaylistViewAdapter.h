#pragma once
// The main window's hold on the playlist view: owns the view and answers the window's view
// interface from it.

#include <memory>

#include "core/MainFormView.h"

class TPlaylistViewBaseFrame;

class TPlaylistViewAdapter : public TMainFormView {
 public:
  explicit TPlaylistViewAdapter(std::unique_ptr<TPlaylistViewBaseFrame> View);
  ~TPlaylistViewAdapter() override;

  TPlaylistViewBaseFrame* PlaylistView() const { return View_.get(); }

  TViewBaseFrame* Frame() override;
  TKZRContainer* Container() override;
  IBaseView* BaseView() override;
  IPlayerList* PlayerList() override;
  QMenu* EmbeddedMenu(Menu Which) override;
  QList<QAction*> ViewMenuActions() override;
  void StoreSideWidth() override;
  void ShowSidePane(bool Shown) override;
  void ShowSummary(bool Shown) override;
  void ShowQuickFilter(bool) override {}  // the playlist view has no quick filter
  void SetShortcutsButton(bool) override {}  // the view's button is bound to the window's action
  void SetGridLines(bool Shown) override;
  bool SidePaneShowsQuickTagEditor() override;
  // The view takes the quick tag editor into its side pane itself.
  QWidget* QuickTagEditorPanel() override { return nullptr; }
  QWidget* RendererPanel() override;
  void FillTaskShortcuts() override;
  void UpdateHeaderCaption() override;
  void Refresh() override;
  void RefreshSummary() override;

 private:
  std::unique_ptr<TPlaylistViewBaseFrame> View_;
};
