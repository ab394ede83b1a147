#pragma once
// The burner wizard's burner settings page: the device (a scanned drive, or a typed
// "stdio:<file>" to write an image file), the speed, the volume name, the options and the
// list of items to burn.

#include <QList>
#include <QWidget>

#include "online/CDBurnerWorkList.h"
#include "platform/burner.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeView;
class TCDBurner;
class TCDBurnerItemModel;

class TCDB_BurnFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDB_BurnFrame(QWidget* Parent = nullptr);

  void SetBurner(TCDBurner* Burner);
  // Fills the burn list with the ticked work items, in order, under the work list's caption.
  void SetItems(const TCDBurnerWorkList& Work, const QString& NameCaption, const QIcon& Icon);
  // Lists the drives of the scan and selects the first.
  void FillDevices(const QList<platform::burner::DriveInfo>& Drives);
  // The device of the combo's text; empty selects nothing.
  QString SelectedDevice() const;
  // Whether the selected device can write: as the scan reported it, or an image file.
  bool SelectedDeviceCanWrite() const;
  // N of the chosen "Nx", 0 for "Max".
  int SpeedFactor() const;
  // The burn as the page describes it.
  platform::burner::BurnOptions Options(int Mode) const;

  TCDBurnerWorkList BurnList;
  TCDBurnerItemModel* BurnModel;

  QComboBox* CDDeviceCombo;
  QComboBox* WritingSpeedCombo;
  QLineEdit* VolumeNameEdit;
  QLabel* TotalSizeLabel;
  QCheckBox* CloseCDCheck;
  QCheckBox* EjectCDCheck;
  QCheckBox* TestBurnCheck;
  QTreeView* BurnStringTree;

 private:
  TCDBurner* burner_ = nullptr;
  QList<platform::burner::DriveInfo> drives_;
};
