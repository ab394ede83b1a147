/*
 * Builds the form's input widgets and bottom buttons, and registers the first living form in a
 * file-local pointer that Instance() hands out.
 */
#include "playback/AddPlaylistToolBaseFormUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/KZRSpeedButton.h"

namespace {
// Does not own the form; null until one is built and again once the registered one is destroyed.
TAddPlaylistToolBaseForm* instance = nullptr;
}  // namespace

TAddPlaylistToolBaseForm::TAddPlaylistToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("AddPlaylistToolBaseForm"));
  // The form is the Qt parent and deletes these widgets, so the destructor has only the pointer to
  // look after.
  TitleComboBox = new QComboBox(this);
  CommentEdit = new QLineEdit(this);
  FilenameEdit = new QLineEdit(this);
  KZRSpeedButton1 = new TKZRSpeedButton(this);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  if (!instance) instance = this;
}

TAddPlaylistToolBaseForm::~TAddPlaylistToolBaseForm() {
  // Without this test, destroying a second form would unregister the first.
  if (instance == this) instance = nullptr;
}

TAddPlaylistToolBaseForm* TAddPlaylistToolBaseForm::Instance() { return instance; }
void TAddPlaylistToolBaseForm::InitializeTool() {}
void TAddPlaylistToolBaseForm::SetMode(int Mode) { mode_ = Mode; }
void TAddPlaylistToolBaseForm::LoadPlaylistNames() {}
void TAddPlaylistToolBaseForm::SetCaptionAndToolName(const QString&) {}
void TAddPlaylistToolBaseForm::TitleComboChange() {}
void TAddPlaylistToolBaseForm::KZRSpeedButton1Click() {}
void TAddPlaylistToolBaseForm::accept() { TToolBaseForm::accept(); }
