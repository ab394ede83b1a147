#pragma once
// "Switch Tags": asks which two fields of the selected files are to be exchanged; the main
// window does the exchange. OK is on only while the two fields differ.

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QLabel;
class QPushButton;

class TSwitchTagsToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TSwitchTagsToolBaseForm(QWidget* AOwner = nullptr);
  ~TSwitchTagsToolBaseForm() override;

  static TSwitchTagsToolBaseForm* Instance;

  QLabel* Label1;
  QLabel* Label2;
  QComboBox* Field1ComboBox;
  QComboBox* Field2ComboBox;
  QPushButton* btnOK;
  QPushButton* Button1;

 public slots:
  void ChangeHandler();
};
