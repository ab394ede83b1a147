#pragma once
// Finds the texts a window shows cut: a label, button, check box, radio button, tool-box
// tab or group-box title narrower than its text (the "&" of a shortcut is not drawn, an
// icon beside the text takes its room too), or a word-wrapped label lower than its lines.
// Only what is shown counts: hidden widgets, empty texts and tool buttons that show their
// icon alone are passed over.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace cut_text {

// The text as drawn: a single "&" marks a shortcut and is not shown, "&&" shows one "&".
inline QString Shown(QString Text) {
  Text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return Text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

inline QString Describe(const QWidget* W, const QString& Text, int Needed, int Has) {
  return QStringLiteral("%1 %2 \"%3\" needs %4 px, has %5")
      .arg(QString::fromLatin1(W->metaObject()->className()), W->objectName(), Text)
      .arg(Needed)
      .arg(Has);
}

// Empty when W shows its text whole, else what is cut. A widget partly hidden by the
// widgets it lies in (a scroll area's view, a pane) has only the width that is seen.
inline QString CutText(const QWidget* W) {
  const QRect Seen = W->visibleRegion().boundingRect();
  if (Seen.isEmpty()) return {};
  const int Hidden = W->width() - Seen.width();
  if (auto* Label = qobject_cast<const QLabel*>(W)) {
    if (Label->text().isEmpty()) return {};
    const int Room = Label->contentsRect().width() - Hidden;
    // The widest word of a wrapped label, the whole line of another.
    const int Width = Label->minimumSizeHint().width() - (Label->width() - Label->contentsRect().width());
    if (Width > Room) return Describe(W, Label->text(), Width, Room);
    if (Label->wordWrap() && Label->heightForWidth(Label->width()) > Label->height())
      return Describe(W, Label->text(), Label->heightForWidth(Label->width()), Label->height()) +
             QStringLiteral(" (height)");
    return {};
  }
  if (auto* Box = qobject_cast<const QGroupBox*>(W)) {
    if (Box->title().isEmpty()) return {};
    const int Needed = Box->fontMetrics().horizontalAdvance(Shown(Box->title())) + 16;
    return Needed > Seen.width() ? Describe(W, Box->title(), Needed, Seen.width()) : QString();
  }
  auto* Button = qobject_cast<const QAbstractButton*>(W);
  if (!Button || Button->text().isEmpty()) return {};
  const QString Text = Shown(Button->text());
  int Needed = Button->fontMetrics().horizontalAdvance(Text);
  const bool HasIcon = !Button->icon().isNull();
  if (auto* Tool = qobject_cast<const QToolButton*>(W)) {
    Qt::ToolButtonStyle Style = Tool->toolButtonStyle();
    if (Style == Qt::ToolButtonFollowStyle)
      Style = Qt::ToolButtonStyle(Tool->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, Tool));
    if (Style == Qt::ToolButtonIconOnly && HasIcon) return {};
    if (Style == Qt::ToolButtonTextBesideIcon && HasIcon) Needed += Tool->iconSize().width();
    if (Tool->popupMode() == QToolButton::MenuButtonPopup)
      Needed += Tool->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, Tool);
  } else if (qobject_cast<const QCheckBox*>(W) || qobject_cast<const QRadioButton*>(W)) {
    const bool Check = qobject_cast<const QCheckBox*>(W) != nullptr;
    Needed += Button->style()->pixelMetric(Check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                           nullptr, Button) +
              Button->style()->pixelMetric(Check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                           nullptr, Button);
  } else if (QByteArray(W->metaObject()->className()) == "QToolBoxButton") {
    // A tool box's tab draws its text in the style's contents rectangle, less 4 pixels
    // before it and 8 after it.
    QStyleOptionToolBox Option;
    Option.initFrom(Button);
    Option.text = Button->text();
    const int Room =
        Button->style()->subElementRect(QStyle::SE_ToolBoxTabContents, &Option, Button).width() - 12 - Hidden;
    const int Text = Needed + (HasIcon ? Button->iconSize().width() : 0);
    return Text > Room ? Describe(W, Button->text(), Text, Room) : QString();
  } else if (HasIcon) {
    Needed += Button->iconSize().width();
  }
  return Needed > Seen.width() ? Describe(W, Button->text(), Needed, Seen.width()) : QString();
}

// Every text shown cut inside Window (Window included), but for the widgets Skip names
// (those that lay out their texts in a way of their own, for the caller to check).
inline QStringList CutTexts(const QWidget* Window, const std::function<bool(const QWidget*)>& Skip = {}) {
  QStringList Cut;
  QList<const QWidget*> All{Window};
  for (const QWidget* W : Window->findChildren<QWidget*>()) All << W;
  for (const QWidget* W : All) {
    if (!W->isVisible() || (Skip && Skip(W))) continue;
    const QString Problem = CutText(W);
    if (!Problem.isEmpty()) Cut << Problem;
  }
  return Cut;
}

}  // namespace cut_text
