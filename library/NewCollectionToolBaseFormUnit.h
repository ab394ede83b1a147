#pragma once
// "New Database Library": a name and a type for a new library. OK is offered only for a
// name that is not empty and that no library of the chosen type has, compared by the
// database itself (its case-blind collation), so the check and the store always agree.
// The caller creates the library from CollectionName() and GetCollectionType() after OK.

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TNewCollectionToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  TNewCollectionToolBaseForm(QWidget* AOwner, TVantorDataModule* Module);
  ~TNewCollectionToolBaseForm() override;

  static TNewCollectionToolBaseForm* Instance;
  static constexpr int MaxNameLength = 64;

  int GetCollectionType() const;  // 0 audio files, 1 audio CD
  QString CollectionName() const;

  QComboBox* CollectionComboBox;
  QRadioButton* AudioFilesRadioButton;
  QRadioButton* AudioCDRadioButton;
  QLabel* AudioFilesNoteLabel;
  QLabel* AudioCDNoteLabel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void CollectionComboBoxChange();
  void TypeRadioButtonClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  TVantorDataModule* Module_;
};
