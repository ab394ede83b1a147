#pragma once
// The main window's hold on the audio-file explorer view: owns the view and answers the
// window's view interface from it.

#include "explorer/MP3ExplorerViewBaseFrameUnit.h"
#include "mainwindow/ViewAdapterBase.h"

class TFolderExplorerViewAdapter : public TViewAdapterBase<TMP3ExplorerViewBaseFrame, TMainFormFolderView> {
 public:
  explicit TFolderExplorerViewAdapter(std::unique_ptr<TMP3ExplorerViewBaseFrame> View);
  ~TFolderExplorerViewAdapter() override;

  TMP3ExplorerViewBaseFrame* ExplorerView() const { return View_.get(); }

  QList<QAction*> ViewMenuActions() override;
  bool SidePaneShowsQuickTagEditor() override;
  // The view takes the quick tag editor into its side pane itself when its page is chosen;
  // while that page is shown the editor comes back here from another view that had it.
  QWidget* QuickTagEditorPanel() override;
  void UpdateHeaderCaption() override;
  void Refresh() override;
  void RefreshSummary() override;

  IAudioExplorer* Explorer() override;
  TAudioExplorerTreeFrame* TreeFrame() override;
  void InitializeTree(IMainForm* MainForm) override;
};
