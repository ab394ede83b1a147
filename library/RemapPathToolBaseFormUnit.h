#pragma once
// The small dialog that asks for a new folder (mode 0: the records of files whose folder
// changed) or a new file (mode 1: one record pointed at a file that moved). The callers
// write the result into the database and the list.

#include "core/ToolBaseFormUnit.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TKZRFolderDialog;
class TOpenDialog;

class TRemapPathToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  explicit TRemapPathToolBaseForm(QWidget* AOwner = nullptr);
  ~TRemapPathToolBaseForm() override;

  // The one instance that is open, or nullptr.
  static TRemapPathToolBaseForm* Instance;

  int Mode = 0;  // 0 folder, 1 file name; set before SetupMode
  void SetupMode();

  QLabel* Label1;
  QLineEdit* NewPathEdit;
  QToolButton* SpeedButton1;
  QLabel* TipImage;
  QLabel* TipLabel;
  QFrame* SplitterBevel;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  TKZRFolderDialog* KZRFolderDialog;
  TOpenDialog* OpenDialog;

 public slots:
  void NewPathEditChange();
  void SpeedButton1Click();
};
