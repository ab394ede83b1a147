/*
 * Mouse, keyboard and property changes set a few flags and request a repaint; paintEvent derives
 * the whole look from them. `down_` is the lasting toggle value, `state_` the momentary look,
 * `hot_` tells that the mouse is over the button, and `dragging_` spans the time from a left press
 * to its release. Buttons of one group find each other through their parent and exchange
 * ButtonPressed calls, so a group needs no object of its own. A click toggles first and then
 * reaches the listeners and the linked action.
 */
#include "controls/KZRSpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include "controls/KZRFlatUnit.h"

namespace {

// The face of a captioned button is always this much lighter than ButtonColor.
constexpr int kFaceLight = 24;
constexpr int kCaptionIndent = 24;
const QPoint kImagePos(4, 3);
const QPoint kLiftedImagePos(3, 2);
const QPoint kShadowPos(5, 4);
// Fills the image's background before the silhouette and the grey copy; no image uses it.
const QColor kMaroon(128, 0, 0);

}  // namespace

TKZRSpeedButton::TKZRSpeedButton(QWidget* parent) : QWidget(parent) {
  setGeometry(0, 0, 23, 22);
  color_ = palette().color(QPalette::Button);
  buttonColor_ = color_;
}

TKZRSpeedButton::~TKZRSpeedButton() = default;

void TKZRSpeedButton::SetImageList(const TImageList* value) {
  imageList_ = value;
  update();
}

void TKZRSpeedButton::SetGlyph(const QPixmap& glyph, int count) {
  glyphImages_.clear();
  if (!glyph.isNull()) {
    // qMax keeps a count of zero from dividing by zero. A 32-pixel glyph with a count of 2 gives
    // two images of 16; with 33 pixels the last column is dropped.
    const int width = glyph.width() / qMax(1, count);
    for (int i = 0; i < qMax(1, count); ++i) glyphImages_.append(glyph.copy(i * width, 0, width, glyph.height()));
  }
  SetImageList(glyphImages_.isEmpty() ? nullptr : &glyphImages_);
  SetImageIndex(glyphImages_.isEmpty() ? -1 : 0);
}

void TKZRSpeedButton::SetImageIndex(int value) {
  imageIndex_ = value;
  update();
}

void TKZRSpeedButton::SetDimLevel(int value) {
  dimLevel_ = value;
  update();
}

void TKZRSpeedButton::SetButtonColor(const QColor& value) {
  buttonColor_ = value;
  update();
}

void TKZRSpeedButton::SetColor(const QColor& value) {
  color_ = value;
  update();
}

void TKZRSpeedButton::SetBorderDark(int value) {
  borderDark_ = value;
  update();
}

void TKZRSpeedButton::SetAllowAllUp(bool value) {
  if (value == allowAllUp_) return;
  allowAllUp_ = value;
  UpdateExclusive();
}

void TKZRSpeedButton::SetGroupIndex(int value) {
  if (value == groupIndex_) return;
  groupIndex_ = value;
  UpdateExclusive();
}

// Outside a group the button cannot go down. With `allowAllUp_` off, a request to raise a down
// button is ignored; it comes up when another button of the group goes down, through
// ButtonPressed.
void TKZRSpeedButton::SetDown(bool value) {
  if (groupIndex_ == 0) value = false;
  if (value == down_) return;
  if (down_ && !allowAllUp_) return;
  down_ = value;
  if (value) {
    if (state_ == bsUp) update();
    state_ = bsHeld;
    UpdateExclusive();
  } else {
    state_ = bsUp;
    update();
  }
}

void TKZRSpeedButton::SetCaption(const QString& value) {
  caption_ = value;
  UpdateMnemonic();
  update();
}

// Leaves `down_` alone: the toggling is done by mouseReleaseEvent before it calls this. `action_`
// is tested after the signal, since a listener may have removed or destroyed the action.
void TKZRSpeedButton::Click() {
  emit OnClick();
  if (action_) action_->trigger();
}

void TKZRSpeedButton::SetAction(QAction* value) {
  // Without this, changes of the former action would go on overwriting the caption and the other
  // borrowed properties.
  if (action_) disconnect(action_, nullptr, this, nullptr);
  action_ = value;
  if (!action_) return;
  connect(action_, &QAction::changed, this, &TKZRSpeedButton::ActionChanged);
  ActionChanged();
}

void TKZRSpeedButton::ActionChanged() {
  if (!action_) return;
  SetCaption(action_->text());
  setToolTip(action_->toolTip());
  setEnabled(action_->isEnabled());
  setVisible(action_->isVisible());
  bool ok = false;
  const int index = action_->property("ImageIndex").toInt(&ok);
  // An action without a numeric "ImageIndex" property leaves the current image in place.
  if (ok) SetImageIndex(index);
}

// Also runs when just the group or the all-up flag changes, so that the siblings take over the
// flag; a sender that is up raises no one.
void TKZRSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !parentWidget()) return;
  const auto siblings = parentWidget()->findChildren<TKZRSpeedButton*>(Qt::FindDirectChildrenOnly);
  for (TKZRSpeedButton* other : siblings)
    if (other != this) other->ButtonPressed(groupIndex_, this);
}

