/*
 * Shows and edits a rename template in two tabs, one for the ordered field list and one for the
 * folder levels, with a bar to load and save it. The widgets themselves hold the data: State reads
 * them into a TRenameTemplate, SetState fills them from one, and preview, saving and loading go
 * through these two. Selecting a row copies it into the editors, and changing an editor writes it
 * back to the row and recalculates the preview. Filling_ breaks the loop between those two
 * directions, so code that fills an editor from a row must set it.
 */
#include "templates/RenameWizardConfigureFrameUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/KZRFolderDialog.h"
#include "platform/dialogs.h"
#include "templates/RenameWizardEngine.h"
#include "controls/NamedWidgets.h"

using namespace NamedWidgets;

namespace {

// Shown in the field box when no row is selected. It has to be an item of that box, because
// setCurrentText on a box that is not editable can only pick an existing item.
const QString Undefined = QStringLiteral("[Undefined]");

QCheckBox* check(QWidget* Parent, const char* Name, const QString& Caption) {
  return named(new QCheckBox(Caption, Parent), Name);
}

// The column order is name, prefix, suffix, empty text; AddFieldRow, SelectedRowChanged and
// StoreEditors use the same order and must change together with it.
TRenameField rowField(const QTreeWidgetItem* Item) {
  return {Item->text(0), Item->text(1), Item->text(2), Item->text(3)};
}

}  // namespace

TRenameWizardConfigureFrame::TRenameWizardConfigureFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("RenameWizardConfigureFrame"));
  auto* Layout = new QVBoxLayout(this);
  auto* Tabs = named(new QTabWidget(this), "ConfigurePageControl");
  Tabs->addTab(BuildFieldsTab(), QStringLiteral("Rename wizard customization"));
  Tabs->addTab(BuildFolderTab(), QStringLiteral("Folder generator"));
  Layout->addWidget(Tabs, 1);

  auto* Bar = new QHBoxLayout;
  TemplateNameEdit = edit(this, "TemplateNameEdit");
  LoadButton = button(this, "LoadButton", QStringLiteral("Load"));
  SaveButton = button(this, "SaveButton", QStringLiteral("Save"));
  SaveAsButton = button(this, "SaveAsButton", QStringLiteral("Save As..."));
  Bar->addWidget(new QLabel(QStringLiteral("Template:"), this));
  Bar->addWidget(TemplateNameEdit, 1);
  Bar->addWidget(LoadButton);
  Bar->addWidget(SaveButton);
  Bar->addWidget(SaveAsButton);
  Layout->addLayout(Bar);
  connect(SaveButton, &QPushButton::clicked, this, &TRenameWizardConfigureFrame::SaveClick);
  connect(SaveAsButton, &QPushButton::clicked, this, &TRenameWizardConfigureFrame::SaveAsClick);
  connect(LoadButton, &QPushButton::clicked, this, &TRenameWizardConfigureFrame::LoadClick);
  // These two calls need the widgets of both tabs, so they come last. With nothing selected they
  // disable both Delete buttons, and the empty folder tree leaves Add enabled.
  SelectedRowChanged();
  UpdateLevelActions();
}

