/*
 * Keeps a current and a total number, their locks and the save toggle in step, and tracks in
 * state_ whether they differ from what was loaded. An edit arrives through textChanged in
 * Spin1Change or Spin2Change, which update state_; the first also raises the total. Loading sets
 * the same spin edits with loading_ raised, so that those handlers stay out of it. The toggle
 * opens and closes the locks and numbers through ApplyEnabling.
 */
#include "controls/KZRTrack.h"

#include <QCheckBox>

#include "controls/KZRFieldPanel.h"
#include "controls/KZRFlatSpinEdit.h"

namespace {

// A lock starts disabled and becomes usable when ApplyEnabling opens the panel.
QCheckBox* addLock(QWidget* parent, const char* name) {
  auto* check = new QCheckBox(parent);
  check->setObjectName(name);
  check->setGeometry(0, 4, 18, check->sizeHint().height());
  check->setFocusPolicy(Qt::NoFocus);
  check->setEnabled(false);
  return check;
}

TKZRFlatSpinEdit* addSpin(QWidget* parent, const char* name) {
  auto* spin = new TKZRFlatSpinEdit(parent);
  spin->setObjectName(name);
  spin->setGeometry(0, 0, 18, 21);
  // 999 gives room for three characters; FitNumber extends this when a longer number has to be
  // shown.
  spin->setMaxLength(QString::number(TKZRTrack::kMaxNumber).size());
  spin->SetMinValue(0);
  spin->SetMaxValue(TKZRTrack::kMaxNumber);
  TKZRFieldPanel::SetEditorColor(spin, TKZRFieldPanel::clWindow());
  return spin;
}

}  // namespace

TKZRTrack::TKZRTrack(QWidget* parent) : QFrame(parent), lockedColor_(TKZRFieldPanel::clInfoBk()) {
  setFrameShape(QFrame::NoFrame);
  resize(185, 21);
  check1_ = addLock(this, "Check1");
  spin1_ = addSpin(this, "Spin1");
  check2_ = addLock(this, "Check2");
  spin2_ = addSpin(this, "Spin2");
  button_ = new TKZRSpeedButton(this);
  button_->setObjectName("SaveButton");
  button_->SetGroupIndex(1);
  button_->SetAllowAllUp(true);
  button_->setGeometry(width() - 18, 0, 20, 20);
  // The numbers get the height their text needs.
  resize(width(), qMax(height(), spin1_->minimumHeight()));

  // The lambdas call the virtual handlers, so an override in a derived class is reached.
  // Connecting comes last, which keeps the set-up above from running them.
  connect(check1_, &QCheckBox::toggled, this, [this] { Check1Click(); });
  connect(check2_, &QCheckBox::toggled, this, [this] { Check2Click(); });
  connect(button_, &TKZRSpeedButton::OnClick, this, [this] { ButtonClick(); });
  connect(spin1_, &QLineEdit::textChanged, this, [this] {
    if (!loading_) Spin1Change();
  });
  connect(spin2_, &QLineEdit::textChanged, this, [this] {
    if (!loading_) Spin2Change();
  });
}

TKZRTrack::~TKZRTrack() = default;

// For 1200 in a field bounded by 999, the maximum becomes 1200 and the length grows from 3 to 4.
// Bounds only ever widen here; a later small number does not narrow them again.
void TKZRTrack::FitNumber(TKZRFlatSpinEdit* spin, int value) {
  if (value > spin->MaxValue()) {
    spin->SetMaxValue(value);
    spin->setMaxLength(qMax(spin->maxLength(), int(QString::number(value).size())));
  }
  if (value < spin->MinValue()) spin->SetMinValue(value);
}

void TKZRTrack::LoadNumber(TKZRFlatSpinEdit* spin, int value) {
  // A number from a file is never changed on its way to the screen: the next save would
  // write the changed number back.
  FitNumber(spin, value);
  // While this is set, the text change neither touches state_, raises the total nor emits
  // SpinOnChange. A loaded 7 of 3 therefore stays 7 of 3 at this point.
  loading_ = true;
  spin->SetValue(value);
  loading_ = false;
}

