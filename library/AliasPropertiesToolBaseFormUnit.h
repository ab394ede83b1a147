#pragma once
// "Volume Properties": a volume's name and icon (editable), its number of items and the
// dates it was created and last synchronised. The dialog reads them itself (an empty
// volume shows its creation date and 0 items); OK stores a changed name or icon. An empty
// name, or one another volume of the library has (compared by the database), is refused.

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TAliasPropertiesToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  TAliasPropertiesToolBaseForm(QWidget* AOwner, TVantorDataModule* Module, qint64 VolumeID);
  ~TAliasPropertiesToolBaseForm() override;

  static TAliasPropertiesToolBaseForm* Instance;
  static constexpr int MaxNameLength = 64;

  bool Changed() const { return changed_; }
  // Renames a volume unless the name is empty or another volume of its library has it (as
  // the database compares; the message says so). True when renamed.
  static bool RenameVolume(TVantorDataModule* Module, qint64 VolumeID, const QString& Name);

  QLineEdit* AliasNameEdit;
  QComboBox* IconComboBox;
  QLabel* NumItemsLabel;
  QLabel* CreatedLabel;
  QLabel* SynchronizedLabel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void AliasNameEditChange();
  void OKButtonClick();

 private:
  TVantorDataModule* Module_;
  qint64 volumeID_;
  QString name_;
  int icon_ = 0;
  bool changed_ = false;
};
