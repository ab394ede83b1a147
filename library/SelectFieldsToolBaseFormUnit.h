#pragma once
// The "Select Database Fields" tool dialog: the user picks and orders the fields of the
// custom field tree. The caller fills AvailableListBox and, after OK, reads SelectedListBox.

#include "core/ToolBaseFormUnit.h"

class QListWidget;
class QPushButton;

class TSelectFieldsToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  explicit TSelectFieldsToolBaseForm(QWidget* AOwner = nullptr);
  ~TSelectFieldsToolBaseForm() override;

  static TSelectFieldsToolBaseForm* Instance;

  QStringList SelectedFields() const;

  QListWidget* AvailableListBox;
  QListWidget* SelectedListBox;
  QPushButton* AddButton;
  QPushButton* RemoveButton;
  QPushButton* AddAllButton;
  QPushButton* RemoveAllButton;
  QPushButton* MoveUpButton;
  QPushButton* MoveDownButton;
  QPushButton* OKButton;
  QPushButton* Cancel;

 public slots:
  void AvailableListBoxClick();
  void SelectedListBoxClick();
  void AddButtonClick();
  void RemoveButtonClick();
  void AddAllButtonClick();
  void RemoveAllButtonClick();
  void MoveUpButtonClick();
  void MoveDownButtonClick();

 private:
  void Move(QListWidget* From, QListWidget* To);
  void MoveAll(QListWidget* From, QListWidget* To);
  void UpdateButtons();
  void Exchange(int Offset);
};
