#pragma once
// "Oquin - Preferences": edits the renderer's settings. Runs as a modal dialog (the
// plug-in's configuration) or embedded in another dialog's page (PrepareEmbedded hides
// what belongs to the dialog alone).

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TKZRFolderDialog;
class TKZRSpeedButton;

class TPellamPreferencesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPellamPreferencesForm(QWidget* Owner = nullptr);

  void SaveSettings();
  void PrepareEmbedded();

  void ListLanguages();
  void ListTemplates();
  // True when FileName loads and the node at XPath has ID ExpectedID; Description is its
  // DESCRIPTION (the file's name when it has none).
  bool ReadDocumentDescription(const QString& FileName, const QString& ExpectedID, const char* XPath,
                               QString& Description);

  QStringList LanguageFiles;  // bare names, one per entry of LanguageComboBox
  QStringList TemplateFiles;  // index files, one per entry of TemplateComboBox

  QComboBox* TemplateComboBox;
  QComboBox* LanguageComboBox;
  QComboBox* ISOComboBox;
  QLineEdit* TemplatesRootEdit;
  TKZRSpeedButton* TemplatesRootSpeedButton;
  QLineEdit* LanguageRootEdit;
  TKZRSpeedButton* LanguageRootSpeedButton;
  QLineEdit* TemporaryEdit;
  TKZRSpeedButton* TemporaryRootSpeedButton;
  QCheckBox* EnabledCheckBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QLabel* TemplatesLabel;
  QLabel* OquinImage;
  QLabel* URLLabel;
  QLabel* CreditsLabel;
  QFrame* BottomBevel;
  TKZRFolderDialog* KZRFolderDialog;

 public slots:
  void TemplatesRootSpeedButtonClick();
  void LanguageRootSpeedButtonClick();
  void TemporaryRootSpeedButtonClick();
  void URLLabelClick();

 private:
  bool ChooseFolder(QLineEdit* Edit);
  QString LanguageRoot_;
  QString TemplatesRoot_;
  QString HomePage_;
};
