/*
 * Drives a three-page assistant that collects audio files, takes a target volume and adds the
 * files to it. The page number is the central state: Back and Next change it, and ShowPage brings
 * the widgets in line with it. Reaching the last page runs the add inside that same call and then
 * closes the dialog with its result. The add calls back into the form for progress, and those
 * callbacks let window events through, so clicks can arrive while it is still on the stack. The
 * running flag guards against this: page changes are refused, while cancelling and closing only
 * leave a request that the add picks up.
 */
#include "library/AddToDatabaseWizardForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>

#include "controls/KZRFolderDialog.h"
#include "core/GeneralDataModule.h"
#include "core/OpenDialog.h"
#include "core/ProgramEnd.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "library/AddToDatabaseWizardPages.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {

const QString kAudioMasks = QStringLiteral("*.MP3;*.MP2;*.MPC;*.MP+;*.OGG");

// The order matters: Back and Next step through these values by one, and ShowPage compares them
// with < and >.
enum WizardPage { WelcomePage = 0, FilesPage = 1, FinishPage = 2 };

}  // namespace

// General and Library are borrowed, not owned. Without General, folders are searched with a
// temporary module; without Library, no target can be taken and RunAdd returns at once.
TAddToDataBaseBaseForm::TAddToDataBaseBaseForm(QWidget* AOwner, TGeneralDataModule* General,
                                               TVantorDataModule* Library)
    : TToolBaseForm(AOwner), general_(General), library_(Library) {
  setObjectName(QStringLiteral("AddToDataBaseBaseForm"));
  setWindowTitle(QStringLiteral("Add To Database Assistant"));
  ToolNameLabel->setText(QStringLiteral("This assistant will help you to add items to the database"));

  Pages = new QStackedWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  AddToDataBaseWelcomeFrame1 = new TAddToDataBaseWelcomeFrame(Pages);
  AddToDataBaseWelcomeFrame1->TitleLabel->setText(QStringLiteral("Welcome to the Add To Database Items Assistant"));
  AddToDatabaseAddFilesFrame1 = new TAddToDatabaseAddFilesFrame(Pages, Library);
  AddToDatabaseFinilizeFrame1 = new TAddToDatabaseFinilizeFrame(Pages);
  // The casts give the list one element type. The order here does not decide which page shows, as
  // ShowPage selects by widget and not by index.
  for (QWidget* page : {static_cast<QWidget*>(AddToDataBaseWelcomeFrame1),
                        static_cast<QWidget*>(AddToDatabaseAddFilesFrame1),
                        static_cast<QWidget*>(AddToDatabaseFinilizeFrame1)})
    Pages->addWidget(page);
  AddToolContent(Pages);

  BackButton = AddBottomButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"));
  BackButton->setEnabled(false);
  NextButton = AddBottomButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"));
  NextButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  connect(BackButton, &QPushButton::clicked, this, &TAddToDataBaseBaseForm::BackButtonClick);
  connect(NextButton, &QPushButton::clicked, this, &TAddToDataBaseBaseForm::NextButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TAddToDataBaseBaseForm::reject);

  // Button and action share one path: a click triggers the action, and the action calls the slot,
  // so triggering the action directly has the same effect.
  const auto newAction = [this](const char* Name, const QString& Caption, QPushButton* Button, void (TAddToDataBaseBaseForm::*Slot)()) {
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    connect(action, &QAction::triggered, this, Slot);
    connect(Button, &QPushButton::clicked, action, &QAction::trigger);
    return action;
  };
  TAddToDatabaseAddFilesFrame* files = AddToDatabaseAddFilesFrame1;
  actAddFiles = newAction("actAddFiles", QStringLiteral("Add F&iles"), files->AddFilesButton,
                          &TAddToDataBaseBaseForm::actAddFilesExecute);
  actAddDirectories = newAction("actAddDirectories", QStringLiteral("Add &Directories"), files->AddDirectoriesButton,
                                &TAddToDataBaseBaseForm::actAddDirectoriesExecute);
  actRemove = newAction("actRemove", QStringLiteral("&Remove"), files->RemoveButton,
                        &TAddToDataBaseBaseForm::actRemoveExecute);
  connect(files->KZRSpeedButton1, &QPushButton::clicked, this, &TAddToDataBaseBaseForm::KZRSpeedButton1Click);
  // The page enables and disables this button itself, by its entries and target; until it is set
  // here, its UpdateNextButton does nothing.
  files->NextButton = NextButton;

  // These defaults hold when the registry cannot be read. If only the second read fails, the first
  // value read is kept.
  bool avoidDuplicates = true, hideStartPage = false;
  try {
    TRegVantor settings;
    avoidDuplicates = settings.GetDBEAddNoDuplicates();
    hideStartPage = settings.GetDBEHideAssistStartPage();
  } catch (const platform::RegistryError&) {
  }
  files->CheckForDuplicatesCheckBox->setChecked(avoidDuplicates);
  AddToDataBaseWelcomeFrame1->HideStartDialogCheckBox->setChecked(hideStartPage);
  // Only the number is set here; the page is brought up by the first showEvent, after the caller
  // has had the chance to preset a target.
  page_ = hideStartPage ? FilesPage : WelcomePage;

  // Both choosers are replaceable members. An empty result stands for a cancelled dialog, and the
  // add actions then leave the list as it is.
  ChooseFiles = [this] {
    TOpenDialog dialog;
    dialog.Title = QStringLiteral("Select which files you would like to add");
    dialog.Filter = QStringLiteral(
        "All Files (*.mp3, *.mp2, *.mpc; *.mp+; *.ogg)|*.mp3; *.mp2; *.mpc; *.mp+; *.ogg|MPEG-Audio Files (*.mp3, "
        "*.mp2, *.mpc, *.mp+)|*.mp3; *.mp2; *.mpc; *.mp+|MPEG Plus Files (*.mpc, *.mp+)|*.mpc;*.mp+|MPC Files "
        "(*.mpc)|*.mpc|MP+ Files (*.mp+)|*.mp+|MP3 Audio Files (*.mp3)|*.mp3|MP2 Audio Files (*.mp2)|*.mp2|Ogg "
        "Vorbis Files (*.ogg)|*.ogg");
    return dialog.Execute(this) ? dialog.Files : QStringList();
  };
  ChooseFolder = [this] {
    TKZRFolderDialog dialog(this);
    dialog.SetFlags(TKZRFolderDialog::ShowPath);
    dialog.SetNewFolderVisible(true);
    dialog.SetRecurseVisible(false);
    dialog.SetRecurse(true);
    return dialog.Execute() ? dialog.Folder() : QString();
  };
}

