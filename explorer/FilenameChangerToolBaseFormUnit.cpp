/*
 * Shows the controls for one rename operation and the list of files, and runs the renames when the
 * dialog is accepted. Changes in the controls or the list lead to OKCheck, which reads the
 * controls through CurrentChange and enables OK only when a run is possible. On OK, done reads
 * them the same way, so the check and the run see the same operation, and passes the rows to
 * RenameFiles. The outcome stays in Result for the caller to read after the dialog has closed.
 */
#include "explorer/FilenameChangerToolBaseFormUnit.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/KZRFlatSpinEdit.h"
#include "core/FirstInstance.h"
#include "core/OpenDialog.h"
#include "core/RegVantor.h"
#include "platform/registry.h"

namespace {

QLineEdit* namedEdit(const QString& Name, QWidget* Parent) {
  auto* Edit = new QLineEdit(Parent);
  Edit->setObjectName(Name);
  return Edit;
}

QComboBox* namedCombo(const QString& Name, const QStringList& Items, int Index, QWidget* Parent) {
  auto* Combo = new QComboBox(Parent);
  Combo->setObjectName(Name);
  Combo->addItems(Items);
  Combo->setCurrentIndex(Index);
  return Combo;
}
}  // namespace

TFilenameChangerToolBaseForm::TFilenameChangerToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("FilenameChangerToolBaseForm"));
  setWindowTitle(QStringLiteral("Filename Changer"));
  setSizeGripEnabled(true);
  ToolNameLabel->setText(QStringLiteral("Select how you will modify the filename"));

  auto* Content = new QWidget(this);
  auto* Layout = new QVBoxLayout(Content);
  auto* General = new QGroupBox(QStringLiteral("General Settings"), Content);
  auto* Modify = new QGroupBox(QStringLiteral("Modify Option"), General);
  auto* Grid = new QGridLayout(Modify);
  // The three radio buttons share the parent Modify, which makes them exclusive: checking one
  // unchecks the one checked before.
  DeleteRadioButton = new QRadioButton(QStringLiteral("Delete the"), Modify);
  DeleteRadioButton->setObjectName(QStringLiteral("DeleteRadioButton"));
  DeleteRadioButton->setChecked(true);
  CharSpinEdit = new TKZRFlatSpinEdit(Modify);
  CharSpinEdit->setObjectName(QStringLiteral("CharSpinEdit"));
  CharSpinEdit->SetValue(0);
  // CurrentChange goes by the index and not by the text, so First must stay at 0. The same holds
  // for Before in AddComboBox.
  OPComboBox = namedCombo(QStringLiteral("OPComboBox"), {QStringLiteral("First"), QStringLiteral("Last")}, 1, Modify);
  ChangeRadioButton = new QRadioButton(QStringLiteral("Change"), Modify);
  ChangeRadioButton->setObjectName(QStringLiteral("ChangeRadioButton"));
  OrgEdit = namedEdit(QStringLiteral("OrgEdit"), Modify);
  NewEdit = namedEdit(QStringLiteral("NewEdit"), Modify);
  AddRadioButton = new QRadioButton(QStringLiteral("Add"), Modify);
  AddRadioButton->setObjectName(QStringLiteral("AddRadioButton"));
  AddEdit = namedEdit(QStringLiteral("AddEdit"), Modify);
  AddComboBox =
      namedCombo(QStringLiteral("AddComboBox"), {QStringLiteral("Before"), QStringLiteral("After")}, 0, Modify);
  Grid->addWidget(DeleteRadioButton, 0, 0);
  Grid->addWidget(CharSpinEdit, 0, 1);
  Grid->addWidget(new QLabel(QStringLiteral("characters"), Modify), 0, 2);
  Grid->addWidget(OPComboBox, 0, 3);
  Grid->addWidget(ChangeRadioButton, 1, 0);
  Grid->addWidget(OrgEdit, 1, 1);
  Grid->addWidget(new QLabel(QStringLiteral("to"), Modify), 1, 2);
  Grid->addWidget(NewEdit, 1, 3);
  Grid->addWidget(AddRadioButton, 2, 0);
  Grid->addWidget(AddEdit, 2, 1);
  Grid->addWidget(AddComboBox, 2, 2);
  Grid->addWidget(new QLabel(QStringLiteral("filename"), Modify), 2, 3);
  (new QVBoxLayout(General))->addWidget(Modify);
  Layout->addWidget(General);

  auto* FileList = new QGroupBox(QStringLiteral("Filelist"), Content);
  auto* FileLayout = new QVBoxLayout(FileList);
  FilesListView = new QTreeWidget(FileList);
  FilesListView->setObjectName(QStringLiteral("FilesListView"));
  FilesListView->setRootIsDecorated(false);
  // Several rows can be marked at once, and DeleteButtonClick takes them all out in one go.
  FilesListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FilesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FilesListView->setHeaderLabels({QStringLiteral("Filename")});
  FilesListView->header()->setSectionsClickable(false);
  FilesListView->setColumnWidth(0, 415);
  FileLayout->addWidget(FilesListView, 1);
  auto* Buttons = new QHBoxLayout;
  AddButton = new QPushButton(QStringLiteral("&Add files"), FileList);
  AddButton->setObjectName(QStringLiteral("AddButton"));
  DeleteButton = new QPushButton(QStringLiteral("D&elete files"), FileList);
  DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
  Buttons->addWidget(AddButton);
  Buttons->addWidget(DeleteButton);
  Buttons->addStretch();
  FileLayout->addLayout(Buttons);
  Layout->addWidget(FileList, 1);
  AddToolContent(Content);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(AddButton, &QPushButton::clicked, this, &TFilenameChangerToolBaseForm::AddButtonClick);
  connect(DeleteButton, &QPushButton::clicked, this, &TFilenameChangerToolBaseForm::DeleteButtonClick);
  // The signals are connected only now because OKCheck reads these controls, the file list and
  // OKButton, and the member pointers hold nothing usable before they are assigned above.
  for (QLineEdit* Edit : {OrgEdit, NewEdit, AddEdit, static_cast<QLineEdit*>(CharSpinEdit)})
    connect(Edit, &QLineEdit::textChanged, this, &TFilenameChangerToolBaseForm::OKCheck);
  for (QComboBox* Combo : {OPComboBox, AddComboBox})
    connect(Combo, &QComboBox::currentIndexChanged, this, &TFilenameChangerToolBaseForm::OKCheck);
  for (QRadioButton* Radio : {DeleteRadioButton, ChangeRadioButton, AddRadioButton})
    connect(Radio, &QRadioButton::toggled, this, &TFilenameChangerToolBaseForm::OKCheck);
  // Entering a control of an operation chooses that operation.
  for (QWidget* Control : std::initializer_list<QWidget*>{OPComboBox, CharSpinEdit, OrgEdit, NewEdit, AddEdit,
                                                          AddComboBox})
    Control->installEventFilter(this);

  // A cancelled dialog gives an empty list, which AddButtonClick takes as nothing to add.
  ChooseFiles = [this](const QString& Folder) {
    TOpenDialog Dialog;
    Dialog.Filter = QStringLiteral("All Files(*.*)|*.*");
    Dialog.InitialDir = Folder;
    return Dialog.Execute(this) ? Dialog.Files : QStringList();
  };
  // No signal has reached OKCheck yet, so this call sets the first state: with an empty list OK
  // starts disabled.
  OKCheck();

  TFirstInstance<TFilenameChangerToolBaseForm>::Register(this);
}

