/*
 * Builds a small frameless player window and joins its controls to Logic. Buttons reach Logic
 * through actions, and slider moves through the two change slots. In the other direction Logic
 * calls OnSliderChanged, and ShowSlider copies its maximum and position to the slider.
 */
#include "core/MiniPlayerFormUnit.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "controls/PlayerButton.h"
#include "controls/ScreenFit.h"

TMiniPlayerForm* MiniPlayerForm = nullptr;

TMiniPlayerForm::TMiniPlayerForm(QWidget* Host, IMiniPlayerHost& HostPlayer, IMainForm& MainForm)
    : QWidget(Host, Qt::Tool | Qt::FramelessWindowHint), Logic(HostPlayer, MainForm) {
  setObjectName(QStringLiteral("MiniPlayerForm"));
  const auto action = [this](const char* Name, const QString& Caption, void (TMiniPlayerForm::*Slot)()) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(QLatin1String(Name));
    connect(A, &QAction::triggered, this, Slot);
    return A;
  };
  // The actions are made before the buttons, which take them as arguments below.
  actRew = action("actRew", QStringLiteral("<<"), &TMiniPlayerForm::actRewExecute);
  actPlay = action("actPlay", QStringLiteral(">"), &TMiniPlayerForm::actPlayExecute);
  actPause = action("actPause", QStringLiteral("| |"), &TMiniPlayerForm::actPauseExecute);
  actStop = action("actStop", QStringLiteral("-"), &TMiniPlayerForm::actStopExecute);
  actFFW = action("actFFW", QStringLiteral(">>"), &TMiniPlayerForm::actFFWExecute);

  MiniPlayerDIBContainer = new QFrame(this);
  MiniPlayerDIBContainer->setObjectName(QStringLiteral("MiniPlayerDIBContainer"));
  MiniPlayerDIBContainer->setFrameShape(QFrame::StyledPanel);
  DIBImage1 = new QLabel(MiniPlayerDIBContainer);
  DIBImage1->setObjectName(QStringLiteral("DIBImage1"));
  PositionDIBSlider = new QSlider(Qt::Horizontal, MiniPlayerDIBContainer);
  PositionDIBSlider->setObjectName(QStringLiteral("PositionDIBSlider"));
  // The range is 0 to 0 until ShowSlider sets a maximum, so there is nothing to drag before that.
  PositionDIBSlider->setMaximum(0);
  VolumeDIBSlider = new QSlider(Qt::Horizontal, MiniPlayerDIBContainer);
  VolumeDIBSlider->setObjectName(QStringLiteral("VolumeDIBSlider"));
  VolumeDIBSlider->setRange(0, 255);
  // Set before valueChanged is connected further down, so the starting volume is not sent back to
  // Logic as a change by the user.
  VolumeDIBSlider->setValue(Logic.InitialVolume);
  RewDIBButton = NewPlayerButton(MiniPlayerDIBContainer, "RewDIBButton", QStringLiteral("Rewind"), actRew);
  PlayDIBButton = NewPlayerButton(MiniPlayerDIBContainer, "PlayDIBButton", QStringLiteral("Play Selected"), actPlay);
  PauseDIBButton = NewPlayerButton(MiniPlayerDIBContainer, "PauseDIBButton", QStringLiteral("Pause"), actPause);
  StopDIBButton = NewPlayerButton(MiniPlayerDIBContainer, "StopDIBButton", QStringLiteral("Stop"), actStop);
  FFWDIBButton = NewPlayerButton(MiniPlayerDIBContainer, "FFWDIBButton", QStringLiteral("Fast Forward"), actFFW);

  auto* Buttons = new QHBoxLayout;
  for (QToolButton* B : {RewDIBButton, PlayDIBButton, PauseDIBButton, StopDIBButton, FFWDIBButton}) Buttons->addWidget(B);
  Buttons->addWidget(VolumeDIBSlider);
  auto* Inner = new QVBoxLayout(MiniPlayerDIBContainer);
  Inner->setContentsMargins(4, 4, 4, 4);
  Inner->addWidget(DIBImage1);
  Inner->addWidget(PositionDIBSlider);
  Inner->addLayout(Buttons);
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->addWidget(MiniPlayerDIBContainer);

  connect(PositionDIBSlider, &QSlider::valueChanged, this, &TMiniPlayerForm::PositionDIBSliderChange);
  connect(PositionDIBSlider, &QSlider::sliderPressed, this, [this] { Logic.SliderHeld = true; });
  connect(PositionDIBSlider, &QSlider::sliderReleased, this, [this] { Logic.SliderHeld = false; });
  connect(VolumeDIBSlider, &QSlider::valueChanged, this, &TMiniPlayerForm::VolumeDIBSliderChange);
  connect(VolumeDIBSlider, &QSlider::sliderPressed, this, [this] { Logic.VolumeHeld(true); });
  connect(VolumeDIBSlider, &QSlider::sliderReleased, this, [this] { Logic.VolumeHeld(false); });
  Logic.OnSliderChanged = [this] { ShowSlider(); };
  MiniPlayerForm = this;
  TScreenFit::Install(this);
}

// bottom() is the last row inside the frame, so 1 is added to start right under it: a frame at y
// 100 with height 200 has its bottom at 299, and this window goes to 300.
void TMiniPlayerForm::ToggleBelow(const QWidget& Window) {
  if (isVisible()) {
    hide();
    return;
  }
  // Placed first: the show keeps the place on the screen.
  move(Window.frameGeometry().left(), Window.frameGeometry().bottom() + 1);
  show();
}

TMiniPlayerForm::~TMiniPlayerForm() {
  // Logic is still alive here, but it and the sliders are destroyed after this body. Dropping the
  // callback first keeps Logic from calling ShowSlider on a window that is being taken apart.
  Logic.OnSliderChanged = nullptr;
  if (MiniPlayerForm == this) MiniPlayerForm = nullptr;
}

void TMiniPlayerForm::ShowSlider() {
  // Set before both calls, since each can emit valueChanged at once and PositionDIBSliderChange
  // would take that for a seek.
  Showing = true;
  // The maximum goes first because setValue() clamps to the range: from a maximum of 0, setting
  // position 30 before maximum 90 would leave the slider at 0.
  PositionDIBSlider->setMaximum(Logic.SliderMaximum);
  PositionDIBSlider->setValue(Logic.SliderPosition);
  Showing = false;
}

void TMiniPlayerForm::PositionDIBSliderChange(int Position) {
  // Only the user's moves seek; the player's own updates of the slider do not.
  if (!Showing) Logic.SliderMoved(Position);
}

void TMiniPlayerForm::VolumeDIBSliderChange(int Volume) { Logic.VolumeChanged(Volume); }

// windowHandle() is null until the native window exists, so it is tested before the window system
// is asked to take over the move.
void TMiniPlayerForm::mousePressEvent(QMouseEvent* Event) {
  // The window has no caption: dragging on it anywhere moves it.
  if (Event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  QWidget::mousePressEvent(Event);
}
