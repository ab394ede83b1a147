#include "controls/KZREdit.h"

#include <QLineEdit>

TKZREdit::TKZREdit(QWidget* parent) : TKZRFieldPanel(parent) {
  edit_ = new QLineEdit(this);
  edit_->setFrame(false);
  connect(edit_, &QLineEdit::textChanged, this, [this] { EditChange(); });
  SetEditor(edit_, true, false);
}

TKZREdit::~TKZREdit() = default;

int TKZREdit::MaxLength() const { return edit_->maxLength(); }
void TKZREdit::SetMaxLength(int value) { edit_->setMaxLength(value > 0 ? value : 32767); }

QString TKZREdit::EditorText() const { return edit_->text(); }
void TKZREdit::SetEditorText(const QString& text) { edit_->setText(text); }
