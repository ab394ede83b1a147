/*
 * Reads a disc's table of contents into a grid, lets the user complete it and writes it to the
 * library as one volume. page_ drives the window: Back and Next change it and ShowPage applies it,
 * and reaching the last page saves at once and closes the dialog. Reading, clearing, paging and
 * look-ups all return early while Busy(), so neither a look-up nor a save has the rows changed by
 * them midway. The rows, trackLengths_ and cdid_ describe the same disc and are set together in
 * ReadCD.
 */
#include "library/AddAudioCDBaseFormUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>

#include "controls/KZRStringGrid.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "library/AddAudioCDAdjustFrame.h"
#include "library/AddAudioCDLookup.h"
#include "library/AddAudioCDWelcomeFrame.h"
#include "library/AddToDatabaseWizardPages.h"
#include "online/CDDBHandlerUnit.h"
#include "platform/cd_toc.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {

// The values are also the indexes in the stacked widget, and Back and Next step through them by
// one, so they must stay consecutive and in this order.
enum AudioCDPage { CDWelcomePage = 0, CDAdjustPage = 1, CDSavePage = 2 };
constexpr int FramesPerSecond = 75;

}  // namespace

TAddAudioCDBaseForm::TAddAudioCDBaseForm(QWidget* AOwner, TVantorDataModule* Library, const QString& CDDevice,
                                         TCapitalizerObject* Capitalizer)
    : TToolBaseForm(AOwner), library_(Library), device_(CDDevice), capitalizer_(Capitalizer) {
  setObjectName(QStringLiteral("AddAudioCDBaseForm"));
  setWindowTitle(QStringLiteral("Add Audio CD To Database"));
  ToolNameLabel->setText(QStringLiteral("Add Audio CD To Database"));

  Pages = new QStackedWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  AddAudioCDWelcomeFrame1 = new TAddAudioCDWelcomeFrame(Pages);
  AddAudioCDAdjustFrame1 = new TAddAudioCDAdjustFrame(Pages, Library);
  AddToDatabaseFinilizeFrame1 = new TAddToDatabaseFinilizeFrame(Pages);
  Pages->addWidget(AddAudioCDWelcomeFrame1);
  Pages->addWidget(AddAudioCDAdjustFrame1);
  Pages->addWidget(AddToDatabaseFinilizeFrame1);
  AddToolContent(Pages);

  BackButton = AddBottomButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"));
  NextButton = AddBottomButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"));
  NextButton->setDefault(true);
  Button3 = AddBottomButton(QStringLiteral("Button3"), QStringLiteral("Cancel"));
  connect(BackButton, &QPushButton::clicked, this, &TAddAudioCDBaseForm::BackButtonClick);
  connect(NextButton, &QPushButton::clicked, this, &TAddAudioCDBaseForm::NextButtonClick);
  connect(Button3, &QPushButton::clicked, this, &TAddAudioCDBaseForm::reject);
  connect(AddAudioCDAdjustFrame1->FindAlbumButton, &QPushButton::clicked, this,
          &TAddAudioCDBaseForm::FindAlbumButtonClick);
  AddAudioCDAdjustFrame1->Reader = this;
  // Must exist before ReadCD is called below, because Busy() goes through lookup_. It works on the
  // adjust page, which therefore has to be created first.
  lookup_ = std::make_unique<TAddAudioCDLookup>(*AddAudioCDAdjustFrame1, device_, capitalizer_);

  bool hideStartPage = false;
  try {
    TRegVantor settings;
    hideStartPage = settings.GetDBEHideAssistCDStartPage();
  } catch (const platform::RegistryError&) {
  }
  AddAudioCDWelcomeFrame1->HideStartDialogCheckBox->setChecked(hideStartPage);
  // Skipping the welcome page only changes where the assistant starts; Back still leads to it.
  page_ = hideStartPage ? CDAdjustPage : CDWelcomePage;
  ReadCD();
}

