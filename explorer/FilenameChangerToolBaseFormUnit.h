#pragma once
// "Filename Changer": renames the listed files by one text operation on each name. After an
// OK run the three result lists tell the caller which rows were renamed to what.

#include <functional>

#include "core/ToolBaseFormUnit.h"
#include "explorer/FilenameChanger.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TKZRFlatSpinEdit;

class TFilenameChangerToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TFilenameChangerToolBaseForm(QWidget* AOwner = nullptr);
  ~TFilenameChangerToolBaseForm() override;
  static TFilenameChangerToolBaseForm* Instance();

  // Appends one file (a full path) to the list.
  void AddFile(const QString& FileName);
  // The operation the controls describe.
  TFilenameChange CurrentChange() const;

  // Chooses files to add, starting in Folder; an open dialog unless replaced (tests).
  std::function<QStringList(const QString& Folder)> ChooseFiles;
  // Filled by an OK run: entry i belongs to list item i.
  TFilenameChangeResult Result;

  QRadioButton* DeleteRadioButton;
  TKZRFlatSpinEdit* CharSpinEdit;
  QComboBox* OPComboBox;
  QRadioButton* ChangeRadioButton;
  QLineEdit* OrgEdit;
  QLineEdit* NewEdit;
  QRadioButton* AddRadioButton;
  QLineEdit* AddEdit;
  QComboBox* AddComboBox;
  QTreeWidget* FilesListView;
  QPushButton* AddButton;
  QPushButton* DeleteButton;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void OKCheck();
  void AddButtonClick();
  void DeleteButtonClick();
  void done(int Result) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
