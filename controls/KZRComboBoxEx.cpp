/*
 * Compares the shown text with the loaded one when it changes by typing or choice, and tells
 * listeners. Loads and list changes raise loading_ so that the text signals they cause do not
 * reach ComboChange.
 */
#include "controls/KZRComboBoxEx.h"

#include <QLineEdit>

#include "controls/KZRFieldPanel.h"

TKZRComboBoxEx::TKZRComboBoxEx(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->setFrame(false);
  connect(this, &QComboBox::currentTextChanged, this, [this] {
    if (!loading_) ComboChange();
  });
}

TKZRComboBoxEx::~TKZRComboBoxEx() = default;

void TKZRComboBoxEx::SetShown(const QString& text) {
  loading_ = true;
  setEditText(text);
  lineEdit()->setCursorPosition(0);
  loading_ = false;
}

void TKZRComboBoxEx::LoadItemIndex(int index) {
  loading_ = true;
  setCurrentIndex(index);
  loading_ = false;
  loadedText_ = currentText();
  state_ = false;
}

void TKZRComboBoxEx::LoadText(const QString& text) {
  SetShown(text);
  loadedText_ = currentText();
  state_ = false;
}

void TKZRComboBoxEx::ChangeText(const QString& text) {
  SetShown(text);
  ComboChange();
}

void TKZRComboBoxEx::SetItems(const QStringList& items) {
  const QString shown = currentText();
  loading_ = true;
  clear();
  addItems(items);
  // Filling an empty list selects its first row; -1 undoes that before the old text is put back.
  setCurrentIndex(-1);
  loading_ = false;
  SetShown(shown);
}

void TKZRComboBoxEx::ComboChange() {
  state_ = currentText() != loadedText_;
  emit OnComboChange();
}

void TKZRComboBoxEx::ComboExit() {
  // Listeners of the exit signal may still change the text; ComboChange then compares the final
  // one.
  emit OnComboExit();
  ComboChange();
}

void TKZRComboBoxEx::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  ComboExit();
}

void TKZRComboBoxEx::SetcEnabled(bool value) {
  cEnabled_ = value;
  TKZRFieldPanel::SetEditorOpen(this, value);
}
