#pragma once
// A pane of a QSplitter that collapses to a thin strip (6 pixels) and expands again to
// the width it remembers. The user may also drag it to any width; every change of its
// width is reported, so its owner can follow a pane dragged shut. The strip of a collapsed
// pane is empty: its contents are hidden while it is collapsed (no sliver of them, cut to
// the strip, is left to see) and come back as they were when it opens.

#include <QList>
#include <QPointer>
#include <QWidget>

class QSplitter;

class TCollapsiblePanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int CollapsedWidth = 6;

  explicit TCollapsiblePanel(QWidget* Parent = nullptr);

  // The width Expand restores.
  int RememberedWidth() const { return remembered_; }
  void SetRememberedWidth(int Width);

  void Collapse();
  void Expand();
  bool IsCollapsed() const { return collapsed_; }
  // The width the pane has or, before its splitter is laid out, will have.
  int PaneWidth() const;

 signals:
  void widthChanged(int Width);

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ApplyWidth(int Width);
  // Hides the contents at the strip's width, shows those it hid at any other.
  void ShowContents(int Width);
  // Sets the splitter's sizes once it has its real width; before that the width waits.
  void ApplyPending();
  QSplitter* Splitter() const;

  int remembered_ = 121;
  bool collapsed_ = false;
  int requested_ = -1;
  bool pending_ = false;
  QPointer<QSplitter> watched_;
  QList<QPointer<QWidget>> hiddenContents_;
  bool contentsHidden_ = false;
};
