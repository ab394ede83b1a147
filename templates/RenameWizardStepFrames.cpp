/*
 * Builds four pages of the rename wizard: welcome, template choice, field choice and final
 * preview. The pages do not refer to each other; the caller reads the user's choice through
 * methods such as SelectedFile, SelectedFields and Rows. The middle two also switch NextAction,
 * which is tested before use because it may be unset, as it is while a page is being constructed.
 * The final preview holds two tree rows per file and uses Filling_ to tell its own changes from
 * the user's. It only announces edits through rowsEdited; new marks have to be computed outside
 * and handed to ShowClashes.
 */
#include "templates/RenameWizardStepFrames.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/UserInterface.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "controls/NamedWidgets.h"

using namespace NamedWidgets;

namespace {

// The new-name row keeps its clash mark in Qt::UserRole and its taken mark here.
constexpr int TakenRole = Qt::UserRole + 1;

}  // namespace

// ---- Welcome

TRenameWizardWelcomeFrame::TRenameWizardWelcomeFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("RenameWizardWelcomeFrame"));
  auto* Layout = new QVBoxLayout(this);
  // Each label carries a style tag from TUserInterface as a property. The labels must exist before
  // StyleLabels runs on the page, so a label added later has to go above that call.
  auto addLabel = [&](const QString& Text, int Tag) {
    auto* Label = new QLabel(Text, this);
    Label->setWordWrap(true);
    Label->setProperty("tag", Tag);
    Layout->addWidget(Label);
  };
  addLabel(QStringLiteral("Welcome to the File Rename Wizard"), TUserInterface::TitleTag);
  addLabel(QStringLiteral("This wizard renames, copies or moves your audio files by names built from their tags, and "
                          "can sort them into folders made from tags as well."),
           TUserInterface::MessageTag);
  addLabel(QStringLiteral("Examples of files after renaming"), TUserInterface::BoldTag);
  addLabel(QStringLiteral("01 - Artist - Title.mp3\nArtist - Album - 01 - Title.mp3\nArtist/Album/01 Title.mp3\n"
                          "Album (Year)/Track - Title.ogg"),
           TUserInterface::MessageTag);
  Layout->addStretch(1);
  DontShowCheckBox = named(new QCheckBox(QStringLiteral("Don't show this dialog next time"), this), "DontShowCheckBox");
  Layout->addWidget(DontShowCheckBox);
  TUserInterface* Interface = TUserInterface::Create();
  Interface->StyleLabels(this);
  // Pairs with Create above; the pointer is not used after this.
  Interface->Release();
}

// ---- Template choice

TRenameWizardSelectTemplateFrame::TRenameWizardSelectTemplateFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("RenameWizardSelectTemplateFrame"));
  auto* Layout = new QVBoxLayout(this);
  NewRadioButton = named(new QRadioButton(QStringLiteral("&Create a new template"), this), "NewRadioButton");
  ModifyRadioButton =
      named(new QRadioButton(QStringLiteral("&Modify an existing template"), this), "ModifyRadioButton");
  UseRadioButton = named(new QRadioButton(QStringLiteral("&Use an existing template"), this), "UseRadioButton");
  // The starting state is Mode() 0, in which Next does not depend on a selected template.
  NewRadioButton->setChecked(true);
  TemplatesListBox = named(new QListWidget(this), "TemplatesListBox");
  DeleteTemplateButton = button(this, "DeleteTemplateButton", QStringLiteral("Delete template"));
  // The element type is spelled out because the pointers are of different widget classes, from
  // which a braced list cannot deduce a common type.
  for (QWidget* w : std::initializer_list<QWidget*>{NewRadioButton, ModifyRadioButton, UseRadioButton, TemplatesListBox,
                                                    DeleteTemplateButton})
    Layout->addWidget(w);
  // clicked comes only from the user, not from setChecked, so SetMode does not reach UpdateNext by
  // this way.
  for (QRadioButton* r : {NewRadioButton, ModifyRadioButton, UseRadioButton})
    connect(r, &QRadioButton::clicked, this, &TRenameWizardSelectTemplateFrame::UpdateNext);
  connect(TemplatesListBox, &QListWidget::currentRowChanged, this, &TRenameWizardSelectTemplateFrame::UpdateNext);
  connect(DeleteTemplateButton, &QPushButton::clicked, this, [this] {
    // The path is taken before the question is shown, so the answer applies to the template that
    // was selected when the button was pressed.
    const QString File = SelectedFile();
    if (File.isEmpty()) return;
    if (platform::dialogs().MessageDlg(
            QStringLiteral("Are you sure that you sould like\rto remove the selected template?"),
            platform::MsgType::Confirmation,
            platform::MsgButton::Yes | platform::MsgButton::No) != platform::MsgButton::Yes)
      return;
    platform::fileops::removeForGood(File);
    // The deleted template's name is looked up once more but normally not found, so the selection
    // goes to the first remaining row.
    Rescan();
  });
}

