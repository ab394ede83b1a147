#pragma once
// The tag-field panel for the day and month of a date: a read-only field showing both in
// the order of the short date format, changed through a second button (the forms open a
// date dialog there and set `Month` and `Day`), with a save button.

#include "controls/KZRSaveFieldPanel.h"
#include "tags/DateClass.h"

class QLineEdit;

class TKZRSpeedButtonMonthEdit : public TKZRSaveFieldPanel {
  Q_OBJECT
 public:
  explicit TKZRSpeedButtonMonthEdit(QWidget* parent = nullptr);
  ~TKZRSpeedButtonMonthEdit() override;

  // Loads the write switch, then the month and day; a text that is no whole number loads
  // as 1. A locked field keeps all and is marked to be written.
  void LoadMonthDay(const QString& monthText, const QString& dayText, bool saveField);
  // Loads a stored date no day and month could be read from: the field shows its text as it
  // stands, holds the day and month 1 and is not to be written. A locked field keeps all.
  void LoadUnreadText(const QString& text);

  int Month() const { return month_; }
  // Shows the new part; State follows.
  void SetMonth(int value);
  int Day() const { return day_; }
  void SetDay(int value);
  int MaxLength() const;
  void SetMaxLength(int value);
  // Also moves the edit button to just left of the save button.
  void SetButtonLeft(int value);
  QPixmap EditButtonGlyph() const { return editGlyph_; }
  void SetEditButtonGlyph(const QPixmap& value);
  // The order and separator of day and month; the system's short date format unless set.
  void SetDateFormat(const TDateClass& value);
  QString EditText() const { return EditorText(); }

  QLineEdit* Edit() const { return edit_; }
  TKZRSpeedButton* EditButton() const { return editButton_; }

 signals:
  void OnEditButtonClick();

 protected:
  virtual void EditButtonClick() { emit OnEditButtonClick(); }
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;
  bool Modified() const override;
  void EnablingApplied(bool open) override;
  // The field has no change of its own: State follows Month and Day.
  void FireEditChange() override {}

 private:
  void ShowMonthDay();

  QLineEdit* edit_ = nullptr;
  TKZRSpeedButton* editButton_ = nullptr;
  QPixmap editGlyph_;
  TDateClass dateFormat_;
  int month_ = 1;
  int day_ = 1;
  int loadedMonth_ = 1;
  int loadedDay_ = 1;
};
