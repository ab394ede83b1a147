// The main window's "Mix Tag Editor..." command: the mix tagger for the focused file.

#include <QFileInfo>

#include "core/KZRContainer.h"
#include "core/SelectionReport.h"
#include "core/VantorDataModule.h"
#include "core/VantorInterfaceUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "platform/dialogs.h"
#include "templates/MixTaggerToolBaseFormUnit.h"

void TMainFormCommands::actMixTaggerExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  TKZRNode* Node = Container ? Container->GetFirstSelected() : nullptr;
  if (!Node) return;
  const QString FileName = Container->GetItemFileName(Node);
  if (!QFileInfo(FileName).isFile()) {
    // Another program may have moved or deleted it since the list was read.
    if (!Container->CheckItemAvailable(Node)) ReportUnavailableFiles({FileName}, 1, false);
    return;
  }
  const qint64 ID = Node->Data.ID;
  {
    auto Tool = TToolBaseForm::CreateTool<TMixTaggerToolBaseForm>(OwnerWindow(), MainForm_->GetStandardDataModule(),
                                                                  MainForm_->GetVantorDataModule());
    Tool->SetMainForm(MainForm_);
    Tool->LoadFile(FileName);
    if (RunTool(*Tool) != QDialog::Accepted) return;
  }
  // The library's track record carries the mix's sub-tracks too.
  TVantorDataModule* Library = MainForm_->GetVantorDataModule();
  if (MainForm_->GetActiveViewKind() == ViewKind::DatabaseExplorer && Library && ID >= 0) {
    try {
      Library->UpdateRecordFromFile(ID, FileName, true);
    } catch (const std::exception& Error) {
      platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
    }
  }
  MainForm_->RefreshActiveView();
}
