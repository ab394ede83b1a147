/*
 * Sets up the backup window's texts and connects the shared form to a backup run. RunTool starts a
 * fresh run on the chosen folder, sends its log lines to the status memo and ends with at most one
 * message box. The folder is read from and written to the recent backup path setting.
 */
#include "library/BackupToolBaseFormUnit.h"
#include "core/TextHelpers.h"

#include <QLabel>
#include <QLineEdit>

#include "core/RegVantor.h"
#include "library/BackupRun.h"
#include "platform/dialogs.h"

TBackupToolBaseForm::TBackupToolBaseForm(QWidget* AOwner)
    : TBackupRestoreToolForm(AOwner, QStringLiteral("DestEdit"), QStringLiteral("Destination &Directory:")) {
  setObjectName(QStringLiteral("BackupToolBaseForm"));
  setWindowTitle(QStringLiteral("Backup"));
  ToolNameLabel->setText(QStringLiteral("Backup your Settings, Databases and Templates"));
  SubHeadingLabel->setText(QStringLiteral("Select which directory that the backup files should be placed in"));
  NoteLabel->setText(QStringLiteral(
      "The backuped files will be stored in a sub-folder (auto-created) under the Destination Directory that you "
      "selects above."));
  // A second name for the shared edit, not another widget.
  DestEdit = FolderEdit;
}

QString TBackupToolBaseForm::ReadFolderSetting(TRegVantor& Settings) { return Settings.GetRecentBackupPath(); }

void TBackupToolBaseForm::WriteFolderSetting(TRegVantor& Settings, const QString& Folder) {
  Settings.SetRecentBackupPath(Folder);
}

bool TBackupToolBaseForm::RunTool() {
  TBackupRun run;
  // The callbacks hold this form's pointer, which is fine because the run is a local object that
  // ends before the form does.
  run.OnLog = [this](const QString& Line) { AppendStatus(Line); };
  run.OnClearLog = [this] { ClearStatus(); };
  const bool ok = run.Run(DestEdit->text());
  // Copied out before the message is built, since the run and its list are gone when this method
  // returns.
  Failures = run.Failures;
  // What the backup's files could not keep is part of the run's one message, never a box of its own.
  const QString NotKept = run.NotKept.join(QStringLiteral("\r\r"));
  // A failed run shows an error listing the failures and then any notes, a complete run with notes
  // shows a warning, and a complete run without notes shows no box.
  if (!ok)
    platform::dialogs().MessageDlg(QStringLiteral("The backup is incomplete:\r\r") + ListedForMessage(Failures) +
                                       (NotKept.isEmpty() ? QString() : QStringLiteral("\r\r") + NotKept),
                                   platform::MsgType::Error, platform::MsgButton::OK);
  else if (!NotKept.isEmpty())
    platform::dialogs().MessageDlg(QStringLiteral("The backup is complete.\r\r") + NotKept, platform::MsgType::Warning,
                                   platform::MsgButton::OK);
  // False keeps the window open with its log, so the user can read it and try again.
  return ok;
}