// Reads the folder again and rebuilds the list and Files_ together. The current selection is kept
// if it is still there; Preferred counts only while nothing is selected, as on a first fill.
void TRenameWizardSelectTemplateFrame::Rescan(const QString& Preferred) {
  // Must be read before the list is cleared, which drops the current item.
  const QString Keep = SelectedName().isEmpty() ? Preferred : SelectedName();
  TemplatesListBox->clear();
  Files_.clear();
  const QDir Folder(TemplateFolder);
  // Sorted by file name without regard to case. The list shows the names stored inside the files,
  // so it can look unsorted.
  const QFileInfoList Entries = Folder.entryInfoList(
      {QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& Entry : Entries) {
    // A file that is no rename template, or does not parse, is left out.
    const std::optional<QString> Name = RenameTemplateName(Entry.filePath());
    // Skips both additions below. Row n of the list must stay entry n of Files_, since
    // SelectedFile and thereby the delete button find the file by row number.
    if (!Name) continue;
    TemplatesListBox->addItem(*Name);
    Files_ << Entry.filePath();
  }
  // If two files carry the same template name, the first in file order is selected.
  const QList<QListWidgetItem*> Found = TemplatesListBox->findItems(Keep, Qt::MatchExactly);
  if (!Found.isEmpty())
    TemplatesListBox->setCurrentItem(Found.first());
  else if (TemplatesListBox->count() > 0)
    TemplatesListBox->setCurrentRow(0);
  // Called directly as well, because a list that was empty and stays empty has no change of row to
  // signal.
  UpdateNext();
}

void TRenameWizardSelectTemplateFrame::UpdateNext() {
  const bool Selected = TemplatesListBox->currentRow() >= 0;
  DeleteTemplateButton->setEnabled(Selected);
  // Creating a template needs no selection; modifying or using one does. The delete button above
  // follows the selection in all three modes.
  if (NextAction) NextAction->setEnabled(NewRadioButton->isChecked() || Selected);
}

// 0 creates a new template, 1 modifies the selected one, 2 uses it as it is; SetMode takes the
// same numbers and treats other values as 0.
int TRenameWizardSelectTemplateFrame::Mode() const {
  return ModifyRadioButton->isChecked() ? 1 : UseRadioButton->isChecked() ? 2 : 0;
}

// Checks the wanted button and lets the group uncheck the others. Next is not updated here; Rescan
// ends with UpdateNext, so calling SetMode before Rescan brings it up to date.
void TRenameWizardSelectTemplateFrame::SetMode(int Mode) {
  (Mode == 1 ? ModifyRadioButton : Mode == 2 ? UseRadioButton : NewRadioButton)->setChecked(true);
}

QString TRenameWizardSelectTemplateFrame::SelectedName() const {
  const QListWidgetItem* Item = TemplatesListBox->currentItem();
  return Item ? Item->text() : QString();
}

// With no selection the row is -1, for which value() returns an empty text instead of failing as
// an index would.
QString TRenameWizardSelectTemplateFrame::SelectedFile() const { return Files_.value(TemplatesListBox->currentRow()); }

// ---- Field choice

TRenameWizardSelectFieldsFrame::TRenameWizardSelectFieldsFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("RenameWizardSelectFieldsFrame"));
  auto* Layout = new QGridLayout(this);
  AvailableListBox = named(new QListWidget(this), "AvailableListBox");
  // This is the one place where items are created. From here on they only move between the two
  // lists, so a field cannot be selected twice.
  AvailableListBox->addItems(TParseObject::SortedDisplayNames());
  SelectedListBox = named(new QListWidget(this), "SelectedListBox");
  AddButton = button(this, "AddButton", QStringLiteral("Add >"));
  RemoveButton = button(this, "RemoveButton", QStringLiteral("< Remove"));
  AddAllButton = button(this, "AddAllButton", QStringLiteral("Add All >>"));
  RemoveAllButton = button(this, "RemoveAllButton", QStringLiteral("<< Remove All"));
  UpButton = button(this, "UpButton", QStringLiteral("Up"));
  DownButton = button(this, "DownButton", QStringLiteral("Down"));
  auto* Middle = new QVBoxLayout;
  for (QPushButton* b : {AddButton, RemoveButton, AddAllButton, RemoveAllButton}) Middle->addWidget(b);
  Middle->addStretch(1);
  auto* Right = new QVBoxLayout;
  Right->addWidget(UpButton);
  Right->addWidget(DownButton);
  Right->addStretch(1);
  Layout->addWidget(AvailableListBox, 0, 0);
  Layout->addLayout(Middle, 0, 1);
  Layout->addWidget(SelectedListBox, 0, 2);
  Layout->addLayout(Right, 0, 3);
  connect(AddButton, &QPushButton::clicked, this, [this] { MoveItem(AvailableListBox, SelectedListBox); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { MoveItem(SelectedListBox, AvailableListBox); });
  // Moves the current row, which is the double-clicked one because the click has made it current.
  connect(AvailableListBox, &QListWidget::itemDoubleClicked, this,
          [this] { MoveItem(AvailableListBox, SelectedListBox); });
  connect(SelectedListBox, &QListWidget::itemDoubleClicked, this,
          [this] { MoveItem(SelectedListBox, AvailableListBox); });
  connect(AddAllButton, &QPushButton::clicked, this, [this] { MoveAll(AvailableListBox, SelectedListBox); });
  connect(RemoveAllButton, &QPushButton::clicked, this, [this] { MoveAll(SelectedListBox, AvailableListBox); });
  connect(UpButton, &QPushButton::clicked, this, [this] { Exchange(-1); });
  connect(DownButton, &QPushButton::clicked, this, [this] { Exchange(1); });
  connect(AvailableListBox, &QListWidget::currentRowChanged, this, &TRenameWizardSelectFieldsFrame::UpdateButtons);
  connect(SelectedListBox, &QListWidget::currentRowChanged, this, &TRenameWizardSelectFieldsFrame::UpdateButtons);
  UpdateButtons();
}

