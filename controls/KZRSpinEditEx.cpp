/*
 * Compares the spin edit's text with the text last loaded, and uses loading_ to hold back the
 * textChanged handler while code sets the value.
 */
#include "controls/KZRSpinEditEx.h"

#include "controls/KZRFieldPanel.h"

TKZRSpinEditEx::TKZRSpinEditEx(QWidget* parent) : TKZRFlatSpinEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!loading_) SpinChange();
  });
}

TKZRSpinEditEx::~TKZRSpinEditEx() = default;

void TKZRSpinEditEx::LoadValue(int value) {
  loading_ = true;
  SetValue(value);
  loading_ = false;
  loadedText_ = text();
  state_ = false;
}

void TKZRSpinEditEx::ChangeValue(int value) {
  loading_ = true;
  SetValue(value);
  loading_ = false;
  // Called directly because the handler was held back, so OnSpinChange goes out once even if the
  // text stayed the same.
  SpinChange();
}

void TKZRSpinEditEx::SpinChange() {
  state_ = text() != loadedText_;
  emit OnSpinChange();
}

void TKZRSpinEditEx::focusOutEvent(QFocusEvent* event) {
  TKZRFlatSpinEdit::focusOutEvent(event);
  SpinExit();
}

void TKZRSpinEditEx::SetcEnabled(bool value) {
  cEnabled_ = value;
  TKZRFieldPanel::SetEditorOpen(this, value);
}
