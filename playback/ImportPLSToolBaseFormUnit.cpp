/*
 * Builds the widgets of a tool window and lets other code reach the first one created through a
 * file-wide pointer. The constructor fills that pointer and the destructor empties it, so
 * Instance() gives nullptr while no form is registered.
 */
#include "playback/ImportPLSToolBaseFormUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/KZRSpeedButton.h"

namespace {
TImportPLSToolBaseForm* instance = nullptr;
}  // namespace

// Each widget made here gets the form as its Qt parent, which deletes it; the destructor frees
// none.
TImportPLSToolBaseForm::TImportPLSToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ImportPLSToolBaseForm"));
  TitleComboBox = new QComboBox(this);
  CommentEdit = new QLineEdit(this);
  FilenameEdit = new QLineEdit(this);
  KZRSpeedButton1 = new TKZRSpeedButton(this);
  PictureEdit = new QLineEdit(this);
  SelectPictureKZRSpeedButton = new TKZRSpeedButton(this);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  // A second form built while the first lives is not registered, and does not take over when the
  // first goes.
  if (!instance) instance = this;
}

TImportPLSToolBaseForm::~TImportPLSToolBaseForm() {
  if (instance == this) instance = nullptr;
}

TImportPLSToolBaseForm* TImportPLSToolBaseForm::Instance() { return instance; }
void TImportPLSToolBaseForm::InitializeTool() {}
void TImportPLSToolBaseForm::LoadPlaylistNames() {}
void TImportPLSToolBaseForm::TitleComboChange() {}
void TImportPLSToolBaseForm::SetPlaylistFile(const QString&) {}
void TImportPLSToolBaseForm::KZRSpeedButton1Click() {}
void TImportPLSToolBaseForm::SelectPictureKZRSpeedButtonClick() {}
QString TImportPLSToolBaseForm::PlaylistFileName() const { return {}; }
void TImportPLSToolBaseForm::accept() { TToolBaseForm::accept(); }
