// The launchers of the stored tag file tools (export and import) and the file-name changer.
#include "core/CacheHandler.h"
#include "core/KZRContainer.h"
#include "core/SelectionReport.h"
#include "core/PathChanges.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/ExportTagsToolBaseFormUnit.h"
#include "explorer/FilenameChangerToolBaseFormUnit.h"
#include "explorer/ImportTagsToolBaseFormUnit.h"
#include "mainwindow/MainFormCommands.h"

QStringList TMainFormCommands::SelectionForTool() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || !MainForm_->CheckSelection(true, true, true)) return {};
  return GatherSelectedFiles(*Container);
}

void TMainFormCommands::actExtractTagsExecute() {
  const QStringList Files = SelectionForTool();
  if (Files.isEmpty()) return;
  auto Tool = TToolBaseForm::CreateTool<TExportTagsToolBaseForm>(OwnerWindow(), MainForm_->GetStandardDataModule(),
                                                                 MainForm_->GetVantorDataModule());
  Tool->WriteID3v24 = MainForm_->GetWriteID3v24();
  Tool->GeneralDataModule = MainForm_->GetGeneralDataModule();
  for (const QString& File : Files) Tool->AddFile(File);
  RunTool(*Tool);
}

void TMainFormCommands::actImportTagsExecute() {
  const QStringList Files = SelectionForTool();
  if (Files.isEmpty()) return;
  auto Tool = TToolBaseForm::CreateTool<TImportTagsToolBaseForm>(OwnerWindow(), MainForm_->GetStandardDataModule(),
                                                                 MainForm_->GetVantorDataModule());
  Tool->GeneralDataModule = MainForm_->GetGeneralDataModule();
  // The stored tag files stay where they are: the handler deletes no committed file.
  Tool->MakeCacheHandler = [this] { return std::make_unique<TCacheHandler>(MainForm_, false); };
  for (const QString& File : Files) Tool->AddFile(File);
  Tool->FillFileList();
  if (RunTool(*Tool) != QDialog::Accepted) return;
  if (MainForm_->GetActiveViewKind() == ViewKind::DatabaseExplorer) MainForm_->UpdateDatabaseTagMasks();
  MainForm_->RefreshActiveView();
}

void TMainFormCommands::actFilenameChangerExecute() {
  // The changer writes no tag files, so it deletes none: the cache folder's files belong
  // to the tools that wrote them.
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  QStringList Files;
  if (Container && MainForm_->CheckSelection(false, true, true)) Files = GatherSelectedFiles(*Container);
  auto Tool = TToolBaseForm::CreateTool<TFilenameChangerToolBaseForm>(
      OwnerWindow(), MainForm_->GetStandardDataModule(), MainForm_->GetVantorDataModule());
  for (const QString& File : Files) Tool->AddFile(File);
  Tool->OKCheck();
  if (RunTool(*Tool) != QDialog::Accepted || !Container) return;
  const TFilenameChangeResult& Result = Tool->Result;
  // The renamed files as one batch: the library, every playlist and every open list take
  // the new names, whichever view the command ran from.
  TPathChanges Renamed;
  for (int i = 0; i < Result.NewNames.size(); ++i)
    if (!Result.NewNames[i].isEmpty())
      Renamed.Add(Result.Folders[i] + Result.OldNames[i], Result.Folders[i] + Result.NewNames[i]);
  ApplyPathChanges(*Container, Renamed);
}
