#pragma once
// The library filter under the database explorer's own trees: a library type, then one
// library of that type, then one of its volumes. The owning tree reads the choice and
// decides what a change does; the panel only fills its lists from the database.

#include <QWidget>

class QComboBox;
class QLabel;
class TVantorDataModule;

class TDBELibraryFilterPanel : public QWidget {
  Q_OBJECT

 public:
  TDBELibraryFilterPanel(QWidget* Parent, TVantorDataModule* Module);

  static QString NoFilter();  // "<No Filter>"

  int LibraryType() const;        // the CollectionType chosen, -1 for none
  QString ChosenLibrary() const;  // empty for "<No Filter>"
  QString ChosenVolume() const;   // empty for "<No Filter>"

  // The library list by the chosen type ("<No Filter>" shown), the library and volume rows
  // enabled exactly when a type is chosen.
  void RefillLibraries();
  // The volume list of the chosen library ("<No Filter>" shown); empty without a library.
  void RefillVolumes();
  // The volume list back to "<No Filter>" alone.
  void ResetVolumes();

  QLabel* TypeLabel;
  QComboBox* TypeComboBox;
  QLabel* SpecCollectionLabel;
  QComboBox* SpecCollectionComboBox;
  QLabel* SpecAliasLabel;
  QComboBox* SpecAliasComboBox;

 signals:
  void TypeChanged();
  void LibraryChanged();
  void VolumeChanged();

 private:
  void Fill(QComboBox* Combo, QStringList Names);
  TVantorDataModule* Module_;
};