// The check box is still there at this point: child widgets are deleted by the base class after
// this body. The error is caught because an exception must not leave a destructor.
TAddAudioCDBaseForm::~TAddAudioCDBaseForm() {
  try {
    TRegVantor settings;
    settings.SetDBEHideAssistCDStartPage(AddAudioCDWelcomeFrame1->HideStartDialogCheckBox->isChecked());
  } catch (const platform::RegistryError&) {
    // A setting that cannot be written keeps its old value.
  }
}

void TAddAudioCDBaseForm::ReadCD() {
  if (Busy()) return;
  trackLengths_.clear();
  const std::unique_ptr<platform::CdToc> toc = platform::openCdToc(device_);
  TKZRStringGrid* grid = AddAudioCDAdjustFrame1->KZRStringGrid;
  if (!toc->isOpen() || toc->trackCount() < 1) {
    readFailed_ = true;
    done_ = false;
    ClearGrid();
    platform::dialogs().MessageDlg(
        QStringLiteral("Errors occurred when reading the CD-R disc.\rPlease verify that a valid Audio CD is "
                       "inserted\rand try again."),
        platform::MsgType::Error, platform::MsgButton::OK);
    // During construction the window is not visible yet, so only readFailed_ tells the creator. On
    // a later read, such as "Refresh Contents", the open assistant is closed as rejected.
    if (isVisible()) done(QDialog::Rejected);
    return;
  }
  readFailed_ = false;
  const int tracks = toc->trackCount();
  grid->clearContents();
  grid->SetColumns(TCDDBHandler::ColumnCaptions(), TCDDBHandler::ColumnWidths());
  grid->setRowCount(tracks);
  grid->SetDefaultValues();
  for (int t = 1; t <= tracks; ++t) {
    // Tracks count from 1 and rows from 0: track 3 of 12 goes to row 2 as "03/12". Writing after
    // SetDefaultValues makes these two cells win over its values.
    AddAudioCDAdjustFrame1->SetCellText(
        t - 1, TCDDBTrackItem::Track,
        QStringLiteral("%1/%2").arg(t, 2, 10, QLatin1Char('0')).arg(tracks, 2, 10, QLatin1Char('0')));
    AddAudioCDAdjustFrame1->SetCellText(t - 1, TCDDBTrackItem::RelYear, QString());
    // Whole seconds, with the rest dropped: 13574 frames / 75 gives 180.
    trackLengths_ << toc->trackLength(t) / FramesPerSecond;
  }
  grid->SetCapitalize(true);
  grid->SetCapitalizer(capitalizer_);
  cdid_ = platform::discId(platform::tocOffsets(*toc));
  AddAudioCDAdjustFrame1->UpdateLibraryState();
}

// Emptying trackLengths_ along with the rows matters, since Save refuses to run without lengths.
// cdid_ keeps the last disc's value.
void TAddAudioCDBaseForm::ClearGrid() {
  if (Busy()) return;
  trackLengths_.clear();
  TKZRStringGrid* grid = AddAudioCDAdjustFrame1->KZRStringGrid;
  grid->clear();
  grid->setColumnCount(0);
  grid->setRowCount(0);
  AddAudioCDAdjustFrame1->UpdateLibraryState();
}

void TAddAudioCDBaseForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  if (shown_) return;
  shown_ = true;
  if (presetLibraryID_ != -1) AddAudioCDAdjustFrame1->SetLibrary(presetLibraryID_);
  // Handed over only now, so the UpdateLibraryState calls during construction leave the button
  // alone. shown_ keeps a second show from resetting the user's library.
  AddAudioCDAdjustFrame1->NextButton = NextButton;
  ShowPage();
}

