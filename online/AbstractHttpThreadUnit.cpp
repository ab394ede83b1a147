/*
 * Runs a web look-up as a chain of callbacks on one HttpRequest. Start queues Execute, which calls
 * FetchPage or DownloadToFile; both go through Get, which parks the next step in then_ until the
 * request's finished signal hands it the result. The terminated_ flag is shared by these steps and
 * stops status texts, pending continuations and a second end signal. The picture job at the bottom
 * either downloads its URL directly or first reads a viewer page for the picture's address, and
 * leaves through Terminate on success and failure alike.
 */
#include "online/AbstractHttpThreadUnit.h"

#include <QTimer>
#include <QUuid>

#include "online/PageText.h"
#include "online/PictureFile.h"
#include "platform/dialogs.h"

namespace {

const QString kFileUnavailable = QStringLiteral(
    "The file could not be downloaded at the moment.\r\rEither the file has been removed\ror the server might be "
    "unavailable at the moment.");

}  // namespace

TAbstractHttpThread::TAbstractHttpThread(const QString& URL, QObject* Owner)
    : QObject(Owner), URL(URL), Request(new platform::HttpRequest(this)) {
  if (!URL.isEmpty()) Sites << URL;
  connect(Request, &platform::HttpRequest::progress, this, [this](qint64 received, qint64 total) {
    // An unknown total arrives as a negative number and is kept as 0, so the status then reads
    // like "5000/0 bytes".
    ExpectedBytes = total < 0 ? 0 : total;
    Work(received, ExpectedBytes);
  });
  connect(Request, &platform::HttpRequest::finished, this, [this](const platform::HttpResult& result) {
    // The continuation is moved out before it runs because it may call Get again, which stores the
    // next one in then_; clearing afterwards would wipe that one.
    auto then = std::move(then_);
    then_ = nullptr;
    // A refused redirect is the site's doing, not a missing page: the user is told which
    // site sent the look-up where, whatever the look-up then makes of the failure.
    if (result.refused && !terminated_) {
      RefusalShown = true;
      platform::dialogs().ShowMessage(result.error);
    }
    // The flag is tested again because the job may have been aborted while the message was up, and
    // abort can no longer reach the continuation already moved out.
    if (!terminated_ && then) then(result);
  });
}

TAbstractHttpThread::~TAbstractHttpThread() { terminated_ = true; }

void TAbstractHttpThread::Start() {
  // The zero timer lets the caller finish setting fields and connecting signals after Start
  // returns. With this job as context, the call is dropped if the job is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (!terminated_) Execute();
  });
}

void TAbstractHttpThread::abort() {
  // The flag and then_ are settled before the request is aborted, so a finished signal raised by
  // the abort finds nothing to run.
  terminated_ = true;
  then_ = nullptr;
  Request->abort();
}

void TAbstractHttpThread::SendStatus(const QString& Text) {
  if (terminated_) return;
  StatusText = Text;
  emit OnStatus(this, Text);
}

void TAbstractHttpThread::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  emit OnTerminate(this);
}

QString TAbstractHttpThread::PassStatus() const {
  return QStringLiteral("Querying. Pass %1/%2").arg(Pass).arg(PassCount);
}

QString TAbstractHttpThread::WorkStatus(qint64 Received, qint64 Expected) const {
  return QStringLiteral("Receiving data %1/%2 bytes").arg(Received).arg(Expected);
}

bool TAbstractHttpThread::OnOwnSite(const QUrl& Address) const {
  const auto port = [](const QUrl& Url) { return Url.port(Url.scheme().compare(u"https", Qt::CaseInsensitive) ? 80 : 443); };
  for (const QString& Site : Sites) {
    const QUrl Own(Site);
    if (Own.scheme().compare(Address.scheme(), Qt::CaseInsensitive) == 0 &&
        Own.host().compare(Address.host(), Qt::CaseInsensitive) == 0 && port(Own) == port(Address))
      return true;
  }
  // With no sites listed every address counts as own, which also keeps Get from calling first() on
  // an empty list.
  return Sites.isEmpty();
}

void TAbstractHttpThread::Get(const QUrl& Address, platform::HttpRequest::Kind Kind,
                              std::function<void(const platform::HttpResult&)> Then) {
  then_ = std::move(Then);
  if (OnOwnSite(Address)) {
    Request->get(Address, Kind);
    return;
  }
  const QUrl Site(Sites.first());
  // Until a page has been fetched, the first site stands in for the page the address came from.
  Request->follow(Site, PageAddress.isEmpty() ? Site : PageAddress, Address, Kind);
}

