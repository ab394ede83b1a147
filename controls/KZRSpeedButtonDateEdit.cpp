/*
 * Puts a calendar-popup date editor into a save-field panel and keeps the time of day beside it,
 * since the picker is used for the day alone. A load sets the picker first and then records the
 * day it shows, and Modified compares the current day with that record.
 */
#include "controls/KZRSpeedButtonDateEdit.h"

#include <QDateEdit>

TKZRSpeedButtonDateEdit::TKZRSpeedButtonDateEdit(QWidget* parent) : TKZRSaveFieldPanel(parent) {
  picker_ = new QDateEdit(this);
  picker_->setCalendarPopup(true);
  picker_->setFrame(false);
  connect(picker_, &QDateEdit::dateChanged, this, [this] { EditChange(); });
  SetEditor(picker_, false, true);
  loadedDate_ = picker_->date();
}

TKZRSpeedButtonDateEdit::~TKZRSpeedButtonDateEdit() = default;

QDate TKZRSpeedButtonDateEdit::EditText() const { return picker_->date(); }

void TKZRSpeedButtonDateEdit::SetEditText(const QDate& value) { picker_->setDate(value); }

QDateTime TKZRSpeedButtonDateEdit::FullDate() const { return QDateTime(picker_->date(), time_); }

void TKZRSpeedButtonDateEdit::SetFullDate(const QDateTime& value) {
  // With the picker's signals blocked, dateChanged cannot reach EditChange, so State stays as it
  // was.
  const QSignalBlocker blocker(picker_);
  picker_->setDate(value.date());
  time_ = value.time();
}

void TKZRSpeedButtonDateEdit::LoadDate(const QDateTime& value) {
  if (Locked()) {
    SetState(true);
    return;
  }
  // Drops the text of an earlier LoadUnreadText, which would otherwise still cover the minimum
  // date.
  picker_->setSpecialValueText(QString());
  picker_->setDate(value.date());
  time_ = value.time();
  // What the picker shows: a date it cannot show is not taken for a change.
  loadedDate_ = picker_->date();
  SetState(false);
}

void TKZRSpeedButtonDateEdit::LoadUnreadText(const QString& text) {
  // The picker shows its special text at its least date, which no tag holds.
  LoadDate(QDateTime(picker_->minimumDate(), QTime()));
  // A locked panel has kept its old date, so the new text must not be attached to it.
  if (Locked()) return;
  picker_->setSpecialValueText(text);
}

QString TKZRSpeedButtonDateEdit::EditorText() const { return picker_->date().toString(Qt::ISODate); }

void TKZRSpeedButtonDateEdit::SetEditorText(const QString& text) {
  picker_->setDate(QDate::fromString(text, Qt::ISODate));
}

bool TKZRSpeedButtonDateEdit::Modified() const { return picker_->date() != loadedDate_; }