// The check boxes can still be read here, because Qt deletes child widgets only later, in the base
// class destructor. The settings are therefore stored however the assistant ended, also after a
// cancel.
TAddToDataBaseBaseForm::~TAddToDataBaseBaseForm() { StoreSettings(); }

// Called from the destructor, where an escaping exception would end the program, so the registry
// error is caught here. If the first write fails, the second is not tried.
void TAddToDataBaseBaseForm::StoreSettings() {
  try {
    TRegVantor settings;
    settings.SetDBEAddNoDuplicates(AddToDatabaseAddFilesFrame1->CheckForDuplicatesCheckBox->isChecked());
    settings.SetDBEHideAssistStartPage(AddToDataBaseWelcomeFrame1->HideStartDialogCheckBox->isChecked());
  } catch (const platform::RegistryError&) {
    // Settings that cannot be written keep their old values.
  }
}

std::unique_ptr<TAddToDataBaseBaseForm> TAddToDataBaseBaseForm::CreateWithFiles(QWidget* AOwner,
                                                                               const QStringList& Files,
                                                                               TGeneralDataModule* General,
                                                                               TVantorDataModule* Library) {
  auto form = std::make_unique<TAddToDataBaseBaseForm>(AOwner, General, Library);
  // Names that are not folders are listed as given, without a test of their extension. Next needs
  // no update here, since ShowPage does that when the page of files comes up.
  for (const QString& name : Files) {
    if (QFileInfo(name).isDir()) {
      for (const QString& file : GatherAudioFiles(General, name, true)) form->AddToDatabaseAddFilesFrame1->AddEntry(file);
    } else {
      form->AddToDatabaseAddFilesFrame1->AddEntry(name);
    }
  }
  return form;
}

// Returns a reference to a single shared function object, so assigning to the result installs the
// chooser for all assistants. It starts empty, and KZRSpeedButton1Click then does nothing.
TAddToDataBaseBaseForm::TTargetChooser& TAddToDataBaseBaseForm::TargetChooser() {
  static TTargetChooser chooser;
  return chooser;
}

