/*
 * Ties the button's down state to the panel's enabling and changed state. In toggle mode a click
 * re-evaluates both, comparing the button with the value last loaded; in plain mode it just emits
 * a signal.
 */
#include "controls/KZRSaveFieldPanel.h"

TKZRSaveFieldPanel::TKZRSaveFieldPanel(QWidget* parent) : TKZRFieldPanel(parent) {
  button_ = new TKZRSpeedButton(this);
  button_->setObjectName("SaveButton");
  button_->setGeometry(130, 0, 21, 21);
  connect(button_, &TKZRSpeedButton::OnClick, this, [this] { ButtonClick(); });
}

TKZRSaveFieldPanel::~TKZRSaveFieldPanel() = default;

void TKZRSaveFieldPanel::SetPushButton(bool value) {
  pushButton_ = value;
  if (value) {
    button_->SetGroupIndex(1);
    button_->SetAllowAllUp(true);
  } else {
    // A plain button is never down.
    button_->SetAllowAllUp(true);
    // Must run between the two neighbours: SetDown refuses to raise a button while all-up is
    // disallowed.
    button_->SetDown(false);
    button_->SetGroupIndex(0);
    button_->SetAllowAllUp(false);
  }
  ApplyEnabling();
}

void TKZRSaveFieldPanel::SetSaveField(bool value) {
  button_->SetDown(value);
  // SetDown emits no click, so the handler is called directly.
  ButtonClick();
}

void TKZRSaveFieldPanel::LoadSaveField(bool value) {
  if (Locked()) {
    SetState(true);
    return;
  }
  // Stored before SetSaveField, because ButtonClick compares the button with it.
  loadedSaveField_ = value;
  SetSaveField(value);
  SetState(false);
}

void TKZRSaveFieldPanel::ButtonClick() {
  if (!pushButton_) {
    emit OnButtonClick();
    return;
  }
  ApplyEnabling();
  SetState(button_->Down() != loadedSaveField_ || Modified());
}

void TKZRSaveFieldPanel::SetButtonGlyph(const QPixmap& value) {
  glyph_ = value;
  UpdateImages();
}

void TKZRSaveFieldPanel::SetNumIcons(int value) {
  numIcons_ = qMax(1, value);
  UpdateImages();
}

void TKZRSaveFieldPanel::UpdateImages() { button_->SetGlyph(glyph_, numIcons_); }