QWidget* TRenameWizardConfigureFrame::BuildFieldsTab() {
  auto* Page = new QWidget(this);
  auto* Layout = new QVBoxLayout(Page);
  FieldsListView = named(new QTreeWidget(Page), "FieldsListView");
  FieldsListView->setHeaderLabels(
      {QStringLiteral("Field"), QStringLiteral("Prefix"), QStringLiteral("Suffix"), QStringLiteral("Empty Text")});
  FieldsListView->setRootIsDecorated(false);
  Layout->addWidget(FieldsListView, 1);

  auto* Buttons = new QHBoxLayout;
  AddFieldButton = button(Page, "AddFieldButton", QStringLiteral("Add a new field"));
  DeleteFieldButton = button(Page, "DeleteFieldButton", QStringLiteral("Delete the selected field"));
  MoveUpButton = button(Page, "MoveUpButton", QStringLiteral("Move the selected field up"));
  MoveDownButton = button(Page, "MoveDownButton", QStringLiteral("Move the selected field down"));
  for (QPushButton* b : {AddFieldButton, DeleteFieldButton, MoveUpButton, MoveDownButton}) Buttons->addWidget(b);
  Layout->addLayout(Buttons);

  auto* Form = new QFormLayout;
  FieldComboBox = named(new QComboBox(Page), "FieldComboBox");
  // The items are added before the box is connected below, so filling it does not reach
  // StoreEditors.
  FieldComboBox->addItem(Undefined);
  FieldComboBox->addItems(TParseObject::SortedDisplayNames());
  PrefixEdit = edit(Page, "PrefixEdit");
  SuffixEdit = edit(Page, "SuffixEdit");
  EmptyTextEdit = edit(Page, "EmptyTextEdit");
  EmptyTextAllKZRSpeedButton = button(Page, "EmptyTextAllKZRSpeedButton", QStringLiteral("All"));
  Form->addRow(QStringLiteral("Field:"), FieldComboBox);
  Form->addRow(QStringLiteral("Prefix:"), PrefixEdit);
  Form->addRow(QStringLiteral("Suffix:"), SuffixEdit);
  Form->addRow(QStringLiteral("Empty text:"), editRow(EmptyTextEdit, EmptyTextAllKZRSpeedButton));
  Layout->addLayout(Form);

  ExcludeCheckBox = check(Page, "ExcludeCheckBox", QStringLiteral("E&xclude empty fields"));
  PaddingCheckBox = check(Page, "PaddingCheckBox", QStringLiteral("&Pad numbers with leading zeros"));
  DeleteIllegalCharsCheckBox = check(Page, "DeleteIllegalCharsCheckBox", QStringLiteral("Delete Illegal Characters"));
  for (QCheckBox* c : {ExcludeCheckBox, PaddingCheckBox, DeleteIllegalCharsCheckBox}) {
    Layout->addWidget(c);
    connect(c, &QCheckBox::toggled, this, &TRenameWizardConfigureFrame::CalculatePreview);
  }
  PreviewEdit = edit(Page, "PreviewEdit");
  PreviewEdit->setReadOnly(true);
  Layout->addWidget(PreviewEdit);

  connect(FieldsListView, &QTreeWidget::itemSelectionChanged, this, &TRenameWizardConfigureFrame::SelectedRowChanged);
  connect(FieldComboBox, &QComboBox::currentTextChanged, this, &TRenameWizardConfigureFrame::StoreEditors);
  // textEdited fires for typing but not for setText, so SelectedRowChanged can fill these edits
  // without a callback. The combo box signal above also fires for changes made by code, which is
  // why Filling_ is needed.
  for (QLineEdit* e : {PrefixEdit, SuffixEdit, EmptyTextEdit})
    connect(e, &QLineEdit::textEdited, this, &TRenameWizardConfigureFrame::StoreEditors);
  connect(AddFieldButton, &QPushButton::clicked, this, &TRenameWizardConfigureFrame::AddField);
  connect(DeleteFieldButton, &QPushButton::clicked, this, [this] {
    // Deleting an item takes it out of its tree, and deleting a null pointer does nothing, so no
    // check for a current row is needed.
    delete FieldsListView->currentItem();
    CalculatePreview();
  });
  connect(MoveUpButton, &QPushButton::clicked, this, [this] { MoveField(-1); });
  connect(MoveDownButton, &QPushButton::clicked, this, [this] { MoveField(1); });
  connect(EmptyTextAllKZRSpeedButton, &QPushButton::clicked, this, [this] {
    // Copies the empty text in the editor to column 3 of every row, not just the selected one.
    for (int i = 0; i < FieldsListView->topLevelItemCount(); ++i)
      FieldsListView->topLevelItem(i)->setText(3, EmptyTextEdit->text());
    CalculatePreview();
  });
  return Page;
}

