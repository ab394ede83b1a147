/*
 * Runs a dialog that collects a playlist's title, comment and picture file and writes them through
 * playlist_store when OK is pressed. SetMode decides between changing the row whose ID SetID gave
 * and creating a new one, so an edit needs both calls before exec(). Edits of the three fields
 * pass through TitleComboChange, which sets the state of OK. accept() closes the dialog only after
 * the write went through; until then the fields stay as typed.
 */
#include "playlists/AddPlaylistToolBaseFormUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/KZRSpeedButton.h"
#include "core/FirstInstance.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/dialogs.h"
#include "playlists/PlaylistManagerStore.h"
#include "playlists/PlaylistTitleFields.h"

namespace {

const QString kPlaylistPictureFilter = QStringLiteral(
    "All Supported Image Files (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|BMP files (*.bmp)|*.bmp|JPEG files "
    "(*.jpg;*.jpeg)|*.jpg;*.jpeg");
}  // namespace

TAddPlaylistToolBaseForm::TAddPlaylistToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("AddPlaylistToolBaseForm"));
  SetCaptionAndToolName(QStringLiteral("Create New Playlist"));
  // SetCaptionAndToolName has just put the caption in this label too, so the label's own text must
  // come after that call.
  ToolNameLabel->setText(QStringLiteral("Select a title for the new Playlist"));

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  TitleComboBox = playlist_fields::MakeTitleCombo(content);
  CommentEdit = playlist_fields::MakeEdit(content, QStringLiteral("CommentEdit"), playlist_store::CommentSize);
  FilenameEdit = playlist_fields::MakeEdit(content, QStringLiteral("FilenameEdit"));
  KZRSpeedButton1 = playlist_fields::MakeBrowseButton(content, QStringLiteral("KZRSpeedButton1"));
  playlist_fields::AddRow(*grid, 0, QStringLiteral("&Title:"), TitleComboBox);
  playlist_fields::AddRow(*grid, 1, QStringLiteral("&Comment:"), CommentEdit);
  playlist_fields::AddRow(*grid, 2, QStringLiteral("&Picture:"), FilenameEdit);
  grid->addWidget(KZRSpeedButton1, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("The Title field is mandatory. All other fields are optional."), content),
                  3, 0, 1, 3);
  AddToolContent(content);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(TitleComboBox, &QComboBox::editTextChanged, this, &TAddPlaylistToolBaseForm::TitleComboChange);
  connect(CommentEdit, &QLineEdit::textChanged, this, &TAddPlaylistToolBaseForm::TitleComboChange);
  connect(FilenameEdit, &QLineEdit::textChanged, this, &TAddPlaylistToolBaseForm::TitleComboChange);
  connect(KZRSpeedButton1, &TKZRSpeedButton::OnClick, this, &TAddPlaylistToolBaseForm::KZRSpeedButton1Click);
  // Connecting runs no slot, so this call gives OK its first state.
  TitleComboChange();

  TFirstInstance<TAddPlaylistToolBaseForm>::Register(this);
}

TAddPlaylistToolBaseForm::~TAddPlaylistToolBaseForm() {
  TFirstInstance<TAddPlaylistToolBaseForm>::Unregister(this);
}

TAddPlaylistToolBaseForm* TAddPlaylistToolBaseForm::Instance() { return TFirstInstance<TAddPlaylistToolBaseForm>::Get(); }

void TAddPlaylistToolBaseForm::InitializeTool() { LoadPlaylistNames(); }

void TAddPlaylistToolBaseForm::LoadPlaylistNames() { playlist_fields::LoadPlaylistNames(*TitleComboBox, StandardModule()); }

void TAddPlaylistToolBaseForm::SetCaptionAndToolName(const QString& Text) {
  setWindowTitle(Text);
  ToolNameLabel->setText(Text);
}

// Mode 0 enables OK without looking at the title, which is why accept() tests the title again. Any
// other value makes accept() create a row.
void TAddPlaylistToolBaseForm::SetMode(int Mode) {
  mode_ = Mode;
  if (mode_ == 0) OKButton->setEnabled(true);
}

void TAddPlaylistToolBaseForm::TitleComboChange() {
  // Trimmed, so a title of blanks alone counts as empty.
  OKButton->setEnabled(!TitleComboBox->currentText().trimmed().isEmpty());
}

void TAddPlaylistToolBaseForm::KZRSpeedButton1Click() {
  // Goes in with the field's present text, and is put back into the field only when the call
  // returns true.
  QString file = FilenameEdit->text();
  if (platform::dialogs().OpenFileName(QStringLiteral("Select A Picture To Attach To The Playlist"),
                                       kPlaylistPictureFilter, file))
    FilenameEdit->setText(file);
}

void TAddPlaylistToolBaseForm::accept() {
  // Without a data module there is nowhere to write: the dialog stays open.
  TStandardDatabaseDataModule* module = StandardModule();
  if (!module) return;
  // The title is stored trimmed; the comment and the picture go as typed.
  const QString title = TitleComboBox->currentText().trimmed();
  if (title.isEmpty()) return;
  if (mode_ == 0) {
    if (!playlist_store::UpdatePlaylist(*module, id_, title, CommentEdit->text(), FilenameEdit->text())) return;
  } else {
    // A failed write leaves -1 here, which AddedPlaylistID() then returns.
    addedID_ = playlist_store::CreatePlaylist(*module, title, CommentEdit->text(), FilenameEdit->text());
    if (addedID_ == -1) return;  // reported; the dialog stays open with its fields
  }
  TToolBaseForm::accept();
}
