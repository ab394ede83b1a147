/*
 * Runs a lyrics look-up as two requests of one job type: a search that fills the list, then a
 * fetch of the page behind the chosen row. StartRequest launches both, and job_ holds the request
 * in flight; starting another discards it first. The job's signals come back to AddMatch or
 * SetLyrics and end in SearchDone, where OKMode tells which kind has finished. Row numbers tie
 * TitlesListBox to LinkList, so the two must grow and empty together.
 */
#include "online/GetLyricsToolBaseFormUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/RegVantor.h"
#include "core/ToolButtons.h"
#include "online/ArtistSearch.h"
#include "online/GetLyricsThreadUnit.h"
#include "online/LookupSettings.h"
#include "platform/dialogs.h"

TGetLyricsToolBaseForm* GetLyricsToolBaseForm = nullptr;

namespace {
const QString kWaiting = QStringLiteral("Status: Waiting...");
const QString kNoLyrics = QStringLiteral("No lyrics found.");
}  // namespace

TGetLyricsToolBaseForm::TGetLyricsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("GetLyricsToolBaseForm"));
  setWindowTitle(QStringLiteral("Search For Lyrics"));
  ToolNameLabel->setText(QStringLiteral("Enter a search criteria and press search"));

  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  SearchLabel = new QLabel(QStringLiteral("&Search Text (Artist or Album or Title)"), content);
  SearchEdit = new QLineEdit(content);
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  SearchLabel->setBuddy(SearchEdit);
  SearchButton = new QPushButton(QStringLiteral("Search"), content);
  SearchButton->setObjectName(QStringLiteral("SearchButton"));
  // An edit that starts out empty sends no textChanged, so the first state is set by hand.
  SearchButton->setEnabled(false);
  MatchLabel = new QLabel(QStringLiteral("&Match list"), content);
  TitlesListBox = new QListWidget(content);
  TitlesListBox->setObjectName(QStringLiteral("TitlesListBox"));
  // One line each: the list lays out tens of thousands of hits without measuring each.
  TitlesListBox->setUniformItemSizes(true);
  MatchLabel->setBuddy(TitlesListBox);
  StatusLabel = new QLabel(kWaiting, content);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  // The casts give the braced list one element type; pointers to different widget classes would
  // not compile here.
  for (QWidget* w : {static_cast<QWidget*>(SearchLabel), static_cast<QWidget*>(SearchEdit),
                     static_cast<QWidget*>(SearchButton), static_cast<QWidget*>(MatchLabel),
                     static_cast<QWidget*>(TitlesListBox), static_cast<QWidget*>(StatusLabel)})
    layout->addWidget(w);
  AddToolContent(content);

  const TToolButtons buttons = AddOKCancelButtons(this, QStringLiteral("OKButton"), QStringLiteral("CancelButton"));
  OKButton = buttons.OK;
  CancelButton = buttons.Cancel;
  OKButton->setEnabled(false);

  connect(SearchEdit, &QLineEdit::textChanged, this, &TGetLyricsToolBaseForm::SearchEditChange);
  connect(TitlesListBox, &QListWidget::itemSelectionChanged, this, &TGetLyricsToolBaseForm::TitlesListBoxClick);
  connect(SearchButton, &QPushButton::clicked, this, &TGetLyricsToolBaseForm::SearchButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &TGetLyricsToolBaseForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TGetLyricsToolBaseForm::CancelButtonClick);
  GetLyricsToolBaseForm = this;
}

// The form can be freed without passing through done(), so the request is stopped here too. The
// global is cleared only while it still names this form, since a later form's constructor may have
// replaced it.
TGetLyricsToolBaseForm::~TGetLyricsToolBaseForm() {
  StopRequest();
  if (GetLyricsToolBaseForm == this) GetLyricsToolBaseForm = nullptr;
}

void TGetLyricsToolBaseForm::SearchEditChange() { SearchButton->setEnabled(!SearchEdit->text().isEmpty()); }

void TGetLyricsToolBaseForm::TitlesListBoxClick() {
  // After a request job_ must be null before this runs, or OK would stay disabled although a row
  // is selected.
  OKButton->setEnabled(!job_ && !TitlesListBox->selectedItems().isEmpty());
}

