/*
 * Answers the main window from the owned folder view and its tree frame. Refreshing goes to the
 * tree, while the caption and summary go to the view itself. Whether the quick tag editor's panel
 * is offered depends on the page the left pane shows at the time of the call.
 */
#include "mainwindow/FolderExplorerViewAdapter.h"

#include <QTreeView>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/MP3ExplorerViewBaseFrameUnit.h"

TFolderExplorerViewAdapter::TFolderExplorerViewAdapter(std::unique_ptr<TMP3ExplorerViewBaseFrame> View)
    : TViewAdapterBase(std::move(View)) {}

TFolderExplorerViewAdapter::~TFolderExplorerViewAdapter() = default;

IAudioExplorer* TFolderExplorerViewAdapter::Explorer() { return View_.get(); }
TAudioExplorerTreeFrame* TFolderExplorerViewAdapter::TreeFrame() { return View_->AudioExplorerTreeFrame1; }

QList<QAction*> TFolderExplorerViewAdapter::ViewMenuActions() {
  return {View_->actFolderView, View_->actQuickTagEditor};
}

bool TFolderExplorerViewAdapter::SidePaneShowsQuickTagEditor() {
  return View_->LeftPageKind() == TMP3ExplorerViewBaseFrame::PageQuickTagEditor;
}

QWidget* TFolderExplorerViewAdapter::QuickTagEditorPanel() {
  // Null while the left pane shows another page, so a caller has to check the result before using
  // it.
  return SidePaneShowsQuickTagEditor() ? View_->LeftPagesPanel : nullptr;
}

void TFolderExplorerViewAdapter::UpdateHeaderCaption() { View_->RefreshHeaderCaption(); }
void TFolderExplorerViewAdapter::Refresh() { View_->AudioExplorerTreeFrame1->actRefreshExecute(); }

void TFolderExplorerViewAdapter::RefreshSummary() {
  // The item read again (a save may have changed its size and pictures), not the empty
  // summary of a list being loaded.
  View_->SummaryRefresh = true;
  // Takes no argument, which is why the flag above has to be set first.
  View_->UpdateSummary();
}

void TFolderExplorerViewAdapter::InitializeTree(IMainForm* MainForm) {
  // The tree gets both the main form and the view that holds it.
  View_->AudioExplorerTreeFrame1->Initialize(MainForm, View_.get(), true);
}