// The order from top to bottom is the order of the fields, as arranged with Up and Down.
QStringList TRenameWizardSelectFieldsFrame::SelectedFields() const {
  QStringList Names;
  for (int i = 0; i < SelectedListBox->count(); ++i) Names << SelectedListBox->item(i)->text();
  return Names;
}

void TRenameWizardSelectFieldsFrame::MoveItem(QListWidget* From, QListWidget* To) {
  const int Row = From->currentRow();
  if (Row < 0) return;
  // takeItem hands over ownership and addItem takes it, so the item is moved and not copied. It
  // lands at the end: a removed field does not return to its sorted place.
  To->addItem(From->takeItem(Row));
  // Selects the row above the moved one, or the new first row: after taking row 3 that is row 2,
  // after row 0 it is row 0. Repeated clicks thus go on without a new selection.
  if (From->count() > 0) From->setCurrentRow(std::max(Row - 1, 0));
  UpdateButtons();
}

// Taking row 0 each time keeps the order of the items; they are added after those already in the
// other list.
void TRenameWizardSelectFieldsFrame::MoveAll(QListWidget* From, QListWidget* To) {
  while (From->count() > 0) To->addItem(From->takeItem(0));
  UpdateButtons();
}

// Moves the selected field by Delta, which is -1 or 1 here. Without a selection, or at the end of
// the list, nothing happens.
void TRenameWizardSelectFieldsFrame::Exchange(int Delta) {
  const int Row = SelectedListBox->currentRow();
  const int To = Row + Delta;
  if (Row < 0 || To < 0 || To >= SelectedListBox->count()) return;
  // The item is taken out before the insertion, so To counts in the shortened list. With A, B, C
  // and row 0 moved down, B, C remain and A goes in at 1: B, A, C.
  SelectedListBox->insertItem(To, SelectedListBox->takeItem(Row));
  // Taking the item out moved the selection elsewhere; setting it back lets the user press the
  // same button again.
  SelectedListBox->setCurrentRow(To);
  UpdateButtons();
}

