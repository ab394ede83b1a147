/*
 * Runs a restore from the window's folder field and tells the user how it ended. RunTool gives a
 * TRestoreRun its callbacks for the log, for closing the databases and for the last moment before
 * changes, then turns its result into at most one message. A cancelled or refused run leaves the
 * window in use; after any other result EndProgram is called, with or without failures, because
 * the databases were closed.
 */
#include "library/RestoreToolBaseFormUnit.h"
#include "core/TextHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <cstdlib>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "library/RestoreRun.h"
#include "platform/database.h"
#include "platform/dialogs.h"

TRestoreToolBaseForm::TRestoreToolBaseForm(QWidget* AOwner)
    : TBackupRestoreToolForm(AOwner, QStringLiteral("RestoreEdit"), QStringLiteral("Restore &Directory:")) {
  setObjectName(QStringLiteral("RestoreToolBaseForm"));
  setWindowTitle(QStringLiteral("Restore"));
  ToolNameLabel->setText(QStringLiteral("Restore Settings, Databases and Templates"));
  SubHeadingLabel->setText(QStringLiteral("Select the directory which you would like to restore from"));
  NoteLabel->setText(QStringLiteral(
      "Select the root-folder in which you have your backup files. After the restore is done, Vantor2 will need to be "
      "restarted, so that all restored settings and files will become active again."));
  // Another name for the base form's folder field, not a second control.
  RestoreEdit = FolderEdit;
  // std::_Exit ends the process without running destructors or atexit handlers, so no closing code
  // can write old state over the restored files.
  EndProgram = [] { std::_Exit(0); };
}

QString TRestoreToolBaseForm::ReadFolderSetting(TRegVantor& Settings) { return Settings.GetRecentRestorePath(); }

void TRestoreToolBaseForm::WriteFolderSetting(TRegVantor& Settings, const QString& Folder) {
  Settings.SetRecentRestorePath(Folder);
}

// Returns true only for a Restored result, and only when EndProgram comes back, as a replacement
// may; the default one never returns.
bool TRestoreToolBaseForm::RunTool() {
  TRestoreRun run;
  run.OnLog = [this](const QString& Line) { AppendStatus(Line); };
  run.OnClearLog = [this] { ClearStatus(); };
  run.BeforeChange = BeforeChange;
  // Either module may be absent, so each is tested before its database is closed.
  run.OnDisconnect = [this] {
    if (StandardModule()) StandardModule()->Database().close();
    if (LibraryModule()) LibraryModule()->Database().close();
  };
  const TRestoreRun::TResult result = run.Run(RestoreEdit->text());
  // Copied out because run is local, while Failures can still be read after this method returns.
  Failures = run.Failures;
  // No message here: the run has either shown its own about the missing index, or the user has
  // just answered No.
  if (result == TRestoreRun::TResult::Cancelled) return false;
  if (result == TRestoreRun::TResult::Refused) {
    platform::dialogs().MessageDlg(
        QStringLiteral("Nothing was restored:\r\r") + ListedForMessage(Failures), platform::MsgType::Error,
        platform::MsgButton::OK);
    return false;
  }
  // What restored files could not keep is part of the run's one message, never a box of its own.
  const QString NotKept =
      run.NotKept.isEmpty() ? QString() : QStringLiteral("\r\r") + run.NotKept.join(QStringLiteral("\r\r"));
  if (Failures.isEmpty())
    platform::dialogs().MessageDlg(
        QStringLiteral("The restore has completed successfully.\r\rVantor2 will now need to restart, so that all\r"
                       "restored settings and files will become active again.") +
            NotKept,
        NotKept.isEmpty() ? platform::MsgType::Information : platform::MsgType::Warning, platform::MsgButton::OK);
  else
    platform::dialogs().MessageDlg(QStringLiteral("The restore did not complete:\r\r") + ListedForMessage(Failures) +
                                       NotKept + QStringLiteral("\r\rVantor2 will now end."),
                                   platform::MsgType::Error, platform::MsgButton::OK);
  if (EndProgram) EndProgram();
  return true;
}
