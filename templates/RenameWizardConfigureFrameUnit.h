#pragma once
// The configure step of the rename wizard: the fields of the new file name (each with
// prefix, suffix and empty text), three options and a live preview for the first file;
// the folder generator; and the template bar that saves and loads the whole configuration
// as a rename-template file. The wizard reads the configuration through State().

#include <QPointer>
#include <QWidget>

#include "templates/RenameTemplateFile.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class TRenameWizardConfigureFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TRenameWizardConfigureFrame(QWidget* Parent = nullptr);

  void SetPreviewFile(const QString& FileName);
  void CalculatePreview();
  // False (with a message shown) when the file cannot be written.
  bool SaveTemplate(const QString& FileName, const QString& Name);
  // Throws TRenameTemplateError; the field list and folder tree are then empty.
  void LoadTemplate(const QString& FileName);

  TRenameTemplate State() const;
  void SetState(const TRenameTemplate& Template);
  // Replaces the field list by one plain row per display name and empties the name.
  void SetFieldNames(const QStringList& Names);

  QString TemplateFolder;  // with a trailing "/"
  QString TemplateFile;
  QPointer<QAction> NextAction;

  QTreeWidget* FieldsListView;
  QCheckBox* ExcludeCheckBox;
  QCheckBox* PaddingCheckBox;
  QCheckBox* DeleteIllegalCharsCheckBox;
  QComboBox* FieldComboBox;
  QLineEdit* PrefixEdit;
  QLineEdit* SuffixEdit;
  QLineEdit* EmptyTextEdit;
  QPushButton* EmptyTextAllKZRSpeedButton;
  QPushButton* AddFieldButton;
  QPushButton* DeleteFieldButton;
  QPushButton* MoveUpButton;
  QPushButton* MoveDownButton;
  QLineEdit* PreviewEdit;
  QCheckBox* UseFolderGenCheckBox;
  QTreeWidget* FolderTreeView;
  QComboBox* FieldsComboBox;
  QPushButton* AddLevelButton;
  QPushButton* DeleteLevelButton;
  QLineEdit* EmptyEdit;
  QLineEdit* DestinationEdit;
  QPushButton* BrowseButton;
  QRadioButton* CopyRadioButton;
  QRadioButton* MoveRadioButton;
  QLineEdit* TemplateNameEdit;
  QPushButton* LoadButton;
  QPushButton* SaveButton;
  QPushButton* SaveAsButton;

 private:
  QWidget* BuildFieldsTab();
  QWidget* BuildFolderTab();
  void AddFieldRow(const TRenameField& Field);
  void SelectedRowChanged();
  void StoreEditors();
  void AddField();
  void MoveField(int Delta);
  void AddLevel();
  void UpdateLevelActions();
  void UpdateNext();
  void SaveClick();
  void SaveAsClick();
  void LoadClick();
  QStringList Levels() const;
  QString PreviewFile_;
  bool Filling_ = false;
};
