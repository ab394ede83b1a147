#include "core/ToolBaseFormUnit.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

TToolBaseForm::TToolBaseForm(QWidget* AOwner) : QDialog(AOwner) {
  QFont formFont = font();
  formFont.setFamily(QStringLiteral("Tahoma"));
  setFont(formFont);

  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  Panel1->setBackgroundRole(QPalette::Base);
  auto* header = new QHBoxLayout(Panel1);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(32, 32);
  ToolNameLabel = new QLabel(QStringLiteral("Tool Name Label"), Panel1);
  ToolNameLabel->setObjectName(QStringLiteral("ToolNameLabel"));
  QFont nameFont(QStringLiteral("Tahoma"));
  nameFont.setBold(true);
  ToolNameLabel->setFont(nameFont);
  header->addWidget(Image1);
  header->addWidget(ToolNameLabel, 1);
  layout_->addWidget(Panel1);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  layout_->addWidget(Bevel1);

  layout_->addStretch(1);

  BottomToolBar = new QToolBar(this);
  BottomToolBar->setObjectName(QStringLiteral("BottomToolBar"));
  BottomToolBar->setMovable(false);
  layout_->addWidget(BottomToolBar);
}

void TToolBaseForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (shown_) return;
  shown_ = true;
  // A window placed by its size hint is kept to two thirds of the screen's width, which
  // can be narrower than the row of buttons at its foot.
  GrowOnScreen(QSize(BottomToolBar->sizeHint().width() + (width() - BottomToolBar->width()), height()));
}

void TToolBaseForm::GrowOnScreen(const QSize& Needed) {
  // Placed by its frame, which must stay on the screen too.
  const QRect Frame = frameGeometry();
  const QSize Extra = Frame.size() - size();
  const QRect Screen = screen() ? screen()->availableGeometry() : QRect(Frame.topLeft(), Needed + Extra);
  QPoint Place = Frame.topLeft();
  QSize Size = size();
  if (Needed.width() > Size.width() && Frame.width() < Screen.width()) {
    const int Width = std::min(Needed.width(), Screen.width() - Extra.width());
    Place.rx() = std::clamp(Frame.left() - (Width - Size.width()) / 2, Screen.left(),
                            Screen.right() + 1 - Width - Extra.width());
    Size.setWidth(Width);
  }
  if (Needed.height() > Size.height() && Frame.height() < Screen.height()) {
    const int Height = std::min(Needed.height(), Screen.height() - Extra.height());
    Place.ry() = std::clamp(Frame.top() - (Height - Size.height()) / 2, Screen.top(),
                            Screen.bottom() + 1 - Height - Extra.height());
    Size.setHeight(Height);
  }
  if (Size == size()) return;
  resize(Size);
  move(Place);
}

void TToolBaseForm::AddToolContent(QWidget* content, int stretch) {
  // Replaces the empty stretch on first use; later contents stack below.
  const int bottom = layout_->indexOf(BottomToolBar);
  if (QLayoutItem* item = layout_->itemAt(bottom - 1); item && item->spacerItem()) delete layout_->takeAt(bottom - 1);
  layout_->insertWidget(layout_->indexOf(BottomToolBar), content, stretch);
}

QPushButton* TToolBaseForm::AddBottomButton(const QString& Name, const QString& Caption) {
  if (!bottomSpacer_) {
    auto* spacer = new QWidget(BottomToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BottomToolBar->addWidget(spacer);
    bottomSpacer_ = true;
  }
  auto* button = new QPushButton(Caption, this);
  button->setObjectName(Name);
  BottomToolBar->addWidget(button);
  return button;
}

void TToolBaseForm::SetBottomButtonVisible(QWidget* Button, bool Visible) {
  // A tool bar shows or hides its widgets through their actions only.
  for (QAction* Action : BottomToolBar->actions())
    if (BottomToolBar->widgetForAction(Action) == Button) {
      Action->setVisible(Visible);
      return;
    }
  Button->setVisible(Visible);
}
