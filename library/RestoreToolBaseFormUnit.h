#pragma once
// The "Restore" window: restores a "Vantor2 Backup" folder (TRestoreRun). Once files were
// changed the program ends at once, through EndProgram, without the saves it makes when
// it closes (window state, playlists, the library's compaction), which would undo the
// restore. Created with TToolBaseForm::CreateTool and run modally by "Restore...".

#include <functional>

#include "library/BackupRestoreToolForm.h"

class TRestoreToolBaseForm : public TBackupRestoreToolForm {
  Q_OBJECT

 public:
  explicit TRestoreToolBaseForm(QWidget* AOwner = nullptr);
  QLineEdit* RestoreEdit;

  // Ends the process at once; tests replace it.
  std::function<void()> EndProgram;
  // Passed to the run: called right before the first change (tests inject failures).
  std::function<void()> BeforeChange;
  QStringList Failures;

 protected:
  QString ReadFolderSetting(TRegVantor& Settings) override;
  void WriteFolderSetting(TRegVantor& Settings, const QString& Folder) override;
  bool RunTool() override;
};
