#include "core/ToolBaseFormUnit.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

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
