// The routines of the action data module that run wizards and tag editors inside database
// transactions, and the clean-up of the temporary tag files they leave.

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <optional>

#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "library/StatisticsToolBaseFormUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "online/CDDBWizardForm.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "templates/DTE_WizardMainFormUnit.h"
#include "templates/FRW_BaseFormUnit.h"

namespace {

// A savepoint on the library connection when a library module is there.
void beginLibraryScope(IMainForm& Main, std::optional<platform::Savepoint>& Scope) {
  if (TVantorDataModule* Library = Main.GetVantorDataModule()) Scope.emplace(Library->Database());
}

void beginStandardScope(IMainForm& Main, std::optional<platform::Savepoint>& Scope) {
  if (TStandardDatabaseDataModule* Standard = Main.GetStandardDataModule()) Scope.emplace(Standard->Database());
}

// Release makes the changes stay; a savepoint destroyed without it rolls back. A scope left empty
// by a missing module is passed over, so callers need no test.
void keep(std::optional<platform::Savepoint>& Scope) {
  if (Scope) Scope->release();
}

}  // namespace

// Rethrows the captured error to sort it by type. The handlers are tried in order: a DatabaseError
// gives its own text, another std::exception gives what() decoded from the local 8-bit encoding,
// anything else a fixed sentence. Error must not be null.
void TActionDataModule::ShowToolError(const std::exception_ptr& Error) {
  QString Text;
  try {
    std::rethrow_exception(Error);
  } catch (const platform::DatabaseError& E) {
    Text = E.message();
  } catch (const std::exception& E) {
    Text = QString::fromLocal8Bit(E.what());
  } catch (...) {
    Text = QStringLiteral("An unknown error occurred.");
  }
  platform::dialogs().MessageDlg(Text, platform::MsgType::Error, platform::MsgButton::OK);
}

// The factory builds the wizard and the selection is walked into it before a savepoint is opened,
// so a missing wizard or a failed walk ends the command with no transaction begun.
void TActionDataModule::RunWizardWithTransaction(const TWizardFactory& Factory) {
  if (!MainForm) return;
  MainForm->ClearOutlookSelection();
  const int ViewKind = MainForm->GetActiveViewKind();
  if (!MainForm->CheckSelection(true, true, true)) return;
  TWizardRun Run = Factory(OwnerWidget(), ViewKind);
  if (!Run.Wizard || !MainForm->ForEachFile(false, Run.AddFile)) return;
  try {
    std::optional<platform::Savepoint> Library;
    // Outside the database view Library stays empty and keep() does nothing. The local ViewKind
    // does not hide ViewKind::DatabaseExplorer, since name lookup before :: ignores variables.
    if (ViewKind == ViewKind::DatabaseExplorer) beginLibraryScope(*MainForm, Library);
    if (Run.PreparePages) Run.PreparePages();
    if (RunTool(*Run.Wizard) == QDialog::Accepted) {
      // Released before the refresh, so an error in the refresh is shown without undoing the
      // wizard's work.
      keep(Library);
      MainForm->RefreshActiveView();
    }
    // Any other result leaves the scope unreleased: it rolls back.
  } catch (...) {
    ShowToolError(std::current_exception());
  }
}

void TActionDataModule::RunTagEditor(TTagEditorKind Kind, const TTagEditorFactory& Factory) {
  if (!MainForm) return;
  // This flag carries the differences between the two kinds: the selection check, the walk, a
  // library savepoint in every view, and the extra refresh at the end.
  const bool Items = Kind == TTagEditorKind::DatabaseItemsEditor;
  MainForm->ClearOutlookSelection();
  const int ViewKind = MainForm->GetActiveViewKind();
  if (!MainForm->CheckSelection(true, Items, true)) return;
  TTagEditorRun Run = Factory(OwnerWidget(), ViewKind);
  if (!Run.Editor) return;
  // Runs before the editor is freed, however the command ends.
  const auto CleanUp = qScopeGuard([this] { DeleteTemporaryTagFiles(TTempTagFiles::ID3); });
  if (!MainForm->ForEachFile(Items, Run.AddFile)) return;
  try {
    // Library is declared before Standard, so the scopes nest: on an error Standard is destroyed
    // and rolled back first, then Library. The releases below keep the same inner-to-outer order.
    std::optional<platform::Savepoint> Library;
    if (Items || ViewKind == ViewKind::DatabaseExplorer) beginLibraryScope(*MainForm, Library);
    if (Run.Prepare) Run.Prepare();
    std::optional<platform::Savepoint> Standard;
    beginStandardScope(*MainForm, Standard);
    // The dialog's result is not looked at, unlike in RunWizardWithTransaction: closing the editor
    // keeps both scopes, and only an escaping error rolls them back.
    RunTool(*Run.Editor);
    keep(Standard);
    keep(Library);
    if (Run.Modified && Run.Modified()) {
      MainForm->RefreshActiveView();
      if (Items) MainForm->RefreshDatabaseSubView();
    }
  } catch (...) {
    ShowToolError(std::current_exception());
  }
}

