/*
 * Builds the import dialog and decides when its OK button may be pressed. Edits in the title, file
 * and picture boxes run one check that enables or disables OK; a chosen playlist file can also
 * fill in the title. The check compares the title with the names loaded into the combo box, so
 * InitializeTool has to load them before a duplicate can be noticed. Accepting creates only the
 * playlist's record and keeps its ID; the chosen file is not opened here, and the caller gets its
 * name from PlaylistFileName.
 */
#include "playlists/ImportPLSToolBaseFormUnit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/KZRSpeedButton.h"
#include "core/FirstInstance.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/dialogs.h"
#include "playback/PlaylistFileKinds.h"
#include "playlists/PlaylistManagerStore.h"
#include "playlists/PlaylistTitleFields.h"

namespace {

// Labels and patterns alternate, separated by "|"; a semicolon joins several patterns under one
// label, so M3U covers both *.m3u and *.m3u8.
const QString kPlaylistFilter = QStringLiteral(
    "Playlists (*.m3u;*.m3u8;*.pls;*.bpl)|*.m3u;*.m3u8;*.pls;*.bpl|M3U Playlists|*.m3u;*.m3u8|PLS Playlists|*.pls|"
    "Winamp 3 Playlists|*.bpl");
const QString kImportPictureFilter =
    QStringLiteral("All Supported Pictures (*.jpg;*.bmp)|*.jpg;*.bmp|JPEG-files (*.jpg)|*.jpg|BMP-files (*.bmp)|*.bmp");

}  // namespace

TImportPLSToolBaseForm::TImportPLSToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ImportPLSToolBaseForm"));
  setWindowTitle(QStringLiteral("Import Playlist"));
  ToolNameLabel->setText(QStringLiteral("Select a playlist to import"));

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  TitleComboBox = playlist_fields::MakeTitleCombo(content);
  CommentEdit = playlist_fields::MakeEdit(content, QStringLiteral("CommentEdit"), playlist_store::CommentSize);
  FilenameEdit = playlist_fields::MakeEdit(content, QStringLiteral("FilenameEdit"));
  KZRSpeedButton1 = playlist_fields::MakeBrowseButton(content, QStringLiteral("KZRSpeedButton1"));
  PictureEdit = playlist_fields::MakeEdit(content, QStringLiteral("PictureEdit"));
  SelectPictureKZRSpeedButton = playlist_fields::MakeBrowseButton(content, QStringLiteral("SelectPictureKZRSpeedButton"));
  playlist_fields::AddRow(*grid, 0, QStringLiteral("&Title:"), TitleComboBox);
  playlist_fields::AddRow(*grid, 1, QStringLiteral("&Comment:"), CommentEdit);
  playlist_fields::AddRow(*grid, 2, QStringLiteral("Playlist &Filename:"), FilenameEdit);
  grid->addWidget(KZRSpeedButton1, 2, 2);
  playlist_fields::AddRow(*grid, 3, QStringLiteral("&Picture:"), PictureEdit);
  grid->addWidget(SelectPictureKZRSpeedButton, 3, 2);
  // Row 4 spans columns 0 to 2, so the note also runs under the browse buttons in column 2.
  grid->addWidget(
      new QLabel(QStringLiteral("Title and Playlist Filename are mandatory, all other fields are optional."), content),
      4, 0, 1, 3);
  AddToolContent(content);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  // QDialog::accept is virtual, so the click reaches this class's accept(), which creates the
  // playlist before the dialog closes.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(TitleComboBox, &QComboBox::editTextChanged, this, &TImportPLSToolBaseForm::TitleComboChange);
  connect(FilenameEdit, &QLineEdit::textChanged, this, &TImportPLSToolBaseForm::TitleComboChange);
  connect(PictureEdit, &QLineEdit::textChanged, this, &TImportPLSToolBaseForm::TitleComboChange);
  connect(KZRSpeedButton1, &TKZRSpeedButton::OnClick, this, &TImportPLSToolBaseForm::KZRSpeedButton1Click);
  connect(SelectPictureKZRSpeedButton, &TKZRSpeedButton::OnClick, this,
          &TImportPLSToolBaseForm::SelectPictureKZRSpeedButtonClick);
  // No signal has run the check yet, so this call gives OK its first state.
  TitleComboChange();

  TFirstInstance<TImportPLSToolBaseForm>::Register(this);
}

TImportPLSToolBaseForm::~TImportPLSToolBaseForm() {
  TFirstInstance<TImportPLSToolBaseForm>::Unregister(this);
}

TImportPLSToolBaseForm* TImportPLSToolBaseForm::Instance() { return TFirstInstance<TImportPLSToolBaseForm>::Get(); }

void TImportPLSToolBaseForm::InitializeTool() { LoadPlaylistNames(); }

// Filling the list need not change the typed text and so may send no signal; the title is
// therefore checked again explicitly against the new names.
void TImportPLSToolBaseForm::LoadPlaylistNames() {
  playlist_fields::LoadPlaylistNames(*TitleComboBox, StandardModule());
  TitleComboChange();
}

void TImportPLSToolBaseForm::TitleComboChange() {
  const QString title = TitleComboBox->currentText().trimmed();
  // A second playlist of a name already used (in any case) is not created.
  const bool used = TitleComboBox->findText(title, Qt::MatchFixedString) >= 0;
  // With "Road Trip" in the list, typing " road trip " leaves OK disabled: trimming and the
  // caseless match make them equal. The file name only has to be non-empty; whether the file
  // exists is not checked.
  OKButton->setEnabled(!title.isEmpty() && !FilenameEdit->text().isEmpty() && !used);
}

void TImportPLSToolBaseForm::SetPlaylistFile(const QString& FileName) {
  FilenameEdit->setText(FileName);
  // A title already typed is kept, and one made from the file name is cut to DisplayNameSize
  // characters.
  if (TitleComboBox->currentText().isEmpty())
    TitleComboBox->setEditText(PlaylistNameOfFile(FileName).left(playlist_store::DisplayNameSize));
  TitleComboChange();
}

void TImportPLSToolBaseForm::KZRSpeedButton1Click() {
  QString file = FilenameEdit->text();
  // The box's present text goes in as the starting value; when the call returns false, neither
  // file nor title changes.
  if (platform::dialogs().OpenFileName(QStringLiteral("Import Playlist"), kPlaylistFilter, file)) SetPlaylistFile(file);
}

void TImportPLSToolBaseForm::SelectPictureKZRSpeedButtonClick() {
  QString file = PictureEdit->text();
  if (platform::dialogs().OpenFileName(QStringLiteral("Select Picture"), kImportPictureFilter, file))
    PictureEdit->setText(file);
}

QString TImportPLSToolBaseForm::PlaylistFileName() const { return FilenameEdit->text(); }

void TImportPLSToolBaseForm::accept() {
  TStandardDatabaseDataModule* module = StandardModule();
  // Tests the button's state again, since accept() can also be called without a click on OK.
  if (!module || !OKButton->isEnabled()) return;
  // Stores the title trimmed, in the same form the duplicate check compared.
  newID_ = playlist_store::CreatePlaylist(*module, TitleComboBox->currentText().trimmed(), CommentEdit->text(),
                                          PictureEdit->text());
  if (newID_ == -1) return;  // reported; the dialog stays open
  TToolBaseForm::accept();
}
