/*
 * Runs the cover search dialog: a search fills the result list from the database file, and OK
 * downloads the picture of the selected row. rows_ ties the list rows to entry indexes, and the
 * file is loaded afresh for the download. job_ holds the running download, and while it is set no
 * second one can start. DownloadDone closes the dialog with accept() even after a failed or
 * cancelled download, so callers have to look at PictureFile and not at the dialog result.
 */
#include "online/GetInternetCoverBaseFormUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/GeneralDataModule.h"
#include "core/RegVantor.h"
#include "core/ToolButtons.h"
#include "core/VantorInterfaceUnit.h"
#include "online/AbstractHttpThreadUnit.h"
#include "online/CacheCoverListUnit.h"
#include "online/LookupSettings.h"
#include "platform/dialogs.h"
#include "tags/CapitalizerUnit.h"

// Set by each constructor and cleared by the destructor of the dialog it names, so destroying an
// older dialog leaves a newer one's pointer in place.
TGetInternetCoverBaseForm* GetInternetCoverBaseForm = nullptr;

TGetInternetCoverBaseForm::TGetInternetCoverBaseForm(QWidget* AOwner, IMainForm* MainForm)
    : TToolBaseForm(AOwner), mainForm_(MainForm) {
  setObjectName(QStringLiteral("GetInternetCoverBaseForm"));
  setWindowTitle(QStringLiteral("Search For CD-Cover"));
  ToolNameLabel->setText(QStringLiteral("Search For CD-Cover"));

  auto* content = new QWidget(this);
  auto* layout = new QGridLayout(content);
  ArtistLabel = new QLabel(QStringLiteral("&Artist:"), content);
  ArtistEdit = new QLineEdit(content);
  ArtistEdit->setObjectName(QStringLiteral("ArtistEdit"));
  ArtistLabel->setBuddy(ArtistEdit);
  AlbumLabel = new QLabel(QStringLiteral("A&lbum:"), content);
  AlbumEdit = new QLineEdit(content);
  AlbumEdit->setObjectName(QStringLiteral("AlbumEdit"));
  AlbumLabel->setBuddy(AlbumEdit);
  SearchButton = new QPushButton(QStringLiteral("Search"), content);
  SearchButton->setObjectName(QStringLiteral("SearchButton"));
  MatchLabel = new QLabel(QStringLiteral("Found Matches"), content);
  MatchLabel->setObjectName(QStringLiteral("MatchLabel"));
  ResultListBox = new QListWidget(content);
  ResultListBox->setObjectName(QStringLiteral("ResultListBox"));
  layout->addWidget(ArtistLabel, 0, 0);
  layout->addWidget(ArtistEdit, 0, 1);
  layout->addWidget(AlbumLabel, 1, 0);
  layout->addWidget(AlbumEdit, 1, 1);
  layout->addWidget(SearchButton, 1, 2);
  layout->addWidget(MatchLabel, 2, 0, 1, 3);
  layout->addWidget(ResultListBox, 3, 0, 1, 3);
  AddToolContent(content);

  const TToolButtons buttons = AddOKCancelButtons(this, QStringLiteral("OKButton"), QStringLiteral("CancelButton"));
  OKButton = buttons.OK;
  CancelButton = buttons.Cancel;
  OKButton->setEnabled(false);

  connect(SearchButton, &QPushButton::clicked, this, &TGetInternetCoverBaseForm::SearchButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &TGetInternetCoverBaseForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ResultListBox, &QListWidget::itemSelectionChanged, this, &TGetInternetCoverBaseForm::ResultListBoxClick);
  GetInternetCoverBaseForm = this;
}

TGetInternetCoverBaseForm::~TGetInternetCoverBaseForm() {
  // A download still running is discarded before the members that DownloadDone uses go away.
  StopDownload();
  if (GetInternetCoverBaseForm == this) GetInternetCoverBaseForm = nullptr;
}

// Returns the configured path without checking that the file exists. An empty path is reported to
// the user here, so callers only have to stop.
QString TGetInternetCoverBaseForm::CoverDatabaseFile() {
  TRegVantor settings;
  const QString file = settings.GetCoverDBPath();
  if (file.isEmpty())
    platform::dialogs().ShowMessage(QStringLiteral("The cover database could not be found.\rOperation terminated."));
  return file;
}

