/*
 * Builds the assistant's three pages and keeps the state behind two of them. The page of files
 * holds its names only as rows of the tree, and its target as a pair of ids that are either both
 * set or both 0. Adding or removing rows does not touch the Next button, so the caller has to
 * follow up with UpdateNextButton, while ShowTarget does so itself. The progress page is started
 * with a text and a total and then stepped once per record; its steps also keep the window
 * responding during the add.
 */
#include "library/AddToDatabaseWizardPages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/KZRTreeStyle.h"
#include "core/UserInterface.h"
#include "core/VantorDataModule.h"

namespace {

// Appends a wrapping label to the layout and returns it, so the caller can keep it or adjust it
// further. A Tag of 0 leaves the "tag" property unset.
QLabel* addLabel(QWidget* Owner, QVBoxLayout* Layout, const QString& Text, int Tag = 0) {
  auto* label = new QLabel(Text, Owner);
  label->setWordWrap(true);
  if (Tag) label->setProperty("tag", Tag);
  Layout->addWidget(label);
  return label;
}

// Call it after the page's labels have been created and tagged. Release pairs with Create.
void styleLabels(QWidget* Page) {
  TUserInterface* ui = TUserInterface::Create();
  ui->StyleLabels(Page);
  ui->Release();
}

}  // namespace

TAddToDataBaseWelcomeFrame::TAddToDataBaseWelcomeFrame(QWidget* AOwner) : QFrame(AOwner) {
  setObjectName(QStringLiteral("AddToDataBaseWelcomeFrame1"));
  auto* layout = new QVBoxLayout(this);
  TitleLabel = addLabel(this, layout, QStringLiteral("Welcome to the Add To Database Items Assistant"),
                        TUserInterface::TitleTag);
  TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  addLabel(this, layout, QStringLiteral("Overview"), TUserInterface::BoldTag);
  addLabel(this, layout,
           QStringLiteral("This assistant will help you to add new files to the database. \n"
                          "In the next step you will be able to easily choose which files you would like to add , by "
                          "either adding single files, multiple files\n"
                          "or multiple directories. You will also be able to choose which Library, and which volume "
                          "they should be added to.\n"
                          "You will also be able to create new Libraries and Volumes."));
  addLabel(this, layout, QStringLiteral("Related Information"), TUserInterface::BoldTag);
  addLabel(this, layout,
           QStringLiteral("Vantor2 has a database structure which consists of Libraries, Volumes and files.\n"
                          "A Library is a container for Volumes, which can be seen as a harddisc.\n"
                          "Each Library can have zero or more Volumes, which can be seen as file-folders.\n"
                          "A Volume can for example contain files from a CD-R disc only, or you can mix files both "
                          "from a CD-R disc and a harddisc etc."));
  layout->addStretch(1);
  HideStartDialogCheckBox = new QCheckBox(QStringLiteral("&Do not show this dialog next time."), this);
  HideStartDialogCheckBox->setObjectName(QStringLiteral("HideStartDialogCheckBox"));
  layout->addWidget(HideStartDialogCheckBox);
  styleLabels(this);
}

// Module may be null; ShowTarget then accepts no target. The page starts without one, so the label
// begins with the request to choose.
TAddToDatabaseAddFilesFrame::TAddToDatabaseAddFilesFrame(QWidget* AOwner, TVantorDataModule* Module)
    : QFrame(AOwner), module_(Module) {
  setObjectName(QStringLiteral("AddToDatabaseAddFilesFrame1"));
  auto* layout = new QVBoxLayout(this);
  SelectedLibLabel = new QLabel(NoTargetText(), this);
  SelectedLibLabel->setObjectName(QStringLiteral("SelectedLibLabel"));
  SelectedLibLabel->setWordWrap(true);
  layout->addWidget(SelectedLibLabel);
  auto* buttons = new QHBoxLayout;
  // Buttons line up in the order of the calls. The stretch added after the first one pushes the
  // other three to the right edge.
  const auto addButton = [this, buttons](const char* Name, const QString& Caption) {
    auto* button = new QPushButton(Caption, this);
    button->setObjectName(QString::fromLatin1(Name));
    buttons->addWidget(button);
    return button;
  };
  KZRSpeedButton1 = addButton("KZRSpeedButton1", QStringLiteral("Select Library/Volume"));
  buttons->addStretch(1);
  AddFilesButton = addButton("AddFilesButton", QStringLiteral("Add F&iles"));
  AddDirectoriesButton = addButton("AddDirectoriesButton", QStringLiteral("Add &Directories"));
  RemoveButton = addButton("RemoveButton", QStringLiteral("&Remove"));
  layout->addLayout(buttons);
  FileList = new QTreeWidget(this);
  FileList->setObjectName(QStringLiteral("FileList"));
  FileList->setHeaderLabels({QStringLiteral("Files")});
  FileList->setRootIsDecorated(false);
  ApplyStringTreeStyle(FileList, true, false);
  layout->addWidget(FileList, 1);
  CheckForDuplicatesCheckBox = new QCheckBox(QStringLiteral("Avoid Duplicates"), this);
  CheckForDuplicatesCheckBox->setObjectName(QStringLiteral("CheckForDuplicatesCheckBox"));
  layout->addWidget(CheckForDuplicatesCheckBox);
}

