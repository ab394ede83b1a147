/*
 * Runs the tag editing wizard as one step counter: 0 is the welcome page, 1 the field list, 2 to n
 * + 1 the n files, and n + 2 the finish. The click handlers set Direction, PreviousStep and Step,
 * and ShowStep then saves the page being left and shows the next. Pages are saved into cache
 * files; only the finish writes the real files, through CommitFiles. Written_ and Left_ remember
 * across repeated finishes which files are settled. A file changed by another program can send the
 * user back to its page.
 */
#include "templates/DTE_WizardMainFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/KZRCombo.h"
#include "controls/KZREdit.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "controls/KZRTypedCapitalizer.h"
#include "core/CacheHandler.h"
#include "core/ChangedFileRefusal.h"
#include "core/GeneralDataModule.h"
#include "core/ListsUnit.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/TextHelpers.h"
#include "explorer/ATEMiniPlayer.h"
#include "platform/command_report.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tags/CapitalizerUnit.h"
#include "tags/LibraryHelpers.h"
#include "templates/DTE_FieldListFrame.h"
#include "templates/DTE_PictureSlots.h"
#include "templates/DTE_TagFrameUnit.h"
#include "templates/DTE_WelcomeFrame.h"
#include "templates/DTE_WizardApply.h"

namespace {

// Tells the tag files of a run from its other files, so that DeleteRunFiles can keep them. Case
// does not matter.
bool isCacheTagFile(const QString& Name) {
  for (const char* Ext : {".ID32", ".ID31", ".OGG"})
    if (Name.endsWith(QLatin1String(Ext), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

// Disables Back, Next, All and Cancel (and closing) while a long step runs.
class TDTE_WizardMainForm::BusyScope {
 public:
  // Busy_ is a counter, not a flag, so scopes may nest and the buttons come back when the last one
  // ends.
  explicit BusyScope(TDTE_WizardMainForm* Form) : Form_(Form) {
    ++Form_->Busy_;
    Form_->UpdateButtons();
  }
  ~BusyScope() {
    --Form_->Busy_;
    Form_->UpdateButtons();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TDTE_WizardMainForm* Form_;
};

// Builds the whole window without reading the user's settings or showing a step; InitializeWizard
// and the first showEvent do that later. The order matters in places: the filename-to-tag panel
// and the actions must exist before BuildSettingsMenu puts them into its menu, and the mini player
// before its action goes on the toolbar.
TDTE_WizardMainForm::TDTE_WizardMainForm(QWidget* AOwner, int ViewKind, IMainForm* MainForm)
    : TToolBaseForm(AOwner), ViewKind(ViewKind), MainForm_(MainForm) {
  setObjectName(QStringLiteral("DTE_WizardMainForm"));
  setWindowTitle(QStringLiteral("Dynamic Tag Editor"));
  resize(656, 557);
  StepDescLabel = new QLabel(Panel1);
  StepDescLabel->setObjectName(QStringLiteral("StepDescLabel"));
  // The step's description goes under the tool name.
  if (auto* HeaderLayout = qobject_cast<QHBoxLayout*>(Panel1->layout())) {
    HeaderLayout->removeWidget(ToolNameLabel);
    auto* Texts = new QVBoxLayout;
    Texts->addWidget(ToolNameLabel);
    Texts->addWidget(StepDescLabel);
    HeaderLayout->addLayout(Texts, 1);
  }

  auto* Content = new QWidget(this);
  auto* ContentLayout = new QVBoxLayout(Content);
  ContentLayout->setContentsMargins(0, 0, 0, 0);
  FilenameToTagRmPanel = new TDTE_AdjustTemplateFrame(Content, MainForm_, this);
  FilenameToTagRmPanel->setObjectName(QStringLiteral("FilenameToTagRmPanel"));
  FilenameToTagRmPanel->hide();
  ContentLayout->addWidget(FilenameToTagRmPanel);
  Pages = new QStackedWidget(Content);
  Pages->setObjectName(QStringLiteral("Pages"));
  DTE_WelcomeFrame1 = new TDTE_WelcomeFrame(Pages);
  DTE_WelcomeFrame1->setObjectName(QStringLiteral("DTE_WelcomeFrame1"));
  // If the settings store cannot be opened, Settings_ stays null and the wizard works without it.
  // That is why each later use tests the pointer first.
  try {
    Settings_ = std::make_unique<TRegVantor>();
  } catch (const platform::RegistryError&) {
  }
  DTE_AdjustTemplateFrame1 = new TDTE_FieldListFrame(Pages, this, Settings_.get());
  DTE_AdjustTemplateFrame1->setObjectName(QStringLiteral("DTE_AdjustTemplateFrame1"));
  TagPageHost = new QWidget(Pages);
  TagPageHost->setObjectName(QStringLiteral("TagPageHost"));
  // The layout constructor installs itself on TagPageHost, so no pointer has to be kept; the code
  // reaches it through layout().
  new QVBoxLayout(TagPageHost);
  TagPageHost->layout()->setContentsMargins(0, 0, 0, 0);
  // Above the fields of a file that could not be read: why they show nothing of it.
  UnreadableLabel = new QLabel(TagPageHost);
  UnreadableLabel->setObjectName(QStringLiteral("UnreadableLabel"));
  UnreadableLabel->setWordWrap(true);
  UnreadableLabel->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold; padding: 4px;"));
  UnreadableLabel->hide();
  TagPageHost->layout()->addWidget(UnreadableLabel);
  Pages->addWidget(DTE_WelcomeFrame1);
  Pages->addWidget(DTE_AdjustTemplateFrame1);
  Pages->addWidget(TagPageHost);
  ContentLayout->addWidget(Pages, 1);

  ControlsPanel = new QWidget(Content);
  ControlsPanel->setObjectName(QStringLiteral("ControlsPanel"));
  auto* ControlsLayout = new QHBoxLayout(ControlsPanel);
  auto* FilenameLabel = new QLabel(QStringLiteral("  F&ilename:  "), ControlsPanel);
  ControlsLayout->addWidget(FilenameLabel);
  FilenameEdit = new QLineEdit(ControlsPanel);
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  FilenameEdit->setReadOnly(true);
  FilenameEdit->setMinimumWidth(240);
  FilenameLabel->setBuddy(FilenameEdit);
  ControlsLayout->addWidget(FilenameEdit, 1);
  TagToolBar = new QToolBar(ControlsPanel);
  TagToolBar->setObjectName(QStringLiteral("TagToolBar"));
  ControlsLayout->addWidget(TagToolBar);
  ControlsPanel->hide();
  ContentLayout->addWidget(ControlsPanel);
  AddToolContent(Content);

  actAll = MakeAction("actAll", QStringLiteral("&All >>"));
  actExitWizard = MakeAction("actExitWizard", QStringLiteral("Cancel"));
  actSaveID31 = MakeAction("actSaveID31", QStringLiteral("&Save ID3 v1.1"), true);
  actMergeWithExistingTags = MakeAction("actMergeWithExistingTags", QStringLiteral("&Merge With Existing Tags"), true);
  actUseCapitalizer = MakeAction("actUseCapitalizer", QStringLiteral("&Use Capitalizer"), true);
  actAutoIncTrack = MakeAction("actAutoIncTrack", QStringLiteral("&Auto Increase/Decrease Tracks"), true);
  actGetEncodingDate = MakeAction("actGetEncodingDate", QStringLiteral("Get &Encoding Date From File's Date"), true);
  actGetOriginalFileName =
      MakeAction("actGetOriginalFileName", QStringLiteral("Set &Original Filename To The Active Filename"), true);
  actAutoSortOrder = MakeAction("actAutoSortOrder", QStringLiteral("A&uto Set Sort Order"), true);
  actAutoPlay = MakeAction("actAutoPlay", QStringLiteral("Auto Play"), true);
  actCDDB = MakeAction("actCDDB", QStringLiteral("CDDB"));
  actCDDB->setToolTip(QStringLiteral("CDDB Lookup"));
  actRevert = MakeAction("actRevert", QStringLiteral("Revert"));
  actRevert->setToolTip(QStringLiteral("Revert the file to its last saved state"));
  MiniPlayer_ = std::make_unique<TATEMiniPlayer>(this, *this, MainForm_);
  actMiniPlayer = MiniPlayer_->actMiniPlayer;
  actMiniPlayer->setToolTip(QStringLiteral("Hide/Show Miniplayer"));
  // Adds the Settings button to the toolbar, which therefore comes before the actions added in the
  // loop below.
  BuildSettingsMenu();
  for (QAction* Action : {actCDDB, FilenameToTagRmPanel->actFileNameToTag, actRevert, actMiniPlayer})
    TagToolBar->addAction(Action);

  AllButton = AddBottomButton(QStringLiteral("AllButton"), actAll->text());
  BackButton = AddBottomButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"));
  NextButton = AddBottomButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), actExitWizard->text());
  // The bottom buttons only trigger the actions. Their enabled state is not linked to them, so
  // UpdateButtons sets both.
  connect(AllButton, &QPushButton::clicked, actAll, &QAction::trigger);
  connect(BackButton, &QPushButton::clicked, this, &TDTE_WizardMainForm::BackButtonClick);
  connect(NextButton, &QPushButton::clicked, this, &TDTE_WizardMainForm::NextButtonClick);
  connect(CancelButton, &QPushButton::clicked, actExitWizard, &QAction::trigger);
  connect(actAll, &QAction::triggered, this, &TDTE_WizardMainForm::actAllExecute);
  connect(actExitWizard, &QAction::triggered, this, &TDTE_WizardMainForm::reject);
  connect(actAutoSortOrder, &QAction::triggered, this, &TDTE_WizardMainForm::actAutoSortOrderExecute);
  connect(actAutoPlay, &QAction::triggered, this, &TDTE_WizardMainForm::actAutoPlayExecute);
  connect(actCDDB, &QAction::triggered, this, &TDTE_WizardMainForm::actCDDBExecute);
  connect(actRevert, &QAction::triggered, this, &TDTE_WizardMainForm::actRevertExecute);

  Progress = MainProgress();
  CacheFolder = TagCacheFolder(MainForm_);
  if (MainForm_) TempFolder = FolderWithSlash(MainForm_->GetTemporaryFolder());
  actAll->setEnabled(false);
  UpdateButtons();
}

// Members are destroyed before the QWidget base deletes its children. The field list would
// therefore outlive Settings_ if it were left to Qt, so it is deleted here while the store still
// exists. Registry errors are caught because an exception must not leave a destructor.
TDTE_WizardMainForm::~TDTE_WizardMainForm() {
  try {
    if (Settings_) WriteSettings(*Settings_);
  } catch (const platform::RegistryError&) {
  }
  // The list saves itself into the store it was given, which goes with this object.
  delete DTE_AdjustTemplateFrame1;
}

QAction* TDTE_WizardMainForm::MakeAction(const char* Name, const QString& Caption, bool Checkable) {
  auto* Action = new QAction(Caption, this);
  Action->setObjectName(QLatin1String(Name));
  Action->setCheckable(Checkable);
  return Action;
}

void TDTE_WizardMainForm::BuildSettingsMenu() {
  SettingsPopupMenu = new QMenu(this);
  // The menu is owned by the form, while the check states of its actions are read directly
  // wherever a page is loaded or saved.
  SettingsPopupMenu->setObjectName(QStringLiteral("SettingsPopupMenu"));
  SettingsPopupMenu->addActions({actAutoIncTrack, actAutoSortOrder, actGetEncodingDate, actGetOriginalFileName,
                                 actAutoPlay});
  SettingsPopupMenu->addSeparator();
  QMenu* FilenameToTag = FilenameToTagRmPanel->FilenameToTagMenu();
  FilenameToTag->setTitle(QStringLiteral("Filename To Tag"));
  SettingsPopupMenu->addMenu(FilenameToTag);
  SettingsPopupMenu->addSeparator();
  SettingsPopupMenu->addActions({actSaveID31, actMergeWithExistingTags});
  SettingsPopupMenu->addSeparator();
  SettingsPopupMenu->addActions({actUseCapitalizer, FilenameToTagRmPanel->actConfigureCapitalizer});
  SettingsButton = new QToolButton(TagToolBar);
  SettingsButton->setObjectName(QStringLiteral("SettingsButton"));
  SettingsButton->setText(QStringLiteral("Settings"));
  SettingsButton->setMenu(SettingsPopupMenu);
  SettingsButton->setPopupMode(QToolButton::InstantPopup);
  TagToolBar->addWidget(SettingsButton);
}

bool TDTE_WizardMainForm::AddFile(const QString& FileName, int DatabaseID) {
  Files.Add(FileName, DatabaseID);
  return true;
}

void TDTE_WizardMainForm::ReadSettings(TRegVantor& Settings) {
  actSaveID31->setChecked(Settings.GetDynamicWizardSaveID31());
  actMergeWithExistingTags->setChecked(Settings.GetDynamicWizardMergeWithOldTags());
  actUseCapitalizer->setChecked(Settings.GetDynamicWizardCapitalizer());
  actAutoIncTrack->setChecked(Settings.GetDynamicWizardAutoIncTrack());
  actGetEncodingDate->setChecked(Settings.GetDynamicWizardGetEncodingDate());
  actGetOriginalFileName->setChecked(Settings.GetDynamicWizardGetOrgFilename());
  actAutoSortOrder->setChecked(Settings.GetDynamicWizardAutoSetSortOrder());
  actAutoPlay->setChecked(Settings.GetDynamicWizardAutoPlay());
  resize(Settings.GetDynamicWizardWidth(), Settings.GetDynamicWizardHeight());
  DTE_WelcomeFrame1->HideStartDialogCheckBox->setChecked(Settings.GetDynamicWizardSkipFirstStep());
  DTE_AdjustTemplateFrame1->chkSkipStep->setChecked(Settings.GetDynamicWizardSkipSecondStep());
  FilenameToTagRmPanel->LoadSettings(Settings);
}

void TDTE_WizardMainForm::WriteSettings(TRegVantor& Settings) {
  // Without this test a wizard destroyed before InitializeWizard would replace the stored settings
  // with the unset state of its controls.
  if (!Initialized_) return;
  Settings.SetDynamicWizardSkipFirstStep(DTE_WelcomeFrame1->HideStartDialogCheckBox->isChecked());
  Settings.SetDynamicWizardSkipSecondStep(DTE_AdjustTemplateFrame1->chkSkipStep->isChecked());
  Settings.SetDynamicWizardAutoIncTrack(actAutoIncTrack->isChecked());
  Settings.SetDynamicWizardSaveID31(actSaveID31->isChecked());
  Settings.SetDynamicWizardCapitalizer(actUseCapitalizer->isChecked());
  Settings.SetDynamicWizardAutoPlay(actAutoPlay->isChecked());
  Settings.SetDynamicWizardGetOrgFilename(actGetOriginalFileName->isChecked());
  Settings.SetDynamicWizardGetEncodingDate(actGetEncodingDate->isChecked());
  Settings.SetDynamicWizardAutoSetSortOrder(actAutoSortOrder->isChecked());
  Settings.SetDynamicWizardWidth(width());
  Settings.SetDynamicWizardHeight(height());
  FilenameToTagRmPanel->SaveSettings(Settings);
}

// To be called after the files are added and before the dialog is shown: it loads the field list
// and settings and chooses the first step. With both skip boxes checked and a field selected, the
// wizard opens on step 2, the first file.
void TDTE_WizardMainForm::InitializeWizard() {
  DTE_AdjustTemplateFrame1->Setup();
  // The columns must be loaded before the skip test below, which asks for the checked fields.
  DTE_AdjustTemplateFrame1->LoadColumns();
  try {
    if (Settings_) ReadSettings(*Settings_);
  } catch (const platform::RegistryError&) {
  }
  Initialized_ = true;
  if (DTE_WelcomeFrame1->HideStartDialogCheckBox->isChecked()) {
    PreviousStep = 0;
    Step = 1;
  }
  // The page needs at least one field: with none checked the list is shown instead.
  if (DTE_AdjustTemplateFrame1->chkSkipStep->isChecked() && Step == 1 &&
      !DTE_AdjustTemplateFrame1->CheckedFields().isEmpty()) {
    // A PreviousStep of 1 makes ShowStep treat this as coming from the field list, so it builds
    // the tag page.
    PreviousStep = 1;
    Step = 2;
  }
}

void TDTE_WizardMainForm::SetStepTexts(const QString& ToolName, const QString& StepDescription) {
  ToolNameLabel->setText(ToolName);
  StepDescLabel->setText(StepDescription);
}

void TDTE_WizardMainForm::EnableNext(bool Value) {
  PreviousStep = Step;
  // The answer is kept in NextAllowed_ and not just on the button, so UpdateButtons can restore it
  // when a busy step ends.
  NextAllowed_ = Value;
  UpdateButtons();
}

QString TDTE_WizardMainForm::GetPlayFileName() {
  // File pages start at step 2, so step 4 plays index 2. The result is empty on the first two
  // steps and at the finish.
  return Step >= 2 && Step - 2 < FileCount() ? Files.GetFileName(Step - 2) : QString();
}

// The one place that decides which buttons are enabled. Call it after changing Step, NextAllowed_
// or Busy_.
void TDTE_WizardMainForm::UpdateButtons() {
  const bool Free = Busy_ == 0;
  BackButton->setEnabled(Free && Step > 0);
  NextButton->setEnabled(Free && NextAllowed_);
  actAll->setEnabled(Free && Step > 1);
  AllButton->setEnabled(actAll->isEnabled());
  CancelButton->setEnabled(Free);
  actExitWizard->setEnabled(Free);
}

void TDTE_WizardMainForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  // Qt sends this event again when a hidden window is shown once more. Running ShowStep a second
  // time would save and reload the current page.
  if (Shown_) return;
  Shown_ = true;
  ShowStep();
}

void TDTE_WizardMainForm::resizeEvent(QResizeEvent* Event) { TToolBaseForm::resizeEvent(Event); }

// Moves the display to Step, with PreviousStep telling where the user came from. The page being
// left is saved before another file is loaded, because one TagPage serves all files. With three
// files, steps 2, 3 and 4 are pages and step 5 applies the tags; with no files, step 2 is already
// the finish.
void TDTE_WizardMainForm::ShowStep() {
  const int n = FileCount();
  if (Step == 0) {
    Pages->setCurrentWidget(DTE_WelcomeFrame1);
    SetStepTexts(QStringLiteral("Welcome to the Dynamic Tag Editor"), QString());
    NextAllowed_ = true;
  } else if (Step == 1) {
    if (PreviousStep == 2) SaveCurrentPage();
    Pages->setCurrentWidget(DTE_AdjustTemplateFrame1);
    SetStepTexts(QStringLiteral("Select which tag fields that you would like to use"),
                 QStringLiteral("You can save and load your presets"));
    NextAllowed_ = !DTE_AdjustTemplateFrame1->CheckedFields().isEmpty();
  } else if (Step >= n + 2) {
    if (PreviousStep >= 2) SaveCurrentPage();
    ApplyTags();
    // Returns at once because ApplyTags has either closed the dialog or called ShowStep itself for
    // a page to go back to.
    return;
  } else {
    // Coming from the list the checked fields may have changed, so the page is built anew.
    // Returning to the first file from a later step keeps the existing page and saves what it
    // shows.
    const bool FromList = Step == 2 && PreviousStep <= 1;
    if (FromList) {
      BuildTagPage();
      FilenameToTagRmPanel->SetExpanded(FilenameToTagRmPanel->ShowFilenamePanel());
    } else {
      SaveCurrentPage();
    }
    Pages->setCurrentWidget(TagPageHost);
    NextAllowed_ = true;
    LoadCurrentPage();
  }
  ControlsPanel->setVisible(Step > 1);
  FilenameToTagRmPanel->setVisible(Step > 1);
  // With three files the last page is step 4, and its button reads Finish.
  NextButton->setText(Step == n + 1 ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
  UpdateButtons();
}

void TDTE_WizardMainForm::BackButtonClick() {
  if (IsBusy() || Step <= 0) return;
  // Passed to LoadPage with the other options, so the page knows which way the user moves: -1
  // back, 1 forward, 0 loaded again in place.
  Direction = -1;
  PreviousStep = Step;
  --Step;
  ShowStep();
}

void TDTE_WizardMainForm::NextButtonClick() {
  // Busy_ is not tested here because actAllExecute calls this method from inside its own
  // BusyScope.
  if (!NextAllowed_) return;
  // The focused field's exit handling runs before the page is saved.
  NextButton->setFocus();
  Direction = 1;
  PreviousStep = Step;
  ++Step;
  ShowStep();
}

// Walks through the remaining pages as if Next were pressed on each, so every file is loaded and
// saved with the counted tracks and other automatic values. It then starts the finish, unless the
// user cancelled.
void TDTE_WizardMainForm::actAllExecute() {
  if (Step < 2 || IsBusy()) return;
  const int n = FileCount();
  bool Stopped = false;
  {
    BusyScope Busy(this);
    // Keeps LoadCurrentPage from starting playback for the pages passed.
    AllMode = true;
    TagPageHost->hide();
    // Stops on the last file page. From step 2 with three files it goes to 3 and 4; when started
    // on the last page it does not run at all.
    while (Step < n + 1) {
      const int Next = Step - 1;  // the file the next page shows
      // Asked before moving on, so a cancel leaves the wizard on the page it has already loaded.
      if (Progress && !Progress(Next, n, Files.GetFileName(Next))) {
        Stopped = true;
        break;
      }
      NextButtonClick();
    }
    CloseProgress();
    AllMode = false;
    TagPageHost->show();
  }
  // Runs after the scope has ended, with the progress closed and the page visible again, because
  // it starts the finish. That opens its own busy scope, may ask questions and may close the
  // dialog.
  if (!Stopped) NextButtonClick();
}

void TDTE_WizardMainForm::actAutoSortOrderExecute() {
  if (TagPage) TagPage->FillEmptySortOrders();
}

void TDTE_WizardMainForm::actAutoPlayExecute() {
  try {
    // Stored at once when toggled; WriteSettings stores the same value again when the form is
    // destroyed.
    if (Settings_) Settings_->SetDynamicWizardAutoPlay(actAutoPlay->isChecked());
  } catch (const platform::RegistryError&) {
  }
}

void TDTE_WizardMainForm::actCDDBExecute() {
  if (Step < 2 || IsBusy()) return;
  BusyScope Busy(this);
  if (TagPage) TagPage->LookupCDDB();
}

void TDTE_WizardMainForm::actRevertExecute() {
  if (Step < 2 || Step - 2 >= FileCount()) return;
  Direction = 0;
  // Loads without SaveCurrentPage, so the edits on the page are dropped.
  LoadCurrentPage();
}

// Before anything is written, a plain question will do. Afterwards the text separates the files
// that keep their new tags from those whose changes would be lost.
bool TDTE_WizardMainForm::ConfirmExit() {
  QString Text = QStringLiteral("Would you like to exit the wizard?\r\nAll changes you have made will be lost.");
  if (!Written_.isEmpty()) {
    // Not all: what a finish wrote stays written, and the changes lost are named.
    QStringList Saved, Lost;
    for (int i = 0; i < FileCount(); ++i) {
      // Changes are pending if cache files still wait for a commit or the page on screen differs
      // from the values it was shown with. This is tested before Written_, so a file written
      // earlier and edited again is named as lost. Files with neither are not mentioned.
      const bool Pending = QFile::exists(Files.GetID32FileName(CacheFolder, i)) ||
                           QFile::exists(Files.GetID31FileName(CacheFolder, i)) ||
                           (TagPage && i == ShownIndex_ && !TagPage->FileName.isEmpty() &&
                            TagPage->ShownValues() != ShownValues_);
      if (Pending) Lost << Files.GetFileName(i);
      else if (Written_.contains(i)) Saved << Files.GetFileName(i);
    }
    Text = QStringLiteral("Would you like to exit the wizard?");
    if (!Saved.isEmpty())
      Text += QStringLiteral("\r\n\r\nThese files were saved and keep their new tags:\r\n") + ListedForMessage(Saved);
    Text += Lost.isEmpty() ? QStringLiteral("\r\n\r\nNo other change of yours is waiting to be saved.")
                           : QStringLiteral("\r\n\r\nYour changes to these files will not be saved:\r\n") +
                                 ListedForMessage(Lost);
  }
  return platform::dialogs().MessageDlg(Text, platform::MsgType::Confirmation,
                                        platform::MsgButton::Yes | platform::MsgButton::No) == platform::MsgButton::Yes;
}

void TDTE_WizardMainForm::closeEvent(QCloseEvent* Event) {
  // Without this, closing the window could end the dialog in the middle of a write or a lookup.
  if (IsBusy()) {
    Event->ignore();
    return;
  }
  TToolBaseForm::closeEvent(Event);
}

void TDTE_WizardMainForm::reject() {
  if (IsBusy()) return;
  // After a finish there is nothing left to confirm or delete.
  if (Finished) {
    TToolBaseForm::reject();
    return;
  }
  // The first two steps hold no tag edits, so leaving from there asks nothing.
  if (Step >= 2 && !ConfirmExit()) return;
  if (TDTE_PictureSlots* Pictures = TagPage ? TagPage->PictureSlots() : nullptr)
    Pictures->Model().RemoveExtractedFiles();
  // The user gives up the unsaved changes, so the waiting tag files go as well.
  DeleteRunFiles(false);
  // Files an earlier finish of this run wrote stay written: the run ends as one that wrote,
  // so a database run keeps their records.
  if (!Written_.isEmpty()) {
    accept();
    return;
  }
  TToolBaseForm::reject();
}

// Removes the files in the cache and temporary folders whose names begin with the cache name of a
// file in this run. With KeepTags, the tag files of files that could not be written survive the
// finish.
void TDTE_WizardMainForm::DeleteRunFiles(bool KeepTags) {
  QStringList Prefixes;
  for (int i = 0; i < FileCount(); ++i) Prefixes << Files.GetCacheName(i);
  // With no prefixes nothing could match, so the folders are not read.
  if (Prefixes.isEmpty()) return;
  if (MainForm_) MainForm_->DisableShellNotifications();
  QSet<QString> Done;
  for (const QString& Folder : {CacheFolder, TempFolder}) {
    // An empty path would make QDir use the current directory, so it is skipped. Done avoids a
    // second pass when both settings name the same folder.
    if (Folder.isEmpty() || Done.contains(Folder)) continue;
    Done.insert(Folder);
    const QDir Dir(Folder);
    for (const QString& Name : Dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      bool Ours = false;
      for (const QString& Prefix : Prefixes) Ours = Ours || Name.startsWith(Prefix);
      if (Ours && !(KeepTags && isCacheTagFile(Name))) QFile::remove(Dir.filePath(Name));
    }
  }
  if (MainForm_) MainForm_->EnableShellNotifications();
}

std::function<bool(int, int, const QString&)> TDTE_WizardMainForm::MainProgress() {
  TGeneralDataModule* Module = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  // The module is looked up once and captured. Without one the function still updates the label
  // and returns true, so such a run cannot be cancelled through it. Index 0 of 3 shows "File 1 of
  // 3".
  return [this, Module](int Index, int Count, const QString& FileName) {
    StepDescLabel->setText(QStringLiteral("File %1 of %2").arg(Index + 1).arg(Count));
    return !Module || Module->StepProgress(ProgressKind::SavingTags, Index, Count, FileName);
  };
}

void TDTE_WizardMainForm::CloseProgress() {
  if (TGeneralDataModule* Module = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr)
    if (Module->HasProgress()) Module->CloseProgress();
}

// Writes the files in Only, or all of them when it is empty, and adds the written ones to
// Written_. Both the finish and the repeated save in ResolveChangedFiles use it, so settled files
// are treated alike in both.
TDTEApplyReport TDTE_WizardMainForm::CommitFiles(const QList<int>& Only) {
  TDTEApplyReport Report;
  // What the files' saves tell, under the run's report of the files not written: one box
  // before any question (shown as this returns).
  platform::CommandReport Told;
  {
    BusyScope Busy(this);
    WaitCursor Wait;
    if (MainForm_) MainForm_->DisableShellNotifications();
    TCacheHandler Handler(MainForm_);
    // The library is passed only when the wizard was opened from the database view; otherwise the
    // pointer is null and no record is updated.
    TDTEApply Apply(Handler, ViewKind == ViewKind::DatabaseExplorer && MainForm_ ? MainForm_->GetVantorDataModule()
                                                                                  : nullptr);
    auto Ask = [this](int Index, int Count, const QString& FileName) {
      return !Progress || Progress(Index, Count, FileName);
    };
    QSet<int> FailedPages;
    // Failures are kept by file name in the tag page but expected by index in Run. If no page was
    // ever built, none can have failed.
    for (int i = 0; TagPage && i < FileCount(); ++i)
      if (TagPage->IsFileFailed(Files.GetFileName(i))) FailedPages.insert(i);
    // A file written by an earlier finish, or left as another program saved it, whose page
    // was not saved again since has nothing to write: it is passed over, not reported.
    Report = Apply.Run(Files, CacheFolder, FailedPages, Ask, Written_ | Left_, Only);
    CloseProgress();
    if (MainForm_) MainForm_->EnableShellNotifications();
  }
  // Done before returning because ConfirmExit, SaveCurrentPage and a later finish all rely on it.
  for (const int Index : Report.Written) Written_.insert(Index);
  if (const QString Text = Report.Text(); !Text.isEmpty()) Told.setOutcome(Text, platform::MsgType::Warning);
  return Report;
}

// Ends the wizard when every changed file has been dealt with; otherwise it returns to the first
// one still open. Files that failed for another reason do not hold the wizard open: they are
// reported, and their tag files are kept.
void TDTE_WizardMainForm::ApplyTags() {
  const TDTEApplyReport Report = CommitFiles({});
  // Set before the changed files are resolved, since ResolveChangedFiles appends the results of
  // its own commits to LastReport.
  LastReport = Report;
  if (const int Page = ResolveChangedFiles(Report); Page >= 0) {
    // Back to the page of the first file still to be saved; every page can be reached from
    // there and the next Finish saves what is left.
    if (TagPage) TagPage->FileName.clear();  // its page was saved before the finish
    // Step is n + 2 here, or a file page if ResolveChangedFiles loaded one. Either is at least 2,
    // so ShowStep keeps the existing TagPage and does not rebuild it.
    PreviousStep = Step;
    Step = Page + 2;
    Direction = 0;
    ShowStep();
    return;
  }
  // From here on reject goes straight to the base class, without a question and without deleting
  // the kept tag files.
  Finished = true;
  DeleteRunFiles(true);
  // OK whenever a file was written, so a database run keeps the records of those files.
  if (!Written_.isEmpty())
    accept();
  else
    TToolBaseForm::reject();
}

// Asks about each changed file and carries out the answer at once. Returns the lowest index that
// still needs the user, or -1 when none does: if files 1 and 4 both stay open, the result is 1.
int TDTE_WizardMainForm::ResolveChangedFiles(const TDTEApplyReport& Report) {
  int Page = -1;
  const auto backTo = [&Page](int Index) {
    if (Page < 0 || Index < Page) Page = Index;
  };
  for (const int Index : Report.Changed) {
    const QString FileName = Files.GetFileName(Index);
    switch (AskAboutChangedFile(FileName)) {
      case TChangedFileChoice::LoadAgain: {
        // The page shows what the user saved for the file, then their changed fields are
        // saved again on what the file holds now, to be written below.
        if (TagPage) TagPage->FileName.clear();
        // LoadCurrentPage takes its file from Step, so Step has to point at this file first.
        // Direction 0 marks it as a reload, not a move.
        Step = Index + 2;
        Direction = 0;
        LoadCurrentPage();
        QString Refusal;
        if (TagPage && TagPage->LoadAgainWithChanges(Files, Index, actSaveID31->isChecked(), &Refusal)) {
          // The file is to be written again, so it must no longer count as left alone.
          Left_.remove(Index);
          // What the user chose is done now, before the next question, not left to a later
          // finish the user may never give: a file changed once more meanwhile is asked
          // about again.
          const TDTEApplyReport Done = CommitFiles({Index});
          LastReport.Written << Done.Written;
          LastReport.NotWritten << Done.NotWritten;
          LastReport.Done += Done.Done;
          // The partial run covers this one file, so the nested call asks about it again only if
          // it was refused once more. This repeats until it is written, left, or kept for its
          // page.
          if (const int More = ResolveChangedFiles(Done); More >= 0) backTo(More);
        } else {
          if (!Refusal.isEmpty())
            platform::dialogs().MessageDlg(Refusal, platform::MsgType::Warning, platform::MsgButton::OK);
          // The changes could not be carried over to the new content, so the user gets the page
          // back.
          backTo(Index);
        }
        break;
      }
      case TChangedFileChoice::Leave:
        // Choosing to leave the file gives up the edits in all places: the cache files, the tag
        // page's memory and, through Left_, the next finish, which passes the file over.
        QFile::remove(Files.GetID32FileName(CacheFolder, Index));
        QFile::remove(Files.GetID31FileName(CacheFolder, Index));
        if (TagPage) TagPage->ForgetEdits(FileName);
        Left_.insert(Index);
        break;
      case TChangedFileChoice::Stay:
        backTo(Index);
        break;
    }
  }
  if (TagPage) TagPage->FileName.clear();  // the last page loaded above is saved already
  return Page;
}

// ---- The file pages

void TDTE_WizardMainForm::BuildTagPage() {
  WaitCursor Wait;
  // Nothing typed is lost here: the field list is reached backwards only from step 2, and ShowStep
  // saves that page on the way.
  delete TagPage;
  TagPage = new TDTE_TagFrame(MainForm_, TagPageHost);
  TagPage->setObjectName(QStringLiteral("DTE_TagFrame1"));
  TagPage->CacheFolder = CacheFolder;
  if (!TempFolder.isEmpty()) TagPage->TempFolder = TempFolder;
  TagPageHost->layout()->addWidget(TagPage);
  // The host may not have its final size yet, because ShowStep builds the page before making it
  // visible. The form's own width then serves as the lower bound.
  TagPage->FieldWidth = qMax(TagPageHost->width(), width()) - 18;
  TagPage->FieldExit = [this](QWidget* Field) { FieldExit(Field); };
  // The three picture slots carry the types the preferences chose.
  const TPictureTypeList Types;
  // A code without a name of its own falls back to the name of code 0.
  auto typeName = [&Types](int Code) { return Types.Names.value(Code, Types.Names.value(0)); };
  if (Settings_) {
    // If a read fails, the slots not yet set keep the names the new page came with.
    try {
      TagPage->FrontTypeName = typeName(Settings_->GetDynamicWizardPic1Type());
      TagPage->BackTypeName = typeName(Settings_->GetDynamicWizardPic2Type());
      TagPage->OtherTypeName = typeName(Settings_->GetDynamicWizardPic3Type());
    } catch (const platform::RegistryError&) {
    }
  }
  // Kind and id of every checked caption from the field table (looked up without regard to
  // case); a caption the table lacks is a combo field without an id.
  QStringList KindLines, IdLines;
  if (Settings_) {
    try {
      Settings_->GetDynamicWizardViewTypes(KindLines);
      Settings_->GetDynamicWizardViewContents(IdLines);
    } catch (const platform::RegistryError&) {
    }
  }
  // Each line is "caption=value". Everything after the first equals sign is the value, so "A=b=c"
  // gives "b=c" for caption "A". The first matching line wins.
  auto valueOf = [](const QStringList& Lines, const QString& Caption) {
    for (const QString& Line : Lines)
      if (Line.section(u'=', 0, 0).compare(Caption, Qt::CaseInsensitive) == 0) return Line.section(u'=', 1);
    return QString();
  };
  QList<TDTEPageField> Fields;
  for (const QString& Caption : DTE_AdjustTemplateFrame1->CheckedFields()) {
    bool IsNumber = false;
    const int Kind = valueOf(KindLines, Caption).toInt(&IsNumber);
    // Only the low byte of the number is used as the kind: 258 gives 2. Text that is not a number
    // gives 0.
    Fields.append({Caption, IsNumber ? Kind % 256 : 0, valueOf(IdLines, Caption)});
  }
  // Comes last, when the folders, the width, the exit handler and the picture type names are
  // already set on the page.
  TagPage->BuildFields(Fields);
}

// Fills the shared page with the file that belongs to Step. It does not save what the page held
// before, so callers that want to keep it call SaveCurrentPage first. The order below matters:
// reset, load, filename-to-tag, and only then the snapshot of the shown values.
void TDTE_WizardMainForm::LoadCurrentPage() {
  const int Index = Step - 2;
  if (!TagPage || Index < 0 || Index >= FileCount()) return;
  // The fields are shared by all files, so the previous file's state has to be reset before the
  // next one is loaded.
  TagPage->ResetFields(actAutoIncTrack->isChecked());
  TDTELoadOptions Options;
  // True for the first file of the list, including when the user comes back to it.
  Options.FirstPage = Step == 2;
  Options.AutoSortOrder = actAutoSortOrder->isChecked();
  Options.AutoIncTrack = actAutoIncTrack->isChecked();
  Options.UseFileNameForTOFN = actGetOriginalFileName->isChecked();
  Options.UseFileDateForTENCD = actGetEncodingDate->isChecked();
  Options.Direction = Direction;
  TagPage->LoadPage(Files, Index, Options);
  UnreadableLabel->setText(TagPage->UnreadableText);
  UnreadableLabel->setVisible(!TagPage->UnreadableText.isEmpty());
  // Told once a run, not at every visit of the file's page.
  if (!TagPage->PastBoundText.isEmpty() && !PastBoundShown_.contains(TagPage->FileName)) {
    PastBoundShown_.insert(TagPage->FileName);
    platform::dialogs().MessageDlg(TagPage->PastBoundText, platform::MsgType::Information, platform::OK);
  }
  FilenameEdit->setText(Files.GetFileName(Index));
  SetStepTexts(QStringLiteral("Enter information in the fields"),
               QStringLiteral("File %1 of %2").arg(Step - 1).arg(FileCount()));
  FilenameToTagRmPanel->NewFile(Files.GetFileName(Index));
  if (!AllMode && actAutoPlay->isChecked()) MiniPlayer_->ShowAndPlay();
  // Must follow LoadPage, which fills the fields, and NewFile, which gives the panel the name to
  // take apart.
  FilenameToTagRmPanel->ApplyFilenameToTag();
  // What the program itself put on the page (counted tracks, filename-to-tag, dates) is
  // part of the page as shown; only what the user changes after this counts as theirs.
  ShownIndex_ = Index;
  ShownValues_ = TagPage->ShownValues();
}

void TDTE_WizardMainForm::SaveCurrentPage() {
  // An empty FileName marks a page with nothing to save. Code that has already saved the page
  // clears it for this reason.
  if (!TagPage || TagPage->FileName.isEmpty()) return;
  // A file already written, or left as another program saved it, keeps what it holds
  // while the user does not change its page: a page merely passed would write counted
  // numbers and an ID3v1 tag the user never asked for.
  const bool Settled = Written_.contains(ShownIndex_) || Left_.contains(ShownIndex_);
  if (Settled && TagPage->ShownValues() == ShownValues_) return;
  // The user edited a file that had been left alone, so the next finish must write it. Written_
  // keeps its entry: Run passes over a settled file only while it has no cache files, and saving
  // the page creates them again.
  Left_.remove(ShownIndex_);
  TagPage->SavePage(actSaveID31->isChecked());
}

int TDTE_WizardMainForm::GetPlayLength() { return TagPage ? int(TagPage->SongLength) : 0; }

// Called through TagPage->FieldExit when the user leaves a field. NextButtonClick moves the focus
// so that this also happens for the last field edited.
void TDTE_WizardMainForm::FieldExit(QWidget* Field) {
  if (!actUseCapitalizer->isChecked() || !MainForm_) return;
  TCapitalizerObject* Capitalizer = MainForm_->GetCapitalizer();
  if (!Capitalizer) return;
  CapitalizeTypedField(Field, *Capitalizer);
}

// ---- The page's fields as the filename-to-tag panel sees them

QString TDTE_WizardMainForm::CurrentFileName() const {
  return Step >= 2 && Step - 2 < Files.GetCount() ? Files.GetFileName(Step - 2) : QString();
}

bool TDTE_WizardMainForm::UseCapitalizer() const { return actUseCapitalizer->isChecked(); }

bool TDTE_WizardMainForm::HasTextField(const QString& Id) const { return TagPage && TagPage->ComboField(Id); }

QString TDTE_WizardMainForm::TextFieldText(const QString& Id) const {
  // Like the accessors below, this copes with a field the user did not choose, or a page not yet
  // built, by returning an empty value or doing nothing.
  TKZRCombo* Field = TagPage ? TagPage->ComboField(Id) : nullptr;
  return Field ? Field->EditText() : QString();
}

void TDTE_WizardMainForm::EditTextField(const QString& Id, const QString& Text) {
  // Sets the text even in a locked field, unlike LoadTextField below.
  if (TKZRCombo* Field = TagPage ? TagPage->ComboField(Id) : nullptr) Field->SetEditText(Text);
}

// A locked field keeps its text and is written as it is; any other shows the value as an
// edit, so it counts as changed against what the file holds and is written. (A load proper
// would make the value the field's unchanged state, and the save would skip it.)
void TDTE_WizardMainForm::LoadTextField(const QString& Id, const QString& Text) {
  if (TKZRCombo* Field = TagPage ? TagPage->ComboField(Id) : nullptr)
    if (!Field->Locked()) Field->SetEditText(Text);
}

void TDTE_WizardMainForm::LoadNumberField(const QString& Id, int Part, int Value) {
  TKZRTrack* Field = TagPage ? TagPage->TrackField(Id) : nullptr;
  if (!Field) return;
  // Part 0 is the track number; any other value sets the total.
  if (Part == 0) Field->LoadCurrentTrack(Value);
  else Field->LoadTotalTrack(Value);
}

int TDTE_WizardMainForm::YearFieldValue(const QString& Id) const {
  TKZRSpeedButtonSpin* Field = TagPage ? TagPage->YearField(Id) : nullptr;
  // 0 also stands for a missing field, so it does not prove that the year is empty.
  return Field ? Field->Value() : 0;
}

void TDTE_WizardMainForm::LoadYearField(const QString& Id, int Value, bool SaveFlag) {
  if (TKZRSpeedButtonSpin* Field = TagPage ? TagPage->YearField(Id) : nullptr) Field->LoadValue(Value, SaveFlag);
}

// The page has a single BPM field, so the id is not needed to find it.
void TDTE_WizardMainForm::LoadBPMText(const QString&, const QString& Text) {
  if (TKZRSpeedButtonMaskEdit* Field = TagPage ? TagPage->BPMField() : nullptr) Field->LoadEditMaskText(Text);
}

// Marks a field to be written although its value arrived through a load call, which by itself
// would leave it looking unchanged. The id decides which control is meant; a lookup that finds
// nothing is skipped.
void TDTE_WizardMainForm::SetFieldSaved(const QString& Id) {
  if (!TagPage) return;
  if (TKZRTrack* Track = TagPage->TrackField(Id)) Track->SetSaveField(true);
  if (TKZRSpeedButtonSpin* Year = TagPage->YearField(Id)) Year->SetSaveField(true);
  // BPMField takes no id, so the id is compared here; otherwise marking another field would mark
  // the BPM as well.
  if (Id == u"TBPM")
    if (TKZRSpeedButtonMaskEdit* BPM = TagPage->BPMField()) BPM->SetSaveField(true);
}

void TDTE_WizardMainForm::ReloadPage() {
  // Loads the current file again in place; edits not yet saved on the page are replaced.
  Direction = 0;
  LoadCurrentPage();
}
