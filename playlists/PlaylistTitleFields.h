#pragma once
// The fields the two playlist title dialogs ("Create New Playlist", "Import Playlist")
// share: the title combo over the stored names, labelled rows and browse buttons, each
// edit capped at its column's size.

#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;
class TKZRSpeedButton;
class TStandardDatabaseDataModule;

namespace playlist_fields {

// An editable combo for a playlist title (DisplayName's size).
QComboBox* MakeTitleCombo(QWidget* Parent);
// Refills the combo's list with the stored names, keeping the typed title.
void LoadPlaylistNames(QComboBox& Combo, TStandardDatabaseDataModule* Module);
// A line edit of that object name, capped at MaxLength characters when given.
QLineEdit* MakeEdit(QWidget* Parent, const QString& Name, int MaxLength = 0);
// A "..." button that opens a chooser.
TKZRSpeedButton* MakeBrowseButton(QWidget* Parent, const QString& Name);
// Caption (with its accelerator bound to Field) and Field in row Row.
void AddRow(QGridLayout& Grid, int Row, const QString& Caption, QWidget* Field);

}  // namespace playlist_fields
