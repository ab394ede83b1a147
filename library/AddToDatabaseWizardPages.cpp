#include "library/AddToDatabaseWizardPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TAddToDataBaseWelcomeFrame::TAddToDataBaseWelcomeFrame(QWidget* AOwner) : QFrame(AOwner) {
  TitleLabel = new QLabel(this);
  HideStartDialogCheckBox = new QCheckBox(this);
}

TAddToDatabaseAddFilesFrame::TAddToDatabaseAddFilesFrame(QWidget* AOwner, TVantorDataModule* Module)
    : QFrame(AOwner), module_(Module) {
  SelectedLibLabel = new QLabel(this);
  AddFilesButton = new QPushButton(this);
  AddDirectoriesButton = new QPushButton(this);
  RemoveButton = new QPushButton(this);
  KZRSpeedButton1 = new QPushButton(this);
  FileList = new QListWidget(this);
  CheckForDuplicatesCheckBox = new QCheckBox(this);
}

QString TAddToDatabaseAddFilesFrame::NoTargetText() {
  return QStringLiteral("You will need to select a Library and a Volume. Select it by pressing the button below.");
}
void TAddToDatabaseAddFilesFrame::AddEntry(const QString&) {}
void TAddToDatabaseAddFilesFrame::GetEntries(QStringList&) const {}
void TAddToDatabaseAddFilesFrame::RemoveSelectedEntries() {}
void TAddToDatabaseAddFilesFrame::UpdateNextButton() {}
void TAddToDatabaseAddFilesFrame::ShowTarget(qint64, qint64) {}

TAddToDatabaseFinilizeFrame::TAddToDatabaseFinilizeFrame(QWidget* AOwner) : QFrame(AOwner) {
  StatusLabel = new QLabel(this);
}
