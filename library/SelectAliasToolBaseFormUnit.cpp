/*
 * Shows the libraries and their volumes as a two-level tree and lets the user pick a volume, or
 * create, delete and re-type entries. FillTree rebuilds the tree from the database and picks the
 * row to select from libraryToSelect_ and volumeToSelect_. A selection change runs
 * AliasTreeChange, which copies the row's names and ids into the chosen fields and sets which
 * buttons are usable. The create handlers write through the module inside RunLibraryWrite, store
 * the new id in the "to select" fields and call FillTree. Deleting and changing a type alter just
 * the affected row instead.
 */
#include "library/SelectAliasToolBaseFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "library/DBETreeModel.h"
#include "library/LibraryWrite.h"
#include "library/NewAliasBaseFormUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace {
// Column 0 of every row keeps a database id under this role: collection_id on a library row,
// alias_id on a volume row. The two come from different tables, so test IsVolume before using the
// id.
constexpr int IdRole = Qt::UserRole;

// The tree has two levels, so having a parent is what marks a volume. A null item counts as no
// volume, which lets callers pass currentItem() unchecked.
bool IsVolume(const QTreeWidgetItem* Item) { return Item && Item->parent(); }

QToolButton* AddToolButton(QToolBar* Bar, QWidget* Owner, const QString& Name, const QString& Text) {
  auto* button = new QToolButton(Owner);
  button->setObjectName(Name);
  button->setText(Text);
  button->setToolTip(Text);
  Bar->addWidget(button);
  return button;
}
}  // namespace

// Points to the dialog constructed last. The destructor clears it only while it still points to
// the dialog being destroyed, so an older dialog closing late does not wipe out a newer one.
TSelectAliasToolBaseForm* TSelectAliasToolBaseForm::Instance = nullptr;

// Builds the widgets, connects them, turns the given names into ids and then fills the tree. The
// filling comes last because it ends in AliasTreeChange, which uses the label and the buttons.
TSelectAliasToolBaseForm::TSelectAliasToolBaseForm(QWidget* AOwner, const QString& VolumeName,
                                                   const QString& LibraryName, TVantorDataModule* Module,
                                                   TStandardDatabaseDataModule*)
    : TToolBaseForm(AOwner), Module_(Module) {
  Instance = this;
  setWindowTitle(QStringLiteral("Select Library/Volume"));
  setSizeGripEnabled(true);
  ToolNameLabel->setText(QStringLiteral("You can create new Libraries and Volumes if you need"));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  SelectedLabel = new QLabel(content);
  SelectedLabel->setObjectName(QStringLiteral("SelectedLabel"));
  AliasTree = new QTreeWidget(content);
  AliasTree->setObjectName(QStringLiteral("AliasTree"));
  AliasTree->setHeaderLabels({QStringLiteral("Libraries/Volumes")});
  AliasTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  AliasTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StatusLabel = new QLabel(content);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->hide();
  ProgressBar = new QProgressBar(content);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->hide();
  layout->addWidget(SelectedLabel);
  layout->addWidget(AliasTree, 1);
  layout->addWidget(StatusLabel);
  layout->addWidget(ProgressBar);
  AddToolContent(content);

  NewLibraryButton =
      AddToolButton(BottomToolBar, this, QStringLiteral("NewLibraryButton"), QStringLiteral("Create new Library"));
  NewVolumeButton =
      AddToolButton(BottomToolBar, this, QStringLiteral("NewVolumeButton"), QStringLiteral("Create new Volume"));
  DeleteButton =
      AddToolButton(BottomToolBar, this, QStringLiteral("DeleteButton"), QStringLiteral("Delete the selected item"));
  ChangeTypeButton =
      AddToolButton(BottomToolBar, this, QStringLiteral("ChangeTypeButton"), QStringLiteral("Change Volume Type"));
  TypePopupMenu = new QMenu(this);
  TypePopupMenu->setObjectName(QStringLiteral("TypePopupMenu"));
  const QString types[] = {QStringLiteral("Harddisc"), QStringLiteral("CD-Disc"), QStringLiteral("Removable Media")};
  // The tag is the entry's position in types and also the IconIndex that ChangeVolumeType stores:
  // choosing "CD-Disc" stores 1. Reordering the captions would therefore change what is written
  // for each of them.
  for (int tag = 0; tag < 3; ++tag) {
    QAction* entry = TypePopupMenu->addAction(types[tag]);
    entry->setData(tag);
    connect(entry, &QAction::triggered, this, [this, tag] { ChangeVolumeType(tag); });
  }
  ChangeTypeButton->setMenu(TypePopupMenu);
  // A click opens the menu at once, so the button needs no clicked handler of its own.
  ChangeTypeButton->setPopupMode(QToolButton::InstantPopup);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  OKButton->setEnabled(false);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  connect(AliasTree, &QTreeWidget::itemSelectionChanged, this, &TSelectAliasToolBaseForm::AliasTreeChange);
  connect(NewLibraryButton, &QToolButton::clicked, this, &TSelectAliasToolBaseForm::NewLibraryButtonClick);
  connect(NewVolumeButton, &QToolButton::clicked, this, &TSelectAliasToolBaseForm::NewVolumeButtonClick);
  connect(DeleteButton, &QToolButton::clicked, this, &TSelectAliasToolBaseForm::DeleteButtonClick);
  // Accepts on a volume row only; with a library row current the dialog stays open.
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (IsVolume(AliasTree->currentItem())) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // A volume name is looked up only inside a library that was found, since the lookup needs the
  // library's id. A volume name given without a library name has no effect.
  if (Module_ && !LibraryName.isEmpty()) {
    libraryToSelect_ = Module_->GetLibraryID(LibraryName);
    if (libraryToSelect_ > 0 && !VolumeName.isEmpty())
      volumeToSelect_ = Module_->GetVolumeID(libraryToSelect_, VolumeName);
  }
  FillTree();
}

