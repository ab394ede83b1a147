/*
 * Lists the libraries of one type and returns the id of the one the user picks. ChooseLibrary
 * constructs the dialog, calls FillLibraries and runs it modally; the constructor alone leaves the
 * list empty. FillLibraries remembers the type in type_, so that a library created from the dialog
 * gets the same type and the refilled list shows it. The selected row is the only record of the
 * choice: the label, the OK button, the returned id and the stored setting are all read from it.
 */
#include "library/SelectCollectionToolBaseFormUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "library/DBETreeModel.h"
#include "platform/database.h"
#include "platform/dialogs.h"

// Refers to the most recently constructed dialog, and is reset by the destructor only if no newer
// dialog has replaced it.
TSelectCollectionToolBaseForm* TSelectCollectionToolBaseForm::Instance = nullptr;

TSelectCollectionToolBaseForm::TSelectCollectionToolBaseForm(QWidget* AOwner, TVantorDataModule* Module,
                                                             TRegVantor* Settings)
    : TToolBaseForm(AOwner), Module_(Module), Settings_(Settings) {
  Instance = this;
  setWindowTitle(QStringLiteral("Select Database Library"));
  ToolNameLabel->setText(QStringLiteral("Select which Library where the Volume should be created"));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  SelectedLabel = new QLabel(QStringLiteral("No library selected"), content);
  SelectedLabel->setObjectName(QStringLiteral("SelectedLabel"));
  CollectionListView = new QTreeWidget(content);
  CollectionListView->setObjectName(QStringLiteral("CollectionListView"));
  CollectionListView->setHeaderLabels({QStringLiteral("Libraries")});
  CollectionListView->setRootIsDecorated(false);
  CollectionListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  CollectionListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(SelectedLabel);
  layout->addWidget(CollectionListView, 1);
  AddToolContent(content);
  CreateLibraryButton = new QToolButton(this);
  CreateLibraryButton->setObjectName(QStringLiteral("CreateLibraryButton"));
  CreateLibraryButton->setText(QStringLiteral("Create a new Library"));
  BottomToolBar->addWidget(CreateLibraryButton);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  // Stays disabled until CollectionListViewChange finds a selected row.
  OKButton->setEnabled(false);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  connect(CollectionListView, &QTreeWidget::itemSelectionChanged, this,
          &TSelectCollectionToolBaseForm::CollectionListViewChange);
  connect(CreateLibraryButton, &QToolButton::clicked, this, &TSelectCollectionToolBaseForm::CreateLibraryButtonClick);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (SelectedLibraryID() >= 0) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Stores the selected caption however the dialog was closed, Cancel included; without a selection
// an empty text is stored. Settings_ must therefore outlive the dialog, or be null to store
// nothing.
TSelectCollectionToolBaseForm::~TSelectCollectionToolBaseForm() {
  if (Settings_) {
    // The list is still usable here, as Qt deletes child widgets only after this destructor body
    // has run.
    const QList<QTreeWidgetItem*> selected = CollectionListView->selectedItems();
    Settings_->SetMP3ELastCollectionUsed(selected.isEmpty() ? QString() : selected.first()->text(0));
  }
  if (Instance == this) Instance = nullptr;
}

// Without a module there are no settings either, and the list stays empty, so OK cannot be used
// and the result is -1.
qint64 TSelectCollectionToolBaseForm::ChooseLibrary(TVantorDataModule* Module, int LibraryType,
                                                    const QString& Preselected) {
  TSelectCollectionToolBaseForm form(QApplication::activeWindow(), Module, Module ? Module->Settings : nullptr);
  form.FillLibraries(LibraryType, Preselected);
  // The id is read while the form still exists; its destructor then stores the caption.
  return form.exec() == QDialog::Accepted ? form.SelectedLibraryID() : -1;
}

// Lists the libraries of LibraryType and selects the one called Name, ignoring case: "jazz" finds
// "Jazz". If several match, the first listed wins.
void TSelectCollectionToolBaseForm::FillLibraries(int LibraryType, const QString& Name) {
  // Kept for CreateLibraryButtonClick, which needs the type for its duplicate check, for the kind
  // of library to add and for the refill.
  type_ = LibraryType;
  CollectionListView->clear();
  if (!Module_) return;
  platform::RowSet rows = Module_->Database().query(
      QStringLiteral("SELECT collection_id, DisplayName FROM tblCollections WHERE CollectionType = ?"), {LibraryType});
  QTreeWidgetItem* wanted = nullptr;
  while (rows.next()) {
    auto* item = new QTreeWidgetItem(CollectionListView, {rows.text(1)});
    item->setData(0, Qt::UserRole, rows.integer(0));
    item->setIcon(0, TDBETreeModel::Image(LibraryType == 0 ? 4 : 5));
    if (!wanted && !Name.isEmpty() && item->text(0).compare(Name, Qt::CaseInsensitive) == 0) wanted = item;
  }
  // An empty or unknown name falls back to the first row, so the dialog opens with a selection
  // whenever there is any library.
  if (!wanted) wanted = CollectionListView->topLevelItem(0);
  if (wanted) CollectionListView->setCurrentItem(wanted);
  // Needed for an empty list, where no selection signal arrives to reset the label and the OK
  // button.
  CollectionListViewChange();
}

// The id comes from the row's user data, not from its caption, so libraries of equal names stay
// distinct.
qint64 TSelectCollectionToolBaseForm::SelectedLibraryID() const {
  const QList<QTreeWidgetItem*> selected = CollectionListView->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->data(0, Qt::UserRole).toLongLong();
}

void TSelectCollectionToolBaseForm::CollectionListViewChange() {
  const QList<QTreeWidgetItem*> selected = CollectionListView->selectedItems();
  SelectedLabel->setText(selected.isEmpty() ? QStringLiteral("No library selected") : selected.first()->text(0));
  OKButton->setEnabled(!selected.isEmpty());
}

// Adds a library of the listed type and refills the list with its name as the wanted one. A blank
// or already used name returns early and leaves the list and its selection untouched.
void TSelectCollectionToolBaseForm::CreateLibraryButtonClick() {
  QString name = QStringLiteral("New Library");
  if (platform::dialogs().InputQuery(QStringLiteral("Select a name for the new Library"), QStringLiteral("Name: "),
                                     name)) {
    if (name.trimmed().isEmpty()) return;
    // The check covers the listed type only, so this test does not stop a name used by a library
    // of another type.
    if (Module_->LibraryExists(name, type_)) {
      platform::dialogs().MessageDlg(QStringLiteral("The Library already exists.\r\nPlease choose another name."),
                                     platform::MsgType::Information, platform::MsgButton::OK);
      return;
    }
    // Type 0 makes an audio file library; any other type makes an audio CD library.
    if (type_ == 0)
      Module_->AddAudioFileLibrary(name);
    else
      Module_->AddAudioCDLibrary(name);
  }
  // The new library is found again by its name: after adding "Jazz", the row with that caption
  // becomes the selected one.
  FillLibraries(type_, name);
}
