// The look-up pages (cover, lyrics, biography): any page is read by every page reader
// without a crash; and one look-up job per input (which one follows from the input's size)
// runs against a local server that serves the input as every page and picture it asks for,
// with the server also standing in as the proxy, so a link to any host comes back here. The
// job must end (a hang is caught by libFuzzer's time-out) and what it delivers must come
// from the page: a picture only inside the target folder, a biography only where the page
// has text.
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "http_stub.h"
#include "online/AbstractHttpThreadUnit.h"
#include "online/GetBioThreadUnit.h"
#include "online/GetLyricsThreadUnit.h"
#include "online/GetPicThreadUnit.h"
#include "online/PageText.h"

namespace {

// Runs a job to its end.
void run(TAbstractHttpThread& job) {
  QEventLoop loop;
  QObject::connect(&job, &TAbstractHttpThread::OnTerminate, &loop, &QEventLoop::quit);
  job.Start();
  loop.exec();
}

void expectInside(const QString& file, const QString& folder) {
  if (file.isEmpty()) return;
  if (QFileInfo(file).absolutePath() != QDir(folder).absolutePath()) fuzz::fault("lookup: a picture written outside its folder");
  if (!QFileInfo(file).isFile()) fuzz::fault("lookup: a picture named but not written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  static fuzz::HttpStub stub;
  static const bool shortTimeOut = (platform::HttpRequest::setDefaultTimeoutMs(5000), true);
  (void)shortTimeOut;
  const QByteArray input = fuzz::bytes(data, size);
  const QString page = QString::fromUtf8(input);
  const QString site = stub.address();

  // Every reader of a page, directly.
  (void)TGetLyricsThread::ParseLyrics(page);
  (void)TGetLyricsThread::ResultHits(page);
  (void)TGetBioThread::ParseBiography(page);
  (void)TGetBioThread::ArtistPageFromSearch(page, site + QStringLiteral("/search.php"));
  (void)TGetPicThread::PictureStem(page);
  (void)TGetPicThread::ArtistLink(page);
  (void)TGetPicThread::PictureSource(page, {QStringLiteral("/music/lyric.nsf/SingerPicUnid")});
  (void)TGetPicThread::AlbumListLink(page);
  (void)TGetPicThread::AlbumLink(page, QStringLiteral("Album"));
  const QString cover = TGetPicHttpThread::CoverPictureFromPage(page, site);
  if (!cover.isEmpty() && !cover.startsWith(site + QStringLiteral("/cover/audio/")))
    fuzz::fault("lookup: a cover picture outside the cover site's picture folder");

  // One job through the HTTP layer.
  stub.setReply(input);
  platform::HttpProxy proxy;
  proxy.use = true;
  proxy.host = QStringLiteral("127.0.0.1");
  proxy.port = stub.port();
  const QString folder = fuzz::scratchPath(QStringLiteral("pictures"));
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  switch (size % 6) {
    case 0: {
      TGetBioThread job(QStringLiteral("Some Artist"), site, proxy, nullptr);
      run(job);
      if (!job.Biography.isEmpty() && page.trimmed().isEmpty()) fuzz::fault("lookup: a biography from an empty page");
      break;
    }
    case 1:
    case 2: {
      TGetPicThread job(int(size % 6) - 1, site, site, proxy, folder, QStringLiteral("Album"),
                        QStringLiteral("Some Artist"), nullptr);
      run(job);
      expectInside(job.PictureFile, folder);
      break;
    }
    case 3:
    case 4: {
      TGetLyricsThread job(int(size % 6) - 3, site, QStringLiteral("ads.invalid"), proxy, nullptr);
      job.URL = site + QStringLiteral("/index.php?search=x");
      run(job);
      break;
    }
    default: {
      TGetPicHttpThread job(site + QStringLiteral("/view.php?uid=1"), nullptr);
      job.CoverSite = site;
      job.TargetFolder = folder;
      job.SetProxy(proxy);
      run(job);
      expectInside(job.FileName, folder);
      break;
    }
  }
  return 0;
}