TFilenameChangerToolBaseForm::~TFilenameChangerToolBaseForm() {
  TFirstInstance<TFilenameChangerToolBaseForm>::Unregister(this);
}

TFilenameChangerToolBaseForm* TFilenameChangerToolBaseForm::Instance() { return TFirstInstance<TFilenameChangerToolBaseForm>::Get(); }

// Checking a radio button here also fires its toggled signal and so OKCheck. Example: the focus
// enters OrgEdit while Delete is chosen with a count of 2; Change becomes the operation, and OK is
// disabled until both of its texts are filled in.
bool TFilenameChangerToolBaseForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn) {
    if (Watched == OPComboBox || Watched == CharSpinEdit)
      DeleteRadioButton->setChecked(true);  // DeleteHandlerEnter
    else if (Watched == OrgEdit || Watched == NewEdit)
      ChangeRadioButton->setChecked(true);  // ChangeHandlerEnter
    else if (Watched == AddEdit || Watched == AddComboBox)
      AddRadioButton->setChecked(true);  // AddHandlerEnter
  }
  // The focus event is only observed: the base class decides whether it goes on to the control,
  // which needs it to show its cursor.
  return TToolBaseForm::eventFilter(Watched, Event);
}

// The list owns the new item. OK is not refreshed here, so code that adds files runs OKCheck
// afterwards, as AddButtonClick does once for the whole batch.
void TFilenameChangerToolBaseForm::AddFile(const QString& FileName) {
  new QTreeWidgetItem(FilesListView, {FileName});
}