QString TAddToDatabaseAddFilesFrame::NoTargetText() {
  return QStringLiteral("You will need to select a Library and a Volume. Select it by pressing the button below.");
}

// The row's text is the only place the name is kept, and GetEntries reads it back for the add. The
// flags allow selecting, which removal relies on, but no editing, dragging or check box. The same
// name can be listed twice, as no comparison is made here.
void TAddToDatabaseAddFilesFrame::AddEntry(const QString& FileName) {
  auto* item = new QTreeWidgetItem(FileList, {FileName});
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

// Appends in display order and does not clear List first.
void TAddToDatabaseAddFilesFrame::GetEntries(QStringList& List) const {
  for (int i = 0; i < FileList->topLevelItemCount(); ++i) List << FileList->topLevelItem(i)->text(0);
}

// Deleting an item also takes it out of the tree. This works on the list of pointers returned by
// selectedItems, so the shrinking tree does not disturb the loop, and as the rows have no
// children, no item is deleted twice.
void TAddToDatabaseAddFilesFrame::RemoveSelectedEntries() { qDeleteAll(FileList->selectedItems()); }

void TAddToDatabaseAddFilesFrame::UpdateNextButton() {
  if (NextButton) NextButton->setEnabled(FileList->topLevelItemCount() > 0 && HasTarget());
}

void TAddToDatabaseAddFilesFrame::ShowTarget(qint64 LibraryID, qint64 VolumeID) {
  // The old target is dropped first, so a refused pair cannot leave it in force. For example,
  // library 4 with volume 0 fails the test below, both names stay empty, the label asks for a
  // target and Next is disabled.
  libraryID_ = 0;
  volumeID_ = 0;
  QString library, volume;
  // Only a volume of an audio-file library can take files.
  if (module_ && LibraryID > 0 && VolumeID > 0 && module_->GetLibraryType(LibraryID) == 0) {
    library = module_->GetCollectionName(LibraryID);
    volume = module_->GetVolumeName(LibraryID, VolumeID);
  }
  // Both names must be found; an empty one is taken to mean that the id names nothing, and the ids
  // stay 0.
  if (!library.isEmpty() && !volume.isEmpty()) {
    libraryID_ = LibraryID;
    volumeID_ = VolumeID;
    // Both names go into one arg call, so a "%2" inside a library name is not mistaken for the
    // place of the volume name.
    SelectedLibLabel->setText(
        QStringLiteral("The files will be added to Library \"%1\", in Volume \"%2\"").arg(library, volume));
  } else {
    SelectedLibLabel->setText(NoTargetText());
  }
  UpdateNextButton();
}

TAddToDatabaseFinilizeFrame::TAddToDatabaseFinilizeFrame(QWidget* AOwner) : QFrame(AOwner) {
  setObjectName(QStringLiteral("AddToDatabaseFinilizeFrame1"));
  auto* layout = new QVBoxLayout(this);
  addLabel(this, layout, QStringLiteral("Vantor2 is now adding the selected files to the database."),
           TUserInterface::TitleTag);
  addLabel(this, layout,
           QStringLiteral("Please wait. This operation can take some time, depending on the amount of files to add."),
           TUserInterface::BoldTag)
      ->setAlignment(Qt::AlignCenter);
  StatusLabel = new QLabel(QStringLiteral("Status"), this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(StatusLabel);
  layout->addStretch(1);
  styleLabels(this);
}

// Restarts the count, so one add can report several stages one after another, each with its own
// text and total.
void TAddToDatabaseFinilizeFrame::StartStatus(const QString& Text, qint64 Total) {
  statusText_ = Text;
  statusTotal_ = Total;
  counter_ = 0;
  ShowStatus();
}

// Shows the count before raising it: after StartStatus with a total of 3, the three steps show 0,
// 1 and 2.
void TAddToDatabaseFinilizeFrame::StepStatus() {
  ShowStatus();
  const qint64 before = counter_++;
  // Events are handled on the first step, so the page appears at once, and then on the 15th, 31st,
  // 47th and so on, when the old count is 14, 30 or 46. Handlers such as the form's reject() can
  // run inside this call.
  if (before == 0 || before % 16 == 14) QCoreApplication::processEvents();
}

// A total of 0 still gets the full line, "Record 0 of 0"; only a negative one drops the numbers.
void TAddToDatabaseFinilizeFrame::ShowStatus() {
  StatusLabel->setText(statusTotal_ < 0
                           ? statusText_
                           : QStringLiteral("%1 - Record %2 of %3").arg(statusText_).arg(counter_).arg(statusTotal_));
}
