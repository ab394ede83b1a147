#pragma once
// The side pane that the main window's list views share, left of the view's list: two
// page buttons (the view's own page and the quick tag editor), the editor's tool bar, the
// pages above the renderer panel; with the splitter between the pane and the view's right
// side, and the pane's sizes as the settings keep them (a width or height of 6 pixels or
// less counts as closed).

#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QSplitter;
class QString;
class QToolBar;
class TKZRSpeedButton;
class TKZRWrapToolBar;

class TViewSidePane {
 public:
  static constexpr int CollapsedSize = 6;
  static constexpr int DefaultWidth = 280;
  static constexpr int DefaultOquinHeight = 100;

  // Lays out View as [pane | right panel named RightName]. PageAction's button is named
  // PageButtonName with the hint PageHint.
  void Build(QWidget* View, QAction* PageAction, const char* PageButtonName, const QString& PageHint,
             QAction* EditorAction, const char* RightName);

  QSplitter* MainSplitter = nullptr;
  QWidget* SplitterrmPanel = nullptr;
  TKZRSpeedButton* PageButton = nullptr;
  TKZRSpeedButton* QuickTagViewKZRSpeedButton = nullptr;
  TKZRWrapToolBar* QTEToolBar = nullptr;
  QSplitter* LeftSplitter = nullptr;
  QWidget* LeftPagesPanel = nullptr;
  QWidget* OquinrmPanel = nullptr;
  QWidget* RightPanel = nullptr;

  // The width a pane stored closed opens at (the view's own choice).
  int OpenWidth = DefaultWidth;
  // The width the pane opens to, and the renderer panel's height when open.
  int RestoreWidth = DefaultWidth;
  int OquinRestoreHeight = DefaultOquinHeight;
  bool OquinOpen = true;
  // The stored sizes: a closed width opens at OpenWidth; a closed renderer panel opens
  // closed, and later to the default height.
  void SetStoredSizes(int Width, int OquinHeight);

  int Width() const;
  void Expand();
  void Collapse();
  // After the user moved the splitter: an open pane's width is the one to reopen at (once
  // the view was shown and sized). True when the pane is open.
  bool TrackWidth();
  // The width to store: the open width, or the one the pane reopens at.
  int StoredWidth() const;
  // The renderer panel's height, 0 when closed.
  int OquinHeight() const;
  // Sizes both splitters; ApplyOnce only the first time (from the view's first show, when
  // the view has its size).
  void Apply();
  void ApplyOnce();

  // The quick tag editor's commands (revert, apply, filename to tag) and its two menus as
  // buttons of Bar, each with its caption: the bar wraps them onto further rows in a narrow
  // pane, so all stay at hand.
  static void FillEditorBar(TKZRWrapToolBar* Bar, QAction* Revert, QAction* Apply, QAction* FilenameToTag,
                            QMenu* Settings, QMenu* Capitalizer);

  // Puts the main window's quick tag editor into Page (the pages panel when not given),
  // remembering where it lived before.
  void TakeEditor(QWidget* Editor, QWidget* Page = nullptr);
  // The quick tag editor and the renderer view belong to the main window: when the view
  // goes they go back (the editor where it came from, the renderer to RendererHome)
  // instead of being freed with the view.
  void ReleaseForeignWidgets(QWidget* Editor, QWidget* RendererHome);

 private:
  bool applied_ = false;
  // Whether the pane is to be open (the last Expand or Collapse).
  bool open_ = true;
  QPointer<QWidget> editorHome_;
};
