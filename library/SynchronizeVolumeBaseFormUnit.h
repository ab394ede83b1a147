#pragma once
// The "Synchronize Volume" dialog: the folders to look for new files in (the volume's own
// folders to begin with) and whether records of missing files are deleted. OK runs the
// synchronisation of the library module.

#include "core/ToolBaseFormUnit.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TKZRFolderDialog;
class TRegVantor;
class TVantorDataModule;

class TSynchronizeVolumeBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  TSynchronizeVolumeBaseForm(QWidget* AOwner, TVantorDataModule* Module, qint64 VolumeID);
  ~TSynchronizeVolumeBaseForm() override;

  static TSynchronizeVolumeBaseForm* Instance;

  QListWidget* DirListBox;
  QPushButton* ScanButton;
  QPushButton* KZRSpeedButton1;
  QCheckBox* DeleteUnavailableItemsCheckBox;
  QLabel* NoteLabel;
  QPushButton* Button1;
  QPushButton* CancelButton;
  TKZRFolderDialog* KZRFolderDialog;

 public slots:
  void FormShow();
  void AddButtonClick();
  void KZRSpeedButton1Click();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

 private:
  TVantorDataModule* Module;
  qint64 VolumeID;
  bool Done = false;
};