// Builds the folder tab, whose tree is used as a single chain: each level has at most one child,
// and depth in the tree is depth of the folder.
QWidget* TRenameWizardConfigureFrame::BuildFolderTab() {
  auto* Page = new QWidget(this);
  auto* Layout = new QVBoxLayout(Page);
  UseFolderGenCheckBox = check(Page, "UseFolderGenCheckBox", QStringLiteral("&Use Folder Generator"));
  Layout->addWidget(UseFolderGenCheckBox);
  FolderTreeView = named(new QTreeWidget(Page), "FolderTreeView");
  FolderTreeView->setHeaderHidden(true);
  Layout->addWidget(FolderTreeView, 1);
  auto* Row = new QHBoxLayout;
  FieldsComboBox = named(new QComboBox(Page), "FieldsComboBox");
  FieldsComboBox->addItems(TParseObject::FolderDisplayNames());
  FieldsComboBox->setCurrentText(QStringLiteral("Album"));
  AddLevelButton = button(Page, "AddLevelButton", QStringLiteral("Add"));
  DeleteLevelButton = button(Page, "DeleteLevelButton", QStringLiteral("Delete"));
  Row->addWidget(FieldsComboBox, 1);
  Row->addWidget(AddLevelButton);
  Row->addWidget(DeleteLevelButton);
  Layout->addLayout(Row);
  auto* Form = new QFormLayout;
  EmptyEdit = edit(Page, "EmptyEdit");
  DestinationEdit = edit(Page, "DestinationEdit");
  BrowseButton = button(Page, "BrowseButton", QStringLiteral("..."));
  Form->addRow(QStringLiteral("&Empty fields text:"), EmptyEdit);
  Form->addRow(QStringLiteral("Root de&stination directory:"), editRow(DestinationEdit, BrowseButton));
  Layout->addLayout(Form);
  CopyRadioButton = named(new QRadioButton(QStringLiteral("&Copy files to the new location"), Page), "CopyRadioButton");
  MoveRadioButton = named(new QRadioButton(QStringLiteral("&Move files to the new location"), Page), "MoveRadioButton");
  // Radio buttons with the same parent exclude one another, so checking one clears the other. Move
  // as the start value agrees with Copy being false in a new TRenameTemplate.
  MoveRadioButton->setChecked(true);
  Layout->addWidget(CopyRadioButton);
  Layout->addWidget(MoveRadioButton);

  connect(AddLevelButton, &QPushButton::clicked, this, &TRenameWizardConfigureFrame::AddLevel);
  connect(DeleteLevelButton, &QPushButton::clicked, this, [this] {
    // The item's children are deleted with it, so removing a level also removes the levels below
    // it.
    delete FolderTreeView->currentItem();
    UpdateLevelActions();
  });
  connect(FolderTreeView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (QTreeWidgetItem* Item = FolderTreeView->currentItem()) {
      // The box only follows the selection here; the flag keeps its change signal from writing
      // back to the level through the handler below.
      Filling_ = true;
      FieldsComboBox->setCurrentText(Item->text(0));
      Filling_ = false;
    }
    UpdateLevelActions();
  });
  connect(FieldsComboBox, &QComboBox::currentTextChanged, this, [this](const QString& Text) {
    // Picking another field in the box renames the selected level at once; without a current level
    // the choice just waits for Add.
    if (QTreeWidgetItem* Item = FolderTreeView->currentItem(); Item && !Filling_) Item->setText(0, Text);
  });
  connect(BrowseButton, &QPushButton::clicked, this, [this] {
    TKZRFolderDialog Dialog(this);
    Dialog.SetFolder(DestinationEdit->text());
    if (Dialog.Execute() && !Dialog.Folder().isEmpty()) {
      QString Folder = Dialog.Folder();
      // The chosen folder is stored with a closing slash: "/music" becomes "/music/", while "/"
      // stays as it is.
      if (!Folder.endsWith(QLatin1Char('/'))) Folder += QLatin1Char('/');
      DestinationEdit->setText(Folder);
      UpdateNext();
    }
  });
  connect(DestinationEdit, &QLineEdit::textChanged, this, &TRenameWizardConfigureFrame::UpdateNext);
  connect(UseFolderGenCheckBox, &QCheckBox::toggled, this, &TRenameWizardConfigureFrame::UpdateNext);
  return Page;
}

