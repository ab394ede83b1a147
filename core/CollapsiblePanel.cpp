/*
 * Lets a splitter pane be given a width before the splitter is laid out. Collapse and Expand go
 * through ApplyWidth, which stores the width in requested_ and marks it pending. ApplyPending
 * hands it to the splitter, at once if that is visible, otherwise from the event filter on a later
 * resize or show. resizeEvent takes a settled width that differs from requested_ as a drag.
 */
#include "core/CollapsiblePanel.h"

#include <QResizeEvent>
#include <QSplitter>

TCollapsiblePanel::TCollapsiblePanel(QWidget* Parent) : QWidget(Parent) { setMinimumWidth(CollapsedWidth); }

QSplitter* TCollapsiblePanel::Splitter() const { return qobject_cast<QSplitter*>(parentWidget()); }

void TCollapsiblePanel::SetRememberedWidth(int Width) { remembered_ = std::max(Width, int(CollapsedWidth)); }

void TCollapsiblePanel::Collapse() {
  collapsed_ = true;
  ApplyWidth(CollapsedWidth);
}

void TCollapsiblePanel::Expand() {
  collapsed_ = false;
  ApplyWidth(remembered_);
}

int TCollapsiblePanel::PaneWidth() const { return requested_ >= 0 ? requested_ : width(); }

void TCollapsiblePanel::ShowContents(int Width) {
  const bool Hide = Width <= CollapsedWidth;
  if (Hide == contentsHidden_) return;
  contentsHidden_ = Hide;
  if (Hide) {
    // Only children not already hidden are noted, so one the owner hid itself stays hidden when
    // the pane opens again.
    for (QWidget* Child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!Child->isHidden() && !Child->isWindow()) {
        Child->hide();
        hiddenContents_ << Child;
      }
  } else {
    for (const QPointer<QWidget>& Child : std::as_const(hiddenContents_))
      if (Child) Child->show();
    hiddenContents_.clear();
  }
}

void TCollapsiblePanel::ApplyWidth(int Width) {
  ShowContents(Width);
  requested_ = Width;
  pending_ = true;
  QSplitter* splitter = Splitter();
  if (splitter && watched_ != splitter) {
    splitter->installEventFilter(this);
    watched_ = splitter;
  }
  if (!splitter) {
    pending_ = false;
    resize(Width, height());
  } else if (splitter->isVisible()) {
    ApplyPending();
  }
  emit widthChanged(Width);
}

void TCollapsiblePanel::ApplyPending() {
  QSplitter* splitter = Splitter();
  if (!pending_ || !splitter) return;
  const int index = splitter->indexOf(this);
  QList<int> sizes = splitter->sizes();
  if (index < 0 || index >= sizes.size()) return;
  pending_ = false;
  // Handles take no part in the sizes: with three panes, 5-pixel handles and a 1000-pixel
  // splitter, 990 remain, so a pane of 121 leaves 434 for each other pane.
  const int total = splitter->width() - splitter->handleWidth() * int(sizes.size() - 1);
  const int others = int(sizes.size()) - 1;
  for (int i = 0; i < sizes.size(); ++i)
    sizes[i] = i == index ? requested_ : (others > 0 ? std::max(0, (total - requested_) / others) : 0);
  splitter->setSizes(sizes);
}

bool TCollapsiblePanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == watched_ && pending_ && (Event->type() == QEvent::Resize || Event->type() == QEvent::Show))
    ApplyPending();
  return QWidget::eventFilter(Watched, Event);
}

void TCollapsiblePanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  const int w = Event->size().width();
  ShowContents(w);
  // While a width is pending, layout sizes must not overwrite it; a width equal to requested_ was
  // already reported by ApplyWidth.
  if (pending_ || w == requested_ || !isVisible()) return;
  // Dragged by the user: a pane dragged down to the strip counts as collapsed.
  requested_ = w;
  collapsed_ = w <= CollapsedWidth;
  if (!collapsed_) remembered_ = w;
  emit widthChanged(w);
}
