/*
 * One object serves as frame, base view, explorer and player list, so the accessors for those
 * roles all return this and the window can switch between them without a separate adapter.
 * Requests for parts this view lacks, such as the summary, quick filter or tag editor, are
 * accepted and do nothing or return null. The window has to call InitializeTree once the view is
 * built.
 */
#pragma once
// A plain folder explorer for the main window while the full audio-file explorer view is
// not part of the program: the folder tree in a side pane beside the file list, with the
// list's popup menus empty. It offers the window everything a folder view must.

#include <QPointer>

#include "core/MainFormView.h"
#include "core/VantorInterfaceUnit.h"
#include "core/ViewBaseFrameUnit.h"

class QSplitter;
class QTreeView;
class TCollapsiblePanel;
class TKZRMP3Container;

namespace platform {
class ShellWatcher;
}

class TFolderExplorerPlaceholder : public TViewBaseFrame,
                                   public IAudioExplorer,
                                   public IPlayerList,
                                   public TMainFormFolderView {
  Q_OBJECT

 public:
  // StandardModule may be null as far as this class's own code goes: settings are then replaced by
  // defaults and widths are not stored.
  TFolderExplorerPlaceholder(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost, QWidget* ToolsHost,
                             TStandardDatabaseDataModule* StandardModule, TVantorDataModule* LibraryModule,
                             platform::ShellWatcher* Watcher, const QString& RecycleFolder);
  ~TFolderExplorerPlaceholder() override;

  // IBaseView / IAudioExplorer
  void RebuildPlaylistMenus() override {}
  bool IsScanning() override;
  TKZRContainer* GetContainer() override;
  void UpdateHeaderCaption(bool Recursive) override;
  void RefreshSummary() override {}
  void DisableMoveActions() override {}

  // IPlayerList
  QString GetPreviousFile() override;
  QString GetNextFile() override;
  QString GetFocusedFile() override;
  int GetCurrentLength() override;

  // TMainFormView
  TViewBaseFrame* Frame() override { return this; }
  TKZRContainer* Container() override { return GetContainer(); }
  IBaseView* BaseView() override { return this; }
  IPlayerList* PlayerList() override { return this; }
  QMenu* EmbeddedMenu(Menu Which) override;
  // The single action here is the one whose check mark ShowSidePane sets.
  QList<QAction*> ViewMenuActions() override { return {actFolderView}; }
  void StoreSideWidth() override;
  void ShowSidePane(bool Shown) override;
  void ShowSummary(bool) override {}
  void ShowQuickFilter(bool) override {}
  void SetShortcutsButton(bool) override {}
  void SetGridLines(bool Shown) override;
  bool SidePaneShowsQuickTagEditor() override { return false; }
  // Null means there is no such panel, so callers must test the result before using it.
  QWidget* QuickTagEditorPanel() override { return nullptr; }
  QWidget* RendererPanel() override { return nullptr; }
  void FillTaskShortcuts() override;
  // The flag passed on makes no difference, as the implementation ignores its parameter.
  void UpdateHeaderCaption() override { UpdateHeaderCaption(false); }
  void Refresh() override;

  // TMainFormFolderView
  IAudioExplorer* Explorer() override { return this; }
  TAudioExplorerTreeFrame* TreeFrame() override { return Tree; }
  void InitializeTree(IMainForm* MainForm) override;

  // The widgets, action and menus below are created in the constructor and belong to the Qt parent
  // tree of this frame; nobody else should delete them.
  TAudioExplorerTreeFrame* Tree;
  QTreeView* FileList;
  TCollapsiblePanel* SidePanel;
  QAction* actFolderView;
  QMenu *FileMenu, *EditMenu, *ToolsMenu, *PlayMenu;

 private:
  // Null until InitializeTree; code that uses it has to test it first.
  IMainForm* MainForm_ = nullptr;
  TKZRMP3Container* List_;
};