QStringList TAddToDataBaseBaseForm::GatherAudioFiles(TGeneralDataModule* General, const QString& Folder,
                                                     bool Recursive) {
  TGeneralDataModule own;
  TGeneralDataModule& module = General ? *General : own;
  // The module's list is emptied before the search so that earlier names do not mix in, and again
  // after the result has been copied. A module passed in therefore loses its previous list and
  // keeps the audio masks.
  module.ClearFiles();
  module.FileMask = kAudioMasks;
  if (Recursive)
    module.AddFilesOfTreeByMasks(Folder);
  else
    module.AddFilesOfFolderByMasks(Folder);
  const QStringList files = module.FileList;
  module.ClearFiles();
  return files;
}

void TAddToDataBaseBaseForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  // Qt can send further show events, for instance after the window was hidden. Without this guard
  // the preset would replace a target the user has chosen since, and the current page would be
  // entered again.
  if (shown_) return;
  shown_ = true;
  // A library preset of -1 skips the call and keeps the label from construction. The default of 0
  // goes through ShowTarget, which also ends without a target.
  if (presetLibraryID_ != -1) AddToDatabaseAddFilesFrame1->ShowTarget(presetLibraryID_, presetVolumeID_);
  ShowPage();
}

void TAddToDataBaseBaseForm::ShowPage() {
  switch (page_) {
    case WelcomePage:
      Pages->setCurrentWidget(AddToDataBaseWelcomeFrame1);
      break;
    case FilesPage:
      Pages->setCurrentWidget(AddToDatabaseAddFilesFrame1);
      break;
    default:
      Pages->setCurrentWidget(AddToDatabaseFinilizeFrame1);
      break;
  }
  // With the welcome page hidden the assistant opens on page 1: Next reads "Finish" and Back is
  // enabled, as 1 lies between 0 and 2, so the welcome page can still be reached.
  NextButton->setText(page_ == FilesPage ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
  BackButton->setEnabled(page_ > WelcomePage && page_ < FinishPage);
  NextButton->setEnabled(page_ < FinishPage);
  // Must follow the general enabling above, which would otherwise switch Next on with an empty
  // list or no target.
  if (page_ == FilesPage) AddToDatabaseAddFilesFrame1->UpdateNextButton();
  if (page_ == FinishPage) {
    // Blocks until the add has ended. When RunAdd returns early because its conditions are not
    // met, done_ is still false and the dialog ends as rejected.
    RunAdd();
    done(done_ ? QDialog::Accepted : QDialog::Rejected);
  }
}

void TAddToDataBaseBaseForm::BackButtonClick() {
  if (running_ || page_ <= WelcomePage) return;
  --page_;
  ShowPage();
}

// Leaving the page of files starts the add within this call, so on return the dialog has already
// been given its result.
void TAddToDataBaseBaseForm::NextButtonClick() {
  if (running_ || page_ >= FinishPage) return;
  ++page_;
  ShowPage();
}

// The Cancel button and the progress page are left out on purpose: Cancel must stay usable while
// the add runs.
void TAddToDataBaseBaseForm::SetControlsEnabled(bool Enabled) {
  for (QWidget* control : {static_cast<QWidget*>(BackButton), static_cast<QWidget*>(NextButton),
                           static_cast<QWidget*>(AddToDataBaseWelcomeFrame1),
                           static_cast<QWidget*>(AddToDatabaseAddFilesFrame1)})
    control->setEnabled(Enabled);
}

void TAddToDataBaseBaseForm::RunAdd() {
  TAddToDatabaseAddFilesFrame* files = AddToDatabaseAddFilesFrame1;
  QStringList entries;
  files->GetEntries(entries);
  // Only a chosen volume that still belongs to an audio-file library takes files.
  if (!library_ || entries.isEmpty() || !files->HasTarget() || library_->GetLibraryType(files->LibraryID()) != 0 ||
      library_->GetVolumeName(files->LibraryID(), files->VolumeID()).isEmpty())
    return;
  // Set before the callbacks are installed, since from the first step on events can reach the
  // Back, Next, Cancel and close handlers, which test it.
  running_ = true;
  cancelRequested_ = false;
  cancelTaken_ = false;
  stopSaid_ = false;
  SetControlsEnabled(false);
  library_->OnProgress = [this](const QString& Text, int Count) {
    AddToDatabaseFinilizeFrame1->StartStatus(Text, Count);
  };
  // StepStatus processes pending events now and then; that is how a click on Cancel gets to
  // reject() during the add.
  library_->OnStep = [this] { AddToDatabaseFinilizeFrame1->StepStatus(); };
  // The assignment is intended: it records that the module has been told of the cancel. If Cancel
  // is pressed after the module's last query, cancelRequested_ is true but cancelTaken_ stays
  // false, and the add counts as done.
  library_->OnQueryCancel = [this] { return cancelTaken_ = cancelRequested_; };
  // Runs on each way out, also on an exception. The callbacks hold this form's pointer and the
  // module is not owned by it, so they must not stay behind. The guard fires only after the
  // message below has closed, so until then the form still counts as running.
  const auto restore = qScopeGuard([this] {
    library_->OnProgress = nullptr;
    library_->OnStep = nullptr;
    library_->OnQueryCancel = nullptr;
    running_ = false;
    SetControlsEnabled(true);
  });
  library_->AddFilesToVolume(files->VolumeID(), entries, files->CheckForDuplicatesCheckBox->isChecked());
  // A cancelled add keeps nothing and ends as a cancel; a finished one, also one that
  // added nothing (or was done before it saw the cancel), as OK.
  done_ = !cancelTaken_;
  // A stop by the Cancel button alone gets no message, since the user asked for it.
  if (cancelTaken_ && stopSaid_)
    platform::dialogs().MessageDlg(
        QStringLiteral("Adding the files to the volume \"%1\" was stopped before it was done: none of the %2 files "
                       "was added to the database.")
            .arg(library_->GetVolumeName(files->LibraryID(), files->VolumeID()))
            .arg(entries.size()),
        platform::MsgType::Information, platform::MsgButton::OK);
}

void TAddToDataBaseBaseForm::KZRSpeedButton1Click() {
  TTargetChooser& chooser = TargetChooser();
  if (!chooser) return;
  TAddToDatabaseAddFilesFrame* files = AddToDatabaseAddFilesFrame1;
  // Local copies, because the chooser writes into them. The page changes only when the chooser
  // returns true, and ShowTarget then checks the pair again; a refused pair clears the previous
  // target.
  qint64 library = files->LibraryID(), volume = files->VolumeID();
  if (chooser(this, library_, library, volume)) files->ShowTarget(library, volume);
  files->UpdateNextButton();
}

void TAddToDataBaseBaseForm::actAddFilesExecute() {
  if (ChooseFiles)
    for (const QString& name : ChooseFiles()) AddToDatabaseAddFilesFrame1->AddEntry(name);
  AddToDatabaseAddFilesFrame1->UpdateNextButton();
}

void TAddToDataBaseBaseForm::actAddDirectoriesExecute() {
  // An empty name, from a cancelled dialog or a missing chooser, adds nothing. A chosen folder is
  // always searched with its subfolders.
  const QString folder = ChooseFolder ? ChooseFolder() : QString();
  if (!folder.isEmpty())
    for (const QString& name : GatherAudioFiles(general_, folder, true)) AddToDatabaseAddFilesFrame1->AddEntry(name);
  AddToDatabaseAddFilesFrame1->UpdateNextButton();
}

void TAddToDataBaseBaseForm::actRemoveExecute() {
  AddToDatabaseAddFilesFrame1->RemoveSelectedEntries();
  AddToDatabaseAddFilesFrame1->UpdateNextButton();
}

void TAddToDataBaseBaseForm::reject() {
  // Mid-add, Cancel (and closing the window) asks the add to stop; it keeps nothing. A
  // request to end the program rejects the assistant as Cancel would; its stop is said.
  if (running_) {
    // Only leaves the request. The dialog must stay until RunAdd returns, because the add is still
    // using its widgets; ShowPage then closes it.
    cancelRequested_ = true;
    if (ProgramEnd::Requested()) stopSaid_ = true;
    return;
  }
  TToolBaseForm::reject();
}

void TAddToDataBaseBaseForm::closeEvent(QCloseEvent* Event) {
  if (running_) {
    cancelRequested_ = true;
    stopSaid_ = true;
    // Ignoring the event keeps the window open while the add is on the stack. Unlike the Cancel
    // button, closing also asks for the message about the stop.
    Event->ignore();
    return;
  }
  TToolBaseForm::closeEvent(Event);
}
