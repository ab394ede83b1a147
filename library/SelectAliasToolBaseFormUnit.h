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
  qint64 ChosenLibraryID() const { return chosenLibraryID_; }
  qint64 ChosenVolumeID() const { return chosenVolumeID_; }  // -1 with a library chosen

  // The chooser as the add-to-database assistant's target chooser: the ids come in with the
  // current choice (0 or less when none) and go out chosen; false when cancelled.
  static bool ChooseVolume(QWidget* Owner, TVantorDataModule* Module, qint64& LibraryID, qint64& VolumeID);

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
  qint64 chosenLibraryID_ = -1;
  qint64 chosenVolumeID_ = -1;
};
