#pragma once
// The base of the views that live inside the main window. Each view carries three tool
// bars of its own; while the view is shown they sit in host panels of the main window.

#include <QFrame>
#include <functional>
#include <QPointer>
#include <QToolBar>

#include "core/ViewSidePane.h"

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

 protected:
  // The side pane's sizes once the view has its size (its first show).
  void showEvent(QShowEvent* Event) override;
  // The stored sizes of the side pane and the renderer panel, applied at once.
  void RestorePaneSizes(int Width, int OquinHeight);
  // After the side pane opened, closed or was dragged: the view's toggles follow.
  virtual void SplitterrmPanelResize() {}

  TViewSidePane Pane_;

  TStandardDatabaseDataModule* StandardModule() const { return standardModule_; }
  // A setting of the view; Default when there is no settings store or the value is damaged.
  int ReadSetting(const std::function<int(TRegVantor&)>& Get, int Default) const;
  // Stores a setting of the view; a store that cannot be written loses it quietly (a pane
  // size is no reason to take the program down while it closes).
  void WriteSetting(const std::function<void(TRegVantor&)>& Set) const;
  TVantorDataModule* LibraryModule() const { return libraryModule_; }

 private:
  static void MoveInto(QToolBar* bar, QWidget* host);

  QPointer<QWidget> frameToolBarHost_;
  QPointer<QWidget> playerToolBarHost_;
  QPointer<QWidget> toolsToolBarHost_;
  TStandardDatabaseDataModule* standardModule_;
  TVantorDataModule* libraryModule_;
  bool embedded_ = false;
};
