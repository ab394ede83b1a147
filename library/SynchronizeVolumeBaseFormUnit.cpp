/*
 * Lets the user edit a list of folders and then runs the library module's synchronisation of one
 * volume over them. Showing the dialog fills the list and the check box from the module, and the
 * two list buttons change only the rows on screen. OK hands the rows to RunSynchronisation, which
 * ties the module's callbacks to the progress window for the length of the call. An exception
 * becomes a message box and the dialog stays open; otherwise Done is set, and done() turns that
 * flag into the dialog's result.
 */
#include "library/SynchronizeVolumeBaseFormUnit.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/KZRFolderDialog.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "tags/LibraryHelpers.h"

// Points to the dialog created last; the constructor sets it and the destructor clears it.
TSynchronizeVolumeBaseForm* TSynchronizeVolumeBaseForm::Instance = nullptr;

TSynchronizeVolumeBaseForm::TSynchronizeVolumeBaseForm(QWidget* AOwner, TVantorDataModule* Module_, qint64 VolumeID_,
                                                       TGeneralDataModule* General_)
    : TToolBaseForm(AOwner), Module(Module_), General(General_), VolumeID(VolumeID_) {
  Instance = this;
  setWindowTitle(QStringLiteral("Synchronize Volume"));
  ToolNameLabel->setText(
      QStringLiteral("Select which folders you will look for new files within\nThe directories will be scanned recursively"));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  DirListBox = new QListWidget(content);
  DirListBox->setObjectName(QStringLiteral("DirListBox"));
  DirListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ScanButton = new QPushButton(QStringLiteral("Add Directory"), content);
  ScanButton->setObjectName(QStringLiteral("ScanButton"));
  KZRSpeedButton1 = new QPushButton(QStringLiteral("Delete Selected"), content);
  KZRSpeedButton1->setObjectName(QStringLiteral("KZRSpeedButton1"));
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(ScanButton);
  listButtons->addWidget(KZRSpeedButton1);
  listButtons->addStretch(1);
  DeleteUnavailableItemsCheckBox = new QCheckBox(QStringLiteral("&Delete Items That Are Unavailable"), content);
  DeleteUnavailableItemsCheckBox->setObjectName(QStringLiteral("DeleteUnavailableItemsCheckBox"));
  NoteLabel = new QLabel(QStringLiteral("The directories that are selected in the list above, will all be scanned for "
                                        "new files. The directories will be scanned recursively. Only files that "
                                        "aren't already exists in the selected Volume will be added."),
                         content);
  NoteLabel->setWordWrap(true);
  Button1 = AddBottomButton(QStringLiteral("Button1"), QStringLiteral("OK"));
  Button1->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  layout->addWidget(DirListBox, 1);
  layout->addLayout(listButtons);
  layout->addWidget(DeleteUnavailableItemsCheckBox);
  layout->addWidget(NoteLabel);
  AddToolContent(content);

  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));
  KZRFolderDialog->SetFlags(TKZRFolderDialog::ShowPath);
  KZRFolderDialog->SetNewFolderVisible(false);
  KZRFolderDialog->SetRecurseVisible(false);

  connect(ScanButton, &QPushButton::clicked, this, &TSynchronizeVolumeBaseForm::AddButtonClick);
  connect(KZRSpeedButton1, &QPushButton::clicked, this, &TSynchronizeVolumeBaseForm::KZRSpeedButton1Click);
  connect(Button1, &QPushButton::clicked, this, &TSynchronizeVolumeBaseForm::Button1Click);
  // QDialog::reject goes through the virtual done(), so Cancel stores the delete choice as well.
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TSynchronizeVolumeBaseForm::~TSynchronizeVolumeBaseForm() {
  // A newer dialog may have taken the pointer over, and freeing the older one must not clear it.
  if (Instance == this) Instance = nullptr;
}

// The list is read anew at each show event, so hiding and showing the dialog again drops rows the
// user added or deleted.
void TSynchronizeVolumeBaseForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  FormShow();
}

void TSynchronizeVolumeBaseForm::FormShow() {
  DeleteUnavailableItemsCheckBox->setChecked(Module->Settings->GetDBEDeleteOnSync());
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QStringList folders;
  Module->GetVolumeFolders(VolumeID, folders);
  // Without this, a second show would append the volume's folders to the rows already there.
  DirListBox->clear();
  for (const QString& folder : folders) DirListBox->addItem(FolderWithSlash(folder));
  QGuiApplication::restoreOverrideCursor();
}

void TSynchronizeVolumeBaseForm::AddButtonClick() {
  if (KZRFolderDialog->Execute()) DirListBox->addItem(KZRFolderDialog->Folder());
}

// Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
// selectedItems() returns a list of its own, which stays intact while the rows go. With nothing
// selected this does nothing.
void TSynchronizeVolumeBaseForm::KZRSpeedButton1Click() { qDeleteAll(DirListBox->selectedItems()); }

// Each row is passed on, highlighted or not; the selection matters only to the delete button. An
// empty list does not stop the run.
void TSynchronizeVolumeBaseForm::Button1Click() {
  QStringList folders;
  for (int i = 0; i < DirListBox->count(); ++i) folders << DirListBox->item(i)->text();
  // A failed run is shown and leaves the dialog open: the user may change the folders and
  // try again, or cancel.
  try {
    RunSynchronisation(folders);
  } catch (const platform::DatabaseError& Error) {
    platform::dialogs().MessageDlg(Error.message(), platform::MsgType::Error, platform::OK);
    return;
  } catch (const std::exception& Error) {
    platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
    return;
  }
  // Must come before accept(), which calls done(), and done() reads this flag.
  Done = true;
  accept();
}

// The run reports to the shared progress window; asking it whether the user cancelled also
// lets the program handle its events, so the windows repaint while the run goes on.
void TSynchronizeVolumeBaseForm::RunSynchronisation(const QStringList& Folders) {
  WaitCursor Wait;
  ProgressScope Progress(General, 15, 0, true);
  // Takes the callbacks off the module on every way out, an exception included. It is declared
  // after Progress because locals are destroyed in reverse order: OnQueryCancel holds a reference
  // to Progress and has to be gone before Progress is.
  struct Unhook {
    TVantorDataModule* Module;
    ~Unhook() {
      Module->OnStartProgress = nullptr;
      Module->OnProgressIndex = nullptr;
      Module->OnQueryCancel = nullptr;
    }
  } Finally{Module};
  // With no General the callbacks stay unset, so the module has neither a window to report to nor
  // a cancel query to ask.
  if (General) {
    TGeneralDataModule* Window = General;
    Module->OnStartProgress = [Window](int Max) { Window->StartProgress(Max, 1, QString()); };
    Module->OnProgressIndex = [Window](int Index, const QString& Text) { Window->UpdateProgress(Index, Text); };
    Module->OnQueryCancel = [&Progress] { return Progress.Cancelled(); };
  }
  // Exceptions pass through to Button1Click, which takes a plain return as success.
  Module->SynchronizeVolume(VolumeID, DeleteUnavailableItemsCheckBox->isChecked(), Folders);
}

// Closing in any way keeps the delete choice; the result is OK only after a run.
void TSynchronizeVolumeBaseForm::done(int) {
  Module->Settings->SetDBEDeleteOnSync(DeleteUnavailableItemsCheckBox->isChecked());
  // The argument is ignored: accept() without a finished run would still give Rejected.
  TToolBaseForm::done(Done ? QDialog::Accepted : QDialog::Rejected);
}
