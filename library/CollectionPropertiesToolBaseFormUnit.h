#pragma once
// "Library Properties": a library's name (editable) with its numbers of items and volumes.
// The dialog reads them itself; OK renames the library through the library module, which
// refuses an empty name here and a name another library has (the message comes from the
// module); a refused name keeps the dialog open.

#include "core/ToolBaseFormUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TCollectionPropertiesToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  TCollectionPropertiesToolBaseForm(QWidget* AOwner, TVantorDataModule* Module, qint64 LibraryID);
  ~TCollectionPropertiesToolBaseForm() override;

  static TCollectionPropertiesToolBaseForm* Instance;
  static constexpr int MaxNameLength = 64;

  bool Renamed() const { return renamed_; }

  QLineEdit* CollectionNameEdit;
  QLabel* NumItemsLabel;
  QLabel* NumAliasesLabel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void CollectionNameEditChange();
  void OKButtonClick();

 private:
  TVantorDataModule* Module_;
  qint64 libraryID_;
  QString name_;
  bool renamed_ = false;
};