// A locked number ignores the load completely and keeps its old reference value too. Otherwise the
// load also marks the save field as loaded on, so a different SetLoadedSaveField value must be set
// afterwards. state_ itself is not reset.
void TKZRTrack::LoadCurrentTrack(int value) {
  if (Locked1()) return;
  LoadNumber(spin1_, value);
  loadedCurrent_ = spin1_->Value();
  loadedSaveField_ = true;
}

void TKZRTrack::LoadTotalTrack(int value) {
  if (Locked2()) return;
  LoadNumber(spin2_, value);
  loadedTotal_ = spin2_->Value();
  loadedSaveField_ = true;
}

bool TKZRTrack::SaveField() const { return button_->Down(); }

// The total is raised whichever way the toggle is set: a loaded 7 of 3 becomes 7 of 7 unless the
// total is locked.
void TKZRTrack::SetSaveField(bool value) {
  RaiseTotal();
  button_->SetDown(value);
  ButtonClick();
}

// The total is never lowered. Its bounds are widened first, since the current number may have been
// loaded beyond them. The new text then runs Spin2Change, which brings state_ up to date.
void TKZRTrack::RaiseTotal() {
  if (spin2_->Value() >= spin1_->Value() || Locked2()) return;
  FitNumber(spin2_, spin1_->Value());
  spin2_->SetValue(spin1_->Value());
}

int TKZRTrack::CurrentTrack() const { return spin1_->Value(); }
// Unlike a load, this counts as an edit: a changed text updates state_ and may raise the total.
// The bounds are not widened first.
void TKZRTrack::SetCurrentTrack(int value) { spin1_->SetValue(value); }
int TKZRTrack::TotalTrack() const { return spin2_->Value(); }
void TKZRTrack::SetTotalTrack(int value) { spin2_->SetValue(value); }
bool TKZRTrack::Locked1() const { return check1_->isChecked(); }
void TKZRTrack::SetLocked1(bool value) { check1_->setChecked(value); }
bool TKZRTrack::Locked2() const { return check2_->isChecked(); }
void TKZRTrack::SetLocked2(bool value) { check2_->setChecked(value); }

// An unlocked number takes the new colour when it is next locked.
void TKZRTrack::SetLockedColor(const QColor& value) {
  lockedColor_ = value;
  if (Locked1()) TKZRFieldPanel::SetEditorColor(spin1_, value);
  if (Locked2()) TKZRFieldPanel::SetEditorColor(spin2_, value);
}

// The lock colour is set last so that it has the final say over the editor's colour.
void TKZRTrack::FollowLock(TKZRFlatSpinEdit* spin, bool locked) {
  TKZRFieldPanel::SetEditorOpen(spin, !locked);
  if (locked) TKZRFieldPanel::SetEditorColor(spin, lockedColor_);
}

// Closing leaves the check marks alone, so reopening brings back each number's own lock.
void TKZRTrack::ApplyEnabling(bool open) {
  check1_->setEnabled(open);
  check2_->setEnabled(open);
  if (open) {
    FollowLock(spin1_, Locked1());
    FollowLock(spin2_, Locked2());
    return;
  }
  for (TKZRFlatSpinEdit* spin : {spin1_, spin2_}) TKZRFieldPanel::SetEditorOpen(spin, false);
}

// An enabled panel still stays closed while the save toggle is up. The toggle and state_ are not
// changed.
void TKZRTrack::SetcEnabled(bool value) {
  cEnabled_ = value;
  button_->setEnabled(value);
  ApplyEnabling(value && button_->Down());
}

void TKZRTrack::Check1Click() { FollowLock(spin1_, Locked1()); }
void TKZRTrack::Check2Click() { FollowLock(spin2_, Locked2()); }