void TActionDataModule::RunAdvancedTagEditor(TTagEditorKind Kind) {
  RunTagEditor(Kind, [this, Kind](QWidget* Owner, int ViewKind) {
    auto Editor = TToolBaseForm::CreateTool<TAdvancedTagEditorForm>(Owner, MainForm->GetStandardDataModule(),
                                                                     MainForm->GetVantorDataModule());
    // Taken before Editor is moved into Run. Moving the unique_ptr leaves the form at its address,
    // so the callbacks may use Form for as long as Run owns it.
    TAdvancedTagEditorForm* Form = Editor.get();
    Form->MainForm = MainForm;
    Form->LoadValueLists();
    TTagEditorRun Run;
    Run.AddFile = [Form](const QString& FileName, int ID) { return Form->AddFile(FileName, ID); };
    Run.Prepare = [this, Form, Kind, ViewKind] {
      const bool Records = Kind == TTagEditorKind::DatabaseItemsEditor;
      // Three cases: library records give (true, false), files picked in the database view give
      // (false, true), and files from another view leave the mode as it was created.
      if (Records) Form->SetEditMode(true, false);
      else if (ViewKind == ViewKind::DatabaseExplorer) Form->SetEditMode(false, true);
      Form->ToolNameLabel->setText(Records ? QStringLiteral("Database Items Editor")
                                           : QStringLiteral("Advanced ID3 Tag Editor"));
      Form->Initialize(MainForm->GetCapitalizer());
    };
    Run.Modified = [Form] { return Form->CommittedCount > 0; };
    Run.Editor = std::move(Editor);
    return Run;
  });
}

void TActionDataModule::actATEExecute() { RunAdvancedTagEditor(TTagEditorKind::AdvancedTagEditor); }

void TActionDataModule::actEditDBItemsExecute() { RunAdvancedTagEditor(TTagEditorKind::DatabaseItemsEditor); }

TStatisticsScope TActionDataModule::PrepareStatisticsScope() {
  // Only the database view can narrow the scope; the other views are never asked about it.
  const TStatisticsScope Scope =
      MainForm && MainForm->GetActiveViewKind() == ViewKind::DatabaseExplorer
          ? StatisticsScopeFor(MainForm->GetDatabaseViewMode(), MainForm->GetDatabaseFocusedNodeKind(),
                               MainForm->GetDatabaseFocusedNodeID())
          : StatisticsScopeFor(-1, -1, -1);
  if (TVantorDataModule* Library = MainForm ? MainForm->GetVantorDataModule() : nullptr)
    Library->FieldQueryFormat = Scope.FieldQueryFormat;
  return Scope;
}

