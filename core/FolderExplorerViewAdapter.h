#pragma once
// The main window's hold on the audio-file explorer view: owns the view and answers the
// window's view interface from it.

#include <memory>

#include "core/MainFormView.h"

class TMP3ExplorerViewBaseFrame;

class TFolderExplorerViewAdapter : public TMainFormFolderView {
 public:
  explicit TFolderExplorerViewAdapter(std::unique_ptr<TMP3ExplorerViewBaseFrame> View);
  ~TFolderExplorerViewAdapter() override;

  TMP3ExplorerViewBaseFrame* ExplorerView() const { return View_.get(); }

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
  // The view takes the quick tag editor into its side pane itself when its page is chosen;
  // while that page is shown the editor comes back here from another view that had it.
  QWidget* QuickTagEditorPanel() override;
  QWidget* RendererPanel() override;
  void FillTaskShortcuts() override;
  void UpdateHeaderCaption() override;
  void Refresh() override;
  void RefreshSummary() override;

  IAudioExplorer* Explorer() override;
  TAudioExplorerTreeFrame* TreeFrame() override;
  void InitializeTree(IMainForm* MainForm) override;

 private:
  std::unique_ptr<TMP3ExplorerViewBaseFrame> View_;
};