TSelectAliasToolBaseForm::~TSelectAliasToolBaseForm() {
  if (Instance == this) Instance = nullptr;
}

// Runs the chooser modally and writes both ids back only after OK with a volume chosen. On every
// path that returns false the caller's ids keep their values.
bool TSelectAliasToolBaseForm::ChooseVolume(QWidget* Owner, TVantorDataModule* Module, qint64& LibraryID,
                                            qint64& VolumeID) {
  if (!Module) return false;
  TSelectAliasToolBaseForm dialog(Owner, QString(), QString(), Module, nullptr);
  // The ids themselves preselect, so two entries of one name cannot be mixed up.
  dialog.libraryToSelect_ = LibraryID;
  dialog.volumeToSelect_ = VolumeID;
  // The constructor has already filled the tree, but without any preselection as it got empty
  // names. This second filling applies the ids set just above.
  dialog.FillTree();
  if (dialog.exec() != QDialog::Accepted || dialog.ChosenVolumeID() <= 0) return false;
  LibraryID = dialog.ChosenLibraryID();
  VolumeID = dialog.ChosenVolumeID();
  return true;
}

// Rebuilds the whole tree, with one volume query per library, and settles the selection. Clearing
// deletes the old rows, so a QTreeWidgetItem pointer obtained before this call must not be used
// after it.
void TSelectAliasToolBaseForm::FillTree() {
  AliasTree->clear();
  if (!Module_) return;
  platform::Connection& db = Module_->Database();
  platform::RowSet libraries =
      db.query(QStringLiteral("SELECT collection_id, DisplayName FROM tblCollections WHERE CollectionType = 0 "
                              "ORDER BY DisplayName COLLATE NOCASE_U"));
  QTreeWidgetItem* toSelect = nullptr;
  while (libraries.next()) {
    auto* library = new QTreeWidgetItem(AliasTree, {libraries.text(1)});
    library->setData(0, IdRole, libraries.integer(0));
    library->setIcon(0, TDBETreeModel::Image(4));
    platform::RowSet volumes =
        db.query(QStringLiteral("SELECT DisplayName, alias_id, IconIndex FROM tblAliases WHERE collection_id = ? "
                                "ORDER BY DisplayName COLLATE NOCASE_U"),
                 {libraries.integer(0)});
    while (volumes.next()) {
      auto* volume = new QTreeWidgetItem(library, {volumes.text(0)});
      volume->setData(0, IdRole, volumes.integer(1));
      const qint64 icon = volumes.integer(2);
      volume->setIcon(0, TDBETreeModel::Image(TDBETreeModel::VolumeImage(icon)));
      // Both ids have to match. A volume found here takes precedence over its library, which is
      // considered only after this loop.
      if (libraryToSelect_ == libraries.integer(0) && volumeToSelect_ == volumes.integer(1)) toSelect = volume;
    }
    library->setExpanded(true);
    // Selects the library itself when its wanted volume is not among the rows. With library 3 and
    // volume 7 wanted and no volume 7 under library 3, the row of library 3 is taken.
    if (!toSelect && libraryToSelect_ == libraries.integer(0)) toSelect = library;
  }
  // Nothing matched, so the first library is used; in an empty tree this stays null and nothing is
  // selected.
  if (!toSelect) toSelect = AliasTree->topLevelItem(0);
  if (toSelect) AliasTree->setCurrentItem(toSelect);
  // Called directly because an empty tree gives no selection change, and the buttons and chosen
  // fields would otherwise keep the state of the deleted rows.
  AliasTreeChange();
}

