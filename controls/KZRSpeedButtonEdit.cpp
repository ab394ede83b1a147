#include "controls/KZRSpeedButtonEdit.h"

#include <QLineEdit>

TKZRSpeedButtonEdit::TKZRSpeedButtonEdit(QWidget* parent) : TKZRSaveFieldPanel(parent) {
  edit_ = new QLineEdit(this);
  edit_->setFrame(false);
  connect(edit_, &QLineEdit::textChanged, this, [this] { EditChange(); });
  SetEditor(edit_, false, false);
}

TKZRSpeedButtonEdit::~TKZRSpeedButtonEdit() = default;

int TKZRSpeedButtonEdit::MaxLength() const { return edit_->maxLength(); }
void TKZRSpeedButtonEdit::SetMaxLength(int value) { edit_->setMaxLength(value > 0 ? value : 32767); }

QString TKZRSpeedButtonEdit::EditorText() const { return edit_->text(); }
void TKZRSpeedButtonEdit::SetEditorText(const QString& text) { edit_->setText(text); }
