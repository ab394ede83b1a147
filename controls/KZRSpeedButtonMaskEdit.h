#pragma once
// The tag-field panel for a text of fixed form (beats per minute, for one) with a save
// button. The mask is written in the forms' notation, "mask;save literals;blank", e.g.
// "999,99;1;0": 0 a required and 9 an optional digit, # an optional digit or sign, L/l a
// required/optional letter, A/a a required/optional letter or digit, C/c a required/
// optional character, > and < upper and lower case, \ takes the next character as it is.
// The loaded value and the change test use the full text, literals included.

#include "controls/KZRSpeedButtonEdit.h"

class TKZRSpeedButtonMaskEdit : public TKZRSpeedButtonEdit {
  Q_OBJECT
 public:
  explicit TKZRSpeedButtonMaskEdit(QWidget* parent = nullptr);
  ~TKZRSpeedButtonMaskEdit() override;

  QString EditMask() const { return editMask_; }
  void SetEditMask(const QString& value);
  QString EditMaskText() const { return EditText(); }
  void SetEditMaskText(const QString& value) { SetEditText(value); }
  QString EditFullText() const { return EditText(); }
  using TKZRFieldPanel::SetState;

  void LoadEditMaskText(const QString& text) { LoadText(text); }

  // The mask in the line edit's own notation.
  static QString InputMask(const QString& editMask);

 private:
  QString editMask_;
};