void TActionDataModule::actDBStatisticsExecute() {
  if (!MainForm || !MainForm->GetVantorDataModule()) return;
  // Tool owns the window only when this call created it. If StatisticsToolBaseForm is already set,
  // Tool stays null and the existing window is reused and outlives the command.
  std::unique_ptr<TStatisticsToolBaseForm> Tool;
  TStatisticsToolBaseForm* Form = nullptr;
  std::exception_ptr Failed;
  {
    // Counting a large library's tracks takes a while before the window shows: the user
    // sees that the command is at work (and the window with the normal cursor).
    const WaitCursor Busy;
    if (!StatisticsToolBaseForm) {
      Tool = TToolBaseForm::CreateTool<TStatisticsToolBaseForm>(OwnerWidget(), MainForm->GetStandardDataModule(),
                                                                MainForm->GetVantorDataModule());
    }
    Form = StatisticsToolBaseForm;
    if (!Form) return;
    const TStatisticsScope Scope = PrepareStatisticsScope();
    if (Scope.Scope == TStatisticsScope::Library) Form->LibraryID = Scope.ID;
    if (Scope.Scope == TStatisticsScope::Volume) Form->VolumeID = Scope.ID;
    try {
      Form->actCalcGraphExecute();
      Form->FillSummary();
    } catch (...) {
      // Held back until the inner block has ended, so that the error box does not open under the
      // wait cursor.
      Failed = std::current_exception();
    }
  }
  if (Failed) {
    ShowToolError(Failed);
    return;
  }
  RunToolShowingErrors(*Form);
}

void TActionDataModule::DeleteTemporaryTagFiles(TTempTagFiles Kind) {
  if (!MainForm) return;
  // The guard below switches notifications back on at every return, including the early ones for
  // unreadable settings or a missing folder.
  MainForm->DisableShellNotifications();
  const auto Enable = qScopeGuard([this] { MainForm->EnableShellNotifications(); });
  QString Folder;
  try {
    TRegVantor Settings;
    Folder = Settings.GetCachePath();
  } catch (const platform::RegistryError&) {
    return;
  }
  // An empty setting would name the working folder: nothing is deleted then.
  if (Folder.isEmpty()) return;
  const QDir Cache(Folder);
  if (!Cache.exists()) return;
  // "~*.ID3*" takes "~a.ID3" as well as "~a.ID3x", while "~*.L3" must end there. The match ignores
  // case, because QDir::CaseSensitive is not among the filters, and files without the leading
  // tilde stay.
  const QString Pattern = Kind == TTempTagFiles::ID3 ? QStringLiteral("~*.ID3*") : QStringLiteral("~*.L3");
  for (const QString& Name : Cache.entryList({Pattern}, QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(Cache.filePath(Name));
}

void TActionDataModule::actFRWizardExecute() {
  RunWizardWithTransaction([this](QWidget* Owner, int ViewKind) {
    auto Wizard = std::make_unique<TFRW_BaseForm>(Owner, ViewKind, MainForm);
    TWizardRun Run;
    // W is fetched while Wizard still owns the form. No PreparePages is set, so this wizard is
    // shown as soon as the walk is done.
    Run.AddFile = [W = Wizard.get()](const QString& FileName, int ID) { return W->AddFile(FileName, ID); };
    Run.Wizard = std::move(Wizard);
    return Run;
  });
}

void TActionDataModule::actCDDBWizardExecute() {
  RunWizardWithTransaction([this](QWidget* Owner, int ViewKind) {
    auto Wizard = std::make_unique<TCDDBW_BaseForm>(Owner, ViewKind, MainForm);
    // The audio-CD mode reads the CD-audio drive the user chose.
    if (TStandardDatabaseDataModule* Standard = MainForm ? MainForm->GetStandardDataModule() : nullptr)
      Wizard->CDDevice = Standard->CDAudioDrive;
    TWizardRun Run;
    TCDDBW_BaseForm* Form = Wizard.get();
    Run.AddFile = [Form](const QString& FileName, int ID) { return Form->AddFile(FileName, ID); };
    // Start runs after the files are in and inside the savepoint, so library changes it makes are
    // rolled back too unless the wizard is accepted.
    Run.PreparePages = [Form] { Form->Start(); };
    Run.Wizard = std::move(Wizard);
    return Run;
  });
}

void TActionDataModule::actDTEWizardExecute() {
  RunWizardWithTransaction([this](QWidget* Owner, int ViewKind) {
    auto Wizard = std::make_unique<TDTE_WizardMainForm>(Owner, ViewKind, MainForm);
    TWizardRun Run;
    Run.AddFile = [W = Wizard.get()](const QString& FileName, int ID) { return W->AddFile(FileName, ID); };
    Run.PreparePages = [W = Wizard.get()] { W->InitializeWizard(); };
    Run.Wizard = std::move(Wizard);
    return Run;
  });
}
