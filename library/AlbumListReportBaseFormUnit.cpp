/*
 * Builds the album export dialog and turns its ticks into a report. The caller adds albums to
 * items_, FillItemList makes one list row for each, and WriteReport joins the two again by index,
 * so row i has to stay the row of items_[i]. InitializeTool supplies the cover readers that
 * WriteReport hands on to WriteAlbumReport, so it has to run first unless Pictures is set by hand.
 * Progress, stopping and error messages are handled in WriteReport; the button slots only lead to
 * it.
 */
#include "library/AlbumListReportBaseFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/KZRSpeedButton.h"
#include "core/VantorDataModule.h"
#include "library/ReportFormControls.h"
#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"

TAlbumListReportBaseForm* TAlbumListReportBaseForm::Instance = nullptr;

TAlbumListReportBaseForm::TAlbumListReportBaseForm(QWidget* AOwner) : TReportToolForm(AOwner) {
  // The latest dialog built takes over Instance. The destructor clears it only while it still
  // points at the dialog being destroyed, so a newer dialog keeps its entry.
  Instance = this;
  setObjectName(QStringLiteral("AlbumListReportBaseForm"));
  setWindowTitle(QStringLiteral("Export Album List"));
  ToolNameLabel->setText(QStringLiteral("Export the Album List to HTML"));

  auto* Content = new QWidget(this);
  auto* Layout = new QVBoxLayout(Content);
  auto* DestinationLabel = new QLabel(QStringLiteral("&Destination Filename:"), Content);
  DestinationDirectoryEdit = new QLineEdit(Content);
  DestinationDirectoryEdit->setObjectName(QStringLiteral("DestinationDirectoryEdit"));
  DestinationLabel->setBuddy(DestinationDirectoryEdit);
  EditKZRSpeedButton = NewCaptionButton(Content, "EditKZRSpeedButton", QStringLiteral("..."));
  auto* DestinationRow = new QHBoxLayout;
  DestinationRow->addWidget(DestinationDirectoryEdit, 1);
  DestinationRow->addWidget(EditKZRSpeedButton);
  auto* ListLabel = new QLabel(QStringLiteral("Select which albums to export by checking the items below."), Content);
  ItemsCheckListBox = new QListWidget(Content);
  ItemsCheckListBox->setObjectName(QStringLiteral("ItemsCheckListBox"));
  AllKZRSpeedButton = NewCaptionButton(Content, "AllKZRSpeedButton", QStringLiteral("All"));
  NoneKZRSpeedButton = NewCaptionButton(Content, "NoneKZRSpeedButton", QStringLiteral("None"));
  auto* TickRow = new QHBoxLayout;
  TickRow->addWidget(AllKZRSpeedButton);
  TickRow->addWidget(NoneKZRSpeedButton);
  TickRow->addStretch(1);
  Layout->addWidget(DestinationLabel);
  Layout->addLayout(DestinationRow);
  Layout->addWidget(ListLabel);
  Layout->addWidget(ItemsCheckListBox, 1);
  Layout->addLayout(TickRow);
  AddReportContent(Content);

  Button1 = AddBottomButton(QStringLiteral("Button1"), QStringLiteral("Create Report"));
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Exit"));
  // Enter writes the report; leaving is a deliberate click on Exit.
  Button1->setDefault(true);
  connect(EditKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TAlbumListReportBaseForm::EditKZRSpeedButtonClick);
  connect(AllKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TAlbumListReportBaseForm::AllKZRSpeedButtonClick);
  connect(NoneKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TAlbumListReportBaseForm::NoneKZRSpeedButtonClick);
  connect(Button1, &QPushButton::clicked, this, &TAlbumListReportBaseForm::Button1Click);
  // Exit ends the dialog with accept, so the dialog's result does not tell whether a report was
  // written.
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
}

TAlbumListReportBaseForm::~TAlbumListReportBaseForm() {
  if (Instance == this) Instance = nullptr;
}

