/*
 * Builds the input widgets for dialogs that ask for a playlist title. The makers hand back widgets
 * owned by the parent they are given, and the caller places them with AddRow.
 */
#include "playlists/PlaylistTitleFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "controls/KZRSpeedButton.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "playlists/PlaylistManagerStore.h"

namespace playlist_fields {

QComboBox* MakeTitleCombo(QWidget* Parent) {
  auto* combo = new QComboBox(Parent);
  combo->setObjectName(QStringLiteral("TitleComboBox"));
  combo->setEditable(true);
  // Without this, Enter in the edit would add the typed text to the list of names.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->lineEdit()->setMaxLength(playlist_store::DisplayNameSize);
  return combo;
}

void LoadPlaylistNames(QComboBox& Combo, TStandardDatabaseDataModule* Module) {
  if (!Module) return;
  QStringList names;
  Module->GetPlaylistNames(names);
  // clear() empties the edit too, and filling an empty combo selects its first name, so the typed
  // text is taken before and put back after.
  const QString typed = Combo.currentText();
  Combo.clear();
  Combo.addItems(names);
  Combo.setEditText(typed);
}

QLineEdit* MakeEdit(QWidget* Parent, const QString& Name, int MaxLength) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(Name);
  if (MaxLength > 0) edit->setMaxLength(MaxLength);
  return edit;
}

TKZRSpeedButton* MakeBrowseButton(QWidget* Parent, const QString& Name) {
  auto* button = new TKZRSpeedButton(Parent);
  button->setObjectName(Name);
  button->SetCaption(QStringLiteral("..."));
  button->setFixedSize(22, 22);
  return button;
}

void AddRow(QGridLayout& Grid, int Row, const QString& Caption, QWidget* Field) {
  auto* label = new QLabel(Caption, Grid.parentWidget());
  label->setBuddy(Field);
  Grid.addWidget(label, Row, 0);
  Grid.addWidget(Field, Row, 1);
}

}  // namespace playlist_fields
