#pragma once
// The tag-field panel for a date, with a save button. The field is compared by its day:
// a time of day that came with the loaded value neither shows nor counts as a change.

#include <QDateTime>

#include "controls/KZRSaveFieldPanel.h"

class QDateEdit;

class TKZRSpeedButtonDateEdit : public TKZRSaveFieldPanel {
  Q_OBJECT
 public:
  explicit TKZRSpeedButtonDateEdit(QWidget* parent = nullptr);
  ~TKZRSpeedButtonDateEdit() override;

  QDate EditText() const;
  void SetEditText(const QDate& value);
  // The date with the time of day last given with it.
  QDateTime FullDate() const;
  // Shows the date and keeps its time of day without touching State.
  void SetFullDate(const QDateTime& value);
  using TKZRFieldPanel::SetState;

  void LoadDate(const QDateTime& value);
  // A stored date no calendar holds: its text is shown as it stands, in place of any date,
  // until the user picks one.
  void LoadUnreadText(const QString& text);

  QDateEdit* Picker() const { return picker_; }

 protected:
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;
  bool Modified() const override;

 private:
  QDateEdit* picker_ = nullptr;
  QTime time_;
  QDate loadedDate_;
};
