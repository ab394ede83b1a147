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

#include "controls/FitScrollArea.h"
#include "controls/ScreenFit.h"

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

  // The tools' contents stack here, between the header and the bottom tool bar; on a
  // screen too small for them they scroll, and the bar's buttons stay in sight.
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("ToolContents"));
  contentLayout_ = new QVBoxLayout(contents);
  contentLayout_->setContentsMargins(0, 0, 0, 0);
  contentLayout_->setSpacing(0);
  contentLayout_->addStretch(1);
  ContentScrollBox = new TFitScrollArea(contents, this);
  ContentScrollBox->setObjectName(QStringLiteral("ContentScrollBox"));
  layout_->addWidget(ContentScrollBox, 1);

  // The foot: the tool's commands on the bottom tool bar, the window's own buttons (OK,
  // Cancel, Next ...) right of it. A window too narrow for all of them puts commands of the
  // bar into its overflow menu; its own buttons stay in sight.
  bottomRow_ = new QWidget(this);
  bottomRow_->setObjectName(QStringLiteral("BottomRow"));
  auto* bottomLayout = new QHBoxLayout(bottomRow_);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->setSpacing(0);
  BottomToolBar = new QToolBar(bottomRow_);
  BottomToolBar->setObjectName(QStringLiteral("BottomToolBar"));
  BottomToolBar->setMovable(false);
  bottomLayout->addWidget(BottomToolBar, 1);
  bottomButtons_ = new QToolBar(bottomRow_);
  bottomButtons_->setObjectName(QStringLiteral("BottomButtonBar"));
  bottomButtons_->setMovable(false);
  bottomButtons_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);  // never narrower than its buttons
  bottomLayout->addWidget(bottomButtons_);
  layout_->addWidget(bottomRow_);
  TScreenFit::Install(this, ContentScrollBox);
}

void TToolBaseForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (shown_) return;
  shown_ = true;
  // A window placed by its size hint is kept to two thirds of the screen's width, which
  // can be narrower than the row of buttons at its foot.
  GrowOnScreen(QSize(bottomRow_->sizeHint().width() + (width() - bottomRow_->width()), height()));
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
  if (contentLayout_->count() == 1 && contentLayout_->itemAt(0)->spacerItem()) delete contentLayout_->takeAt(0);
  contentLayout_->addWidget(content, stretch);
}

QPushButton* TToolBaseForm::AddBottomButton(const QString& Name, const QString& Caption) {
  auto* button = new QPushButton(Caption, this);
  button->setObjectName(Name);
  bottomButtons_->addWidget(button);
  return button;
}

void TToolBaseForm::SetBottomButtonVisible(QWidget* Button, bool Visible) {
  // A tool bar shows or hides its widgets through their actions only.
  for (QToolBar* Bar : {BottomToolBar, bottomButtons_})
    for (QAction* Action : Bar->actions())
      if (Bar->widgetForAction(Action) == Button) {
        Action->setVisible(Visible);
        return;
      }
  Button->setVisible(Visible);
}

void TToolBaseForm::SetBottomEnabled(bool Enabled) { bottomRow_->setEnabled(Enabled); }