void TKZRSpeedButton::ButtonPressed(int groupIndex, TKZRSpeedButton* sender) {
  if (groupIndex != groupIndex_ || sender == this) return;
  if (sender->down_ && down_) {
    // Set directly, because SetDown would refuse to raise this button while `allowAllUp_` is off.
    down_ = false;
    state_ = bsUp;
    update();
  }
  allowAllUp_ = sender->allowAllUp_;
}

bool TKZRSpeedButton::Inside(const QPoint& pos) const {
  return pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
}

void TKZRSpeedButton::mousePressEvent(QMouseEvent* e) {
  emit OnMouseDown(e->button(), e->modifiers(), e->position().toPoint());
  if (e->button() != Qt::LeftButton || !isEnabled()) return;
  if (!down_) {
    state_ = bsPressed;
    update();
  }
  // Set for a down button as well, so that its release can raise it again.
  dragging_ = true;
}

void TKZRSpeedButton::mouseMoveEvent(QMouseEvent* e) {
  emit OnMouseMove(e->modifiers(), e->position().toPoint());
  if (dragging_) {
    // A down button looks held wherever the mouse goes; another one switches between pressed and
    // up as the pointer crosses its edge.
    const TButtonState next = down_ ? bsHeld : (Inside(e->position().toPoint()) ? bsPressed : bsUp);
    if (next != state_) {
      state_ = next;
      update();
    }
  } else if (!hot_) {
    UpdateHot();
  }
}

void TKZRSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
  if (dragging_ && e->button() == Qt::LeftButton) {
    dragging_ = false;
    const bool inside = Inside(e->position().toPoint());
    if (groupIndex_ == 0) {
      state_ = bsUp;
      hot_ = false;
      if (inside) update();
    } else if (inside) {
      // Comes before Click so that listeners read the new Down() value. When all-up is disallowed,
      // a down button stays down here, yet its click is still reported.
      SetDown(!down_);
      if (down_) update();
    } else {
      if (down_) state_ = bsHeld;
      update();
    }
    if (inside) Click();
    // MouseEnter and MouseLeave do nothing during a drag, so the hot flag is corrected once
    // `dragging_` is off. Doing it after Click also allows for what the listeners did, such as
    // opening a window over the button.
    UpdateHot();
  }
  emit OnMouseUp(e->button(), e->modifiers(), e->position().toPoint());
}

void TKZRSpeedButton::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click is also an ordinary press.
  mousePressEvent(e);
  // Tests `down_` before the second release toggles it, so the signal comes from a button that the
  // first click left down.
  if (e->button() == Qt::LeftButton && down_) emit OnDblClick();
}

void TKZRSpeedButton::MouseEnter() {
  // A mouse grab means that a drag begun on some widget is still going on; the button must not
  // light up as it passes.
  if (hot_ || !isEnabled() || dragging_ || QWidget::mouseGrabber()) return;
  hot_ = true;
  update();
}

void TKZRSpeedButton::MouseLeave() {
  if (!hot_ || !isEnabled() || dragging_) return;
  hot_ = false;
  update();
}

void TKZRSpeedButton::UpdateHot() {
  if (!isEnabled()) return;
  // Asks for the widget actually under the cursor, because enter and leave events may have been
  // ignored or may not have come.
  if (QApplication::widgetAt(QCursor::pos()) == this) MouseEnter();
  else MouseLeave();
}

void TKZRSpeedButton::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  MouseEnter();
}

void TKZRSpeedButton::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  MouseLeave();
}

void TKZRSpeedButton::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::EnabledChange) {
    // Does nothing on disabling, so `hot_` may keep an old value; the disabled look does not use
    // it, and enabling brings it up to date.
    UpdateHot();
    update();
  } else if (e->type() == QEvent::FontChange) {
    update();
  }
}

void TKZRSpeedButton::UpdateMnemonic() {
  // The former key has to be released first, or the button would go on answering to the mnemonic
  // of its old caption. A caption "&Open" normally gives Alt+O; one without a mnemonic leaves the
  // id at 0.
  if (shortcutId_) releaseShortcut(shortcutId_);
  shortcutId_ = 0;
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

bool TKZRSpeedButton::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
    if (isEnabled() && isVisible() && parentWidget() && parentWidget()->isVisible()) Click();
    // The shortcut counts as handled even when the button is disabled or hidden and no click
    // follows.
    return true;
  }
  return QWidget::event(e);
}

const QPixmap* TKZRSpeedButton::Image() const {
  // List and index are set independently, so the index may lie outside the current list; callers
  // then get null and draw no image.
  if (!imageList_ || imageIndex_ < 0 || imageIndex_ >= imageList_->size()) return nullptr;
  return &(*imageList_)[imageIndex_];
}

