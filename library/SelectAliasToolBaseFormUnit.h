#pragma once
// "Select Library/Volume": the audio-file libraries with their volumes, to choose the
// volume that files go into; libraries and volumes can be created, deleted and given
// another icon here. After OK the caller reads ChosenLibraryName() and ChosenVolumeName().
// Used by the synchronise command and the add-to-database wizard.

#include "core/ToolBaseFormUnit.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSelectAliasToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  // Either name may be empty; given names preselect their library and volume.
  TSelectAliasToolBaseForm(QWidget* AOwner, const QString& VolumeName, const QString& LibraryName,
                           TVantorDataModule* Module, TStandardDatabaseDataModule* StandardModule);
  ~TSelectAliasToolBaseForm() override;

  static TSelectAliasToolBaseForm* Instance;

  QString ChosenLibraryName() const { return chosenLibrary_; }
  QString ChosenVolumeName() const { return chosenVolume_; }

  void FillTree();

  QLabel* SelectedLabel;
  QTreeWidget* AliasTree;
  QToolButton* NewLibraryButton;
  QToolButton* NewVolumeButton;
  QToolButton* DeleteButton;
  QToolButton* ChangeTypeButton;
  QMenu* TypePopupMenu;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QLabel* StatusLabel;
  QProgressBar* ProgressBar;

 public slots:
  void AliasTreeChange();
  void NewLibraryButtonClick();
  void NewVolumeButtonClick();
  void DeleteButtonClick();
  void ChangeVolumeType(int IconIndex);

 private:
  TVantorDataModule* Module_;
  qint64 libraryToSelect_ = -1;
  qint64 volumeToSelect_ = -1;
  QString chosenLibrary_;
  QString chosenVolume_;
};
