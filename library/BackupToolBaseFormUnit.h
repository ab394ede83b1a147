#pragma once
// The "Backup" window: copies the settings, both databases and the templates into
// "<Destination Directory>/Vantor2 Backup" (TBackupRun). Created with
// TToolBaseForm::CreateTool and run modally by the "Backup..." action.

#include "library/BackupRestoreToolForm.h"

class TBackupToolBaseForm : public TBackupRestoreToolForm {
  Q_OBJECT

 public:
  explicit TBackupToolBaseForm(QWidget* AOwner = nullptr);
  QLineEdit* DestEdit;

  // The lines of the last run's failures; empty after a complete backup.
  QStringList Failures;

 protected:
  QString ReadFolderSetting(TRegVantor& Settings) override;
  void WriteFolderSetting(TRegVantor& Settings, const QString& Folder) override;
  bool RunTool() override;
};
