/*
 * Three dependent combo boxes (type, library, volume) that narrow a tree shown elsewhere. Entry 0
 * of each list is "<No Filter>", so a choice is read from the index. A user's change only goes out
 * as a signal; the panel does not refill the dependent lists by itself. The owner answers by
 * calling RefillLibraries, RefillVolumes or ResetVolumes, and these send no signals back.
 */
#include "library/DBELibraryFilterPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "core/VantorDataModule.h"
#include "platform/database.h"

TDBELibraryFilterPanel::TDBELibraryFilterPanel(QWidget* Parent, TVantorDataModule* Module)
    : QWidget(Parent), Module_(Module) {
  auto* grid = new QGridLayout(this);
  auto addRow = [this, grid](int Row, QLabel*& Label, QComboBox*& Combo, const QString& Caption, const char* Name) {
    Label = new QLabel(Caption, this);
    Combo = new QComboBox(this);
    Combo->setObjectName(QLatin1String(Name));
    Label->setBuddy(Combo);
    grid->addWidget(Label, Row, 0);
    grid->addWidget(Combo, Row, 1);
  };
  addRow(0, TypeLabel, TypeComboBox, QStringLiteral("&Library Type:"), "TypeComboBox");
  addRow(1, SpecCollectionLabel, SpecCollectionComboBox, QStringLiteral("L&ibrary:"), "SpecCollectionComboBox");
  // Alt+V stays the View menu's: the volume's key is its second letter.
  addRow(2, SpecAliasLabel, SpecAliasComboBox, QStringLiteral("V&olume:"), "SpecAliasComboBox");
  // The order is fixed by LibraryType, which takes the CollectionType from the position in this
  // list.
  TypeComboBox->addItems({NoFilter(), QStringLiteral("Audio File Libraries"), QStringLiteral("Audio CD Libraries")});
  TypeComboBox->setCurrentIndex(0);
  // The lists are filled before the signals are connected, so building the panel notifies nobody.
  RefillLibraries();
  ResetVolumes();
  connect(TypeComboBox, &QComboBox::currentIndexChanged, this, &TDBELibraryFilterPanel::TypeChanged);
  connect(SpecCollectionComboBox, &QComboBox::currentIndexChanged, this, &TDBELibraryFilterPanel::LibraryChanged);
  connect(SpecAliasComboBox, &QComboBox::currentIndexChanged, this, &TDBELibraryFilterPanel::VolumeChanged);
}

QString TDBELibraryFilterPanel::NoFilter() { return QStringLiteral("<No Filter>"); }

// Index 0 ("<No Filter>") gives -1, index 1 gives 0 and index 2 gives 1, the values compared with
// CollectionType.
int TDBELibraryFilterPanel::LibraryType() const { return TypeComboBox->currentIndex() - 1; }

// The position decides, not the text, so an entry that happens to read "<No Filter>" further down
// still counts as a choice.
QString TDBELibraryFilterPanel::ChosenLibrary() const {
  return SpecCollectionComboBox->currentIndex() > 0 ? SpecCollectionComboBox->currentText() : QString();
}

QString TDBELibraryFilterPanel::ChosenVolume() const {
  return SpecAliasComboBox->currentIndex() > 0 ? SpecAliasComboBox->currentText() : QString();
}

void TDBELibraryFilterPanel::Fill(QComboBox* Combo, QStringList Names) {
  // Clearing and refilling move the current index; unblocked, each move would reach the owner as a
  // user's change.
  const QSignalBlocker block(Combo);
  Combo->clear();
  Combo->addItem(NoFilter());
  Names.sort(Qt::CaseInsensitive);
  Combo->addItems(Names);
  Combo->setCurrentIndex(0);
}

void TDBELibraryFilterPanel::RefillLibraries() {
  const int type = LibraryType();
  QStringList names;
  if (type >= 0 && Module_) {
    platform::RowSet rows = Module_->Database().query(
        QStringLiteral("SELECT DISTINCT DisplayName FROM tblCollections WHERE CollectionType = ?"), {type});
    while (rows.next()) names << rows.text(0);
  }
  // Without a type the list holds "<No Filter>" alone. The volume list is not touched here, so a
  // caller that changes the type resets it as well.
  Fill(SpecCollectionComboBox, names);
  for (QWidget* w :
       std::initializer_list<QWidget*>{SpecCollectionLabel, SpecCollectionComboBox, SpecAliasLabel, SpecAliasComboBox})
    w->setEnabled(type >= 0);
}

void TDBELibraryFilterPanel::RefillVolumes() {
  const QString library = ChosenLibrary();
  QStringList names;
  if (!library.isEmpty() && Module_) {
    platform::RowSet rows = Module_->Database().query(
        QStringLiteral("SELECT tblAliases.DisplayName FROM tblCollections INNER JOIN tblAliases ON "
                       "tblCollections.collection_id = tblAliases.collection_id WHERE tblCollections.DisplayName = ?"),
        {library});
    while (rows.next()) names << rows.text(0);
  }
  Fill(SpecAliasComboBox, names);
}

void TDBELibraryFilterPanel::ResetVolumes() { Fill(SpecAliasComboBox, {}); }