// Next is blocked in one case, when the folder generator is on and has no destination. NextAction
// may be null, and then nothing happens.
void TRenameWizardConfigureFrame::UpdateNext() {
  if (NextAction) NextAction->setEnabled(!UseFolderGenCheckBox->isChecked() || !DestinationEdit->text().isEmpty());
}

void TRenameWizardConfigureFrame::SetPreviewFile(const QString& FileName) {
  PreviewFile_ = FileName;
  CalculatePreview();
}

// The preview is made from State, so it shows edits that have not been saved. Until SetPreviewFile
// has given a file name the call returns early, which lets the other methods call it freely.
void TRenameWizardConfigureFrame::CalculatePreview() {
  if (PreviewFile_.isEmpty()) return;
  PreviewEdit->setText(RenameWizard::PreviewName(PreviewFile_, State()));
}

// The tree passed to the constructor owns the new item and appends it as the last row.
void TRenameWizardConfigureFrame::AddFieldRow(const TRenameField& Field) {
  new QTreeWidgetItem(FieldsListView, {Field.Name, Field.Prefix, Field.Suffix, Field.EmptyText});
}

void TRenameWizardConfigureFrame::SelectedRowChanged() {
  QTreeWidgetItem* Item = FieldsListView->currentItem();
  // Qt can keep a current item after its selection is cleared, so an item that is not selected
  // counts as no row.
  if (Item && !Item->isSelected()) Item = nullptr;
  // Without the flag, setting the combo box would call StoreEditors at once, and the new row would
  // get the prefix, suffix and empty text still standing from the previous row.
  Filling_ = true;
  FieldComboBox->setCurrentText(Item ? Item->text(0) : Undefined);
  PrefixEdit->setText(Item ? Item->text(1) : QString());
  SuffixEdit->setText(Item ? Item->text(2) : QString());
  EmptyTextEdit->setText(Item ? Item->text(3) : QString());
  Filling_ = false;
  DeleteFieldButton->setEnabled(Item);
}

// Writes all four editors into the current row, so they must already show that row when the user
// changes one of them.
void TRenameWizardConfigureFrame::StoreEditors() {
  QTreeWidgetItem* Item = FieldsListView->currentItem();
  if (Filling_ || !Item) return;
  Item->setText(0, FieldComboBox->currentText());
  Item->setText(1, PrefixEdit->text());
  Item->setText(2, SuffixEdit->text());
  Item->setText(3, EmptyTextEdit->text());
  CalculatePreview();
}

void TRenameWizardConfigureFrame::AddField() {
  QString Name = FieldsComboBox->currentText();
  if (Name.isEmpty()) Name = FieldsComboBox->itemText(0);
  AddFieldRow({Name, {}, {}, {}});
  // Making the new last row current also selects it, which loads it into the editors through
  // SelectedRowChanged.
  FieldsListView->setCurrentItem(FieldsListView->topLevelItem(FieldsListView->topLevelItemCount() - 1));
  CalculatePreview();
}

void TRenameWizardConfigureFrame::MoveField(int Delta) {
  QTreeWidgetItem* Item = FieldsListView->currentItem();
  if (!Item) return;
  const int From = FieldsListView->indexOfTopLevelItem(Item);
  const int To = From + Delta;
  // The first row cannot move up nor the last one down; the request is ignored.
  if (To < 0 || To >= FieldsListView->topLevelItemCount()) return;
  // The row is taken out before it goes back in, so To counts in the shortened list and fits both
  // directions. With rows A, B, C, moving A by 1 leaves B, C and inserts at 1, giving B, A, C.
  FieldsListView->insertTopLevelItem(To, FieldsListView->takeTopLevelItem(From));
  // Taking the row out moved the current item elsewhere, so it is set again and repeated clicks
  // keep moving the same row.
  FieldsListView->setCurrentItem(Item);
  CalculatePreview();
}

