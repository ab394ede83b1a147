#pragma once
// The text dialog of the advanced tag editor for unsynchronised lyrics and comments: a
// description (typed or picked from the caller's list), a language picked by name, and
// the text, which can be imported from and exported to a text file.

#include "core/ToolBaseFormUnit.h"

class QAction;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TUSLTToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TUSLTToolBaseForm(QWidget* AOwner = nullptr);
  ~TUSLTToolBaseForm() override;

  // The descriptions offered in the description box.
  void SetDescriptionItems(const QStringList& Items);
  // Selects the language of that name; an unknown or empty name selects none.
  void SelectLanguage(const QString& Name);
  void SetDescription(const QString& Text);
  void SetText(const QString& Text);

  // The chosen language's name, empty when none was chosen.
  QString LanguageText() const;
  QString DescriptionText() const;
  // The text's lines separated by line feeds.
  QString Text() const;

  QComboBox* DescriptionComboBox;
  QComboBox* cmbLanguage;
  QPlainTextEdit* memoUSLT;
  QAction* actImport;
  QAction* actExport;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void actImportExecute();
  void actExportExecute();
};

// The dialog while its caller holds it; cleared when it is freed.
extern TUSLTToolBaseForm* USLTToolBaseForm;