// Also called after each move, since the counts can change without the current row changing.
void TRenameWizardSelectFieldsFrame::UpdateButtons() {
  const int Row = SelectedListBox->currentRow();
  AddButton->setEnabled(AvailableListBox->currentRow() >= 0);
  RemoveButton->setEnabled(Row >= 0);
  AddAllButton->setEnabled(AvailableListBox->count() > 0);
  RemoveAllButton->setEnabled(SelectedListBox->count() > 0);
  UpButton->setEnabled(Row > 0);
  // The test for a selection is needed: with row -1, the second condition would hold for any list
  // that is not empty.
  DownButton->setEnabled(Row >= 0 && Row + 1 < SelectedListBox->count());
  if (NextAction) NextAction->setEnabled(SelectedListBox->count() > 0);
}

// ---- Final preview

TRenameWizardFinalPreviewFrame::TRenameWizardFinalPreviewFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("RenameWizardFinalPreviewFrame"));
  auto* Layout = new QVBoxLayout(this);
  PreviewListView = named(new QTreeWidget(this), "PreviewListView");
  PreviewListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Action")});
  PreviewListView->setRootIsDecorated(false);
  // Editing starts only with the platform's edit key, so a double click does not open an editor by
  // accident.
  PreviewListView->setEditTriggers(QAbstractItemView::EditKeyPressed);
  // Names are what the step is about: they take the width the action does not need.
  PreviewListView->setTextElideMode(Qt::ElideMiddle);
  PreviewListView->header()->setStretchLastSection(false);
  PreviewListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  PreviewListView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  Layout->addWidget(PreviewListView, 1);
  auto* Row = new QHBoxLayout;
  ActionComboBox = named(new QComboBox(this), "ActionComboBox");
  ActionComboBox->addItems({RenameWizard::RenameAction, RenameWizard::LeaveAction});
  ApplyToAllButton = button(this, "ApplyToAllButton", QStringLiteral("Apply To &All"));
  Row->addWidget(ActionComboBox);
  Row->addWidget(ApplyToAllButton);
  Row->addStretch(1);
  Layout->addLayout(Row);
  connect(PreviewListView, &QTreeWidget::itemSelectionChanged, this, &TRenameWizardFinalPreviewFrame::SelectionChanged);
  // itemChanged is also raised for changes made by code, including the marks of ShowClashes;
  // without the flag a listener that answers with new marks would be called again by them.
  connect(PreviewListView, &QTreeWidget::itemChanged, this, [this] {
    if (!Filling_) emit rowsEdited();
  });
  connect(ActionComboBox, &QComboBox::currentTextChanged, this, [this](const QString& Text) {
    QTreeWidgetItem* Item = PreviewListView->currentItem();
    // Files sit at even positions with their new name; odd positions hold the current name, which
    // has no action.
    if (Filling_ || !Item || PreviewListView->indexOfTopLevelItem(Item) % 2 != 0) return;
    Item->setText(1, Text);
  });
  // Writes to the even rows only. Each write can raise itemChanged, so one click may emit
  // rowsEdited several times.
  connect(ApplyToAllButton, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < PreviewListView->topLevelItemCount(); i += 2)
      PreviewListView->topLevelItem(i)->setText(1, ActionComboBox->currentText());
  });
  SelectionChanged();
}

