/*
 * Edits a current and a total number and tracks whether they differ from the loaded pair, using
 * the same rule as TKZRTrack. Typing reaches Edit1Change or Edit2Change through textChanged, while
 * loads and changes made by code raise loading_ to silence that path. A load then clears state_,
 * whereas a change made by code runs the handler itself.
 */
#include "controls/KZRTrackEx.h"

#include <QLabel>

#include "controls/KZRFieldPanel.h"
#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRTrack.h"

namespace {

QLabel* addLabel(QWidget* parent, const char* name, const QString& caption, int left) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->move(left, 3);
  return label;
}

TKZRFlatSpinEdit* addEdit(QWidget* parent, const char* name, int left) {
  // Minimum and maximum both 0: no bounds.
  auto* edit = new TKZRFlatSpinEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(left, 0, 65, 21);
  return edit;
}

}  // namespace

TKZRTrackEx::TKZRTrackEx(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  resize(257, 21);
  label1_ = addLabel(this, "Label1", tr("&Track: "), 0);
  edit1_ = addEdit(this, "Edit1", 64);
  label2_ = addLabel(this, "Label2", tr("of: "), 139);
  edit2_ = addEdit(this, "Edit2", 192);
  // The "&" in the caption makes a keyboard shortcut, which needs the buddy to know which edit
  // gets the focus.
  label1_->setBuddy(edit1_);
  // The numbers get the height their text needs.
  resize(width(), qMax(height(), edit1_->minimumHeight()));
  connect(edit1_, &QLineEdit::textChanged, this, [this] {
    if (!loading_) Edit1Change();
  });
  connect(edit2_, &QLineEdit::textChanged, this, [this] {
    if (!loading_) Edit2Change();
  });
}

TKZRTrackEx::~TKZRTrackEx() = default;

// Each load clears state_, even if the other number still holds an edit. The total is not raised,
// so 7 of 3 is shown as loaded.
void TKZRTrackEx::Load(TKZRFlatSpinEdit* edit, int value) {
  loading_ = true;
  edit->SetValue(value);
  loading_ = false;
  state_ = false;
}

void TKZRTrackEx::LoadCurrent(int value) {
  loadedCurrent_ = value;
  Load(edit1_, value);
}

void TKZRTrackEx::LoadTotal(int value) {
  loadedTotal_ = value;
  Load(edit2_, value);
}

// With textChanged muted, the handler is called by hand and runs exactly once, even when the text
// stays the same.
void TKZRTrackEx::ChangeCurrent(int value) {
  loading_ = true;
  edit1_->SetValue(value);
  loading_ = false;
  Edit1Change();
}

void TKZRTrackEx::ChangeTotal(int value) {
  loading_ = true;
  edit2_->SetValue(value);
  loading_ = false;
  Edit2Change();
}

// Loaded as 2 of 4, a current number of 6 sets state_ and pulls the total to 6. Going back to 2
// leaves the total at 6, so state_ stays set.
void TKZRTrackEx::Edit1Change() {
  state_ = TKZRTrack::NumberState(state_, Current(), loadedCurrent_, Total(), loadedTotal_);
  if (Total() < Current()) ChangeTotal(Current());
}

// The current number is never adjusted from here, so the two handlers cannot call each other in a
// loop.
void TKZRTrackEx::Edit2Change() {
  state_ = TKZRTrack::NumberState(state_, Total(), loadedTotal_, Current(), loadedCurrent_);
}

int TKZRTrackEx::Current() const { return edit1_->Value(); }
int TKZRTrackEx::Total() const { return edit2_->Value(); }

void TKZRTrackEx::SetcEnabled(bool value) {
  cEnabled_ = value;
  for (TKZRFlatSpinEdit* edit : {edit1_, edit2_}) TKZRFieldPanel::SetEditorOpen(edit, value);
}

int TKZRTrackEx::Edit1Left() const { return edit1_->x(); }
void TKZRTrackEx::SetEdit1Left(int value) { edit1_->move(value, edit1_->y()); }
int TKZRTrackEx::Edit2Left() const { return edit2_->x(); }
void TKZRTrackEx::SetEdit2Left(int value) { edit2_->move(value, edit2_->y()); }
int TKZRTrackEx::Edit1Width() const { return edit1_->width(); }
void TKZRTrackEx::SetEdit1Width(int value) { edit1_->resize(value, edit1_->height()); }
int TKZRTrackEx::Edit2Width() const { return edit2_->width(); }
void TKZRTrackEx::SetEdit2Width(int value) { edit2_->resize(value, edit2_->height()); }
// The text includes the "&" of the shortcut, and a new caption needs its own to keep one.
QString TKZRTrackEx::Caption1() const { return label1_->text(); }
void TKZRTrackEx::SetCaption1(const QString& value) { label1_->setText(value); }
QString TKZRTrackEx::Caption2() const { return label2_->text(); }
void TKZRTrackEx::SetCaption2(const QString& value) { label2_->setText(value); }