void TKZRTrack::ButtonClick() {
  ApplyEnabling(button_->Down());
  state_ = button_->Down() != loadedSaveField_;
}

// Loaded as 3 of 10, a current number of 4 gives true, and 3 again gives false. If the total is 12
// by then, going back to 3 keeps the flag as it was, because the total still differs.
bool TKZRTrack::NumberState(bool state, int value, int loaded, int other, int loadedOther) {
  if (value != loaded) return true;
  return other == loadedOther ? false : state;
}

// SpinOnChange comes last so that listeners read the raised total. Loaded as 3 of 3, typing 5
// gives 5 of 5; typing 3 again leaves the total at 5 and state_ set.
void TKZRTrack::Spin1Change() {
  state_ = NumberState(state_, spin1_->Value(), loadedCurrent_, spin2_->Value(), loadedTotal_);
  RaiseTotal();
  emit SpinOnChange();
}

// A total below the current number is accepted here; it is raised at the next change of the
// current number or by SetSaveField. SpinOnChange is not emitted for the total.
void TKZRTrack::Spin2Change() {
  state_ = NumberState(state_, spin2_->Value(), loadedTotal_, spin1_->Value(), loadedCurrent_);
}

int TKZRTrack::Spin1Left() const { return spin1_->x(); }
void TKZRTrack::SetSpin1Left(int value) { spin1_->move(value, spin1_->y()); }
int TKZRTrack::Spin1Width() const { return spin1_->width(); }
void TKZRTrack::SetSpin1Width(int value) { spin1_->resize(value, spin1_->height()); }
int TKZRTrack::Spin2Left() const { return spin2_->x(); }
void TKZRTrack::SetSpin2Left(int value) { spin2_->move(value, spin2_->y()); }
int TKZRTrack::Spin2Width() const { return spin2_->width(); }
void TKZRTrack::SetSpin2Width(int value) { spin2_->resize(value, spin2_->height()); }
int TKZRTrack::Check1Left() const { return check1_->x(); }
void TKZRTrack::SetCheck1Left(int value) { check1_->move(value, check1_->y()); }
QString TKZRTrack::Check1Text() const { return check1_->text(); }
void TKZRTrack::SetCheck1Text(const QString& value) { check1_->setText(value); }
int TKZRTrack::Check1Width() const { return check1_->width(); }
void TKZRTrack::SetCheck1Width(int value) { check1_->resize(value, check1_->height()); }
int TKZRTrack::Check2Left() const { return check2_->x(); }
void TKZRTrack::SetCheck2Left(int value) { check2_->move(value, check2_->y()); }
QString TKZRTrack::Check2Text() const { return check2_->text(); }
void TKZRTrack::SetCheck2Text(const QString& value) { check2_->setText(value); }
int TKZRTrack::Check2Width() const { return check2_->width(); }
void TKZRTrack::SetCheck2Width(int value) { check2_->resize(value, check2_->height()); }

// Reading one check box is enough, as SetCheckColor gives both the same colour.
QColor TKZRTrack::CheckColor() const { return check1_->palette().color(QPalette::WindowText); }

void TKZRTrack::SetCheckColor(const QColor& value) {
  for (QCheckBox* check : {check1_, check2_}) TKZRFieldPanel::SetTextColor(check, value);
}

int TKZRTrack::ButtonLeft() const { return button_->x(); }
void TKZRTrack::SetButtonLeft(int value) { button_->move(value, button_->y()); }

void TKZRTrack::SetPicture(const QPixmap& value) {
  picture_ = value;
  button_->SetGlyph(picture_, numGlyphs_);
}

// Picture and count are passed on together by both setters, so they may be called in either order.
// A count below 1 becomes 1.
void TKZRTrack::SetNumGlyphs(int value) {
  numGlyphs_ = qMax(1, value);
  button_->SetGlyph(picture_, numGlyphs_);
}