void TRenameWizardConfigureFrame::AddLevel() {
  QTreeWidgetItem* Parent = FolderTreeView->currentItem();
  QTreeWidgetItem* Item = nullptr;
  // The first level is placed at the top of an empty tree. After that a level can only go below a
  // selected one that has no child yet, which keeps the tree a single chain; otherwise nothing is
  // added.
  if (FolderTreeView->topLevelItemCount() == 0)
    Item = new QTreeWidgetItem(FolderTreeView, {FieldsComboBox->currentText()});
  else if (Parent && Parent->childCount() == 0)
    Item = new QTreeWidgetItem(Parent, {FieldsComboBox->currentText()});
  if (!Item) return;
  if (Parent) Parent->setExpanded(true);
  FolderTreeView->setCurrentItem(Item);
  UpdateLevelActions();
}

// Add is enabled for any current level, even one that already has a child; AddLevel itself turns
// that case down.
void TRenameWizardConfigureFrame::UpdateLevelActions() {
  const bool Selected = FolderTreeView->currentItem() != nullptr;
  DeleteLevelButton->setEnabled(Selected);
  AddLevelButton->setEnabled(Selected || FolderTreeView->topLevelItemCount() == 0);
}

QStringList TRenameWizardConfigureFrame::Levels() const {
  QStringList Result;
  // Follows the first child from the top level down, so the list runs from the outermost folder
  // inwards. An empty tree gives a null first item and an empty list.
  for (QTreeWidgetItem* Item = FolderTreeView->topLevelItem(0); Item; Item = Item->child(0)) Result << Item->text(0);
  return Result;
}

// Takes a snapshot of the widgets as they stand, without checking names or the destination.
TRenameTemplate TRenameWizardConfigureFrame::State() const {
  TRenameTemplate t;
  t.Name = TemplateNameEdit->text();
  for (int i = 0; i < FieldsListView->topLevelItemCount(); ++i)
    t.Fields.push_back(rowField(FieldsListView->topLevelItem(i)));
  t.DeleteIllegal = DeleteIllegalCharsCheckBox->isChecked();
  t.Padding = PaddingCheckBox->isChecked();
  t.ExcludeEmptyFields = ExcludeCheckBox->isChecked();
  t.UseFolderGen = UseFolderGenCheckBox->isChecked();
  t.Levels = Levels();
  t.EmptyText = EmptyEdit->text();
  t.DestinationDir = DestinationEdit->text();
  t.Copy = CopyRadioButton->isChecked();
  return t;
}

void TRenameWizardConfigureFrame::SetState(const TRenameTemplate& t) {
  // This blocks signals sent by the frame itself, not those of its child widgets, so the three
  // check boxes are blocked one by one below. Otherwise each could start a preview from a
  // half-filled state.
  const QSignalBlocker Block(this);
  FieldsListView->clear();
  FolderTreeView->clear();
  TemplateNameEdit->setText(t.Name);
  for (const TRenameField& f : t.Fields) AddFieldRow(f);
  for (QCheckBox* c : {DeleteIllegalCharsCheckBox, PaddingCheckBox, ExcludeCheckBox}) c->blockSignals(true);
  DeleteIllegalCharsCheckBox->setChecked(t.DeleteIllegal);
  PaddingCheckBox->setChecked(t.Padding);
  ExcludeCheckBox->setChecked(t.ExcludeEmptyFields);
  for (QCheckBox* c : {DeleteIllegalCharsCheckBox, PaddingCheckBox, ExcludeCheckBox}) c->blockSignals(false);
  // This box is left unblocked, so a change of its state reaches UpdateNext, as does a changed
  // destination text below.
  UseFolderGenCheckBox->setChecked(t.UseFolderGen);
  QTreeWidgetItem* Parent = nullptr;
  for (const QString& Level : t.Levels) {
    // Each level becomes the child of the one before it, so the levels Artist, Album give Album
    // under Artist, the shape that Levels reads back.
    auto* Item = Parent ? new QTreeWidgetItem(Parent, {Level}) : new QTreeWidgetItem(FolderTreeView, {Level});
    if (Parent) Parent->setExpanded(true);
    Parent = Item;
  }
  EmptyEdit->setText(t.EmptyText);
  DestinationEdit->setText(t.DestinationDir);
  (t.Copy ? CopyRadioButton : MoveRadioButton)->setChecked(true);
  // The refresh waits until every widget is filled. The new rows leave none selected, so the
  // editors are cleared, and the preview is calculated from the complete state.
  SelectedRowChanged();
  UpdateLevelActions();
  CalculatePreview();
}

