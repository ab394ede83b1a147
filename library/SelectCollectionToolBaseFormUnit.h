#pragma once
// "Select Database Library": a list of the libraries of one type to choose from, with a
// button that creates a new library. After OK the caller reads SelectedLibraryID(). The
// caption of the chosen entry is stored as "Last Collection Used" when the dialog goes.

#include "core/ToolBaseFormUnit.h"

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TRegVantor;

class TSelectCollectionToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  TSelectCollectionToolBaseForm(QWidget* AOwner, TVantorDataModule* Module, TRegVantor* Settings);
  ~TSelectCollectionToolBaseForm() override;

  static TSelectCollectionToolBaseForm* Instance;

  // The start-up's library chooser (TVantorDataModuleStartup::ChooseLibrary): the dialog
  // modal over the active window; the chosen collection_id or -1.
  static qint64 ChooseLibrary(TVantorDataModule* Module, int LibraryType, const QString& Preselected);

  void FillLibraries(int LibraryType, const QString& Name);
  qint64 SelectedLibraryID() const;  // -1 without a selection

  QLabel* SelectedLabel;
  QTreeWidget* CollectionListView;
  QToolButton* CreateLibraryButton;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void CollectionListViewChange();
  void CreateLibraryButtonClick();

 private:
  TVantorDataModule* Module_;
  TRegVantor* Settings_;
  int type_ = 0;
};
