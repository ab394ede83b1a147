/*
 * Builds the dialog and fills it once, in the constructor, with the library's name and two counts
 * read through the module. From then on the edit's text decides whether OK is enabled, and
 * OKButtonClick compares it with the name read at the start. The dialog is accepted when the name
 * is unchanged or the rename went through, and renamed_ tells the two apart for the caller.
 */
#include "library/CollectionPropertiesToolBaseFormUnit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/VantorDataModule.h"
#include "library/LibraryWrite.h"
#include "library/PropertyRows.h"
#include "platform/database.h"

// The dialog created last, or nullptr; set by the constructor and cleared by the destructor.
TCollectionPropertiesToolBaseForm* TCollectionPropertiesToolBaseForm::Instance = nullptr;

TCollectionPropertiesToolBaseForm::TCollectionPropertiesToolBaseForm(QWidget* AOwner, TVantorDataModule* Module,
                                                                     qint64 LibraryID)
    : TToolBaseForm(AOwner), Module_(Module), libraryID_(LibraryID) {
  Instance = this;
  setWindowTitle(QStringLiteral("Library Properties"));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  auto* nameRow = new QFormLayout;
  CollectionNameEdit = new QLineEdit(content);
  CollectionNameEdit->setObjectName(QStringLiteral("CollectionNameEdit"));
  CollectionNameEdit->setMaxLength(MaxNameLength);
  nameRow->addRow(QStringLiteral("Name:"), CollectionNameEdit);
  auto* stats = new QGroupBox(QStringLiteral("Statistics"), content);
  auto* statsForm = new QFormLayout(stats);
  NumItemsLabel = AddValueRow(statsForm, "NumItemsLabel", QStringLiteral("Number of Items:"));
  NumAliasesLabel = AddValueRow(statsForm, "NumAliasesLabel", QStringLiteral("Number of Volumes:"));
  layout->addLayout(nameRow);
  layout->addWidget(stats);
  AddToolContent(content);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  if (Module_) {
    platform::Connection& db = Module_->Database();
    name_ = Module_->GetCollectionName(libraryID_);
    NumAliasesLabel->setText(
        db.scalar(QStringLiteral("SELECT count(*) FROM tblAliases WHERE collection_id = ?"), {libraryID_}).toString());
    // Items hang on volumes and not on the library itself, so they are counted through the join; a
    // library without volumes gives 0.
    NumItemsLabel->setText(db.scalar(QStringLiteral("SELECT count(tblDetail.id) FROM tblAliases INNER JOIN tblDetail "
                                                    "ON tblAliases.alias_id = tblDetail.alias_id "
                                                    "WHERE tblAliases.collection_id = ?"),
                                     {libraryID_})
                               .toString());
  }
  ToolNameLabel->setText(QStringLiteral("Properties for %1").arg(name_));
  CollectionNameEdit->setText(name_);

  // Connected after the edit is filled, so setting the first text does not run the handler.
  connect(CollectionNameEdit, &QLineEdit::textChanged, this,
          &TCollectionPropertiesToolBaseForm::CollectionNameEditChange);
  connect(OKButton, &QPushButton::clicked, this, &TCollectionPropertiesToolBaseForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TCollectionPropertiesToolBaseForm::~TCollectionPropertiesToolBaseForm() {
  // A newer dialog may have taken Instance over; its pointer must survive this one's end.
  if (Instance == this) Instance = nullptr;
}

void TCollectionPropertiesToolBaseForm::CollectionNameEditChange() {
  OKButton->setEnabled(!CollectionNameEdit->text().trimmed().isEmpty());
}

void TCollectionPropertiesToolBaseForm::OKButtonClick() {
  const QString name = CollectionNameEdit->text();
  if (name.trimmed().isEmpty()) return;
  if (name != name_) {
    // The module refuses (and says so) a name another library has; the dialog stays open.
    bool done = false;
    // Two things must succeed: the write as a whole and the rename inside it, which reports
    // through done. Without a module the test stops before the lambda could use it.
    if (!Module_ || !RunLibraryWrite(QStringLiteral("The library's new name"),
                                     [&] { done = Module_->RenameLibrary(name, libraryID_); }) ||
        !done)
      return;
    renamed_ = true;
  }
  accept();
}