// Replaces the whole list; record k takes the positions 2k (new name and action) and 2k+1 (current
// name). Rows and ShowClashes depend on this layout.
void TRenameWizardFinalPreviewFrame::SetRows(const std::vector<TRenameRow>& Rows) {
  Filling_ = true;
  PreviewListView->clear();
  const QPalette Palette = PreviewListView->palette();
  for (const TRenameRow& r : Rows) {
    auto* New = new QTreeWidgetItem(PreviewListView, {r.NewName, r.Action});
    New->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    for (int c = 0; c < 2; ++c) {
      New->setBackground(c, Palette.toolTipBase());
      New->setForeground(c, Palette.windowText());
    }
    auto* Current = new QTreeWidgetItem(PreviewListView, {r.CurrentName, QString()});
    // Neither selectable nor editable: it is there for comparison, and SelectionChanged can expect
    // a selected row to be a new name.
    Current->setFlags(Qt::ItemIsEnabled);
    Current->setForeground(0, QBrush(Qt::gray));
  }
  Filling_ = false;
  // Sets its own guard, so the marks do not count as edits although Filling_ is already off.
  ShowClashes(Rows);
  SelectionChanged();
}

// Reads the records back from the tree, with names and actions as the user left them and the marks
// as ShowClashes last stored them.
std::vector<TRenameRow> TRenameWizardFinalPreviewFrame::Rows() const {
  std::vector<TRenameRow> Result;
  for (int i = 0; i + 1 < PreviewListView->topLevelItemCount(); i += 2) {
    const QTreeWidgetItem* New = PreviewListView->topLevelItem(i);
    // Filled by position, so the values must follow the order of the fields in TRenameRow.
    Result.push_back({New->text(0), PreviewListView->topLevelItem(i + 1)->text(0), New->text(1),
                      New->data(0, Qt::UserRole).toBool(), New->data(0, TakenRole).toBool()});
  }
  return Result;
}

// Updates only marks, tooltips and colours and leaves the texts alone, so it can run after each
// edit. Rows must be in the order of the list; surplus records are ignored.
void TRenameWizardFinalPreviewFrame::ShowClashes(const std::vector<TRenameRow>& Rows) {
  // The former value is restored at the end, so a call from within a guarded section does not
  // switch its guard off.
  const bool WasFilling = Filling_;
  Filling_ = true;
  for (int k = 0; k < int(Rows.size()) && 2 * k < PreviewListView->topLevelItemCount(); ++k) {
    QTreeWidgetItem* New = PreviewListView->topLevelItem(2 * k);
    const TRenameRow& Row = Rows[size_t(k)];
    New->setData(0, Qt::UserRole, Row.Clash);
    New->setData(0, TakenRole, Row.Taken);
    QStringList Reasons;
    if (Row.Clash) Reasons << RenameWizard::ClashText;
    if (Row.Taken) Reasons << RenameWizard::TakenText;
    New->setToolTip(0, Reasons.join(QLatin1Char('\n')));
    // The normal colour is set as well, so that a row loses its red once its conflict is gone.
    New->setForeground(0, Reasons.isEmpty() ? PreviewListView->palette().windowText() : QBrush(Qt::red));
  }
  Filling_ = WasFilling;
}

void TRenameWizardFinalPreviewFrame::SelectionChanged() {
  QTreeWidgetItem* Item = PreviewListView->currentItem();
  // The current item can remain current after it is deselected, so being selected is tested as
  // well.
  const bool Even = Item && Item->isSelected() && PreviewListView->indexOfTopLevelItem(Item) % 2 == 0;
  ActionComboBox->setEnabled(Even);
  ApplyToAllButton->setEnabled(Even);
  if (!Even) return;
  // The box follows the row here; the guard keeps its handler from treating this as a choice by
  // the user and writing to the row.
  Filling_ = true;
  ActionComboBox->setCurrentText(Item->text(1));
  Filling_ = false;
}
