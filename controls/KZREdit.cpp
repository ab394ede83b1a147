/*
 * Joins a line edit to the field panel: the panel watches its changes and focus, and reaches its
 * text through EditorText and SetEditorText.
 */
#include "controls/KZREdit.h"

#include <QLineEdit>

TKZREdit::TKZREdit(QWidget* parent) : TKZRFieldPanel(parent) {
  edit_ = AddLineEditor(true);
}

TKZREdit::~TKZREdit() = default;

int TKZREdit::MaxLength() const { return edit_->maxLength(); }
void TKZREdit::SetMaxLength(int value) { SetLineMaxLength(edit_, value); }

QString TKZREdit::EditorText() const { return edit_->text(); }
void TKZREdit::SetEditorText(const QString& text) { edit_->setText(text); }
