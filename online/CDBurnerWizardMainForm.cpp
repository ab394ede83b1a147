/*
 * Runs the disc-burning wizard as a small state machine: Step holds the position, the Back and
 * Next handlers move it, and ShowPage turns it into a visible page. Entering step 2 carries the
 * options page's mode to the work page, and entering step 3 hands the work list to the burn page.
 * Moving past step 3 starts the burn instead of showing a page. The form owns one Burner, whose
 * address the work and burn pages receive in the constructor.
 */
#include "online/CDBurnerWizardMainForm.h"

#include <QDate>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QCheckBox>
#include <QLineEdit>

#include "core/RegVantor.h"
#include "online/CDBurnerBurnFrame.h"
#include "online/CDBurnerBurnProgressForm.h"
#include "online/CDBurnerStartFrames.h"
#include "online/CDBurnerWorkFrame.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {

using platform::errorBox;

const QString NothingSelectedText =
    QStringLiteral("You must have at least one item selected for burning before proceeding.");

// The drive hint: where a Windows system would need an extra driver, here the user needs
// access to the drive's device file.
const QString NoBurnerText = QStringLiteral(
    "You must select a CD drive with burning capabilities before proceeding.\n\n"
    "If you cannot see any devices listed in the CD device combobox, your user\n"
    "probably has no access to the drive: its device file (such as /dev/sr0)\n"
    "must be readable and writable for you, which usually means being a member\n"
    "of the group that owns it (such as \"cdrom\").\n\n"
    "To write an image file instead, enter \"stdio:\" followed by its path\n"
    "as the CD device.");

}  // namespace

