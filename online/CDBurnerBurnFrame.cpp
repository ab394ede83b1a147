/*
 * Lays out the burner settings and turns them into the options of a burn. SetItems and FillDevices
 * feed the page with the ticked items and the scanned drives; Options later reads the widgets and
 * the item list as they stand at that moment. The scanned drives are kept beside the combo,
 * because the check for a writable device needs more than the combo's text. The list view shows
 * BurnList through BurnModel, so the model has to be refreshed after a change to the list.
 */
#include "online/CDBurnerBurnFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "online/CDBurnerItemModel.h"
#include "online/CDBurnerWidgets.h"

using CDBurnerWidgets::named;

TCDB_BurnFrame::TCDB_BurnFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDB_BurnFrame"));
  auto* Settings = new QGroupBox(QStringLiteral("Burner Settings"), this);
  auto* Form = new QFormLayout(Settings);
  CDDeviceCombo = named(new QComboBox(Settings), "CDDeviceCombo");
  // The combo is editable so that a device or an image file can be typed; NoInsert keeps Enter
  // from adding the typed text to the scanned drives.
  CDDeviceCombo->setEditable(true);
  CDDeviceCombo->setInsertPolicy(QComboBox::NoInsert);
  WritingSpeedCombo = named(new QComboBox(Settings), "WritingSpeedCombo");
  WritingSpeedCombo->addItems({QStringLiteral("Max"), QStringLiteral("24x"), QStringLiteral("12x"),
                               QStringLiteral("6x"), QStringLiteral("4x"), QStringLiteral("2x"), QStringLiteral("1x")});
  VolumeNameEdit = named(new QLineEdit(Settings), "VolumeNameEdit");
  TotalSizeLabel = named(new QLabel(Settings), "TotalSizeLabel");
  Form->addRow(QStringLiteral("CD device"), CDDeviceCombo);
  Form->addRow(QStringLiteral("Writing speed"), WritingSpeedCombo);
  Form->addRow(QStringLiteral("Volume Name"), VolumeNameEdit);
  Form->addRow(QStringLiteral("Total size"), TotalSizeLabel);
  CloseCDCheck = named(new QCheckBox(QStringLiteral("Close CD (no further writing possible)"), Settings), "CloseCDCheck");
  EjectCDCheck = named(new QCheckBox(QStringLiteral("Eject CD after successful burn"), Settings), "EjectCDCheck");
  TestBurnCheck = named(new QCheckBox(QStringLiteral("Test Burn"), Settings), "TestBurnCheck");
  Form->addRow(CloseCDCheck);
  Form->addRow(EjectCDCheck);
  Form->addRow(TestBurnCheck);

  // The model keeps a reference to BurnList, not a copy; false leaves out the check boxes.
  BurnModel = new TCDBurnerItemModel(BurnList, false, this);
  BurnStringTree = CDBurnerWidgets::itemListView(BurnModel, "BurnStringTree", this);

  auto* Layout = new QHBoxLayout(this);
  Layout->addWidget(Settings, 1);
  Layout->addWidget(BurnStringTree, 1);
}

void TCDB_BurnFrame::SetBurner(TCDBurner* Burner) {
  burner_ = Burner;
  BurnList.Clear();
  BurnModel->Refresh();
}

void TCDB_BurnFrame::SetItems(const TCDBurnerWorkList& Work, const QString& NameCaption, const QIcon& Icon) {
  BurnList.Clear();
  for (const TCDBurnerItem& Item : Work.Items)
    if (Item.Checked) BurnList.Add(Item.Path, Item.Size);
  // SetNameCaption also resets the model, so it must come after the list has been filled for the
  // view to show the new rows.
  BurnModel->SetNameCaption(NameCaption, Icon);
}

void TCDB_BurnFrame::FillDevices(const QList<platform::burner::DriveInfo>& Drives) {
  drives_ = Drives;
  // An empty scan leaves the combo and a typed device alone, but drives_ has already been
  // replaced, so drives of an earlier scan no longer count as writable.
  if (Drives.isEmpty()) return;
  CDDeviceCombo->clear();
  for (const platform::burner::DriveInfo& Drive : Drives) {
    CDDeviceCombo->addItem(Drive.Device);
    CDDeviceCombo->setItemData(CDDeviceCombo->count() - 1, Drive.Name, Qt::ToolTipRole);
  }
  CDDeviceCombo->setCurrentIndex(0);
}

QString TCDB_BurnFrame::SelectedDevice() const { return CDDeviceCombo->currentText().trimmed(); }

bool TCDB_BurnFrame::SelectedDeviceCanWrite() const {
  const QString Device = SelectedDevice();
  if (Device.isEmpty()) return false;
  // "stdio:" is six characters long, so the bare prefix without a file path is refused.
  if (platform::burner::IsImageFileDevice(Device)) return Device.size() > 6;
  for (const platform::burner::DriveInfo& Drive : drives_)
    if (Drive.Device == Device) return Drive.CanWrite;
  // A typed device that the scan did not report cannot be vouched for and counts as not writable.
  return false;
}

int TCDB_BurnFrame::SpeedFactor() const {
  QString Text = WritingSpeedCombo->currentText();
  // "Max" ends in "x" as well and passes this check: it is cut to "Ma", for which toInt returns 0,
  // the value for full speed. "24x" becomes "24" and gives 24.
  if (!Text.endsWith(QLatin1Char('x'))) return 0;
  Text.chop(1);
  return Text.toInt();
}

platform::burner::BurnOptions TCDB_BurnFrame::Options(int Mode) const {
  platform::burner::BurnOptions Result;
  // SetItems took over only ticked items, so the ticks are not asked about again here.
  for (const TCDBurnerItem& Item : BurnList.Items) Result.Items << Item.Path;
  Result.Layout = Mode == 1 ? platform::burner::ImageLayout::Files : platform::burner::ImageLayout::Folders;
  Result.VolumeName = VolumeNameEdit->text();
  Result.Device = SelectedDevice();
  Result.SpeedFactor = SpeedFactor();
  Result.Simulate = TestBurnCheck->isChecked();
  Result.CloseDisc = CloseCDCheck->isChecked();
  Result.Eject = EjectCDCheck->isChecked();
  return Result;
}
