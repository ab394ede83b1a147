/*
 * Fills the editor's pages with data found on the Internet. The biography and the two direct
 * picture look-ups run as background jobs, one at a time: an action collects its search texts,
 * makes the job and passes it to StartJob with a function that stores the answer. EndJob undoes
 * what StartJob set up, whether the job finished or the user moved to another file. The front and
 * back cover searches and the lyrics use modal dialogs instead and store their result directly.
 * Each stored result also marks the current item as modified.
 */
#include "explorer/ATELookups.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QWidget>

#include "core/GeneralDataModule.h"
#include "core/ProgressKinds.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/ATEActions.h"
#include "explorer/ATEHost.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATETagLists.h"
#include "explorer/ATETextList.h"
#include "online/GetBioThreadUnit.h"
#include "online/GetInternetCoverBaseFormUnit.h"
#include "online/GetLyricsToolBaseFormUnit.h"
#include "online/GetPicThreadUnit.h"
#include "platform/dialogs.h"

namespace {

// Modes for MakePicJob, not to be confused with the Side of SearchCover, where 0 is the front and
// 1 the back.
constexpr int kArtistPicture = 0;
constexpr int kAlbumCover = 1;
constexpr int kAlbumCoverPasses = 5;

QString FirstNotEmpty(const QString& First, const QString& Second) { return First.isEmpty() ? Second : First; }

// The text, or the user's answer when it is empty; empty when the user cancelled.
QString OrAsk(const QString& Text, const QString& Caption, const QString& Prompt) {
  if (!Text.isEmpty()) return Text;
  QString answer;
  // Cancelling and confirming an empty box both end in an empty text, which the callers take as
  // the sign to stop.
  if (!platform::dialogs().InputQuery(Caption, Prompt, answer)) return {};
  return answer;
}

using platform::infoBox;

}  // namespace

TATELookups::TATELookups(IATEHost& Host, TATETagLists& Lists, QWidget* Window, IMainForm* MainForm)
    : QObject(Window), host_(Host), lists_(Lists), window_(Window), mainForm_(MainForm) {
  setObjectName(QStringLiteral("ATELookups"));
  // The actions create their jobs through these two functions, and a null result ends the action
  // quietly before any cursor or progress change.
  MakeBioJob = [](const QString& Artist, QObject* Owner) { return TGetBioThread::Create(Artist, Owner); };
  MakePicJob = [](int Mode, const QString& TargetFolder, const QString& Album, const QString& Artist,
                  QObject* Owner) { return TGetPicThread::Create(Mode, TargetFolder, Album, Artist, Owner); };

  actGetMMJBBio = MakeATEAction(this, "actGetMMJBBio", QStringLiteral("Get"),
                                QStringLiteral("Get biography from Internet"), &TATELookups::actGetMMJBBioExecute);
  actGetArtistAPIC = MakeATEAction(this, "actGetArtistAPIC", QStringLiteral("Get Artist/Performer Picture"),
                                   QString(), &TATELookups::actGetArtistAPICExecute);
  actGetAlbumAPIC = MakeATEAction(this, "actGetAlbumAPIC", QStringLiteral("Get Album Cover"), QString(),
                                  &TATELookups::actGetAlbumAPICExecute);
  actGetAlbumFront = MakeATEAction(this, "actGetAlbumFront", QStringLiteral("Get Album Front Cover..."), QString(),
                                   &TATELookups::actGetAlbumFrontExecute);
  actGetAlbumBack = MakeATEAction(this, "actGetAlbumBack", QStringLiteral("Get Album Back Cover..."), QString(),
                                  &TATELookups::actGetAlbumBackExecute);
  actGetLyrics = MakeATEAction(this, "actGetLyrics", QStringLiteral("Get"), QStringLiteral("Get lyrics from Internet"),
                               &TATELookups::actGetLyricsExecute);
  actCDDBLookup = MakeUnavailableATEAction(this, "actCDDBLookup", QStringLiteral("CDDB Lookup"));
}

// Does the same clean-up as EndJob but sends no LookupEnded and leaves the host alone. Without it
// the wait cursor would stay on for the whole application.
TATELookups::~TATELookups() {
  if (!Busy()) return;
  DiscardJob(job_);
  QGuiApplication::restoreOverrideCursor();
  if (TGeneralDataModule* General = GeneralModule()) General->CloseProgress();
}

bool TATELookups::Busy() const { return !job_.isNull(); }

void TATELookups::CurrentFileChanged() {
  // The running look-up was asked for the previous file, so it is dropped rather than left to fill
  // the new pages.
  if (Busy()) EndJob();
}

QString TATELookups::AskArtist() {
  // The ID3v2 field wins, the ID3v1 field comes next, and the user is asked only when both are
  // empty.
  return OrAsk(FirstNotEmpty(host_.LeadArtist(), host_.ID3v1Artist()), QStringLiteral("Please enter an artist"),
               QStringLiteral("Artist:"));
}

QString TATELookups::AskAlbum() {
  return OrAsk(FirstNotEmpty(host_.AlbumTitle(), host_.ID3v1Album()), QStringLiteral("Please enter an album"),
               QStringLiteral("Album:"));
}