// Starts a new field list with one bare row for each name. The check boxes and the folder tab keep
// their settings.
void TRenameWizardConfigureFrame::SetFieldNames(const QStringList& Names) {
  FieldsListView->clear();
  for (const QString& Name : Names) AddFieldRow({Name, {}, {}, {}});
  TemplateNameEdit->clear();
  // A new template: Save must ask for a name rather than write over the file loaded before.
  TemplateFile.clear();
  SelectedRowChanged();
  CalculatePreview();
}

bool TRenameWizardConfigureFrame::SaveTemplate(const QString& FileName, const QString& Name) {
  TRenameTemplate t = State();
  // The name passed in wins over the one in the edit, which after Save As may still show the old
  // name.
  t.Name = Name;
  QString Error;
  if (!SaveRenameTemplate(FileName, t, &Error)) {
    platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::MsgButton::OK);
    return false;
  }
  // The shown name and the remembered file change only after a successful save, so a failed Save
  // As leaves Save pointing at the earlier file.
  TemplateNameEdit->setText(Name);
  TemplateFile = FileName;
  return true;
}

void TRenameWizardConfigureFrame::LoadTemplate(const QString& FileName) {
  // Loading starts from the current state, so options the file does not mention keep what the user
  // has set. Working on this copy also means that the widgets are not touched until the file has
  // been read.
  TRenameTemplate t = State();
  try {
    LoadRenameTemplate(FileName, t);
  } catch (const TRenameTemplateError&) {
    FieldsListView->clear();
    FolderTreeView->clear();
    SelectedRowChanged();
    UpdateLevelActions();
    // Both lists are emptied on failure, and the error goes on to the caller; LoadClick shows its
    // text.
    throw;
  }
  SetState(t);
  TemplateFile = FileName;
}

void TRenameWizardConfigureFrame::SaveClick() {
  // Without a remembered file there is nothing to write over, so Save acts as Save As. Otherwise
  // it writes to that same file even if the name in the edit has changed.
  if (TemplateFile.isEmpty())
    SaveAsClick();
  else
    SaveTemplate(TemplateFile, TemplateNameEdit->text());
}

void TRenameWizardConfigureFrame::SaveAsClick() {
  QString Name = TemplateNameEdit->text();
  if (!platform::dialogs().InputQuery(QStringLiteral("Select a template name."), QStringLiteral("Name:"), Name)) return;
  // The name becomes part of a path below, so it is checked first and a refused one ends the
  // command without saving.
  if (!IsValidTemplateName(Name)) {
    platform::dialogs().MessageDlg(QStringLiteral("\"%1\" is not a valid template name.").arg(Name),
                                   platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }
  // The name is appended directly, so TemplateFolder must end with a separator. The name "Rock"
  // gives the file "Rock.xml" in it.
  SaveTemplate(TemplateFolder + Name + QStringLiteral(".xml"), Name);
}

void TRenameWizardConfigureFrame::LoadClick() {
  // The dialog is given the template folder, and the same variable is then used as the chosen
  // file.
  QString FileName = TemplateFolder;
  if (!platform::dialogs().OpenFileName(QStringLiteral("Select a template to load"),
                                        QStringLiteral("Templates (*.xml)|*.xml"), FileName))
    return;
  try {
    LoadTemplate(FileName);
  } catch (const TRenameTemplateError& e) {
    platform::dialogs().MessageDlg(QString::fromUtf8(e.what()), platform::MsgType::Error, platform::MsgButton::OK);
  }
}
