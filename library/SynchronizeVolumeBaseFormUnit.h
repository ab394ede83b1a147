#pragma once
// The "Synchronize Volume" dialog: the folders to look for new files in (the volume's own
// folders to begin with) and whether records of missing files are deleted. OK runs the
// synchronisation of the library module under the shared progress window, with the wait
// cursor, events handled while it runs and an error of the run shown, the dialog staying open.

#include "core/ToolBaseFormUnit.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TGeneralDataModule;
class TKZRFolderDialog;
class TRegVantor;
class TVantorDataModule;

class TSynchronizeVolumeBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  // General owns the progress window; without it the run shows no progress.
  TSynchronizeVolumeBaseForm(QWidget* AOwner, TVantorDataModule* Module, qint64 VolumeID,
                             TGeneralDataModule* General = nullptr);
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
  void RunSynchronisation(const QStringList& Folders);

  TVantorDataModule* Module;
  TGeneralDataModule* General;
  qint64 VolumeID;
  bool Done = false;
};