// The job's answer is taken only for the file it was asked for.
void TATELookups::StartJob(TAbstractHttpThread* Job, std::function<void()> Received) {
  // Callers check Busy() first, because a second job would overwrite this pointer and the file
  // name that belongs to the first.
  job_ = Job;
  jobFile_ = host_.CurrentFileName();
  connect(Job, &TAbstractHttpThread::OnStatus, this, [this](QObject*, const QString& Text) {
    if (TGeneralDataModule* General = GeneralModule()) General->SetProgressCounterText(Text);
    emit LookupStatus(Text);
  });
  connect(Job, &TAbstractHttpThread::OnTerminate, this, [this, Received = std::move(Received)](QObject*) {
    // Compared before EndJob, whose LookupEnded signal lets other code run.
    const bool sameFile = host_.CurrentFileName() == jobFile_;
    // Ending first takes away the wait cursor and the progress display before Received may open a
    // message box. Received still reads its result from the job afterwards, so DiscardJob must
    // leave the object alive until this handler returns.
    EndJob();
    if (sameFile) Received();
  });
  // Override cursors stack up, so this call needs exactly one restoreOverrideCursor, made by
  // EndJob or the destructor.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (TGeneralDataModule* General = GeneralModule()) General->OpenProgressMessage(ProgressKind::QueryingInternet);
  emit LookupStarted();
  // Started last, when both signals are connected and Busy() is already true.
  Job->Start();
}

TGeneralDataModule* TATELookups::GeneralModule() const {
  // The main form may be null; the look-ups then run without a progress display.
  return mainForm_ ? mainForm_->GetGeneralDataModule() : nullptr;
}

void TATELookups::EndJob() {
  DiscardJob(job_);
  QGuiApplication::restoreOverrideCursor();
  if (TGeneralDataModule* General = GeneralModule()) General->CloseProgress();
  emit LookupEnded();
}

void TATELookups::actGetMMJBBioExecute() {
  if (Busy()) return;
  const QString artist = AskArtist();
  if (artist.isEmpty()) return;
  TGetBioThread* job = MakeBioJob(artist, this);
  if (!job) return;
  StartJob(job, [this, job] {
    // An empty result leaves the present biography and the modified state untouched.
    if (job->Biography.isEmpty()) {
      infoBox(QStringLiteral("No biography found."));
      return;
    }
    host_.SetBiography(job->Biography);
    host_.SetCurrentModified(true);
  });
}

void TATELookups::GetPicture(int Mode, const QString& Album, const QString& Artist, const QString& TypeName,
                             const QString& Description) {
  TGetPicThread* job = MakePicJob(Mode, host_.TemporaryFolder(), Album, Artist, this);
  if (!job) return;
  // Only the album cover mode changes the pass count; an artist picture keeps the job's own value.
  if (Mode == kAlbumCover) job->PassCount = kAlbumCoverPasses;
  StartJob(job, [this, job, TypeName, Description] {
    if (job->PictureFile.isEmpty()) {
      infoBox(QStringLiteral("No image was found."));
      return;
    }
    // TypeName has to be spelled like an entry of PictureTypeNames, as "Artist/performer" and
    // "Cover (front)" are; Description is the artist or album searched for.
    lists_.Pictures->AddPicture(Description, TypeName, job->PictureFile);
    host_.SetCurrentModified(true);
  });
}

void TATELookups::actGetArtistAPICExecute() {
  if (Busy()) return;
  const QString artist = AskArtist();
  if (artist.isEmpty()) return;
  GetPicture(kArtistPicture, QString(), artist, QStringLiteral("Artist/performer"), artist);
}

void TATELookups::actGetAlbumAPICExecute() {
  if (Busy()) return;
  const QString album = AskAlbum();
  // Both texts are required, the album being asked for first; leaving either empty stops before a
  // job is made.
  if (album.isEmpty()) return;
  const QString artist = AskArtist();
  if (artist.isEmpty()) return;
  GetPicture(kAlbumCover, album, artist, QStringLiteral("Cover (front)"), album);
}

void TATELookups::SearchCover(int Side) {
  TGetInternetCoverBaseForm dialog(window_, mainForm_);
  dialog.CoverSide = Side;
  // The fields are only prefilled and may be empty, since the user can complete them in the
  // dialog.
  dialog.ArtistEdit->setText(FirstNotEmpty(host_.LeadArtist(), host_.ID3v1Artist()));
  dialog.AlbumEdit->setText(FirstNotEmpty(host_.AlbumTitle(), host_.ID3v1Album()));
  dialog.exec();
  // The picture file decides, not the return value of exec(): without a file nothing is added.
  if (dialog.PictureFile.isEmpty()) return;
  // Takes the album as it stands in the dialog after the search, including any correction by the
  // user.
  lists_.Pictures->AddPicture(dialog.AlbumEdit->text(),
                              Side == 0 ? QStringLiteral("Cover (front)") : QStringLiteral("Cover (back)"),
                              dialog.PictureFile);
  host_.SetCurrentModified(true);
}

void TATELookups::actGetAlbumFrontExecute() { SearchCover(0); }

void TATELookups::actGetAlbumBackExecute() { SearchCover(1); }

void TATELookups::actGetLyricsExecute() {
  TGetLyricsToolBaseForm dialog(window_);
  dialog.SearchEdit->setText(FirstNotEmpty(host_.Title(), host_.ID3v1Title()));
  dialog.exec();
  const QString lyrics = dialog.GetLyrics();
  // Empty lyrics add no row and do not mark the item as modified.
  if (lyrics.isEmpty()) return;
  // Language and description are fixed texts, whatever language the lyrics are in.
  lists_.USLT->AddRow({QStringLiteral("English"), QStringLiteral("Received Lyrics"), lyrics});
  host_.SetCurrentModified(true);
}
