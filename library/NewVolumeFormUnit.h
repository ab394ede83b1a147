#pragma once
// "New Volume", opened by the library tree's "Volume...": a name for a new volume of one
// library. OK is offered only for a name that is not empty and that no volume of the
// library has (compared by the database); OK creates the volume (icon: hard disc).

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TVantorDataModule;

class TNewVolumeForm : public QDialog {
  Q_OBJECT

 public:
  TNewVolumeForm(QWidget* AOwner, TVantorDataModule* Module, qint64 LibraryID);
  ~TNewVolumeForm() override;

  static TNewVolumeForm* Instance;
  static constexpr int MaxNameLength = 64;

  qint64 CreatedVolumeID() const { return created_; }

  QLabel* Label1;
  QComboBox* VolumeComboBox;
  QLabel* NoteLabel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void VolumeComboBoxChange();
  void OKButtonClick();

 private:
  TVantorDataModule* Module_;
  qint64 libraryID_;
  qint64 created_ = -1;
};
