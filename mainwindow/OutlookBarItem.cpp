/*
 * Draws a tool button whose caption wraps to the width it is given, and reports a height to match.
 * CaptionRectFor and IconRectFor hold the geometry and LayoutCaption breaks the text into lines.
 * The height calculation and paintEvent both use the same caption width and line breaking, so the
 * room asked for fits what is painted; a change to margins or wrapping has to reach both.
 */
#include "mainwindow/OutlookBarItem.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <cmath>

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 4;
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

}  // namespace

TOutlookBarItem::TOutlookBarItem(bool Large, QWidget* Parent) : QToolButton(Parent), Large_(Large) {
  setAutoRaise(true);
  setIconSize(QSize(Large ? kLargeIcon : kSmallIcon, Large ? kLargeIcon : kSmallIcon));
  setToolButtonStyle(Large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
  QSizePolicy Policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  Policy.setHeightForWidth(true);
  setSizePolicy(Policy);
}

// QTextLayout does not stack lines by itself: each line is given its width and then placed below
// the one before, so the bounding rectangle ends up holding the full caption height. The loop ends
// when createLine finds no text left.
std::unique_ptr<QTextLayout> TOutlookBarItem::LayoutCaption(const QString& Text, const QFont& Font, int Width) {
  auto Layout = std::make_unique<QTextLayout>(Text, Font);
  QTextOption Option;
  Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Layout->setTextOption(Option);
  Layout->beginLayout();
  qreal Y = 0;
  for (QTextLine Line = Layout->createLine(); Line.isValid(); Line = Layout->createLine()) {
    Line.setLineWidth(std::max(1, Width));
    Line.setPosition(QPointF(0, Y));
    Y += Line.height();
  }
  Layout->endLayout();
  return Layout;
}

int TOutlookBarItem::CaptionHeight(int Width) const {
  if (text().isEmpty()) return 0;
  const auto Layout = LayoutCaption(text(), font(), CaptionRectFor(Width).width());
  // Rounded up, so that a fraction of a pixel does not cut the last line.
  return int(std::ceil(Layout->boundingRect().height()));
}

// Only the left, top and width count; the height is left at 0 because it depends on the wrapped
// text. For a width of 100, a large item gives left 4, top 40, width 92; a small one with a
// picture gives left 24, top 4, width 72.
QRect TOutlookBarItem::CaptionRectFor(int Width) const {
  if (Large_) {
    const int Top = kMargin + kLargeIcon + kGap;
    return QRect(kMargin, Top, std::max(1, Width - 2 * kMargin), 0);
  }
  // An item without a picture gives its caption the picture's room too.
  const int Left = kMargin + (icon().isNull() ? 0 : kSmallIcon + kGap);
  return QRect(Left, kMargin, std::max(1, Width - Left - kMargin), 0);
}

QRect TOutlookBarItem::IconRectFor(int Width, int Height) const {
  if (Large_) return QRect((Width - kLargeIcon) / 2, kMargin, kLargeIcon, kLargeIcon);
  // Level with the caption's first line.
  const int Line = fontMetrics().height();
  return QRect(kMargin, kMargin + std::max(0, std::min(Line, Height) - kSmallIcon) / 2, kSmallIcon, kSmallIcon);
}

int TOutlookBarItem::heightForWidth(int Width) const {
  const int Caption = CaptionHeight(Width);
  if (Large_) return kMargin + kLargeIcon + (Caption > 0 ? kGap + Caption : 0) + kMargin;
  return kMargin + std::max(icon().isNull() ? 0 : kSmallIcon, Caption) + kMargin;
}

QSize TOutlookBarItem::sizeHint() const {
  // As wide as the caption on one line; the bar gives it the width it has.
  const int Caption = fontMetrics().horizontalAdvance(text());
  // CaptionRectFor(0) is asked for its left edge alone, which does not depend on the width. A
  // small item with a picture and a caption of 60 pixels becomes 24 + 60 + 4 = 88 wide.
  const int Width = Large_ ? std::max(kLargeIcon, Caption) + 2 * kMargin : CaptionRectFor(0).left() + Caption + kMargin;
  return QSize(Width, heightForWidth(Width));
}

QSize TOutlookBarItem::minimumSizeHint() const {
  // A narrow bar wraps the caption rather than scroll sideways.
  const int Least = 2 * fontMetrics().horizontalAdvance(QLatin1Char('W'));
  const int Width = Large_ ? std::max(kLargeIcon, Least) + 2 * kMargin : CaptionRectFor(0).left() + Least + kMargin;
  return QSize(Width, Large_ ? kMargin + kLargeIcon + kGap + fontMetrics().height() + kMargin
                             : kMargin + std::max(kSmallIcon, fontMetrics().height()) + kMargin);
}

void TOutlookBarItem::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  QStyleOptionToolButton Option;
  initStyleOption(&Option);
  // The style draws the face (raised under the mouse, sunk when checked); the picture and
  // the caption are drawn here.
  Option.text.clear();
  Option.icon = QIcon();
  Painter.drawComplexControl(QStyle::CC_ToolButton, Option);

  const QRect Caption = CaptionRect();
  const auto Layout = LayoutCaption(text(), font(), Caption.width());
  const int Height = int(std::ceil(Layout->boundingRect().height()));
  const QIcon::Mode Mode = !isEnabled() ? QIcon::Disabled : (underMouse() ? QIcon::Active : QIcon::Normal);
  const QRect IconRect = IconRectFor(width(), Height);
  if (!icon().isNull()) icon().paint(&Painter, IconRect, Qt::AlignCenter, Mode, isChecked() ? QIcon::On : QIcon::Off);
  if (text().isEmpty()) return;
  Painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  // Each line is centred under a large picture, left-aligned beside a small one.
  for (int I = 0; I < Layout->lineCount(); ++I) {
    const QTextLine Line = Layout->lineAt(I);
    const qreal Indent = Large_ ? (Caption.width() - Line.naturalTextWidth()) / 2 : 0;
    // The same origin serves every line, since each carries the vertical position LayoutCaption
    // gave it.
    Line.draw(&Painter, QPointF(Caption.left() + Indent, Caption.top()));
  }
}
