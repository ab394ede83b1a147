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
  // Loads a date stored with its month and no day ("2001-05"): the field shows the month and
  // "--" for the day, and holds day 1 without HasDay, until a day is set. A locked field
  // keeps all.
  void LoadMonth(const QString& monthText, bool saveField);

  int Month() const { return month_; }
  // Shows the new part; State follows.
  void SetMonth(int value);
  // The day; 1 while the field holds a month alone.
  int Day() const { return day_; }
  // Sets the day, and with it HasDay.
  void SetDay(int value);
  // False while the field holds a month without a day (LoadMonth).
  bool HasDay() const { return hasDay_; }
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
  bool hasDay_ = true;
  bool loadedHasDay_ = true;
};