// Example: Delete, 3 and Last give DeleteLast with Count 3, which turns "song123.mp3" into
// "song.mp3".
TFilenameChange TFilenameChangerToolBaseForm::CurrentChange() const {
  TFilenameChange Change;
  if (DeleteRadioButton->isChecked())
    Change.Operation = OPComboBox->currentIndex() == 0 ? TFilenameChange::DeleteFirst : TFilenameChange::DeleteLast;
  else if (ChangeRadioButton->isChecked())
    Change.Operation = TFilenameChange::Change;
  else
    Change.Operation = AddComboBox->currentIndex() == 0 ? TFilenameChange::AddBefore : TFilenameChange::AddAfter;
  // The fields are filled whatever the operation is; Apply and IsComplete look only at those their
  // operation uses, so text left in the other controls does no harm.
  Change.Count = CharSpinEdit->Value();
  Change.Original = OrgEdit->text();
  Change.Replacement = NewEdit->text();
  Change.Added = AddEdit->text();
  return Change;
}

// An operation is complete only with all its input: Change with an empty NewEdit keeps OK
// disabled, so a text cannot be removed by changing it to nothing.
void TFilenameChangerToolBaseForm::OKCheck() {
  OKButton->setEnabled(FilesListView->topLevelItemCount() > 0 && CurrentChange().IsComplete());
}

void TFilenameChangerToolBaseForm::AddButtonClick() {
  QString Folder;
  // The remembered folder is only a convenience: if the registry cannot be read, Folder stays
  // empty and the choice of files goes ahead.
  try {
    Folder = TRegVantor().GetFilenameChangerLastPath();
  } catch (const platform::RegistryError&) {
  }
  const QStringList Chosen = ChooseFiles ? ChooseFiles(Folder) : QStringList();
  if (Chosen.isEmpty()) return;
  // Only the first file's folder is remembered, with a trailing slash: "/music/a.ogg" stores
  // "/music/". A failed write is passed over so that the chosen files still reach the list.
  try {
    TRegVantor().SetFilenameChangerLastPath(QFileInfo(Chosen.first()).absolutePath() + u'/');
  } catch (const platform::RegistryError&) {
  }
  for (const QString& File : Chosen) AddFile(File);
  OKCheck();
}

void TFilenameChangerToolBaseForm::DeleteButtonClick() {
  // Deleting an item also takes its row out of the tree widget. selectedItems returns a list of
  // its own, so it does not shrink while the items are deleted.
  qDeleteAll(FilesListView->selectedItems());
  OKCheck();
}

// Both accept and reject end here. The renames run before the base class closes the dialog, so
// Result is filled by the time the caller learns of the OK; after a Cancel it stays as it was.
void TFilenameChangerToolBaseForm::done(int ResultCode) {
  if (ResultCode == QDialog::Accepted) {
    QStringList Files;
    // The files are taken in row order, which is what ties entry i of Result to row i.
    for (int i = 0; i < FilesListView->topLevelItemCount(); ++i) Files << FilesListView->topLevelItem(i)->text(0);
    Result = RenameFiles(Files, CurrentChange());
  }
  TToolBaseForm::done(ResultCode);
}
