/*
 * Shows a TNowPlayingInfo in a frameless window at the bottom right of the primary screen's
 * available area. ShowInfo fills the labels, derives the width from the measured texts, takes the
 * height from the info, then places and shows the window and starts the closing timer. One popup
 * serves many calls: each replaces the texts and restarts the time.
 */
#include "mainwindow/NowPlayingPopup.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {
// The kept texts break lines with "\r"; labels break them with "\n".
QString displayed(const QString& Text) {
  QString Shown = Text;
  return Shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QLabel* label(const QString& Name, QWidget* Parent) {
  auto* L = new QLabel(Parent);
  L->setObjectName(Name);
  L->setTextFormat(Qt::PlainText);
  L->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return L;
}
}  // namespace

TNowPlayingPopup::TNowPlayingPopup(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("MSNPopUp"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  TitleLabel = label(QStringLiteral("TitleLabel"), this);
  QFont TitleFont = TitleLabel->font();
  TitleFont.setBold(true);
  TitleLabel->setFont(TitleFont);
  LabelColumn = label(QStringLiteral("LabelColumn"), this);
  ValueColumn = label(QStringLiteral("ValueColumn"), this);
  auto* Layout = new QGridLayout(this);
  Layout->addWidget(TitleLabel, 0, 0, 1, 2);
  Layout->addWidget(LabelColumn, 1, 0);
  Layout->addWidget(ValueColumn, 1, 1);
  Layout->setColumnStretch(1, 1);
  Layout->setRowStretch(1, 1);
  CloseTimer = new QTimer(this);
  CloseTimer->setSingleShot(true);
  // The constructor does not set WA_DeleteOnClose, so closing only hides the popup and ShowInfo
  // can show it again.
  connect(CloseTimer, &QTimer::timeout, this, &QWidget::close);
}

int TNowPlayingPopup::WidthFor(const TNowPlayingInfo& Info, const QFont& TitleFont, const QFont& PopupFont) {
  int Width = QFontMetrics(TitleFont).horizontalAdvance(Info.Title) + kTitleMargin;
  const QFontMetrics Metrics(PopupFont);
  // A title of 100 pixels asks for 164 and a value of 80 for 176, so the popup becomes 176 wide.
  // Without a file the list is empty and the title decides.
  for (const QString& Value : Info.ValueList) Width = qMax(Width, Metrics.horizontalAdvance(Value) + kValueMargin);
  return Width;
}

void TNowPlayingPopup::ShowInfo(const TNowPlayingInfo& Info) {
  TitleLabel->setText(Info.Title);
  LabelColumn->setText(displayed(Info.Labels));
  ValueColumn->setText(displayed(Info.Values));
  setFixedSize(WidthFor(Info, TitleLabel->font(), ValueColumn->font()), Info.Height);
  // Must follow setFixedSize, because the position is computed from the popup's new width and
  // height.
  PlaceInCorner();
  show();
  CloseTimer->start(kShownMilliseconds);
}

void TNowPlayingPopup::PlaceInCorner() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  const QRect Area = Screen->availableGeometry();
  // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919 a popup 300 wide
  // starts at 1620 and touches the edge.
  move(Area.right() - width() + 1, Area.bottom() - height() + 1);
}

void TNowPlayingPopup::mousePressEvent(QMouseEvent*) { close(); }
