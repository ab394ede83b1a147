#include "templates/TemplateSelectionForm.h"

#include "templates/FilenameToTagSubUnit.h"

TTemplateSelectionForm::TTemplateSelectionForm(QWidget* AOwner, IMainForm* host) : QDialog(AOwner), Host(host) {}
TTemplateSelectionForm::~TTemplateSelectionForm() = default;
TTemplateSelectionForm* TTemplateSelectionForm::Instance() { return nullptr; }
void TTemplateSelectionForm::CreateEngine(bool) {}
void TTemplateSelectionForm::SetFilename(const QString&) {}
void TTemplateSelectionForm::TemplatesListBoxClick() {}
void TTemplateSelectionForm::UserDefinedEditChange() {}
void TTemplateSelectionForm::OkBtnClick() {}
void TTemplateSelectionForm::AbortBtnClick() {}
void TTemplateSelectionForm::ShowFields() {}

TTemplateSelection SelectTemplate(QWidget*, IMainForm*, const QStringList&, const QString&) { return {}; }
