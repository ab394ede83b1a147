/*
 * Creates the form's input widgets, folder dialog and bottom buttons in the constructor and keeps
 * them in members for the form's lifetime; accepting is left to the base form.
 */
#include "playback/ExportMultiplePlaylistsToolFormUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "controls/KZRFolderDialog.h"
#include "controls/KZRSpeedButton.h"

TExportMultiplePlaylistsToolForm::TExportMultiplePlaylistsToolForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ExportMultiplePlaylistsToolForm"));
  // Passing the form as parent hands these widgets to Qt's ownership: they are deleted with the
  // form, which is why the destructor can be defaulted and why none of them may be deleted through
  // a second owner.
  FormatComboBox = new QComboBox(this);
  PlaylistsCheckListBox = new QListWidget(this);
  AllButton = new QPushButton(this);
  NoneButton = new QPushButton(this);
  DestinationEdit = new QLineEdit(this);
  BrowseButton = new TKZRSpeedButton(this);
  // Made once along with the form, so the member is set as soon as construction ends.
  FolderDialog = new TKZRFolderDialog(this);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
}

TExportMultiplePlaylistsToolForm::~TExportMultiplePlaylistsToolForm() = default;
void TExportMultiplePlaylistsToolForm::InitializeTool() {}
void TExportMultiplePlaylistsToolForm::CheckValid() {}
bool TExportMultiplePlaylistsToolForm::HasTicked() const { return false; }
void TExportMultiplePlaylistsToolForm::SelectAll(bool) {}
void TExportMultiplePlaylistsToolForm::BrowseClick() {}
QString TExportMultiplePlaylistsToolForm::SafeFileName(const QString& Name) { return Name; }
QStringList TExportMultiplePlaylistsToolForm::ExportTicked() { return {}; }
void TExportMultiplePlaylistsToolForm::accept() { TToolBaseForm::accept(); }
