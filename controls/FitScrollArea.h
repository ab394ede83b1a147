#pragma once
// The content of a window that scrolls only when the screen is too small for it. It asks
// for the room its content asks for, and needs no more than the room its window has on the
// screen (SetRoom): a content whose minimum is larger than that scrolls inside it, so that
// the window, with the buttons around the content, stays whole on the screen.

#include <QScrollArea>

class TFitScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  // Content becomes the area's widget, resized with it.
  explicit TFitScrollArea(QWidget* Content, QWidget* Parent = nullptr);

  // The most room the content may need before it scrolls; without it, all it needs.
  void SetRoom(const QSize& Room);
  QSize Room() const { return room_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int Width) const override;

 protected:
  // The content's size hints changed: the window lays itself out again.
  bool viewportEvent(QEvent* Event) override;

 private:
  QSize room_{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};
