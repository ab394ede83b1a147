/*
 * Holds a day and a month as numbers and draws them into a read-only line, so the text is a
 * product of the numbers and is not read back into them. Each load sets the current and the loaded
 * copies together, and Modified compares the two sets. SetMonth and SetDay change the current
 * copy, redraw the line and then derive State from that comparison, so going back to the loaded
 * values clears State again.
 */
#include "controls/KZRSpeedButtonMonthEdit.h"

#include <QLineEdit>

namespace {

// Only text that fails to parse becomes 1: " 05 " gives 5 and an empty text gives 1, but "0" stays
// 0, as no range is checked.
int numberOrOne(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 1;
}

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

}  // namespace

TKZRSpeedButtonMonthEdit::TKZRSpeedButtonMonthEdit(QWidget* parent) : TKZRSaveFieldPanel(parent) {
  editButton_ = new TKZRSpeedButton(this);
  editButton_->setObjectName("EditButton");
  editButton_->setGeometry(109, 0, 21, 21);
  connect(editButton_, &TKZRSpeedButton::OnClick, this, [this] { EditButtonClick(); });

  edit_ = new QLineEdit(this);
  edit_->setFrame(false);
  edit_->setReadOnly(true);
  SetEditor(edit_, false, false);
  // Everything but the save button stays off until the form switches the panel on.
  SetcEnabled(false);
  setEnabled(true);
  ShowMonthDay();
}

TKZRSpeedButtonMonthEdit::~TKZRSpeedButtonMonthEdit() = default;

void TKZRSpeedButtonMonthEdit::LoadMonthDay(const QString& monthText, const QString& dayText, bool saveField) {
  if (Locked()) {
    SetState(true);
    return;
  }
  LoadSaveField(saveField);
  loadedMonth_ = month_ = numberOrOne(monthText);
  loadedDay_ = day_ = numberOrOne(dayText);
  loadedHasDay_ = hasDay_ = true;
  ShowMonthDay();
  SetState(false);
}

void TKZRSpeedButtonMonthEdit::LoadMonth(const QString& monthText, bool saveField) {
  LoadMonthDay(monthText, QString(), saveField);
  if (Locked()) return;
  // Both flags change together; clearing hasDay_ alone would make Modified report a change
  // straight after the load.
  loadedHasDay_ = hasDay_ = false;
  ShowMonthDay();
}

void TKZRSpeedButtonMonthEdit::LoadUnreadText(const QString& text) {
  LoadMonthDay(QString(), QString(), false);
  if (Locked()) return;
  // Replaces only the drawn text. The next ShowMonthDay, from SetMonth, SetDay or SetDateFormat,
  // draws the numbers over it.
  edit_->setText(text);
  edit_->setCursorPosition(0);
}

void TKZRSpeedButtonMonthEdit::SetMonth(int value) {
  month_ = value;
  ShowMonthDay();
  SetState(Modified());
}

void TKZRSpeedButtonMonthEdit::SetDay(int value) {
  day_ = value;
  // After LoadMonth, SetDay(1) leaves day_ at 1 yet counts as a change, because hasDay_ now
  // differs from loadedHasDay_.
  hasDay_ = true;
  ShowMonthDay();
  SetState(Modified());
}

void TKZRSpeedButtonMonthEdit::ShowMonthDay() {
  const QString order = dateFormat_.DateOrder();
  const QString day = hasDay_ ? twoDigits(day_) : QStringLiteral("--");
  const QString month = twoDigits(month_);
  const QString separator(dateFormat_.DateSeparator());
  // With the order "DMY", D at 0 comes before M at 1, so the day leads; with "YMD", M at 1 comes
  // before D at 2, so the month leads.
  const bool dayFirst = order.indexOf(QLatin1Char('D')) < order.indexOf(QLatin1Char('M'));
  edit_->setText(dayFirst ? day + separator + month : month + separator + day);
  edit_->setCursorPosition(0);
}

void TKZRSpeedButtonMonthEdit::SetDateFormat(const TDateClass& value) {
  dateFormat_ = value;
  ShowMonthDay();
}

int TKZRSpeedButtonMonthEdit::MaxLength() const { return edit_->maxLength(); }
void TKZRSpeedButtonMonthEdit::SetMaxLength(int value) { SetLineMaxLength(edit_, value); }

void TKZRSpeedButtonMonthEdit::SetButtonLeft(int value) {
  TKZRSaveFieldPanel::SetButtonLeft(value);
  editButton_->move(value - 21, editButton_->y());
}

void TKZRSpeedButtonMonthEdit::SetEditButtonGlyph(const QPixmap& value) {
  editGlyph_ = value;
  editButton_->SetGlyph(editGlyph_, 1);
}

QString TKZRSpeedButtonMonthEdit::EditorText() const { return edit_->text(); }
void TKZRSpeedButtonMonthEdit::SetEditorText(const QString& text) { edit_->setText(text); }
bool TKZRSpeedButtonMonthEdit::Modified() const {
  return month_ != loadedMonth_ || day_ != loadedDay_ || hasDay_ != loadedHasDay_;
}

void TKZRSpeedButtonMonthEdit::EnablingApplied(bool open) {
  if (editButton_) editButton_->setEnabled(open);
}
