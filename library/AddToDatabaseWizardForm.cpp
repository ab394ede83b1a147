#include "library/AddToDatabaseWizardForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QStackedWidget>

#include "library/AddToDatabaseWizardPages.h"

TAddToDataBaseBaseForm::TAddToDataBaseBaseForm(QWidget* AOwner, TGeneralDataModule* General,
                                               TVantorDataModule* Library)
    : TToolBaseForm(AOwner), general_(General), library_(Library) {
  Pages = new QStackedWidget(this);
  AddToDataBaseWelcomeFrame1 = new TAddToDataBaseWelcomeFrame(Pages);
  AddToDatabaseAddFilesFrame1 = new TAddToDatabaseAddFilesFrame(Pages, Library);
  AddToDatabaseFinilizeFrame1 = new TAddToDatabaseFinilizeFrame(Pages);
  BackButton = AddBottomButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"));
  NextButton = AddBottomButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  actAddFiles = new QAction(this);
  actAddDirectories = new QAction(this);
  actRemove = new QAction(this);
}

TAddToDataBaseBaseForm::~TAddToDataBaseBaseForm() = default;

std::unique_ptr<TAddToDataBaseBaseForm> TAddToDataBaseBaseForm::CreateWithFiles(QWidget* AOwner,
                                                                               const QStringList&,
                                                                               TGeneralDataModule* General,
                                                                               TVantorDataModule* Library) {
  return std::make_unique<TAddToDataBaseBaseForm>(AOwner, General, Library);
}

TAddToDataBaseBaseForm::TTargetChooser& TAddToDataBaseBaseForm::TargetChooser() {
  static TTargetChooser chooser;
  return chooser;
}

QStringList TAddToDataBaseBaseForm::GatherAudioFiles(const QString&) { return {}; }
bool TAddToDataBaseBaseForm::IsAudioFileName(const QString&) { return false; }
void TAddToDataBaseBaseForm::BackButtonClick() {}
void TAddToDataBaseBaseForm::NextButtonClick() {}
void TAddToDataBaseBaseForm::KZRSpeedButton1Click() {}
void TAddToDataBaseBaseForm::actAddFilesExecute() {}
void TAddToDataBaseBaseForm::actAddDirectoriesExecute() {}
void TAddToDataBaseBaseForm::actRemoveExecute() {}
void TAddToDataBaseBaseForm::showEvent(QShowEvent* Event) { TToolBaseForm::showEvent(Event); }
void TAddToDataBaseBaseForm::reject() { TToolBaseForm::reject(); }
void TAddToDataBaseBaseForm::closeEvent(QCloseEvent* Event) { TToolBaseForm::closeEvent(Event); }
void TAddToDataBaseBaseForm::ShowPage() {}
void TAddToDataBaseBaseForm::RunAdd() {}
void TAddToDataBaseBaseForm::ProgressStatus(const QString&, int) {}
void TAddToDataBaseBaseForm::StepStatus() {}
void TAddToDataBaseBaseForm::SetControlsEnabled(bool) {}
void TAddToDataBaseBaseForm::StoreSettings() {}
