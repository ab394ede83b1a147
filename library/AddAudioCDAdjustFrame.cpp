/*
 * Lays out the track grid with the choice of library and volume name, and works out whether there
 * is enough to save. A change of library or name ends in UpdateLibraryState, which rewrites the
 * label and switches NextButton. NextButton and Reader are set from outside and may be null, and
 * so may the library module. Nothing here listens to the grid, so code that adds or removes rows
 * has to call UpdateLibraryState itself.
 */
#include "library/AddAudioCDAdjustFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/KZRStringGrid.h"
#include "core/VantorDataModule.h"
#include "core/VantorInterfaceUnit.h"

namespace {

constexpr int AudioCDLibraryType = 1;

}  // namespace

TAddAudioCDAdjustFrame::TAddAudioCDAdjustFrame(QWidget* AOwner, TVantorDataModule* Library)
    : QFrame(AOwner), library_(Library) {
  setObjectName(QStringLiteral("AddAudioCDAdjustFrame1"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  const auto addButton = [this, buttons](const char* Name, const QString& Caption) {
    auto* button = new QPushButton(Caption, this);
    button->setObjectName(QString::fromLatin1(Name));
    buttons->addWidget(button);
    return button;
  };
  FindAlbumButton = addButton("FindAlbumButton", QStringLiteral("Find album on CDDB"));
  ApplyToColumnButton = addButton("ApplyToColumnButton", QStringLiteral("Apply To Column"));
  buttons->addStretch(1);
  SelectLibraryButton = addButton("SelectLibraryButton", QStringLiteral("Select Library"));
  RefreshButton = addButton("RefreshButton", QStringLiteral("Refresh Contents"));
  layout->addLayout(buttons);

  SelectedLibLabel = new QLabel(this);
  SelectedLibLabel->setObjectName(QStringLiteral("SelectedLibLabel"));
  SelectedLibLabel->setWordWrap(true);
  layout->addWidget(SelectedLibLabel);
  auto* volumeRow = new QHBoxLayout;
  volumeRow->addWidget(new QLabel(QStringLiteral("Name of the Volume that will be created: "), this));
  VolumeNameEdit = new QLineEdit(this);
  VolumeNameEdit->setObjectName(QStringLiteral("VolumeNameEdit"));
  volumeRow->addWidget(VolumeNameEdit, 1);
  layout->addLayout(volumeRow);

  KZRStringGrid = new TKZRStringGrid(this);
  KZRStringGrid->setObjectName(QStringLiteral("KZRStringGrid"));
  layout->addWidget(KZRStringGrid, 1);

  connect(SelectLibraryButton, &QPushButton::clicked, this, &TAddAudioCDAdjustFrame::SelectLibraryButtonClick);
  connect(ApplyToColumnButton, &QPushButton::clicked, this, &TAddAudioCDAdjustFrame::ApplyToColumnButtonClick);
  connect(RefreshButton, &QPushButton::clicked, this, &TAddAudioCDAdjustFrame::RefreshButtonClick);
  // textChanged also fires when code sets the text, so a volume name filled in by the CDDB look-up
  // updates the label and the button as typing does.
  connect(VolumeNameEdit, &QLineEdit::textChanged, this, &TAddAudioCDAdjustFrame::UpdateLibraryState);
  UpdateLibraryState();
}

// The old choice is dropped first, so a refused id leaves no library instead of the previous one.
// An id whose name comes back empty is refused too; a positive libraryID_ therefore goes with a
// name that the label can show.
void TAddAudioCDAdjustFrame::SetLibrary(qint64 LibraryID) {
  libraryID_ = -1;
  libraryName_.clear();
  // A disc becomes a volume of an audio-CD library only; a file library never takes one.
  if (library_ && LibraryID > 0 && library_->GetLibraryType(LibraryID) == AudioCDLibraryType) {
    libraryName_ = library_->GetCollectionName(LibraryID);
    if (!libraryName_.isEmpty()) libraryID_ = LibraryID;
  }
  UpdateLibraryState();
}

QString TAddAudioCDAdjustFrame::VolumeName() const { return VolumeNameEdit->text().trimmed(); }

// Reports one missing thing at a time, the library before the volume name. A grid without rows
// keeps NextButton off but gets no text of its own. Both names go into one arg() call, so a "%2"
// inside a library name is not taken for the second placeholder.
void TAddAudioCDAdjustFrame::UpdateLibraryState() {
  const bool hasLibrary = libraryID_ > 0;
  const QString volume = VolumeName();
  if (!hasLibrary)
    SelectedLibLabel->setText(
        QStringLiteral("You will need to select a Library. Select it by pressing the button below."));
  else if (volume.isEmpty())
    SelectedLibLabel->setText(QStringLiteral("You will need to select a name for the Volume that will be created."));
  else
    SelectedLibLabel->setText(
        QStringLiteral("The Audio-CD will be added to Library \"%1\" as a new Volume named \"%2\"")
            .arg(libraryName_, volume));
  // The grid's header is not one of its rows: one row is one track.
  if (NextButton) NextButton->setEnabled(KZRStringGrid->rowCount() >= 1 && !volume.isEmpty() && hasLibrary);
}

void TAddAudioCDAdjustFrame::SelectLibraryButtonClick() {
  // The answer passes the same checks as any other id, so one that names no audio-CD library also
  // clears an earlier choice.
  if (library_) SetLibrary(library_->SelectLibrary(AudioCDLibraryType));
}

void TAddAudioCDAdjustFrame::ApplyToColumnButtonClick() { KZRStringGrid->FillDownSelected(); }

void TAddAudioCDAdjustFrame::RefreshButtonClick() {
  if (Reader) Reader->ReadDisc();
}

// Entry 0 holds the captions, so 12 tracks give 13 lists and track n is entry n. A missing header
// or cell becomes an empty string, which keeps each list as long as the column count and its
// indexes equal to the grid's columns.
QList<QStringList> TAddAudioCDAdjustFrame::GridRows() const {
  QStringList header;
  for (int c = 0; c < KZRStringGrid->columnCount(); ++c) {
    const QTableWidgetItem* item = KZRStringGrid->horizontalHeaderItem(c);
    header << (item ? item->text() : QString());
  }
  QList<QStringList> rows{header};
  for (int r = 0; r < KZRStringGrid->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < KZRStringGrid->columnCount(); ++c) row << CellText(r, c);
    rows << row;
  }
  return rows;
}

QString TAddAudioCDAdjustFrame::CellText(int Row, int Column) const {
  const QTableWidgetItem* item = KZRStringGrid->item(Row, Column);
  return item ? item->text() : QString();
}

// A cell that was never written has no item yet. An existing item is reused, which keeps its flags
// and formatting; a new one belongs to the grid.
void TAddAudioCDAdjustFrame::SetCellText(int Row, int Column, const QString& Text) {
  if (QTableWidgetItem* item = KZRStringGrid->item(Row, Column))
    item->setText(Text);
  else
    KZRStringGrid->setItem(Row, Column, new QTableWidgetItem(Text));
}
