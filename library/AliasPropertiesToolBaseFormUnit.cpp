/*
 * Shows one volume's name, icon and statistics and stores what the user changes. The constructor
 * reads the volume's row and keeps the stored name and icon in name_ and icon_; OKButtonClick
 * compares the fields with them and writes only the differences. Renaming goes through the static
 * RenameVolume, which needs no open dialog and holds the check for names already taken. Changed
 * tells the caller afterwards whether anything was stored.
 */
#include "library/AliasPropertiesToolBaseFormUnit.h"

#include <QComboBox>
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
#include "platform/dialogs.h"
#include "tags/DateClass.h"

TAliasPropertiesToolBaseForm* TAliasPropertiesToolBaseForm::Instance = nullptr;

TAliasPropertiesToolBaseForm::TAliasPropertiesToolBaseForm(QWidget* AOwner, TVantorDataModule* Module, qint64 VolumeID)
    : TToolBaseForm(AOwner), Module_(Module), volumeID_(VolumeID) {
  Instance = this;
  setWindowTitle(QStringLiteral("Volume Properties"));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  auto* general = new QGroupBox(QStringLiteral("General Settings"), content);
  auto* generalForm = new QFormLayout(general);
  AliasNameEdit = new QLineEdit(general);
  AliasNameEdit->setObjectName(QStringLiteral("AliasNameEdit"));
  AliasNameEdit->setMaxLength(MaxNameLength);
  IconComboBox = new QComboBox(general);
  IconComboBox->setObjectName(QStringLiteral("IconComboBox"));
  // The position in this list is the icon number stored with the volume, so the entries must keep
  // their order: 0, 1, 2.
  IconComboBox->addItems({QStringLiteral("Hard Disc"), QStringLiteral("CD"), QStringLiteral("Zip Disc")});
  generalForm->addRow(QStringLiteral("Name:"), AliasNameEdit);
  generalForm->addRow(QStringLiteral("Icon:"), IconComboBox);
  auto* stats = new QGroupBox(QStringLiteral("Statistics"), content);
  auto* statsForm = new QFormLayout(stats);
  NumItemsLabel = AddValueRow(statsForm, "NumItemsLabel", QStringLiteral("Number of items in Volume: "));
  CreatedLabel = AddValueRow(statsForm, "CreatedLabel", QStringLiteral("Created:"));
  SynchronizedLabel = AddValueRow(statsForm, "SynchronizedLabel", QStringLiteral("Synchronized:"));
  layout->addWidget(general);
  layout->addWidget(stats);
  AddToolContent(content);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  // Without a module, or when no row has this id, the name stays empty and the icon 0, and the
  // statistics are not filled in.
  if (Module_) {
    // The volume's own row with a count beside it: an empty volume still has its dates.
    platform::RowSet row = Module_->Database().query(
        QStringLiteral("SELECT tblAliases.DisplayName, tblAliases.IconIndex, tblAliases.CreateDate, "
                       "tblAliases.sync_timestamp, "
                       "(SELECT count(*) FROM tblDetail WHERE tblDetail.alias_id = tblAliases.alias_id) "
                       "FROM tblAliases WHERE tblAliases.alias_id = ?"),
        {volumeID_});
    if (row.next()) {
      name_ = row.text(0);
      icon_ = int(row.integer(1));
      const TDateClass& dates = TDateClass::System();
      CreatedLabel->setText(dates.DateIntToText(int(row.integer(2))));
      // A stored 0 stands for a volume that was never synchronised, so it must not be turned into
      // a date.
      const int synced = int(row.integer(3));
      SynchronizedLabel->setText(synced == 0 ? QStringLiteral("Never") : dates.DateIntToText(synced));
      NumItemsLabel->setText(QString::number(row.integer(4)));
    }
  }
  ToolNameLabel->setText(QStringLiteral("Properties for %1").arg(name_));
  AliasNameEdit->setText(name_);
  // A stored number outside the list, such as 7, shows the first entry instead of leaving the box
  // without a selection. The 3 has to follow the number of entries added above.
  IconComboBox->setCurrentIndex(icon_ >= 0 && icon_ < 3 ? icon_ : 0);

  // Connected after the fields are filled, so setting the name does not run the check;
  // OKButtonClick tests the name again itself.
  connect(AliasNameEdit, &QLineEdit::textChanged, this, &TAliasPropertiesToolBaseForm::AliasNameEditChange);
  connect(OKButton, &QPushButton::clicked, this, &TAliasPropertiesToolBaseForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TAliasPropertiesToolBaseForm::~TAliasPropertiesToolBaseForm() {
  if (Instance == this) Instance = nullptr;
}

// A name of blanks only counts as empty here, as it does in OKButtonClick and RenameVolume.
void TAliasPropertiesToolBaseForm::AliasNameEditChange() {
  OKButton->setEnabled(!AliasNameEdit->text().trimmed().isEmpty());
}

// Stores name and icon as one step and closes only when that succeeded. If the name is still
// "Music" and the icon went from 1 to 2, the rename is skipped, only the icon is written and
// Changed becomes true.
void TAliasPropertiesToolBaseForm::OKButtonClick() {
  const QString name = AliasNameEdit->text();
  const int icon = IconComboBox->currentIndex();
  if (name.trimmed().isEmpty() || !Module_) return;
  // Starts as true so that an unchanged name counts as fine; only a refusal by RenameVolume turns
  // it false.
  bool renamed = true;
  // A library that cannot be written says why; the dialog stays open.
  if (!RunLibraryWrite(QStringLiteral("The volume's properties"), [&] {
        platform::Savepoint all(Module_->Database());
        // This return leaves just the lambda, before release and before the icon is written, so a
        // refused name never stores the icon alone. RunLibraryWrite sees no failure in it, which
        // is why renamed carries the refusal out.
        if (name != name_ && !(renamed = RenameVolume(Module_, volumeID_, name))) return;
        if (icon != icon_) Module_->SetVolumeIcon(volumeID_, icon);
        all.release();
      }))
    return;
  // RenameVolume has already told the user about a taken name; the dialog stays open for another
  // one.
  if (!renamed) return;
  // OK without any difference still closes the dialog, with Changed left false.
  changed_ = changed_ || name != name_ || icon != icon_;
  accept();
}

// False covers a missing module, an empty name and a taken one, but only the taken name brings up
// a message. A caller that wants to explain the others has to test for them first.
bool TAliasPropertiesToolBaseForm::RenameVolume(TVantorDataModule* Module, qint64 VolumeID, const QString& Name) {
  if (!Module || Name.trimmed().isEmpty()) return false;
  // Another volume of the library by that name would make two entries nobody can tell
  // apart; the volume itself may change its letter case.
  const qint64 taken = Module->Database()
                           .scalar(QStringLiteral("SELECT count(*) FROM tblAliases WHERE DisplayName = ? AND "
                                                  "alias_id <> ? AND collection_id = (SELECT collection_id FROM "
                                                  "tblAliases WHERE alias_id = ?)"),
                                   {Name.left(MaxNameLength), VolumeID, VolumeID})
                           .toLongLong();
  // Only volumes of the same collection are counted: with "Disc A" and "Disc B" in one, renaming
  // the second to "Disc A" finds 1 and is refused, while a "Disc A" in another collection does not
  // matter.
  if (taken > 0) {
    platform::dialogs().MessageDlg(QStringLiteral("Cannot rename the Volume.\rThe Volume already exists."),
                                   platform::MsgType::Information, platform::MsgButton::OK);
    return false;
  }
  Module->RenameVolume(Name, VolumeID);
  return true;
}
