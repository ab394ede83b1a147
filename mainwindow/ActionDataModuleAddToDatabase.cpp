// The action data module's commands that open the add-to-database assistant.

#include <QDialog>

#include "library/AddToDatabaseWizardForm.h"
#include "mainwindow/ActionDataModuleUnit.h"

// An error escaping the assistant has already been shown and comes back as Rejected, so the
// refresh is skipped then, as after a cancel. MainForm is not tested here: the callers have done
// it.
void TActionDataModule::RunAddToDatabase(QDialog& Assistant) {
  if (RunToolShowingErrors(Assistant) == QDialog::Accepted) MainForm->RefreshDatabaseView();
}

void TActionDataModule::actAddToDatabaseAssistantExecute() {
  if (!MainForm) return;
  MainForm->ClearOutlookSelection();
  TAddToDataBaseBaseForm Assistant(OwnerWidget(), MainForm->GetGeneralDataModule(), MainForm->GetVantorDataModule());
  Assistant.SetLibraryID(MainForm->GetSelectedLibraryID());
  Assistant.SetVolumeID(MainForm->GetSelectedVolumeID());
  RunAddToDatabase(Assistant);
}

void TActionDataModule::actAddToDatabaseAssistWithFilesExecute() {
  if (!MainForm) return;
  MainForm->ClearOutlookSelection();
  // Checked before the files are collected; a selection that passes can still yield an empty list,
  // which ends the command before an assistant is created.
  if (!MainForm->CheckSelection(true, true, true)) return;
  QStringList Files;
  MainForm->GetSelectedFiles(Files);
  if (Files.isEmpty()) return;
  auto Assistant = TAddToDataBaseBaseForm::CreateWithFiles(OwnerWidget(), Files, MainForm->GetGeneralDataModule(),
                                                           MainForm->GetVantorDataModule());
  RunAddToDatabase(*Assistant);
}

// Serves both directory commands, which differ only in Recursive. The files are gathered first, so
// a view without a current folder, or a folder with nothing to add, opens no window.
void TActionDataModule::AddFolderToDatabase(bool Recursive) {
  if (!MainForm) return;
  MainForm->ClearOutlookSelection();
  const QString Folder = MainForm->GetCurrentFolder();
  if (Folder.isEmpty()) return;
  TGeneralDataModule* General = MainForm->GetGeneralDataModule();
  const QStringList Files = TAddToDataBaseBaseForm::GatherAudioFiles(General, Folder, Recursive);
  if (Files.isEmpty()) return;
  auto Assistant =
      TAddToDataBaseBaseForm::CreateWithFiles(OwnerWidget(), Files, General, MainForm->GetVantorDataModule());
  RunAddToDatabase(*Assistant);
}

void TActionDataModule::actAddDirectoryToDatabaseExecute() { AddFolderToDatabase(false); }

void TActionDataModule::actAddDirectoryRecursivelyToDatabaseExecute() { AddFolderToDatabase(true); }