void TGetLyricsToolBaseForm::StartRequest(int Mode, const QString& Path) {
  StopRequest();
  // Settings are read anew for each request, so a changed site or proxy counts from the next one.
  // With no site set the method returns before touching cursor and buttons, as no SearchDone would
  // follow to restore them.
  TRegVantor settings;
  const TLookupSettings lookup = ReadLookupSettings(settings);
  if (!CheckLookupSite(lookup.LyricsSite, QStringLiteral("Lyrics Site"))) return;
  StatusLabel->setText(QStringLiteral("Status: Querying server. Please wait."));
  setCursor(Qt::BusyCursor);
  SearchButton->setEnabled(false);
  OKButton->setEnabled(false);
  auto* job = new TGetLyricsThread(Mode, lookup.LyricsSite, lookup.LyricsAdHost, lookup.Proxy, this);
  job->URL = lookup.LyricsSite + Path;
  if (Mode == 0) {
    connect(job, &TGetLyricsThread::OnResult, this, &TGetLyricsToolBaseForm::AddMatch);
    connect(job, &TGetLyricsThread::OnStatus, this, &TGetLyricsToolBaseForm::ShowStatus);
  } else {
    connect(job, &TGetLyricsThread::OnResult, this, &TGetLyricsToolBaseForm::SetLyrics);
  }
  connect(job, &TGetLyricsThread::OnTerminate, this, &TGetLyricsToolBaseForm::SearchDone);
  // Set before Start, so that the slots find the job however early its first signal comes.
  job_ = job;
  job->Start();
}

void TGetLyricsToolBaseForm::StopRequest() { DiscardJob(job_); }

void TGetLyricsToolBaseForm::SearchButtonClick() {
  if (SearchEdit->text().isEmpty()) return;
  OKMode = false;
  // The list, its links and both sets are emptied together; a title or link left in a set would
  // hide the same hit in the new search.
  TitlesListBox->clear();
  LinkList.clear();
  ListedTitles_.clear();
  ListedLinks_.clear();
  TitlesListBox->setEnabled(false);
  StartRequest(0, QStringLiteral("/index.php?search=") + QueryValue(SearchEdit->text()));
}

void TGetLyricsToolBaseForm::OKButtonClick() {
  const int row = TitlesListBox->currentRow();
  // The current row can outlast the selection, so both are checked.
  if (row < 0 || row >= LinkList.size() || TitlesListBox->selectedItems().isEmpty()) return;
  OKMode = true;
  // Emptied first, so that a fetch that delivers nothing leaves it empty, which is how SearchDone
  // recognises a failure.
  Lyrics.clear();
  StartRequest(1, u'/' + LinkList[row]);
}

void TGetLyricsToolBaseForm::CancelButtonClick() {
  // A discarded job does not report its end, so the reset that SearchDone would do is done here.
  if (job_) {
    StopRequest();
    OKMode = false;
    ResetAfterRequest();
    return;
  }
  reject();
}

void TGetLyricsToolBaseForm::AddMatch(QObject*, const QString& Title, const QString& Link) {
  // Either match drops the hit: after title A with link x, both A with y and B with x are left
  // out. Returning before the appends keeps list row n and LinkList[n] the same hit.
  if (ListedTitles_.contains(Title) || ListedLinks_.contains(Link)) return;
  TitlesListBox->addItem(Title);
  LinkList.append(Link);
  ListedTitles_.insert(Title);
  ListedLinks_.insert(Link);
}

void TGetLyricsToolBaseForm::ShowStatus(QObject*, const QString& Text) {
  StatusLabel->setText(QStringLiteral("Status: %1.").arg(Text));
}

void TGetLyricsToolBaseForm::SetLyrics(QObject*, const QString& Text, const QString&) { Lyrics = Text; }

void TGetLyricsToolBaseForm::ResetAfterRequest() {
  unsetCursor();
  StatusLabel->setText(kWaiting);
  SearchButton->setEnabled(!SearchEdit->text().isEmpty());
  TitlesListBox->setEnabled(TitlesListBox->count() > 0);
  TitlesListBoxClick();
}

void TGetLyricsToolBaseForm::SearchDone() {
  // This runs inside the job's own signal, so the job is freed later, not at once. job_ is cleared
  // before ResetAfterRequest because that decides on the OK button by it.
  if (job_) {
    job_->deleteLater();
    job_ = nullptr;
  }
  ResetAfterRequest();
  if (OKMode) {
    OKMode = false;
    if (!Lyrics.isEmpty()) {
      accept();
      return;
    }
    platform::dialogs().ShowMessage(kNoLyrics);
  } else if (TitlesListBox->count() == 0) {
    platform::dialogs().ShowMessage(kNoLyrics);
  }
}

// accept() and reject() both pass through here, so a request does not run on behind a closed
// dialog.
void TGetLyricsToolBaseForm::done(int r) {
  StopRequest();
  TToolBaseForm::done(r);
}
