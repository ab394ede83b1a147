#pragma once
// The main window's hold on the database explorer view: owns the view and answers the
// window's view interface from it.

#include "library/DBEViewBaseFrameUnit.h"
#include "library/KZRDBEContainer.h"
#include "mainwindow/ViewAdapterBase.h"

class TDatabaseExplorerViewAdapter : public TViewAdapterBase<TDBEViewBaseFrame> {
 public:
  explicit TDatabaseExplorerViewAdapter(std::unique_ptr<TDBEViewBaseFrame> View);
  ~TDatabaseExplorerViewAdapter() override;

  TDBEViewBaseFrame* ExplorerView() const { return View_.get(); }

  QList<QAction*> ViewMenuActions() override;
  bool SidePaneShowsQuickTagEditor() override;
  QWidget* QuickTagEditorPanel() override;
  void UpdateHeaderCaption() override;
  void Refresh() override;
  void RefreshSummary() override;
};
