/*
 * Decodes a picture file and shows it in a label that is shifted about inside a panel smaller or
 * larger than it. ShowPicture keeps the decoded image and runs Fit, which takes its numbers from
 * the widget-free TATEPictureFit and sets the bars and the label's geometry. From then on the
 * bars' value changes and the drags caught by the event filter only move the label. A resize of
 * the panel runs Fit again, which brings the picture back to its top left.
 */
#include "explorer/ATEPictureView.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

#include "platform/dialogs.h"

namespace {

// In steps of 8 pixels this is a picture 524280 pixels wider than the panel.
constexpr int kLargestScroll = 65535;

// Rounds up so that a remainder still gets a step: with By 8, 200 gives 25 and 201 gives 26. A
// picture that fits gives a Value of zero or less, and so 0.
int CeilDiv(int Value, int By) { return Value <= 0 ? 0 : (Value + By - 1) / By; }

}  // namespace

TATEPictureFit TATEPictureFit::For(QSize Panel, QSize Picture) {
  TATEPictureFit fit;
  // A picture 500 wide in a panel 300 wide has 200 pixels out of sight: HMax is 25 steps and
  // HLarge, an eighth of that rounded up, is 4.
  fit.HMax = CeilDiv(Picture.width() - Panel.width(), Step);
  fit.VMax = CeilDiv(Picture.height() - Panel.height(), Step);
  fit.HLarge = CeilDiv(fit.HMax, Step);
  fit.VLarge = CeilDiv(fit.VMax, Step);
  fit.HScroll = Picture.width() > Panel.width();
  fit.VScroll = Picture.height() > Panel.height();
  return fit;
}

QPoint TATEPictureFit::Dragged(QPoint TopLeft, QPoint Down, QPoint Up, QSize Panel, QSize Picture) {
  // Integer division truncates towards zero, as the move is meant to.
  const int left = TopLeft.x() - (Up.x() - Down.x()) / 4;
  const int top = TopLeft.y() - (Up.y() - Down.y()) / 4;
  // A picture no larger than the panel fills the panel that way and stays put.
  const int minLeft = std::min(0, Panel.width() - Picture.width());
  const int minTop = std::min(0, Panel.height() - Picture.height());
  // The lower bounds are capped at 0 because std::clamp needs its low bound not above its high
  // one. With a panel of 300 and a picture of 500, left stays within -200 to 0, so a mouse move of
  // +40 from 0 gives -10 and one of -40 stays at 0.
  return {std::clamp(left, minLeft, 0), std::clamp(top, minTop, 0)};
}

TATEPictureView::TATEPictureView(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("APICView"));
  pnlAPIC = new QWidget(this);
  pnlAPIC->setObjectName(QStringLiteral("pnlAPIC"));
  imgAPIC = new QLabel(pnlAPIC);
  imgAPIC->setObjectName(QStringLiteral("imgAPIC"));
  imgAPIC->installEventFilter(this);
  pnlAPIC->installEventFilter(this);
  HScrollb = new QScrollBar(Qt::Horizontal, this);
  HScrollb->setObjectName(QStringLiteral("HScrollb"));
  VScrollb = new QScrollBar(Qt::Vertical, this);
  VScrollb->setObjectName(QStringLiteral("VScrollb"));
  for (QScrollBar* bar : {HScrollb, VScrollb}) bar->setSingleStep(1);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(pnlAPIC, 0, 0);
  grid->addWidget(VScrollb, 0, 1);
  grid->addWidget(HScrollb, 1, 0);
  pnlAPIC->setMinimumSize(32, 32);

  connect(HScrollb, &QScrollBar::valueChanged, this, &TATEPictureView::HScrollbScroll);
  connect(VScrollb, &QScrollBar::valueChanged, this, &TATEPictureView::VScrollbChange);
  HidePicture();
}

bool TATEPictureView::ShowPicture(const QString& FileName) {
  QImage image(FileName);
  if (image.isNull()) {
    HidePicture();
    return false;
  }
  picture_ = std::move(image);
  imgAPIC->setPixmap(QPixmap::fromImage(picture_));
  imgAPIC->show();
  Fit();
  return true;
}

void TATEPictureView::HidePicture() {
  // The null image makes Fit return at once, so a later resize does not bring the bars back.
  picture_ = QImage();
  imgAPIC->clear();
  imgAPIC->hide();
  HScrollb->hide();
  VScrollb->hide();
}

void TATEPictureView::Fit() {
  if (picture_.isNull()) return;
  const QSize panel = pnlAPIC->size();
  const QSize picture = picture_.size();
  const TATEPictureFit fit = TATEPictureFit::For(panel, picture);
  HScrollb->setVisible(fit.HScroll);
  VScrollb->setVisible(fit.VScroll);
  // A bar shown or hidden gives or takes the panel's room; that resize has fitted it again.
  if (pnlAPIC->size() != panel) return;
  {
    // Setting the ranges and values would otherwise run the scroll slots in the middle of the
    // fitting.
    const QSignalBlocker h(HScrollb), v(VScrollb);
    HScrollb->setRange(0, fit.HMax);
    HScrollb->setPageStep(fit.HLarge);
    HScrollb->setValue(0);
    VScrollb->setRange(0, fit.VMax);
    VScrollb->setPageStep(fit.VLarge);
    VScrollb->setValue(0);
  }
  Qt::Alignment align;
  align |= fit.HScroll ? Qt::AlignLeft : Qt::AlignHCenter;
  align |= fit.VScroll ? Qt::AlignTop : Qt::AlignVCenter;
  imgAPIC->setAlignment(align);
  // Along a way without a bar the label takes the panel's size, so its alignment centres the
  // picture and Dragged finds no room to move it.
  imgAPIC->setGeometry(0, 0, fit.HScroll ? picture.width() : panel.width(),
                       fit.VScroll ? picture.height() : panel.height());
  imgAPIC->setCursor(fit.HScroll || fit.VScroll ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TATEPictureView::HScrollbScroll(int Position) {
  // The test is on the bar's range and not on Position, so too wide a picture is refused at each
  // step.
  if (HScrollb->maximum() > kLargestScroll) {
    platform::dialogs().MessageDlg(QStringLiteral("Error: Scrollsize over 65535 not allowed."),
                                   platform::MsgType::Error, platform::OK);
    return;
  }
  imgAPIC->move(-TATEPictureFit::Step * Position, imgAPIC->y());
}

void TATEPictureView::VScrollbChange(int Position) { imgAPIC->move(imgAPIC->x(), -TATEPictureFit::Step * Position); }

void TATEPictureView::imgAPICMouseDown(QPoint At) { down_ = At; }

void TATEPictureView::imgAPICMouseUp(QPoint At) {
  imgAPIC->move(TATEPictureFit::Dragged(imgAPIC->pos(), down_, At, pnlAPIC->size(), imgAPIC->size()));
}

bool TATEPictureView::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == pnlAPIC && Event->type() == QEvent::Resize) Fit();
  if (Watched == imgAPIC && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease)) {
    // Positions on the panel: the picture itself moves under the mouse.
    const QPoint at = imgAPIC->mapToParent(static_cast<QMouseEvent*>(Event)->position().toPoint());
    if (Event->type() == QEvent::MouseButtonPress)
      imgAPICMouseDown(at);
    else
      imgAPICMouseUp(at);
  }
  return QWidget::eventFilter(Watched, Event);
}
