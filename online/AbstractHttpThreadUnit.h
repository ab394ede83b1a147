#pragma once
// The common shape of the web look-ups. Each look-up is a job object on the GUI thread,
// a child of the window that started it: Start() runs it from the event loop, its status
// texts arrive through OnStatus and its end through OnTerminate (exactly once), after which
// the caller reads the job's result fields. abort() ends a job at once and silently:
// no request continues and no signal follows, so a window that closes (or is destroyed
// with its jobs) never hears from them again.
//
// TGetPicHttpThread downloads one cover picture (or the picture a cover site's viewer page
// names) into TargetFolder under a new GUID name and the picture's real extension.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "core/OffThreadWork.h"
#include "platform/http.h"

class TAbstractHttpThread : public QObject {
  Q_OBJECT
 public:
  TAbstractHttpThread(const QString& URL, QObject* Owner);
  ~TAbstractHttpThread() override;

  QString URL;
  QString TargetFolder;
  QString Content;
  QString ErrorText;
  QString StatusText;
  int Pass = 1;
  int PassCount = 1;
  // The look-up's own sites, the one it asks first at the head (by default URL's). An
  // address on one of them (same scheme, host and port) is asked as it is; any other is an
  // address a page chose, held to the rule for redirects from that page.
  QStringList Sites;
  // Where the last page came from, after redirects: the page its links were found on.
  QUrl PageAddress;
  qint64 ExpectedBytes = 0;
  bool FileDownload = false;

  void SetProxy(const platform::HttpProxy& Proxy) { Request->setProxy(Proxy); }
  // Runs Execute from the event loop.
  void Start();
  void abort();
  bool Terminated() const { return terminated_; }

 signals:
  void OnStatus(QObject* Sender, const QString& Text);
  void OnTerminate(QObject* Sender);

 protected:
  using TDone = std::function<void(bool Success)>;

  // The job's body; it ends by calling Terminate().
  virtual void Execute() = 0;
  // GETs URL as text into Content; Content is emptied first unless KeepContentOnFailure.
  virtual void FetchPage(TDone Done);
  // Reads the page just fetched (a copy of Content) with Read on a thread of Qt's pool and
  // hands what it found to Then on this job's thread; never after abort() or the job's
  // end. Read must touch nothing but the page it is given.
  template <typename Result>
  void ReadPage(std::function<Result(const QString& Page)> Read, std::function<void(const Result&)> Then) {
    RunOffThread<Result>(
        this, [Page = Content, Read = std::move(Read)] { return Read(Page); },
        [this, Then = std::move(Then)](const Result& Found) {
          if (!Terminated()) Then(Found);
        });
  }
  // A link or picture path as written on the last page, read against that page's address.
  QString OnPage(const QString& Link) const;
  // GETs Address as a picture and writes it as Folder/Stem + its real extension (Stem made
  // one safe name); on success DownloadedFile names the file. A 404 reply gives the fixed
  // text for an unavailable file.
  void DownloadToFile(const QString& Address, const QString& Folder, const QString& Stem, TDone Done);
  // A new GUID in its braced form: the stem of a downloaded file's name, nothing taken
  // from the address.
  static QString MakeTargetFileName();

  void SendStatus(const QString& Text);
  void Terminate();

  // Status texts; the look-ups word them differently.
  virtual QString PassStatus() const;
  virtual QString WorkStatus(qint64 Received, qint64 Expected) const;
  virtual QString WorkEndStatus() const { return QStringLiteral("Done"); }
  // Bytes of the current transfer arrived; sends WorkStatus unless a look-up words it otherwise.
  virtual void Work(qint64 Received, qint64 Expected) { SendStatus(WorkStatus(Received, Expected)); }

  bool KeepContentOnFailure = false;
  bool RefusalShown = false;  // a refused redirect was reported to the user
  QString DownloadedFile;
  platform::HttpRequest* Request;

 private:
  void Get(const QUrl& Address, platform::HttpRequest::Kind Kind,
           std::function<void(const platform::HttpResult&)> Then);
  bool OnOwnSite(const QUrl& Address) const;

  std::function<void(const platform::HttpResult&)> then_;
  bool terminated_ = false;
};

// Ends a window's running job, if any, silently, and frees it once control returns to the
// event loop; the pointer is empty afterwards.
template <class Job>
void DiscardJob(QPointer<Job>& Running) {
  Job* job = Running;
  Running = nullptr;
  if (!job) return;
  job->abort();
  job->deleteLater();
}

class TGetPicHttpThread : public TAbstractHttpThread {
  Q_OBJECT
 public:
  TGetPicHttpThread(const QString& URL, QObject* Owner);

  QString CoverSite;  // "http://host" of the cover site's viewer pages; empty for none
  QString FileName;   // the picture written, empty when none

  // The picture address a viewer page names: the cover site's base + the src of its first
  // <img> under "/cover/audio/"; empty when the page has no such picture.
  static QString CoverPictureFromPage(const QString& Page, const QString& CoverSite);

 protected:
  void Execute() override;
  QString WorkStatus(qint64 Received, qint64 Expected) const override;

 private:
  void Download();
  void Fail();
};
