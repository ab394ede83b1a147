#pragma once
// A spin edit of the quick tag editor that remembers the text it was loaded with;
// `State` means the text differs from it. Users hook OnSpinChange and OnSpinExit.

#include "controls/KZRFlatSpinEdit.h"

class TKZRSpinEditEx : public TKZRFlatSpinEdit {
  Q_OBJECT
 public:
  explicit TKZRSpinEditEx(QWidget* parent = nullptr);
  ~TKZRSpinEditEx() override;

  // Shows the value within the bounds; the text shown becomes the loaded text.
  void LoadValue(int value);
  // Shows the value as the user would type it: State follows.
  void ChangeValue(int value);

  bool State() const { return state_; }
  void SetState(bool value) { state_ = value; }
  bool cEnabled() const { return cEnabled_; }
  void SetcEnabled(bool value);

 signals:
  void OnSpinChange();
  void OnSpinExit();

 protected:
  virtual void SpinExit() { emit OnSpinExit(); }
  virtual void SpinChange();
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString loadedText_;
  bool state_ = false;
  bool cEnabled_ = false;
  bool loading_ = false;
};