// Derives everything that depends on the selection from the selected row: button states, chosen
// names and ids, and the label. The public getters return what was stored here.
void TSelectAliasToolBaseForm::AliasTreeChange() {
  QTreeWidgetItem* item = AliasTree->selectedItems().isEmpty() ? nullptr : AliasTree->selectedItems().first();
  DeleteButton->setEnabled(item);
  OKButton->setEnabled(IsVolume(item));
  ChangeTypeButton->setEnabled(IsVolume(item));
  // A volume is created inside a library, so a library row itself has to be selected.
  NewVolumeButton->setEnabled(item && !IsVolume(item));
  // Both ids are reset first, so a library row leaves the volume id at -1, which ChooseVolume
  // treats as no choice.
  chosenLibraryID_ = chosenVolumeID_ = -1;
  if (!item) {
    SelectedLabel->clear();
    chosenLibrary_.clear();
    chosenVolume_.clear();
    return;
  }
  QTreeWidgetItem* library = IsVolume(item) ? item->parent() : item;
  chosenLibrary_ = library->text(0);
  chosenLibraryID_ = library->data(0, IdRole).toLongLong();
  chosenVolume_ = IsVolume(item) ? item->text(0) : QString();
  if (IsVolume(item)) chosenVolumeID_ = item->data(0, IdRole).toLongLong();
  // Library Rock with volume Live reads: Add items to: Library "Rock", Volume "Live". Both values
  // go into one arg() call, so a name that itself contains "%2" is not substituted again.
  SelectedLabel->setText(
      QStringLiteral("Add items to: Library \"%1\", Volume %2")
          .arg(chosenLibrary_, IsVolume(item) ? u'"' + chosenVolume_ + u'"' : QStringLiteral("no Volume selected")));
}

// Asks for a name, refuses one already taken and adds the library. A cancelled or blank entry only
// refills the tree.
void TSelectAliasToolBaseForm::NewLibraryButtonClick() {
  QString name = QStringLiteral("New Library");
  if (!platform::dialogs().InputQuery(QStringLiteral("Select a name for the new Library"), QStringLiteral("Name: "),
                                      name) ||
      name.trimmed().isEmpty()) {
    FillTree();
    return;
  }
  // Type 0 is the CollectionType that FillTree lists, so the name is checked against that same
  // kind of library.
  if (Module_->LibraryExists(name, 0)) {
    platform::dialogs().MessageDlg(QStringLiteral("The Library already exists.\r\nPlease choose another name."),
                                   platform::MsgType::Information, platform::MsgButton::OK);
    return;
  }
  if (!RunLibraryWrite(QStringLiteral("The new library"),
                       [&] { libraryToSelect_ = Module_->AddAudioFileLibrary(name); }))
    return;
  // With no volume wanted, FillTree settles on the row of the new library, ready for a volume to
  // be added to it.
  volumeToSelect_ = -1;
  FillTree();
}

// Creates a volume in the current library row and selects it afterwards. On a volume row, or with
// no row, it does nothing.
void TSelectAliasToolBaseForm::NewVolumeButtonClick() {
  QTreeWidgetItem* library = AliasTree->currentItem();
  if (!library || IsVolume(library)) return;
  const qint64 libraryID = library->data(0, IdRole).toLongLong();
  TNewAliasBaseForm dialog(this, Module_, libraryID);
  dialog.NameComboBox->setEditText(Module_->Settings ? Module_->Settings->GetDBEALWLastName() : QString());
  if (dialog.exec() != QDialog::Accepted) return;
  // The name is remembered once the dialog is accepted, before the write, so it is offered again
  // even if the write fails.
  if (Module_->Settings) Module_->Settings->SetDBEALWLastName(dialog.VolumeName());
  if (!RunLibraryWrite(QStringLiteral("The new volume"), [&] {
        volumeToSelect_ = Module_->AddVolume(libraryID, dialog.VolumeName(), dialog.IconComboBox->currentIndex());
      }))
    return;
  // Set together with the volume id from the write above, because FillTree matches a volume only
  // when both ids fit.
  libraryToSelect_ = libraryID;
  FillTree();
}

void TSelectAliasToolBaseForm::DeleteButtonClick() {
  QTreeWidgetItem* item = AliasTree->currentItem();
  if (!item) return;
  const qint64 id = item->data(0, IdRole).toLongLong();
  // The module asks first; only a confirmed deletion removes the entry.
  bool Deleted = false;
  // Deleted is set from the module's answer inside the callback, so it stays false when the write
  // ends before that assignment. It decides alone whether the row goes; the result of
  // RunLibraryWrite is not needed.
  RunLibraryWrite(QStringLiteral("The removal"),
                  [&] { Deleted = IsVolume(item) ? Module_->DeleteVolume(id) : Module_->DeleteLibrary(id); });
  if (Deleted) {
    // Deleting the item takes it out of the tree, and a library's volume rows go with it. The tree
    // is not read again from the database.
    delete item;
    AliasTreeChange();
  }
}

// Stores the new type of the current volume, accepting just the values 0 to 2 that the popup menu
// sends.
void TSelectAliasToolBaseForm::ChangeVolumeType(int IconIndex) {
  QTreeWidgetItem* item = AliasTree->currentItem();
  if (!IsVolume(item) || IconIndex < 0 || IconIndex > 2) return;
  if (!RunLibraryWrite(QStringLiteral("The volume's type"),
                       [&] { Module_->SetVolumeIcon(item->data(0, IdRole).toLongLong(), IconIndex); }))
    return;
  // Only the icon of this row changes after a successful write, so the selection and the expanded
  // state of the tree stay as they are.
  item->setIcon(0, TDBETreeModel::Image(TDBETreeModel::VolumeImage(IconIndex)));
}