void TGetInternetCoverBaseForm::SearchButtonClick() {
  ResultListBox->clear();
  // Cleared together with the list box, because row n there has to correspond to rows_[n].
  rows_.clear();
  const QString file = CoverDatabaseFile();
  if (file.isEmpty()) {
    reject();
    return;
  }
  TCacheCoverList list(file);
  if (!list.LoadError.isEmpty()) {
    platform::dialogs().ShowMessage(list.LoadError);
    return;
  }
  list.Search(ArtistEdit->text(), AlbumEdit->text());
  const bool exact = list.GetExactCount() > 0;
  MatchLabel->setText(exact ? QStringLiteral("Found Exact Matches") : QStringLiteral("Found Partial Matches"));
  // Resembling entries are listed only when there is no exact match: with 1 exact and 5 resembling
  // ones the list shows a single row.
  const int count = exact ? list.GetExactCount() : list.GetResemblingCount();
  TCapitalizerObject* capitalizer = mainForm_ ? mainForm_->GetCapitalizer() : nullptr;
  for (int i = 0; i < count; ++i) {
    const int entry = exact ? list.GetExactIndex(i) : list.GetResemblingIndex(i);
    const TCoverItem& item = list.GetItem(entry);
    QString text = (item.Artist + u' ' + item.Album).trimmed();
    if (capitalizer) text = capitalizer->Capitalize(text, true);
    // A blank entry gets neither a row nor an index, which keeps the two lists in step: matches 4,
    // 7 and 9 with 7 blank give rows_ 4 and 9.
    if (text.isEmpty()) continue;
    ResultListBox->addItem(text);
    rows_.append(entry);
  }
  // Tests rows_ and not count, since all matches may have been skipped as blank.
  if (rows_.isEmpty()) MatchLabel->setText(QStringLiteral("No Matches Found"));
  ResultListBoxClick();
}

void TGetInternetCoverBaseForm::ResultListBoxClick() {
  OKButton->setEnabled(!job_ && !ResultListBox->selectedItems().isEmpty());
}

void TGetInternetCoverBaseForm::OKButtonClick() {
  const int row = ResultListBox->currentRow();
  // A list widget can have a current row that is not selected, so both are tested.
  if (job_ || row < 0 || row >= rows_.size() || ResultListBox->selectedItems().isEmpty()) return;
  const QString file = CoverDatabaseFile();
  if (file.isEmpty()) return;
  TCacheCoverList list(file);
  // The file may have become shorter or unreadable since the search, and GetItem needs a valid
  // index.
  if (rows_[row] >= list.GetCount()) return;
  const TCoverItem& item = list.GetItem(rows_[row]);
  const QString address = CoverSide == 1 ? item.BackURL : item.FrontURL;
  if (address.trimmed().isEmpty()) return;

  TRegVantor settings;
  const TLookupSettings lookup = ReadLookupSettings(settings);
  // Cancel stays disabled until DownloadDone; meanwhile the progress window's Cancel ends the
  // download.
  CancelButton->setEnabled(false);
  OKButton->setEnabled(false);
  auto* job = new TGetPicHttpThread(address.trimmed(), this);
  job->CoverSite = lookup.CoverSite;
  job->SetProxy(lookup.Proxy);
  job->TargetFolder = TargetFolder.isEmpty() ? settings.GetDLPicsPath() : TargetFolder;
  // Connected, and stored in job_ below, before Start, so that a job that ends at once already
  // finds DownloadDone attached and job_ set.
  connect(job, &TGetPicHttpThread::OnTerminate, this, &TGetInternetCoverBaseForm::DownloadDone);
  job_ = job;
  if (TGeneralDataModule* general = mainForm_ ? mainForm_->GetGeneralDataModule() : nullptr) {
    general->OpenProgress(1, true);
    general->SetProgressTexts(QStringLiteral("Downloading cover"), QString());
    // With the job as context object the connection ends when the job is destroyed, so connections
    // do not pile up over several downloads.
    connect(general, &TGeneralDataModule::ProgressCancelClicked, job, [this] { CancelDownload(); });
  }
  setCursor(Qt::BusyCursor);
  job->Start();
}

void TGetInternetCoverBaseForm::StopDownload() { DiscardJob(job_); }

// Goes on to DownloadDone, which restores cursor, button and progress window and closes the
// dialog. A click that arrives after the download has ended does nothing.
void TGetInternetCoverBaseForm::CancelDownload() {
  if (!job_) return;
  StopDownload();
  DownloadDone();
}

void TGetInternetCoverBaseForm::DownloadDone() {
  if (TGeneralDataModule* general = mainForm_ ? mainForm_->GetGeneralDataModule() : nullptr) general->CloseProgress();
  unsetCursor();
  PictureFile = job_ ? job_->FileName : QString();
  // deleteLater and not delete, because this method can be running inside the job's own
  // OnTerminate signal. The file name has to be taken before.
  if (job_) job_->deleteLater();
  // Cleared before accept(), which in QDialog leads to done() and so to StopDownload; the finished
  // job is not discarded there again.
  job_ = nullptr;
  CancelButton->setEnabled(true);
  accept();
}

// QDialog's accept() and reject() both lead here, so closing with Escape also stops a running
// download first.
void TGetInternetCoverBaseForm::done(int r) {
  StopDownload();
  TToolBaseForm::done(r);
}