// Flattens the image onto `key` and takes the bottom left pixel as the background colour. If that
// corner is transparent, the background is `key` itself, and transparent areas are skipped; if it
// is opaque, every pixel of the corner's colour is skipped instead. Partly transparent pixels are
// blended with `key` before `shade` sees them.
void TKZRSpeedButton::DrawPixelCopy(QPainter& painter, const QPixmap& image, const QPoint& offset,
                                    const QColor& key,
                                    const std::function<QColor(const QColor&)>& shade) const {
  QImage copy(image.size(), QImage::Format_RGB32);
  copy.fill(key);
  {
    // The inner scope ends this painter before the pixels of the copy are read.
    QPainter p(&copy);
    p.drawPixmap(0, 0, image);
  }
  // A zero-sized image gives a null copy, which has no corner pixel to read.
  if (copy.isNull()) return;
  const QRgb background = copy.pixel(0, copy.height() - 1);
  // Runs of equal pixels are common: the shade of the last pixel is kept for the next.
  QRgb lastSource = background;
  QColor lastShade;
  bool haveShade = false;
  for (int y = 0; y < copy.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
    for (int x = 0; x < copy.width(); ++x) {
      if (line[x] == background) continue;
      // `haveShade` forces the first computation, as `lastSource` starts out as a colour that is
      // never shaded.
      if (!haveShade || line[x] != lastSource) {
        lastSource = line[x];
        lastShade = shade(QColor(lastSource));
        haveShade = true;
      }
      painter.fillRect(offset.x() + x, offset.y() + y, 1, 1, lastShade);
    }
  }
}

void TKZRSpeedButton::paintEvent(QPaintEvent*) {
  // `state_` follows the enabled flag here, at the next paint, and not in changeEvent. Disabling
  // during a press also ends the drag, so a later release does not click; enabling again restores
  // held or up from `down_`.
  if (!isEnabled()) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = (down_ && groupIndex_ != 0) ? bsHeld : bsUp;
  }

  QPainter painter(this);
  painter.setFont(font());
  const QRect r = rect();
  // A one-pixel outline reaches one pixel past the rectangle's size on the right and bottom, so a
  // 23 by 22 button needs a frame of 22 by 21 to stay visible.
  const QRect frame = r.adjusted(0, 0, -1, -1);
  const QPalette& pal = palette();
  const QColor highlight = pal.color(QPalette::Highlight);
  const QColor buttonText = pal.color(QPalette::ButtonText);
  const QPixmap* image = Image();
  // The indent depends on the index alone: with any index but -1 the caption keeps its place even
  // if the list has no such image.
  const QRect textRect = r.adjusted(imageIndex_ != -1 ? kCaptionIndent : 0, 0, 0, 0);
  const int textFlags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

  auto drawFace = [&](const QColor& fill, const QColor& border) {
    painter.fillRect(r, fill);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
  };
  auto drawCaption = [&](const QColor& color) {
    painter.setPen(color);
    painter.drawText(textRect, textFlags, caption_);
  };

  if (state_ == bsDisabled) {
    drawFace(LightenColor(buttonColor_, kFaceLight), DarkenColor(buttonColor_, borderDark_));
    drawCaption(LightenColor(buttonText, dimLevel_));
    if (image)
      DrawPixelCopy(painter, *image, kImagePos, kMaroon,
                    [this](const QColor& c) { return GrayColor(c, dimLevel_); });
    return;
  }

  if (state_ == bsPressed || state_ == bsHeld || hot_) {
    if (hot_) {
      drawFace(LightenColor(highlight, (dragging_ || down_) ? 48 : 68), highlight);
      if (!caption_.isEmpty()) drawCaption(down_ ? pal.color(QPalette::Light) : buttonText);
    } else {
      // Pressed with the mouse dragged away, or held: the pressed shade unless down.
      drawFace(LightenColor(highlight, down_ ? 78 : 48), highlight);
      drawCaption(buttonText);
    }
    if (!down_ && !dragging_ && image) {
      // Drawn before the image, which covers most of it. The shadow lies at (5, 4) and the lifted
      // image at (3, 2), so the shadow shows two pixels to the right and below.
      const QColor shadow = DarkenColor(LightenColor(highlight, 68), 50);
      DrawPixelCopy(painter, *image, kShadowPos, kMaroon, [&shadow](const QColor&) { return shadow; });
    }
  } else if (!caption_.isEmpty()) {
    drawFace(LightenColor(buttonColor_, kFaceLight), DarkenColor(buttonColor_, borderDark_));
    drawCaption(LightenColor(buttonText, dimLevel_));
  }

  if (!image) return;
  if (dragging_ || !hot_) {
    if (dragging_ || down_) {
      painter.drawPixmap(kImagePos, *image);
    } else {
      // The cap applies to this idle image only; the disabled look passes `dimLevel_` on as it is.
      const int dim = std::min(dimLevel_, 100);
      // Uses the button colour as key, so that soft edges of the image blend into the face colour
      // and not into maroon.
      DrawPixelCopy(painter, *image, kImagePos, buttonColor_,
                    [dim](const QColor& c) { return LightenColor(c, dim); });
    }
  } else {
    // The image is lifted by one pixel each way only while the button is hot and up; a down button
    // keeps it at the resting place.
    painter.drawPixmap(down_ ? kImagePos : kLiftedImagePos, *image);
  }
}