QString TAbstractHttpThread::OnPage(const QString& Link) const {
  const QUrl Page = PageAddress.isEmpty() ? QUrl(URL) : PageAddress;
  return Page.resolved(QUrl(Link)).toString();
}

void TAbstractHttpThread::FetchPage(TDone Done) {
  FileDownload = false;
  if (!KeepContentOnFailure) Content.clear();
  ErrorText.clear();
  SendStatus(PassStatus());
  Get(QUrl(URL), platform::HttpRequest::Kind::Page, [this, Done](const platform::HttpResult& r) {
    if (!r.ok) {
      ErrorText = r.error;
      Done(false);
      return;
    }
    Content = platform::decodeText(r.body, r.contentType);
    // Set only on success, so after a failed fetch links still resolve against the last page that
    // did load.
    PageAddress = r.finalUrl;
    Done(true);
  });
}

void TAbstractHttpThread::DownloadToFile(const QString& Address, const QString& Folder, const QString& Stem,
                                         TDone Done) {
  FileDownload = true;
  ErrorText.clear();
  DownloadedFile.clear();
  SendStatus(PassStatus());
  Get(QUrl(Address), platform::HttpRequest::Kind::Picture, [this, Folder, Stem, Done](const platform::HttpResult& r) {
    FileDownload = false;
    if (!r.ok) {
      ErrorText = r.status == 404 ? kFileUnavailable : r.error;
      Done(false);
      return;
    }
    SendStatus(WorkEndStatus());
    // An empty name means the file was not written; the reason is then in ErrorText, and the step
    // reports failure although the transfer succeeded.
    DownloadedFile = SavePictureFile(Folder, Stem, r.body, &ErrorText);
    Done(!DownloadedFile.isEmpty());
  });
}

QString TAbstractHttpThread::MakeTargetFileName() {
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// --- TGetPicHttpThread ---

TGetPicHttpThread::TGetPicHttpThread(const QString& URL, QObject* Owner) : TAbstractHttpThread(URL, Owner) {}

QString TGetPicHttpThread::WorkStatus(qint64 Received, qint64 Expected) const {
  if (FileDownload) return QStringLiteral("Receiving picture information %1/%2 bytes").arg(Received).arg(Expected);
  return TAbstractHttpThread::WorkStatus(Received, Expected);
}

QString TGetPicHttpThread::CoverPictureFromPage(const QString& Page, const QString& CoverSite) {
  static const QString folder = QStringLiteral("/cover/audio/");
  const TPageText Text(Page);
  const int Image = Text.FindStart(u"img", 0, [](const TPageText::Token& T) {
    return T.attribute(u"src").trimmed().startsWith(folder);
  });
  return Image < 0 ? QString() : CoverSite + Text.At(Image).attribute(u"src").trimmed();
}

void TGetPicHttpThread::Execute() {
  // Without the empty test, a job with no cover site would treat any address containing
  // "/view.php?uid=" as a viewer page.
  if (!CoverSite.isEmpty() && URL.contains(CoverSite + QStringLiteral("/view.php?uid="))) {
    Sites << CoverSite;
    FetchPage([this](bool ok) {
      if (!ok) return Fail();
      // The site is captured by value because this function runs on a pool thread and must not
      // read the job's members.
      ReadPage<QString>([Site = CoverSite](const QString& Page) { return CoverPictureFromPage(Page, Site); },
                        [this](const QString& Picture) {
                          if (Picture.isEmpty()) {
                            ErrorText = QStringLiteral("The cover page does not name a picture.");
                            return Fail();
                          }
                          URL = Picture;
                          Download();
                        });
    });
    return;
  }
  Download();
}

void TGetPicHttpThread::Download() {
  FileName.clear();
  DownloadToFile(URL, TargetFolder, MakeTargetFileName(), [this](bool ok) {
    if (!ok) {
      Fail();
      return;
    }
    FileName = DownloadedFile;
    Terminate();
  });
}

void TGetPicHttpThread::Fail() {
  FileName.clear();
  // A refused redirect has already been shown by the finished handler, so the user gets one
  // message per failure.
  if (!RefusalShown) platform::dialogs().ShowMessage(ErrorText);
  Terminate();
}
