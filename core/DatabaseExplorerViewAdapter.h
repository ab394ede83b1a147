#pragma once
// The main window's hold on the database explorer view: owns the view and answers the
// window's view interface from it.

#include <memory>

#include "core/MainFormView.h"

class TDBEViewBaseFrame;

class TDatabaseExplorerViewAdapter : public TMainFormView {
 public:
  explicit TDatabaseExplorerViewAdapter(std::unique_ptr<TDBEViewBaseFrame> View);
  ~TDatabaseExplorerViewAdapter() override;

  TDBEViewBaseFrame* ExplorerView() const { return View_.get(); }

  TViewBaseFrame* Frame() override;
  TKZRContainer* Container() override;
  IBaseView* BaseView() override;
  IPlayerList* PlayerList() override;
  QMenu* EmbeddedMenu(Menu Which) override;
  QList<QAction*> ViewMenuActions() override;
  void StoreSideWidth() override;
  void ShowSidePane(bool Shown) override;
  void ShowSummary(bool Shown) override;
  void ShowQuickFilter(bool Shown) override;
  void SetShortcutsButton(bool) override {}  // the view's button is bound to the window's action
  void SetGridLines(bool Shown) override;
  bool SidePaneShowsQuickTagEditor() override;
  QWidget* QuickTagEditorPanel() override;
  QWidget* RendererPanel() override;
  void FillTaskShortcuts() override;
  void UpdateHeaderCaption() override;
  void Refresh() override;
  void RefreshSummary() override;

 private:
  std::unique_ptr<TDBEViewBaseFrame> View_;
};
