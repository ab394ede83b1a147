#pragma once
// "Shortcuts": the small dialog that edits one folder shortcut, a display name and a
// folder. OK is enabled while both are filled in.

#include "core/ToolBaseFormUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TKZRFolderDialog;
class TKZRSpeedButton;

class TAddEditShortcutToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TAddEditShortcutToolBaseForm(QWidget* AOwner = nullptr);
  ~TAddEditShortcutToolBaseForm() override;

  // The one dialog while it exists, else nullptr.
  static TAddEditShortcutToolBaseForm* Instance();

  QLineEdit* DisplayNameEdit;
  QLineEdit* PathEdit;
  TKZRSpeedButton* KZRSpeedButton1;
  TKZRFolderDialog* KZRFolderDialog;
  QPushButton* OKButton;
  QPushButton* Button2;

 public slots:
  void ChangeHandler();
  void SpeedButton1Click();
};
