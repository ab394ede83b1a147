#pragma once
// The base of the views that live inside the main window. Each view carries three tool
// bars of its own; while the view is shown they sit in host panels of the main window.

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/ViewSidePane.h"

class IMainForm;
class TSummaryFrame;
class QAction;
class QMenu;
class QTreeView;
class TKZRSpeedButton;
class TRegVantor;
class TStandardDatabaseDataModule;
class TVantorDataModule;

class TViewBaseFrame : public QFrame {
  Q_OBJECT
 public:
  TViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost, QWidget* ToolsHost,
                 TStandardDatabaseDataModule* StandardModule, TVantorDataModule* LibraryModule);
  ~TViewBaseFrame() override;

  QPointer<QToolBar> FrameToolBar;
  QPointer<QToolBar> PlayerToolBar;
  QPointer<QToolBar> ToolsToolBar;

  // Moves the tool bars into their host panels, sizing each host to its bar's controls.
  void EmbedToolBars();
  // Takes the tool bars back into the view and hides them.
  void ReleaseToolBars();
  // Sizes every tool bar and its host to the width of the bar's visible controls.
  void ResizeToolBars();
  bool Embedded() const { return embedded_; }

  // The width a tool bar takes to show its visible controls whole.
  static int ControlsWidth(const QToolBar* bar);
  static void SizeHost(QWidget* host, int width);

  // ---- The side pane, for the main window's toggles.
  int SplitterWidth() const { return Pane_.Width(); }
  // The width the side pane opens to.
  int SplitterRestoreWidth() const { return Pane_.RestoreWidth; }
  void ExpandSplitter();
  void CollapseSplitter();
  int OquinHeight() const { return Pane_.OquinHeight(); }

  // The options the preferences set for the view (its double-click action, its trees'
  // lines, ...), read again from the settings: at creation, and when the preferences close
  // with OK, so that they take effect in the open view at once.
  virtual void ReadViewOptions() {}

  // ---- The window's commands (its own and the action data module's) serve the view that
  // is shown. A view gives them the states its selection calls for at once while it is the
  // one shown (or before any view is); while another view is shown they wait. When the view
  // is shown again, every command it manages takes the state the view last called for. So a
  // view whose list changes behind another (the preferences refreshing it, a file changed
  // outside) never greys out, or offers, the shown view's commands, and each view finds
  // them as its own selection has them. A command of a tool this version lacks stays
  // disabled.
  void EnableMainAction(const QString& Name, bool Enabled);
  void EnableMainActions(const std::vector<std::pair<QString, bool>>& States);
  // The main window calls this as the view becomes the one shown.
  void TakeMainActions();

  // ---- What the list views share.
  // The rating commands, "Awesome" (5) down to "No Rating" (0) with their shortcuts (made by
  // BuildRatingActions); each runs RatingHandler with its rating.
  QList<QAction*> RatingActions;
  // The rating goes to the standard data module, then the main window's "actRateFiles" runs.
  void RatingHandler(int Rating);

 protected:
  // Return or Enter on a list given to ConnectListView triggers its double-click command. The
  // view filters its list's events and hands those it does not take to this base.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // The main window's object, whose commands (and the action data module's) the view runs;
  // set by the view at creation.
  QObject* MainObject_ = nullptr;
  // A command of the main window or the action data module by its object name; nullptr
  // when there is none. No view's own action of the same name answers (this view's or
  // another's).
  QAction* MainAction(const QString& Name) const;
  // Runs that command; a missing one (a tool not built yet) does nothing.
  void RunMainAction(const QString& Name) const;
  // Makes RatingActions, owned by the view and added to it.
  void BuildRatingActions();
  // A menu owned by the view, with its object name.
  QMenu* NewMenu(const char* Name, const QString& Caption = {});
  // A button of the view's pane strip (summary, shortcuts, folders, quick filter) that
  // stays down while its pane shows; Group, when not 0, makes it one of a group.
  TKZRSpeedButton* NewPaneButton(const char* Name, const QString& Hint, int Group = 0);
  // The list's plumbing: a right click on its header opens HeaderMenu at the mouse; a
  // double click, and Return or Enter on the list, trigger DoubleClick.
  void ConnectListView(QTreeView* List, QMenu* HeaderMenu, QAction* DoubleClick);
  // The double-click command the preferences chose for a list: 0 plays (the standard data
  // module's "actPlay"), n runs the main window's command Commands[n]; any other value does
  // nothing.
  void RunDoubleClickCommand(int Action, std::initializer_list<const char*> Commands) const;
  // The main window's header names the view that is shown: a view whose list changes while
  // another is shown (a file moved away, the preferences applied) leaves the header alone.
  // Before any view is shown every view may set it.
  void SetHeaderText(IMainForm* MainForm, const QString& Text);

  // The side pane's sizes once the view has its size (its first show).
  void showEvent(QShowEvent* Event) override;
  // The side pane's width and the renderer panel's height as the view stores them (the
  // defaults where none is stored), applied at once.
  void RestorePaneSizes(const std::function<int(TRegVantor&)>& Width,
                        const std::function<int(TRegVantor&)>& OquinHeight);
  // After the side pane opened, closed or was dragged: the view's toggles follow.
  virtual void SplitterrmPanelResize() {}

  TViewSidePane Pane_;

  // True while this view is the one the main window shows, or no view is shown yet.
  bool IsShownView() const;

  TStandardDatabaseDataModule* StandardModule() const { return standardModule_; }
  // Where the view's settings are kept: the standard module's store; none without it.
  virtual TRegVantor* SettingsStore() const;
  // A setting of the view; Default when there is no settings store or the value is damaged.
  int ReadSetting(const std::function<int(TRegVantor&)>& Get, int Default) const;
  // Stores a setting of the view; a store that cannot be written loses it quietly (a pane
  // size is no reason to take the program down while it closes).
  void WriteSetting(const std::function<void(TRegVantor&)>& Set) const;
  // The summary's cover pictures of File, of the picture types the preferences chose
  // ("Pic Type 1" in front, "Pic Type 2" behind), read from the file as it is now.
  void LoadSummaryPictures(TSummaryFrame& Summary, const QString& File, IMainForm* MainForm) const;
  TVantorDataModule* LibraryModule() const { return libraryModule_; }

 private:
  static void MoveInto(QToolBar* bar, QWidget* host);
  // Gives the window's commands these states now.
  void SetMainActions(const std::vector<std::pair<QString, bool>>& States) const;

  QPointer<QTreeView> list_;
  QPointer<QAction> doubleClick_;

  QPointer<QWidget> frameToolBarHost_;
  QPointer<QWidget> playerToolBarHost_;
  QPointer<QWidget> toolsToolBarHost_;
  TStandardDatabaseDataModule* standardModule_;
  TVantorDataModule* libraryModule_;
  bool embedded_ = false;
  // The state this view last called for of each window command it manages.
  QHash<QString, bool> mainStates_;
};