// Both readers capture the plain module pointer, so the module has to outlive their use. Without a
// module Pictures stays as it is; with one, readers set earlier are overwritten, so a replacement
// belongs after this call.
void TAlbumListReportBaseForm::InitializeTool() {
  TVantorDataModule* Module = LibraryModule();
  if (!Module) return;
  Pictures.Export = [Module](qint64 PictureID, const QString& Folder) {
    return Module->ExtractAlbumPicture(PictureID, Folder);
  };
  Pictures.Data = [Module](qint64 PictureID) { return Module->GetAlbumPicture(PictureID); };
}

// Reserved and TrackCount are neighbouring ints in another order than in TAlbumReportItem, so
// swapped arguments would still compile. This adds no list row: until FillItemList runs, the entry
// counts as unticked in WriteReport.
void TAlbumListReportBaseForm::AddAlbum(qint64 PictureId, const QString& Album, qint64 TotalLength, int Reserved,
                                        int TrackCount, const QString& Artist) {
  TAlbumReportItem Item;
  Item.PictureID = PictureId;
  Item.Album = Album;
  Item.TotalLength = TotalLength;
  Item.Reserved = Reserved;
  Item.TrackCount = TrackCount;
  Item.Artist = Artist;
  items_.append(Item);
}

// Rebuilding ticks every row again and drops the user's earlier choices. The rows must keep the
// order of items_, so the list must not be sorted.
void TAlbumListReportBaseForm::FillItemList() {
  ItemsCheckListBox->clear();
  for (const TAlbumReportItem& Item : items_) AddCheckItem(ItemsCheckListBox, Item.Artist + QLatin1Char(' ') + Item.Album, true);
}

void TAlbumListReportBaseForm::AllKZRSpeedButtonClick() { SetAllChecked(ItemsCheckListBox, true); }
void TAlbumListReportBaseForm::NoneKZRSpeedButtonClick() { SetAllChecked(ItemsCheckListBox, false); }

// FileName goes in as the current text and is taken over only when the dialog answers true, so
// cancelling leaves the field alone.
void TAlbumListReportBaseForm::EditKZRSpeedButtonClick() {
  QString FileName = DestinationDirectoryEdit->text();
  if (platform::dialogs().SaveFileName(QStringLiteral("Select a filename"), QStringLiteral("html"),
                                       QStringLiteral("HTML Files (*.html)|*.html|PDF Files (*.pdf)|*.pdf"), FileName))
    DestinationDirectoryEdit->setText(FileName);
}

// Copies items_ and sets the ticks on the copy, so the list box stays the one place where choices
// live. With three albums and the middle row unticked, the copy carries true, false, true, and
// WriteAlbumReport leaves out the second.
bool TAlbumListReportBaseForm::WriteReport(const QString& FileName) {
  QList<TAlbumReportItem> Chosen = items_;
  // The count test comes first because item(i) is null past the last row. With three items and two
  // rows, the third item is simply unticked.
  for (int i = 0; i < Chosen.size(); ++i)
    Chosen[i].Ticked = i < ItemsCheckListBox->count() && ItemsCheckListBox->item(i)->checkState() == Qt::Checked;
  QString Error;
  platform::SaveNotes Notes;
  bool Written = false;
  {
    // Run lives only in this block, so it is gone before a message is shown below; whether it was
    // stopped has to be asked in here.
    TReportRun Run(*this);
    Written = WriteAlbumReport(FileName, Chosen, Pictures,
                               Run.Stage(QStringLiteral("Generating report"), QStringLiteral("Album %1 of %2")), &Error,
                               &Notes);
    // A stop also comes back as false, but with an empty Error, so it must leave here or the user
    // would get a blank error box.
    if (!Written && Run.Stopped()) return false;
  }
  if (Written) {
    platform::warnSavedFileNotes(FileName, Notes);
    return true;
  }
  platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::MsgButton::OK);
  return false;
}

// The result can be dropped since WriteReport has shown any failure itself. The dialog stays open
// for another try, also after an empty destination, which WriteAlbumReport refuses with a reason.
void TAlbumListReportBaseForm::Button1Click() { WriteReport(DestinationDirectoryEdit->text()); }
