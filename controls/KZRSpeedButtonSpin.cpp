/*
 * Edits a whole number in a save-field panel and can switch a linked day-month panel along with
 * its own save button. Loading goes through LoadValue, which does nothing but set State while the
 * panel is locked. Modified compares numbers rather than texts, against the value recorded at the
 * last load.
 */
#include "controls/KZRSpeedButtonSpin.h"

#include <QCheckBox>

#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"

TKZRSpeedButtonSpin::TKZRSpeedButtonSpin(QWidget* parent) : TKZRSaveFieldPanel(parent) {
  spin_ = new TKZRFlatSpinEdit(this);
  spin_->SetMinValue(0);
  spin_->SetMaxValue(9999);
  spin_->setMaxLength(4);
  spin_->SetValue(0);
  // Connected after the bounds and the first value are set, so that this set-up does not run
  // EditChange.
  connect(spin_, &QLineEdit::textChanged, this, [this] { EditChange(); });
  SetEditor(spin_, false, false);
  // Everything but the save button stays off until the form switches the panel on.
  SetcEnabled(false);
  setEnabled(true);
}

TKZRSpeedButtonSpin::~TKZRSpeedButtonSpin() = default;

void TKZRSpeedButtonSpin::LoadValueText(const QString& text, bool saveField) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // "1999-05" does not parse as a whole and loads as 0, while " 12 " loads as 12.
  LoadValue(ok ? value : 0, saveField);
}

void TKZRSpeedButtonSpin::LoadValue(int value, bool saveField) {
  if (Locked()) {
    SetState(true);
    return;
  }
  spin_->SetValue(value);
  // Read back from the editor because the bounds may have altered the value; recording the
  // requested number would then make the field look modified.
  loadedValue_ = spin_->Value();
  LoadSaveField(saveField);
}

bool TKZRSpeedButtonSpin::IsEmpty() const { return spin_->text().isEmpty(); }

int TKZRSpeedButtonSpin::Value() const { return spin_->Value(); }
void TKZRSpeedButtonSpin::SetValue(int value) { spin_->SetValue(value); }
int TKZRSpeedButtonSpin::MinValue() const { return spin_->MinValue(); }
void TKZRSpeedButtonSpin::SetMinValue(int value) { spin_->SetMinValue(qMax(0, value)); }
int TKZRSpeedButtonSpin::MaxValue() const { return spin_->MaxValue(); }
void TKZRSpeedButtonSpin::SetMaxValue(int value) { spin_->SetMaxValue(value); }
int TKZRSpeedButtonSpin::MaxLength() const { return spin_->maxLength(); }
void TKZRSpeedButtonSpin::SetMaxLength(int value) { SetLineMaxLength(spin_, value); }
// Asks for the hidden flag rather than isVisible, which would be false while the window itself is
// not shown.
bool TKZRSpeedButtonSpin::ShowCheckBox() const { return !CheckBox()->isHidden(); }
void TKZRSpeedButtonSpin::SetShowCheckBox(bool value) { CheckBox()->setVisible(value); }

QString TKZRSpeedButtonSpin::EditorText() const { return spin_->text(); }
void TKZRSpeedButtonSpin::SetEditorText(const QString& text) { spin_->setText(text); }
bool TKZRSpeedButtonSpin::Modified() const { return spin_->Value() != loadedValue_; }

void TKZRSpeedButtonSpin::ButtonClick() {
  // The linked panel follows SaveField as it stands before the base handler runs. The QPointer
  // turns null once that panel is deleted, which skips this step.
  if (PushButton() && monthField_) monthField_->SetcEnabled(SaveField());
  TKZRSaveFieldPanel::ButtonClick();
}