TCDB_WizardMainForm::TCDB_WizardMainForm(QWidget* Owner)
    : TToolBaseForm(Owner), RunModal([](QDialog& Dialog) { return Dialog.exec(); }) {
  setObjectName(QStringLiteral("CDB_WizardMainForm"));
  setWindowTitle(QStringLiteral("CD Burner Wizard"));
  CDBurnerStepLabel = new QLabel(Panel1);
  CDBurnerStepLabel->setObjectName(QStringLiteral("CDBurnerStepLabel"));
  if (QLayout* Header = Panel1->layout()) Header->addWidget(CDBurnerStepLabel);

  Pages = new QStackedWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  WelcomeFrame = new TCDB_WelcomeFrame(Pages);
  OptionsFrame = new TCDB_OptionsFrame(Pages);
  WorkFrame = new TCDB_WorkFrame(Pages);
  BurnFrame = new TCDB_BurnFrame(Pages);
  for (QWidget* Page : std::initializer_list<QWidget*>{WelcomeFrame, OptionsFrame, WorkFrame, BurnFrame})
    Pages->addWidget(Page);
  AddToolContent(Pages);

  BackButton = AddBottomButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"));
  NextButton = AddBottomButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  connect(BackButton, &QPushButton::clicked, this, &TCDB_WizardMainForm::BackButtonClick);
  connect(NextButton, &QPushButton::clicked, this, &TCDB_WizardMainForm::NextButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  BurnProgressForm = new TCDB_BurnProgressForm(this);
  WorkFrame->SetBurner(&Burner);
  BurnFrame->SetBurner(&Burner);
  // When the settings cannot be read, the boxes not yet set keep the state their frames gave them,
  // and the wizard still opens.
  try {
    TRegVantor Settings;
    WelcomeFrame->HideStartDialogCheckBox->setChecked(Settings.GetCDBurnerHideWelcomeScreen());
    OptionsFrame->HideStartDialogCheckBox->setChecked(Settings.GetCDBurnerHideSettingsScreen());
  } catch (const platform::RegistryError&) {
  }
  // The later test wins, so a ticked settings box starts the wizard at step 2 whatever the welcome
  // box says. Only the starting point changes: Back still reaches the skipped pages.
  if (WelcomeFrame->HideStartDialogCheckBox->isChecked()) Step = 1;
  if (OptionsFrame->HideStartDialogCheckBox->isChecked()) Step = 2;
  resize(760, 560);
  // Must come last: with Step at 2 it already reads the options and work pages and sets the state
  // of the buttons.
  ShowPage();
}

// The child widgets are deleted later, by the base class destructor, so the check boxes can still
// be read here. The catch keeps a settings failure from leaving the destructor, which would end
// the program.
TCDB_WizardMainForm::~TCDB_WizardMainForm() {
  try {
    TRegVantor Settings;
    Settings.SetCDBurnerHideWelcomeScreen(WelcomeFrame->HideStartDialogCheckBox->isChecked());
    Settings.SetCDBurnerHideSettingsScreen(OptionsFrame->HideStartDialogCheckBox->isChecked());
  } catch (const platform::RegistryError&) {
  }
}

void TCDB_WizardMainForm::SetStepTexts(const QString& ToolName, const QString& StepDescription) {
  ToolNameLabel->setText(ToolName);
  CDBurnerStepLabel->setText(StepDescription);
}

void TCDB_WizardMainForm::ShowPage() {
  switch (Step) {
    case 0:
      SetStepTexts(QStringLiteral("Welcome to the CD Burner Wizard"), QString());
      Pages->setCurrentWidget(WelcomeFrame);
      break;
    case 1:
      SetStepTexts(QStringLiteral("Settings"), QStringLiteral("Select your preferred settings"));
      Pages->setCurrentWidget(OptionsFrame);
      break;
    case 2:
      ShowWorkPage();
      break;
    case 3:
      if (!ShowBurnPage()) {
        // The work page is still the current one and its buttons were not touched, so resetting
        // Step is enough to stay there after a refused Next.
        Step = 2;
        return;
      }
      break;
    default:
      Finish();
      return;
  }
  BackButton->setEnabled(Step != 0);
  NextButton->setEnabled(true);
  NextButton->setText(Step == 3 ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
}

void TCDB_WizardMainForm::ShowWorkPage() {
  SetStepTexts(QStringLiteral("Select files/directories"),
               QStringLiteral("Select which files/directories you want to burn"));
  const int Mode = OptionsFrame->Mode();
  // An unchanged mode keeps the list, so going back to the settings and forward again does not
  // lose the ticked items.
  if (Mode != WorkFrame->Mode()) {
    // Folders and files do not mix in one list.
    WorkFrame->SetMode(Mode);
    WorkFrame->ClearItemsClick();
  }
  WorkFrame->SetAutomatic(OptionsFrame->AutomaticMode());
  Pages->setCurrentWidget(WorkFrame);
}

// Fills the burn page first and tests the list that arrived there, so an empty selection is
// refused before the drives are scanned or the page is switched.
bool TCDB_WizardMainForm::ShowBurnPage() {
  const QIcon Icon = style()->standardIcon(WorkFrame->Mode() == 1 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon);
  BurnFrame->SetItems(WorkFrame->List, WorkFrame->NameCaption(), Icon);
  if (BurnFrame->BurnList.Items.empty()) {
    errorBox(NothingSelectedText);
    return false;
  }
  BurnFrame->FillDevices(platform::burner::drives().Scan());
  SetStepTexts(QStringLiteral("Burner settings"), QStringLiteral("Select your CD-R/RW/DVD burner and settings"));
  Pages->setCurrentWidget(BurnFrame);
  BurnFrame->VolumeNameEdit->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  BurnFrame->TotalSizeLabel->setText(WorkFrame->SelectedSizeLabel->text());
  return true;
}

void TCDB_WizardMainForm::Finish() {
  // Next has raised Step to 4. Putting it back first means that a missing burner or an unfinished
  // burn leaves the wizard on the burner settings, and another Next press comes here again.
  Step = 3;
  if (!BurnFrame->SelectedDeviceCanWrite()) {
    errorBox(NoBurnerText);
    return;
  }
  // The burn is started before the modal run, and its outcome is read once that run returns. Only
  // Done closes the wizard with an accepted result.
  BurnProgressForm->Start(BurnFrame->Options(WorkFrame->Mode()));
  RunModal(*BurnProgressForm);
  if (BurnProgressForm->Outcome() == platform::burner::BurnState::Done) accept();
}

void TCDB_WizardMainForm::NextButtonClick() {
  ++Step;
  ShowPage();
}

void TCDB_WizardMainForm::BackButtonClick() {
  if (Step > 0) --Step;
  ShowPage();
}