void TAddAudioCDBaseForm::ShowPage() {
  Pages->setCurrentIndex(page_);  // the pages were added in page order
  NextButton->setText(page_ == CDAdjustPage ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
  BackButton->setEnabled(page_ > CDWelcomePage && page_ < CDSavePage);
  // This turns Next off on the adjust page, so UpdateLibraryState has to follow it to turn the
  // button on again when the page is complete.
  NextButton->setEnabled(page_ == CDWelcomePage);
  if (page_ == CDAdjustPage) AddAudioCDAdjustFrame1->UpdateLibraryState();
  if (page_ == CDSavePage) {
    Save();
    done(done_ ? QDialog::Accepted : QDialog::Rejected);
  }
}

void TAddAudioCDBaseForm::BackButtonClick() {
  if (Busy() || page_ <= CDWelcomePage || page_ >= CDSavePage) return;
  --page_;
  ShowPage();
}

void TAddAudioCDBaseForm::NextButtonClick() {
  // The slot can be called without a click, so the button's state is checked here: a disabled Next
  // means that tracks, name or library are missing.
  if (Busy() || page_ >= CDSavePage || !NextButton->isEnabled()) return;
  ++page_;
  ShowPage();
}

bool TAddAudioCDBaseForm::Busy() const { return saving_ || lookup_->IsBusy(); }

void TAddAudioCDBaseForm::SetControlsEnabled(bool Enabled) {
  for (QWidget* control : {static_cast<QWidget*>(BackButton), static_cast<QWidget*>(NextButton),
                           static_cast<QWidget*>(AddAudioCDWelcomeFrame1),
                           static_cast<QWidget*>(AddAudioCDAdjustFrame1)})
    control->setEnabled(Enabled);
}

void TAddAudioCDBaseForm::FindAlbumButtonClick() {
  if (Busy()) return;
  // Only Cancel stays live while the server is asked; it ends the look-up.
  SetControlsEnabled(false);
  lookup_->Run();
  SetControlsEnabled(true);
  // SetControlsEnabled(true) has switched on both Back and Next whatever the page holds; these two
  // lines bring them back to what the page allows.
  BackButton->setEnabled(page_ > CDWelcomePage);
  AddAudioCDAdjustFrame1->UpdateLibraryState();
}

void TAddAudioCDBaseForm::Save() {
  TAddAudioCDAdjustFrame* page = AddAudioCDAdjustFrame1;
  // Returning here leaves done_ false, so ShowPage closes the dialog as rejected.
  if (!library_ || page->LibraryID() <= 0 || page->VolumeName().isEmpty() || trackLengths_.isEmpty()) return;
  // Back and Next are off on this page; Cancel too while the library is written.
  saving_ = true;
  Button3->setEnabled(false);
  library_->OnProgress = [this](const QString& Text, int Total) {
    AddToDatabaseFinilizeFrame1->StartStatus(Text, Total);
  };
  library_->OnStep = [this] { AddToDatabaseFinilizeFrame1->StepStatus(); };
  // Runs on every way out, exceptions included. library_ is not owned by this form, so callbacks
  // left in it could be called after the form is gone.
  const auto restore = qScopeGuard([this] {
    library_->OnProgress = nullptr;
    library_->OnStep = nullptr;
    saving_ = false;
    Button3->setEnabled(true);
  });
  // The add reports its own errors and keeps nothing then; only an added volume is done.
  done_ = library_->AddAudioCD(page->LibraryID(), page->VolumeName(), trackLengths_, page->GridRows(),
                               qint64(qint32(cdid_)));
}

void TAddAudioCDBaseForm::reject() {
  // Cancel during a look-up ends the look-up; the save cannot be interrupted.
  if (lookup_->IsBusy()) {
    lookup_->Cancel();
    return;
  }
  if (saving_) return;
  TToolBaseForm::reject();
}

void TAddAudioCDBaseForm::closeEvent(QCloseEvent* Event) {
  // Unlike Cancel, closing the window during a look-up does not end it; the request is just
  // ignored.
  if (Busy()) {
    Event->ignore();
    return;
  }
  TToolBaseForm::closeEvent(Event);
}
