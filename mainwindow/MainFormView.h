#pragma once
// What the main window drives of a view it shows in its client area: the frame with its
// tool bars, its list, its popup menus that the menu bar merges, its pane switches and
// the panels that take the quick tag editor and the renderer. Each kind of view gets a
// small adapter implementing this, so the window's life cycle and view switching speak
// to every view alike.

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class IBaseView;
class IPlayerList;
class TKZRContainer;
class TViewBaseFrame;

class TMainFormView {
 public:
  enum class Menu { File, Edit, Tools, Play };

  virtual ~TMainFormView() = default;

  virtual TViewBaseFrame* Frame() = 0;
  virtual TKZRContainer* Container() = 0;
  virtual IBaseView* BaseView() = 0;
  virtual IPlayerList* PlayerList() = 0;
  // The view's popup menu merged into the menu bar; nullptr when it has none.
  virtual QMenu* EmbeddedMenu(Menu Which) = 0;
  // The actions the View menu lists for this view (its side-pane modes), in order.
  virtual QList<QAction*> ViewMenuActions() = 0;

  // Stores the side pane's width under the view's own setting.
  virtual void StoreSideWidth() = 0;
  // Shows or hides the side pane; a pane remembered at 6 pixels or less opens at its
  // setting's width.
  virtual void ShowSidePane(bool Shown) = 0;
  // The summary panel, 128 pixels high when shown.
  virtual void ShowSummary(bool Shown) = 0;
  // The quick filter bar; views without one ignore it.
  virtual void ShowQuickFilter(bool Shown) = 0;
  // The view's Shortcuts button follows the window's shortcut pane.
  virtual void SetShortcutsButton(bool Down) = 0;
  // The list's horizontal grid lines.
  virtual void SetGridLines(bool Shown) = 0;
  // The side pane shows the quick tag editor; the panel that then holds it.
  virtual bool SidePaneShowsQuickTagEditor() = 0;
  virtual QWidget* QuickTagEditorPanel() = 0;
  // Where the renderer view sits while this view is shown; nullptr when nowhere.
  virtual QWidget* RendererPanel() = 0;
  // Puts the view's tasks into the outlook bar's task group.
  virtual void FillTaskShortcuts() = 0;
  virtual void UpdateHeaderCaption() = 0;
  // The view's own refresh (the Refresh command of the View menu).
  virtual void Refresh() = 0;
  // The view's summary shows the focused item again.
  virtual void RefreshSummary() = 0;
};

class IAudioExplorer;
class IMainForm;
class TAudioExplorerTreeFrame;

// The folder explorer's further services to the window.
class TMainFormFolderView : public TMainFormView {
 public:
  virtual IAudioExplorer* Explorer() = 0;
  virtual TAudioExplorerTreeFrame* TreeFrame() = 0;
  // Runs once, at the window's first activation: the folder tree selects the folder last
  // shown; the window has it read (TreeFrame()->LoadStartFolder) once it is on screen.
  virtual void InitializeTree(IMainForm* MainForm) = 0;
};
