/*
 * Edits one CDDB entry in a form and sends it through the handler. The constructor copies the disc
 * and fills the controls, EditedDisc merges the controls back into that copy, and
 * SubmitButtonClick sends the result. Submitting_ marks the time of the request and changes how
 * reject and closeEvent act. The two static functions open the editor modally, one on the
 * handler's current disc and one on a new disc after an unsuccessful look-up.
 */
#include "online/CDDBDiscEditorForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/NamedWidgets.h"
#include "core/RegVantor.h"
#include "online/CDDBHandlerUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

using NamedWidgets::edit;
using NamedWidgets::named;

namespace {

// The order must match the header labels set in the constructor. ColumnCount stays last so that it
// equals the number of columns.
enum TrackColumn { TrackCol = 0, ArtistCol, TitleCol, ExtendedCol, ColumnCount };

// Falls back to an empty address when the settings cannot be read, so the form still opens.
QString StoredEmail() {
  try {
    return TRegVantor().GetCDDBEmail().trimmed();
  } catch (const platform::RegistryError&) {
    return {};
  }
}

}  // namespace

// Handler is kept by reference and must outlive the form, while the disc is copied. A negative
// Revision stands for an entry the server does not have yet.
TCDDBDiscEditorForm::TCDDBDiscEditorForm(TCDDBHandler& Handler, const platform::CddbDisc& Disc, QWidget* Owner)
    : TToolBaseForm(Owner), Handler_(Handler), Disc_(Disc) {
  setObjectName(QStringLiteral("CDDBDiscEditorForm"));
  setWindowTitle(QStringLiteral("Edit CDDB Content"));
  ToolNameLabel->setText(Disc.Revision < 0 ? QStringLiteral("Enter the disc for the CDDB server")
                                           : QStringLiteral("Correct the disc's CDDB entry"));
  resize(640, 520);
  auto* Content = new QWidget(this);
  auto* Layout = new QVBoxLayout(Content);
  auto* Form = new QFormLayout;
  CategoryComboBox = named(new QComboBox(Content), "CategoryComboBox");
  CategoryComboBox->addItems(platform::cddbCategories());
  DiscArtistEdit = edit(Content, "DiscArtistEdit");
  DiscTitleEdit = edit(Content, "DiscTitleEdit");
  YearEdit = edit(Content, "YearEdit");
  YearEdit->setMaxLength(4);
  GenreEdit = edit(Content, "GenreEdit");
  ExtendedEdit = edit(Content, "ExtendedEdit");
  VariousArtistsCheckBox = named(new QCheckBox(QStringLiteral("&Various artists"), Content), "VariousArtistsCheckBox");
  EmailEdit = edit(Content, "EmailEdit");
  EmailEdit->setPlaceholderText(QStringLiteral("name@host"));
  Form->addRow(QStringLiteral("&Category:"), CategoryComboBox);
  Form->addRow(QStringLiteral("&Artist:"), DiscArtistEdit);
  Form->addRow(QStringLiteral("&Title:"), DiscTitleEdit);
  Form->addRow(QStringLiteral("&Year:"), YearEdit);
  Form->addRow(QStringLiteral("&Genre:"), GenreEdit);
  Form->addRow(QStringLiteral("&Extended Data:"), ExtendedEdit);
  Form->addRow(VariousArtistsCheckBox);
  Layout->addLayout(Form);
  TracksGrid = named(new QTableWidget(Content), "TracksGrid");
  TracksGrid->setColumnCount(ColumnCount);
  TracksGrid->setHorizontalHeaderLabels(
      {QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Extended Data")});
  TracksGrid->verticalHeader()->hide();
  TracksGrid->horizontalHeader()->setStretchLastSection(true);
  Layout->addWidget(TracksGrid, 1);
  auto* MailForm = new QFormLayout;
  MailForm->addRow(QStringLiteral("Your &e-mail (the server answers there):"), EmailEdit);
  Layout->addLayout(MailForm);
  AddToolContent(Content);
  SubmitButton = AddBottomButton(QStringLiteral("SubmitButton"), QStringLiteral("&Submit"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  SubmitButton->setDefault(true);
  connect(SubmitButton, &QPushButton::clicked, this, &TCDDBDiscEditorForm::SubmitButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TCDDBDiscEditorForm::reject);
  connect(VariousArtistsCheckBox, &QCheckBox::toggled, this, &TCDDBDiscEditorForm::UpdateArtistColumn);

  const int Known = CategoryComboBox->findText(Disc.Category);
  // A category missing from the list gives -1 and falls back to "misc". The box then stays enabled
  // even for an entry the server knows, because the choice shown is not the entry's own.
  CategoryComboBox->setCurrentIndex(Known >= 0 ? Known : CategoryComboBox->findText(QStringLiteral("misc")));
  // An entry the server knows stays under its category: another one would file a second entry.
  CategoryComboBox->setEnabled(Disc.Revision < 0 || Known < 0);
  DiscArtistEdit->setText(Disc.Artist);
  DiscTitleEdit->setText(Disc.Title);
  YearEdit->setText(Disc.Year);
  GenreEdit->setText(Disc.Genre);
  ExtendedEdit->setText(Disc.Extended);
  VariousArtistsCheckBox->setChecked(Disc.VariousArtists);
  // The table of contents holds one offset more than there are tracks: 13 offsets give 12 rows. An
  // empty table would give -1, which is raised to 0.
  const int Tracks = int(qMax<qsizetype>(0, Handler.TOCOffsets().size() - 1));
  TracksGrid->setRowCount(Tracks);
  for (int t = 0; t < Tracks; ++t) {
    auto* Number = new QTableWidgetItem(QString::number(t + 1));
    Number->setFlags(Number->flags() & ~Qt::ItemIsEditable);
    TracksGrid->setItem(t, TrackCol, Number);
    // value() yields an empty string past the end of a short list, so every cell gets an item.
    // EditedDisc depends on that, as it uses the title, artist and extended data items without a
    // null check.
    TracksGrid->setItem(t, ArtistCol, new QTableWidgetItem(Disc.TrackArtists.value(t)));
    TracksGrid->setItem(t, TitleCol, new QTableWidgetItem(Disc.TrackTitles.value(t)));
    TracksGrid->setItem(t, ExtendedCol, new QTableWidgetItem(Disc.TrackExtended.value(t)));
  }
  EmailEdit->setText(StoredEmail());
  // Needed as well as the toggled connection: setChecked emits nothing when the state does not
  // change, so a disc with a single artist would otherwise show the column.
  UpdateArtistColumn();
}

void TCDDBDiscEditorForm::UpdateArtistColumn() {
  TracksGrid->setColumnHidden(ArtistCol, !VariousArtistsCheckBox->isChecked());
}

platform::CddbDisc TCDDBDiscEditorForm::EditedDisc() const {
  // Starting from the stored copy carries along whatever the form has no control for, such as the
  // revision.
  platform::CddbDisc Disc = Disc_;
  Disc.Category = CategoryComboBox->currentText();
  Disc.Artist = DiscArtistEdit->text().trimmed();
  Disc.Title = DiscTitleEdit->text().trimmed();
  Disc.Year = YearEdit->text().trimmed();
  Disc.Genre = GenreEdit->text().trimmed();
  Disc.Extended = ExtendedEdit->text();
  Disc.VariousArtists = VariousArtistsCheckBox->isChecked();
  // The copied lists are emptied first, or the rows would be appended after the old tracks.
  Disc.TrackTitles.clear();
  Disc.TrackArtists.clear();
  Disc.TrackExtended.clear();
  for (int t = 0; t < TracksGrid->rowCount(); ++t) {
    Disc.TrackTitles.append(TracksGrid->item(t, TitleCol)->text().trimmed());
    // Without the various-artists mark the track artists stay empty, even if the hidden column
    // still holds text.
    if (Disc.VariousArtists) Disc.TrackArtists.append(TracksGrid->item(t, ArtistCol)->text().trimmed());
    Disc.TrackExtended.append(TracksGrid->item(t, ExtendedCol)->text());
  }
  return Disc;
}

void TCDDBDiscEditorForm::SubmitButtonClick() {
  if (Submitting_) return;
  // Set before the call so that a click, Cancel or close handled while SubmitDisc runs sees the
  // request in progress. It is cleared as soon as the call returns, before any message box or
  // accept().
  Submitting_ = true;
  SubmitButton->setEnabled(false);
  QString Error;
  const bool Sent = Handler_.SubmitDisc(EditedDisc(), EmailEdit->text(), Error);
  Submitting_ = false;
  SubmitButton->setEnabled(true);
  if (!Sent) {
    platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::OK);
    return;
  }
  try {
    // The address is stored only after a successful submission, so a refused one does not replace
    // the saved address.
    TRegVantor().SetCDDBEmail(EmailEdit->text().trimmed());
  } catch (const platform::RegistryError&) {
    // The address is asked again next time.
  }
  platform::dialogs().MessageDlg(SubmittedText(), platform::MsgType::Information, platform::OK);
  accept();
}

// Cancel and the Escape key both arrive here. During a request this only asks the handler to stop
// and leaves the form open; SubmitButtonClick carries on with the result once SubmitDisc returns.
void TCDDBDiscEditorForm::reject() {
  if (Submitting_) {
    Handler_.Cancel();
    return;
  }
  TToolBaseForm::reject();
}

void TCDDBDiscEditorForm::closeEvent(QCloseEvent* Event) {
  if (Submitting_) {
    // Closing the window neither hides the form nor cancels the request, so the form is still
    // there when SubmitDisc returns to it.
    Event->ignore();
    return;
  }
  TToolBaseForm::closeEvent(Event);
}

bool TCDDBDiscEditorForm::EditDiscContent(QWidget* Owner, TCDDBHandler& Handler) {
  TCDDBDiscEditorForm Editor(Handler, Handler.CurrentDisc(), Owner);
  return Editor.exec() == QDialog::Accepted;
}

QString TCDDBDiscEditorForm::UnmatchedQuestion() {
  return QStringLiteral(
      "The CDDB server does not know this disc.\r\n\r\nWould you like to enter its artist, title and tracks and "
      "submit them to the server?");
}

bool TCDDBDiscEditorForm::HandleUnmatchedTOC(QWidget* Owner, TCDDBHandler& Handler, bool* Submitted) {
  // Cleared up front so that the caller gets a defined answer on the early returns too.
  if (Submitted) *Submitted = false;
  if (!Handler.CanSubmit()) return false;
  if (platform::dialogs().MessageDlg(UnmatchedQuestion(), platform::MsgType::Confirmation,
                                     platform::Yes | platform::No) != platform::Yes)
    return false;
  TCDDBDiscEditorForm Editor(Handler, Handler.NewDisc(), Owner);
  const bool Sent = Editor.exec() == QDialog::Accepted;
  if (Submitted) *Submitted = Sent;
  // Also true when the editor was cancelled: the return value tells that the offer was taken, and
  // Submitted tells whether the entry was sent.
  return true;
}
