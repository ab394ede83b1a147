/*
 * Puts a combo box into the field panel and keeps its list, text and length limit in step. A
 * change of the text runs EditChange, which sets the state and emits OnComboChange. Loads are
 * refused while the panel is locked. The two styles part in SetEditorText: one takes free text,
 * the other must find it in the list.
 */
#include "controls/KZRCombo.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

TKZRCombo::TKZRCombo(QWidget* parent) : TKZRFieldPanel(parent) {
  SetCEnabledSwitchesPanel(false);
  combo_ = new QComboBox(this);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  connect(combo_, &QComboBox::currentTextChanged, this, [this] { EditChange(); });
  SetStyle(csDropDown);
  SetEditor(combo_, true, true);
}

TKZRCombo::~TKZRCombo() = default;

QStringList TKZRCombo::Items() const {
  QStringList items;
  for (int i = 0; i < combo_->count(); ++i) items.append(combo_->itemText(i));
  return items;
}

void TKZRCombo::SetItems(const QStringList& value) {
  // Replacing the list keeps what is shown: only the user or a load changes the field.
  const QString text = combo_->currentText();
  {
    const QSignalBlocker blocker(combo_);
    combo_->clear();
    combo_->addItems(value);
    Sort();
  }
  SetEditorText(text);
}

int TKZRCombo::ItemIndex() const { return combo_->currentIndex(); }
void TKZRCombo::SetItemIndex(int value) { combo_->setCurrentIndex(value); }

TKZRCombo::TComboStyle TKZRCombo::Style() const { return combo_->isEditable() ? csDropDown : csDropDownList; }

// Making the box editable gives it a new line edit and completer, so the frame, length limit and
// completion are set again here.
void TKZRCombo::SetStyle(TComboStyle value) {
  combo_->setEditable(value == csDropDown);
  if (!combo_->isEditable()) return;
  combo_->lineEdit()->setFrame(false);
  if (maxLength_ > 0) combo_->lineEdit()->setMaxLength(maxLength_);
  combo_->completer()->setCompletionMode(QCompleter::InlineCompletion);
  combo_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
}

void TKZRCombo::SetSorted(bool value) {
  sorted_ = value;
  Sort();
}

void TKZRCombo::Sort() {
  // Sorts once; entries added later through Combo() stay where they are put.
  if (sorted_) combo_->model()->sort(0);
}

int TKZRCombo::MaxLength() const { return maxLength_; }

void TKZRCombo::SetMaxLength(int value) {
  maxLength_ = qMax(0, value);
  if (combo_->isEditable()) combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TKZRCombo::LoadItemIndex(int index) {
  if (Locked()) {
    SetState(true);
    return;
  }
  combo_->setCurrentIndex(index);
  ShowStart();
  loadedText_ = EditorText();
  // Cleared last, because setCurrentIndex runs EditChange on a new text and that sets the state
  // too.
  SetState(false);
}

QString TKZRCombo::EditorText() const { return combo_->currentText(); }

void TKZRCombo::SetEditorText(const QString& text) {
  if (combo_->isEditable()) {
    combo_->setEditText(text);
  } else {
    // A text that is not in the list gives -1, which shows no choice.
    combo_->setCurrentIndex(combo_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  }
}
