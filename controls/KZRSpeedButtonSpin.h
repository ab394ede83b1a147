#pragma once
// The tag-field panel for a whole number (a year, or an ID3v1 track number) in a flat spin
// edit, with a save button. A year panel can be linked to the day-month panel of the same
// date (`MonthField`): the day and month can then be written only with the year.

#include <QPointer>

#include "controls/KZRSaveFieldPanel.h"

class TKZRFlatSpinEdit;
class TKZRSpeedButtonMonthEdit;

class TKZRSpeedButtonSpin : public TKZRSaveFieldPanel {
  Q_OBJECT
 public:
  explicit TKZRSpeedButtonSpin(QWidget* parent = nullptr);
  ~TKZRSpeedButtonSpin() override;

  // Loads a number and the write switch; a text that is no whole number loads as 0, and
  // the bounds apply. A locked field keeps both and is marked to be written.
  void LoadValueText(const QString& text, bool saveField);
  void LoadValue(int value, bool saveField);
  bool IsEmpty() const;

  int Value() const;
  // Shows the value within the bounds; State follows.
  void SetValue(int value);
  int MinValue() const;
  // A negative minimum is taken as 0.
  void SetMinValue(int value);
  int MaxValue() const;
  void SetMaxValue(int value);
  int MaxLength() const;
  void SetMaxLength(int value);
  bool ShowCheckBox() const;
  void SetShowCheckBox(bool value);
  int SpinWidth() const { return EditWidth(); }
  void SetSpinWidth(int value) { SetEditWidth(value); }
  int SpinLeft() const { return EditLeft(); }
  void SetSpinLeft(int value) { SetEditLeft(value); }
  QString CheckCaption() const { return ChkCaption(); }
  void SetCheckCaption(const QString& value) { SetChkCaption(value); }
  int CheckWidth() const { return ChkWidth(); }
  void SetCheckWidth(int value) { SetChkWidth(value); }
  using TKZRFieldPanel::SetState;

  // The day-month panel switched on and off with this panel's save toggle; not owned.
  TKZRSpeedButtonMonthEdit* MonthField() const { return monthField_; }
  void SetMonthField(TKZRSpeedButtonMonthEdit* value) { monthField_ = value; }

  TKZRFlatSpinEdit* Spin() const { return spin_; }

 protected:
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;
  bool Modified() const override;
  void ButtonClick() override;
  // The number's change only updates State.
  void FireEditChange() override {}

 private:
  TKZRFlatSpinEdit* spin_ = nullptr;
  int loadedValue_ = 0;
  QPointer<TKZRSpeedButtonMonthEdit> monthField_;
};
