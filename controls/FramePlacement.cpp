#include "controls/FramePlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
constexpr const char* kName = "FramePlacement";
}

void TFramePlacement::Place(QWidget* Window, const QPoint& At) {
  delete Window->findChild<TFramePlacement*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
  Window->move(At);
  // A window not shown yet is placed by its frame when it is shown, and a framed one now.
  if (!Window->isVisible() || Window->frameGeometry() != Window->geometry()) return;
  new TFramePlacement(Window, At);
}

TFramePlacement::TFramePlacement(QWidget* Window, const QPoint& At)
    : QObject(Window), window_(Window), shownOn_(Window->windowHandle()), at_(At) {
  setObjectName(QLatin1String(kName));
  // Installed last, so it runs before the window's other watchers: they see the window
  // where it was placed.
  Window->installEventFilter(this);
  if (shownOn_) shownOn_->installEventFilter(this);
}

bool TFramePlacement::FrameKnown() const { return window_->frameGeometry() != window_->geometry(); }

bool TFramePlacement::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if ((Watched == window_ || Watched == shownOn_) &&
      (Type == QEvent::Move || Type == QEvent::Resize || Type == QEvent::Expose) && FrameKnown()) {
    window_->removeEventFilter(this);
    if (shownOn_) shownOn_->removeEventFilter(this);
    if (window_->frameGeometry().topLeft() != at_ && !window_->isMaximized() && !window_->isFullScreen())
      window_->move(at_);
    deleteLater();
  }
  return QObject::eventFilter(Watched, Event);
}
