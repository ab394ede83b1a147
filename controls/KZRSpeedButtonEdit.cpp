/*
 * Joins a single-line editor to the save-field panel: the base class creates the editor, and this
 * class gives it access to the text and the length limit.
 */
#include "controls/KZRSpeedButtonEdit.h"

#include <QLineEdit>

TKZRSpeedButtonEdit::TKZRSpeedButtonEdit(QWidget* parent) : TKZRSaveFieldPanel(parent) {
  edit_ = AddLineEditor(false);
}

TKZRSpeedButtonEdit::~TKZRSpeedButtonEdit() = default;

int TKZRSpeedButtonEdit::MaxLength() const { return edit_->maxLength(); }
void TKZRSpeedButtonEdit::SetMaxLength(int value) { SetLineMaxLength(edit_, value); }

QString TKZRSpeedButtonEdit::EditorText() const { return edit_->text(); }
void TKZRSpeedButtonEdit::SetEditorText(const QString& text) { edit_->setText(text); }
