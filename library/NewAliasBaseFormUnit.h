#pragma once
// "Create New Volume", the library/volume chooser's own new-volume dialog: a name (at most
// 48 characters) and an icon. OK is offered only for a name that is not empty, that no
// volume of the library has (compared by the database), with an icon chosen. The chooser
// creates the volume from VolumeName() and IconComboBox's index.

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QPushButton;

class TNewAliasBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  TNewAliasBaseForm(QWidget* AOwner, TVantorDataModule* Module, qint64 LibraryID);
  ~TNewAliasBaseForm() override;

  static TNewAliasBaseForm* Instance;
  static constexpr int MaxNameLength = 48;

  QString VolumeName() const;

  QComboBox* NameComboBox;
  QComboBox* IconComboBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void UpdateOK();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  TVantorDataModule* Module_;
  qint64 libraryID_;
};
