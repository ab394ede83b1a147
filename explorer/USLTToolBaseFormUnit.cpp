/*
 * Builds the dialog's controls and translates between them and plain strings. A caller fills it
 * through the setters and reads the result through the getters; the widgets themselves hold the
 * state, so there is no second copy to keep in step. Import and export pass the contents of the
 * text box through the text file helpers.
 */
#include "explorer/USLTToolBaseFormUnit.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

#include "explorer/TextLinesFile.h"
#include "explorer/FieldDialogButtons.h"
#include "tags/language_object.h"

TUSLTToolBaseForm* USLTToolBaseForm = nullptr;

TUSLTToolBaseForm::TUSLTToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("USLTToolBaseForm"));
  setWindowTitle(QString());

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  auto* descriptionLabel = new QLabel(QStringLiteral("&Description:"), content);
  DescriptionComboBox = new QComboBox(content);
  DescriptionComboBox->setObjectName(QStringLiteral("DescriptionComboBox"));
  DescriptionComboBox->setEditable(true);
  // Without this, pressing Enter would add the typed description to the list, which is meant to
  // hold just the caller's items.
  DescriptionComboBox->setInsertPolicy(QComboBox::NoInsert);
  descriptionLabel->setBuddy(DescriptionComboBox);
  auto* languageLabel = new QLabel(QStringLiteral("&Language:"), content);
  cmbLanguage = new QComboBox(content);
  cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
  languageLabel->setBuddy(cmbLanguage);
  memoUSLT = new QPlainTextEdit(content);
  memoUSLT->setObjectName(QStringLiteral("memoUSLT"));
  memoUSLT->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoUSLT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoUSLT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid->addWidget(descriptionLabel, 0, 0);
  grid->addWidget(DescriptionComboBox, 0, 1);
  grid->addWidget(languageLabel, 1, 0);
  grid->addWidget(cmbLanguage, 1, 1);
  grid->addWidget(memoUSLT, 2, 0, 1, 2);
  grid->setRowStretch(2, 1);
  AddToolContent(content);

  // Sorted by name; a name that the table holds under two codes is offered once, since
  // both entries pick the same first code.
  QStringList names;
  TLANObject().FillStrings(names);
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  cmbLanguage->addItems(names);
  // Filling an empty combo box selects its first entry. Resetting the index keeps LanguageText
  // empty until a language is really chosen.
  cmbLanguage->setCurrentIndex(-1);

  actImport = AddBottomAction(this, QStringLiteral("actImport"), QStringLiteral("&Import"),
                              QStringLiteral("Import the text from a file"));
  actExport = AddBottomAction(this, QStringLiteral("actExport"), QStringLiteral("&Export"),
                              QStringLiteral("Export the text to a file"));
  const TToolButtons buttons = AddFieldDialogButtons(this);
  OKButton = buttons.OK;
  CancelButton = buttons.Cancel;
  connect(actImport, &QAction::triggered, this, &TUSLTToolBaseForm::actImportExecute);
  connect(actExport, &QAction::triggered, this, &TUSLTToolBaseForm::actExportExecute);

  // The first dialog keeps the global pointer; one created while it is set leaves it alone. The
  // comparison in the destructor matches this, so freeing a second dialog does not clear the entry
  // of the first.
  if (!USLTToolBaseForm) USLTToolBaseForm = this;
}

TUSLTToolBaseForm::~TUSLTToolBaseForm() {
  if (USLTToolBaseForm == this) USLTToolBaseForm = nullptr;
}

void TUSLTToolBaseForm::SetDescriptionItems(const QStringList& Items) {
  // Clearing the box also empties its edit line, and adding items to an empty box puts the first
  // of them there. The typed text is therefore saved first and put back last.
  const QString typed = DescriptionComboBox->currentText();
  DescriptionComboBox->clear();
  DescriptionComboBox->addItems(Items);
  DescriptionComboBox->setEditText(typed);
}

void TUSLTToolBaseForm::SelectLanguage(const QString& Name) {
  // MatchFixedString ignores case, so "english" finds "English". findText gives -1 for a name it
  // does not find, which is also the index for no selection.
  cmbLanguage->setCurrentIndex(Name.isEmpty() ? -1 : cmbLanguage->findText(Name, Qt::MatchFixedString));
}

void TUSLTToolBaseForm::SetDescription(const QString& Text) { DescriptionComboBox->setEditText(Text); }

void TUSLTToolBaseForm::SetText(const QString& Text) { memoUSLT->setPlainText(Text); }

QString TUSLTToolBaseForm::LanguageText() const {
  return cmbLanguage->currentIndex() < 0 ? QString() : cmbLanguage->currentText();
}

QString TUSLTToolBaseForm::DescriptionText() const { return DescriptionComboBox->currentText(); }

QString TUSLTToolBaseForm::Text() const { return memoUSLT->toPlainText(); }

void TUSLTToolBaseForm::actImportExecute() {
  // A cancelled or failed import leaves the text as it was. An empty file still counts as read and
  // replaces the text.
  if (const std::optional<QString> text = ImportTextLines(QStringLiteral("Import"))) memoUSLT->setPlainText(*text);
}

void TUSLTToolBaseForm::actExportExecute() { ExportTextLines(QStringLiteral("Export"), memoUSLT->toPlainText()); }
